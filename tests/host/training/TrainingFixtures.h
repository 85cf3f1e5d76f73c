#pragma once

#include "../HostFakes.h"

#include "core/ScreenText.h"
#include "host/HostConversation.h"
#include "host/training/TrainingHost.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// The host's business date in every test: scenario dates are written relative to it.
inline const QDate kToday(2025, 3, 10);

inline QString ScenarioPath(const QString& name) {
    return QStringLiteral(FAROVIA_DATA_DIR "/scenarios/") + name;
}

inline QJsonObject ScenarioJson(const QString& name) {
    QFile file(ScenarioPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The training host behind the program's own conversation layer, as the main window holds it.
struct Session {
    RecordingUi ui;
    HostConversation conversation{ui};

    explicit Session(const QString& scenario) {
        conversation.SetHost(TrainingHost::FromFile(ScenarioPath(scenario), kToday));
    }
    // A scenario written by the test itself.
    explicit Session(const QJsonObject& scenario) {
        conversation.SetHost(std::make_unique<TrainingHost>(scenario, kToday));
    }
    // The host response as the program collects it (markup kept, pages joined).
    QString Entry(const QString& entry, bool followPages = true) {
        return conversation.HostEntry(entry, followPages);
    }
    // The same response as screen text, one line per row.
    QStringList Screen(const QString& entry, bool followPages = true) {
        return ResponseLines(CleanScreenText(Entry(entry, followPages)));
    }
    // One raw page, as the terminal object hands it over.
    QStringList Page(const QString& entry) {
        HostAccess& host = conversation.Host();
        host.MakeEntry(QStringLiteral("<FORMAT>") + entry + QStringLiteral("</FORMAT>"));
        QStringList lines;
        for (int i = 0; i < host.NumResponseLines(); ++i)
            lines.append(host.ResponseLine(i));
        return lines;
    }
    // How many times the entry was sent, from the log.
    qsizetype Sent(const QString& entry) const { return ui.log.count(QLatin1Char('>') + entry); }
};

// The line of a screen that begins with the text; empty when none does.
inline QString LineStartingWith(const QStringList& lines, const QString& start) {
    for (const QString& line : lines) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}

// The screens of the exchange, read back as the exchange worksheet reads them.

using TaxList = QList<QPair<QString, QString>>; // code, amount

// The taxes of a ticket display: the three boxes of the fare row and, when a box holds "XT",
// the taxes itemised after "XT " in the fare calculation (its first row and up to five further
// rows of full width).
inline TaxList ReadTaxes(const QStringList& lines) {
    TaxList taxes;
    bool xt = false;
    QString currency;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("FARE "))) {
            currency = Cols(line, 6, 8).trimmed();
            const QString equiv = lines.value(i + 2);
            if (equiv.startsWith(QLatin1String("EQUIV ")))
                currency = Cols(equiv, 7, 9).trimmed();
            if (currency.isEmpty())
                currency = Cols(lines.value(i + 1), 7, 9);
            const int boxes[][3] = {{23, 30, 31}, {38, 45, 46}, {53, 60, 61}};
            for (const auto& box : boxes) {
                const QString code = Cols(line, box[2], box[2] + 1);
                if (code == QLatin1String("XT"))
                    xt = true;
                else if (!code.trimmed().isEmpty())
                    taxes.append({code, Cols(line, box[0], box[1]).trimmed()});
            }
            continue;
        }
        if (!xt ||
            !(line.contains(QLatin1String("END ROE")) || line.contains(QLatin1String(" XT "))))
            continue;
        QString calc = line.left(51);
        for (qsizetype j = i + 1; j < lines.size() && j <= i + 5; ++j) {
            if (lines.at(j).size() != 64 || lines.at(j).startsWith(QLatin1String("RLOC")))
                break;
            calc += lines.at(j).left(51);
        }
        const qsizetype at = calc.indexOf(QLatin1String("XT "));
        if (at < 0)
            continue;
        const QString items = calc.mid(at + 3).trimmed();
        if (!items.isEmpty() && items.at(0).isDigit()) {
            QString amount;
            for (qsizetype k = 0; k < items.size() && items.at(k) != u' ';) {
                if (items.at(k).isDigit() || items.at(k) == u'.') {
                    amount += items.at(k++);
                } else {
                    taxes.append({items.mid(k, 2), amount});
                    amount.clear();
                    k += 2;
                }
            }
        } else {
            for (const QString& item : items.split(u' ', Qt::SkipEmptyParts)) {
                if (item.startsWith(QLatin1String("PD")))
                    taxes.append({item.right(2), item.mid(2, item.size() - 4)});
                else if (item.left(3) == currency)
                    taxes.append({item.right(2), item.mid(3, item.size() - 5)});
            }
        }
        break;
    }
    return taxes;
}

// A passenger of the "*FF" list: the fare it belongs to (the third character of the last "FQ" or
// "FB" row), its number within the fare, its text and the name compared with the ticket's.
struct FiledFareItem {
    QString fare;
    QString passenger;
    QString text;
    QString name;
};

inline QList<FiledFareItem> ReadFiledFareList(const QString& response) {
    QList<FiledFareItem> items;
    QString fare;
    for (const QString& line : ResponseLines(response)) {
        if (line.startsWith(QLatin1String("FQ")) || line.startsWith(QLatin1String("FB"))) {
            fare = line.mid(2, 1);
        } else if (line.startsWith(QLatin1String(" P"))) {
            const QString text =
                Cols(line, 49, 63).trimmed().isEmpty() ? line.left(48) : line.left(31);
            items.append({fare, line.mid(2, 1), text, text.mid(5).trimmed()});
        }
    }
    return items;
}

