#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// Limits of one request. The read timeout ends a request when no byte arrives for that long; a
// body over the size cap is an error, not a file to keep.
struct FetchLimits {
    int readTimeoutMs = 10000;
    qint64 maxBytes = 1024 * 1024;
};

// What a HEAD or GET request brought back. `error` is empty exactly when the request succeeded:
// a 2xx status and, for a GET, a whole body that is not empty.
struct HttpAnswer {
    QString error;
    int status = 0;
    QDateTime lastModified; // invalid when the server sent none
    QByteArray body;        // GET only

    bool Ok() const { return error.isEmpty(); }
};

// HEAD and GET requests that wait for their answer while the event loop runs, as the program's
// host entries do. Only https:// addresses are asked (a plain http:// one is refused before any
// byte is sent), certificates are always verified (TLS errors end the request) and a redirect is
// followed only to an equally safe scheme (never from https to http).
class HttpFetcher {
  public:
    explicit HttpFetcher(FetchLimits limits = {});

    HttpAnswer Head(const QUrl& url);
    HttpAnswer Get(const QUrl& url);

  private:
    HttpAnswer Run(const QUrl& url, bool head);

    FetchLimits limits_;
    QNetworkAccessManager manager_;
};
