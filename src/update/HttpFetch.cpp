/*
 * Performs HEAD and GET requests that block the caller while the event loop runs. Run refuses any
 * address that is not a secure web address. It sends the request through the fetcher's own network
 * manager and spins a local event loop until the reply finishes. While the reply arrives, two
 * watchers enforce the size cap by aborting it. Afterwards, the status, headers and error become
 * one HttpAnswer: its error names the first problem found, and its body is kept only on success.
 */
#include "update/HttpFetch.h"

#include "update/UpdateSignature.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

HttpFetcher::HttpFetcher(FetchLimits limits) : limits_(limits) {
    // These are manager-wide defaults. Run sets the same policy and timeout on each request as
    // well.
    manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    manager_.setTransferTimeout(limits_.readTimeoutMs);
}

HttpAnswer HttpFetcher::Head(const QUrl& url) {
    return Run(url, true);
}

HttpAnswer HttpFetcher::Get(const QUrl& url) {
    return Run(url, false);
}

HttpAnswer HttpFetcher::Run(const QUrl& url, bool head) {
    HttpAnswer answer;
    if (url.isValid() && url.scheme() == QLatin1String("http")) {
        // Plain HTTP can be read and answered by anyone on the way.
        answer.error = InsecureLocationError(url.toString());
        return answer;
    }
    if (!IsSecureLocation(url)) {
        answer.error = QStringLiteral("not a web address: ") + url.toString();
        return answer;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // More than five redirects in a chain end the request with an error.
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(limits_.readTimeoutMs);
    // A cached copy would hide a newer file on the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = head ? manager_.head(request) : manager_.get(request);
    bool tooLarge = false;
    // Aborts at most once: the first size over the cap sets tooLarge, which also keeps the body
    // from being read later. With the default cap of 1048576 bytes, an announced length of 2000000
    // aborts a GET at its headers. When the server announces no length, the value read is 0, and
    // the received count catches the excess instead.
    const auto checkSize = [&](qint64 size) {
        if (size > limits_.maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        // A HEAD answer announces the file's length without sending the file, so only a GET is
        // judged by it.
        if (!head)
            checkSize(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&](qint64 received, qint64) { checkSize(received); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // The application quitting ends every event loop, this one too: the request ends with it.
    if (!reply->isFinished())
        reply->abort();

    // The status stays 0 when no HTTP answer came. The checks below report that unless an earlier
    // cause is found first.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.lastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QString reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (!head && !tooLarge && error == QNetworkReply::NoError)
        answer.body = reply->readAll();
    // The lambdas hold references to this function's locals. Cutting every connection keeps them
    // from running after it returns, while the reply itself is deleted later.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();

    const QString where = QStringLiteral(" (") + url.toString() + QLatin1Char(')');
    // The order makes the first cause win. A size abort also reports OperationCanceledError and
    // would otherwise read as a timeout, and an error page keeps its HTTP status.
    if (tooLarge) {
        answer.error =
            QStringLiteral("the file is larger than %1 bytes").arg(limits_.maxBytes) + where;
    } else if (error == QNetworkReply::OperationCanceledError) {
        // The transfer timeout aborts the request this way.
        answer.error = QStringLiteral("no answer within %1 ms").arg(limits_.readTimeoutMs) + where;
    } else if (error == QNetworkReply::RemoteHostClosedError && answer.status >= 200 &&
               answer.status < 300) {
        answer.error =
            QStringLiteral("the connection closed before the whole file arrived") + where;
    } else if (answer.status >= 300) {
        answer.error = QStringLiteral("HTTP %1").arg(answer.status) +
                       (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason) + where;
    } else if (error != QNetworkReply::NoError) {
        answer.error = errorText + where;
    } else if (answer.status < 200) {
        answer.error = QStringLiteral("no HTTP answer") + where;
    } else if (!head && announced.isValid() && announced.toLongLong() != answer.body.size()) {
        answer.error = QStringLiteral("the file arrived incomplete (%1 of %2 bytes)")
                           .arg(answer.body.size())
                           .arg(announced.toLongLong()) +
                       where;
    } else if (!head && answer.body.isEmpty()) {
        answer.error = QStringLiteral("the file is empty") + where;
    }
    // A failed request never returns a partial body.
    if (!answer.Ok())
        answer.body.clear();
    return answer;
}