// The ticketing modifiers of a "*FF" display: the last row beginning with " T " and the rows
// after it up to the prompt row, each without its first three characters, trimmed and joined.
inline QString ReadModifierText(const QString& response) {
    const QStringList lines = ResponseLines(response);
    qsizetype start = -1;
    for (qsizetype i = lines.size() - 1; i >= 0 && start < 0; --i) {
        if (lines.at(i).startsWith(QLatin1String(" T ")))
            start = i;
    }
    QString text;
    for (qsizetype i = start; start >= 0 && i < lines.size(); ++i) {
        if (lines.at(i) == QLatin1String("<SOM/>"))
            break;
        text += CleanScreenText(lines.at(i)).mid(3).trimmed();
    }
    return text;
}

// A row of the manual-fare screen as the worksheet keeps it; ".." counts as empty.
struct FareRow {
    QString mark, segment, fareBasis, designator, nvb, nva, baggage, number;
    bool surface = false;
    bool destination = false;
    // "X|TPE CX 465 V 24MAR  1545 OK|VLOWHK|CH25|24MAR|24MAR|20K|1"
    QString Joined() const {
        return QStringList{mark, segment, fareBasis, designator, nvb, nva, baggage, number}.join(
            u'|');
    }
};

struct ManualFare {
    QList<FareRow> rows;
    QString fareCalc;
    QString roe;
};

inline ManualFare ReadManualFareScreen(const QString& response) {
    static const QString marker = QStringLiteral("<CARRIAGE_RETURN/>");
    const QStringList raw = ResponseLines(response);
    auto empty = [](const QString& v) { return v.contains(QLatin1String("..")) ? QString() : v; };
    ManualFare fare;
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const QString line = QString(raw.at(i)).remove(marker);
        if (line.startsWith(QLatin1String("X CTY"))) {
            for (qsizetype j = i + 1; j < raw.size() && j <= i + 10; ++j) {
                const QString& row = raw.at(j);
                const bool surface = Cols(row, 14, 17) == QLatin1String("ARNK");
                FareRow r;
                r.mark = Cols(row, 1, 1);
                if (row.contains(marker) && !surface) {
                    r.destination = true;
                    r.segment = Cols(row, 3, 5);
                    fare.rows.append(r);
                    break;
                }
                r.surface = surface;
                if (surface) {
                    r.segment = Cols(row, 3, 17);
                } else {
                    r.segment = Cols(row, 3, 29);
                    const QString basis = Cols(row, 31, 45).trimmed();
                    r.fareBasis = basis.section(u'/', 0, 0);
                    r.designator =
                        basis.contains(u'/') ? basis.section(u'/', 1).left(10) : QString();
                    r.nvb = empty(Cols(row, 47, 51));
                    r.nva = empty(Cols(row, 53, 57));
                    r.baggage = empty(Cols(row, 59, 61));
                    r.number = Cols(row, 64, 64);
                }
                fare.rows.append(r);
            }
        } else if (line == QLatin1String("FC")) {
            qsizetype j = i + 1;
            for (; j < raw.size(); ++j) {
                if (raw.at(j).startsWith(QLatin1String("ENDORSEMENTS<SOM/>")) ||
                    raw.at(j).startsWith(QLatin1String("<SOM/>")))
                    break;
                fare.fareCalc += QString(raw.at(j)).remove(marker);
            }
            const qsizetype at = fare.fareCalc.indexOf(QLatin1String("END ROE"));
            if (at >= 0) {
                for (const QChar c : fare.fareCalc.mid(at + 7, 20)) {
                    if (!c.isDigit() && c != u'.')
                        break;
                    fare.roe += c;
                }
            }
            i = j;
        } else if (line.startsWith(QLatin1String("<SOM/>"))) {
            break;
        }
    }
    return fare;
}

// The "*FBTAX" screen: new fare, new equivalent and the taxes of the slots in use.
struct TaxScreen {
    QString fareCurrency, fare, equivCurrency, equiv;
    TaxList taxes;
};

inline TaxScreen ReadTaxScreen(const QString& response) {
    static const QString marker = QStringLiteral("<CARRIAGE_RETURN/>");
    const QStringList raw = ResponseLines(response);
    TaxScreen screen;
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const QString line = QString(raw.at(i)).remove(marker);
        if (line.startsWith(QLatin1String("FARE "))) {
            screen.fareCurrency = Cols(line, 6, 8).trimmed();
            screen.fare = Cols(line, 10, 18).trimmed();
            if (Cols(line, 23, 25) != QLatin1String("...")) {
                screen.equivCurrency = Cols(line, 23, 25).trimmed();
                screen.equiv = Cols(line, 27, 35).trimmed();
            }
        } else if (line.startsWith(QLatin1String("TAX "))) {
            for (qsizetype r = i + 1; r <= i + 5 && r < raw.size(); ++r) {
                for (int c = 0; c < 4; ++c) {
                    const QString code = Cols(raw.at(r), 17 + 15 * c, 18 + 15 * c).trimmed();
                    if (code != QLatin1String(".."))
                        screen.taxes.append(
                            {code, Cols(raw.at(r), 8 + 15 * c, 15 + 15 * c).trimmed()});
                }
            }
        } else if (line.startsWith(QLatin1String("<SOM/>"))) {
            break;
        }
    }
    return screen;
}
