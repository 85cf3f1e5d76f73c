#pragma once

#include "TestWindow.h"
#include "app/uMain.h"
#include "core/TicketEntry.h"
#include "gui/ExMemTable.h"
#include "gui/ExStdCtrls.h"
#include "host/ReplayHost.h"
#include "revalidate/ui/uRevalidate.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStringList>

#include <memory>

// Message texts of the test language file.
inline const QString kError = QStringLiteral("Error");
inline const QString kInputSegmentNo = QStringLiteral("Type the PNR segment number.");
inline const QString kSelectCoupons = QStringLiteral("Please tick the coupons to revalidate.");
inline const QString kRevalidateIssue = QStringLiteral("Please confirm the plating carrier.");
inline const QString kRevalidateOk = QStringLiteral("Revalidated.");

// The conjunction ticket of the fixture: coupons 1-4 in its first booklet, two more in the
// second booklet 2971234567827.
inline const QString kTicket = QStringLiteral("2971234567826");
inline const QString kDisplayEntry = QStringLiteral("*TE/2971234567826");

// Its display as the host sends it: rows shorter than the screen end with the carriage-return
// tag, the conjunction marker is printed with double hyphens.
inline QStringList TicketDisplay() {
    const QString cr = QStringLiteral("<CARRIAGE_RETURN/>");
    return {
        QStringLiteral("TKT: 297 1234 567826     NAME: CHEN/MEI MS                      "),
        QStringLiteral(" ") + cr,
        QStringLiteral("ISSUED: 02JUN25          FOP:CASH") + cr,
        QStringLiteral("PSEUDO: 8WF1  PLATING CARRIER: CI  ISO: TW  IATA: 34301234") + cr,
        QStringLiteral("   USE  CR FLT  CLS  DATE BRDOFF TIME  ST F/B        FARE   CPN") + cr,
        QStringLiteral("   OPEN CI  100  Y  10DEC TPEHKG  0800 OK YOW                1") + cr,
        QStringLiteral("   USED CI  601  Y  12DEC HKGBKK  1230 OK YOW                2") + cr,
        QStringLiteral("   ARPT CI  835  Y  15DEC BKKTPE  0910 OK YOW                3") + cr,
        QStringLiteral("                                          NVB15DEC NVA15DEC") + cr,
        QStringLiteral("   OPEN CI    5  Y  20DEC TPELAX  2340 NS YOW                4") + cr,
        QStringLiteral("----827----") + cr,
        QStringLiteral("   OPEN CI    6  Y  28DEC LAXTPE  0120 OK YOW                1") + cr,
        QStringLiteral("   OPEN CI    8  Y  06JAN TPEOKA  0735 OK YOW                2") + cr,
        QStringLiteral(" ") + cr,
        QStringLiteral("FARE TWD    32000 TAX    500TW TAX    300YQ") + cr,
        QStringLiteral("TOTAL TWD    32800") + cr,
        QStringLiteral("RLOC 1G QX7Z2K                                                  "),
    };
}

// Rows of the coupon table the display gives, in order.
enum FixtureRow {
    RowSeg1 = 0,   // OPEN, PNR segment 1
    RowUsed = 1,   // USED, segment 2
    RowArpt = 2,   // ARPT, segment 3
    RowNoShow = 3, // OPEN with ST "NS", segment 4
    RowMarker = 4, // "__827__"
    RowSeg5 = 5,   // OPEN, segment 5, second booklet coupon 1
    RowNoSeg = 6,  // OPEN, no PNR segment (rebooked to another date), second booklet coupon 2
    RowCount = 7
};

// "*R": the booking with its five air segments; segment 6 is the rebooked flight of the last
// coupon.
inline QStringList PnrDisplay() {
    const QString cr = QStringLiteral("<CARRIAGE_RETURN/>");
    return {
        QStringLiteral("<SOM/>QX7Z2K/AA TPEOU  8WF1*AA 02JUN") + cr,
        QStringLiteral(" 1.1CHEN/MEI MS") + cr,
        QStringLiteral(" 1. CI  100 Y  10DEC TPEHKG HK1  0800  0945  O*    WE    E") + cr,
        QStringLiteral(" 2. CI  601 Y  12DEC HKGBKK HK1  1230  1435  O*    FR    E") + cr,
        QStringLiteral(" 3. CI  835 Y  15DEC BKKTPE HK1  0910  1355  O*    MO    E") + cr,
        QStringLiteral(" 4. CI    5 Y  20DEC TPELAX HK1  2340  1950  O*    SA    E") + cr,
        QStringLiteral(" 5. CI    6 Y  28DEC LAXTPE HK1  0120 #0610  O*    SU    E") + cr,
        QStringLiteral(" 6. CI    8 Y  07JAN TPEOKA HK1  0735  1055  O*    WE    E") + cr,
        QStringLiteral("FONE-TPEW/02-2712-3456") + cr,
        QStringLiteral("** ELECTRONIC DATA EXISTS **  <SOM/>*HTE<TABSTOP/>") + cr,
    };
}

inline QStringList Revalidated() {
    return {QStringLiteral("<SOM/>ELECTRONIC TICKET REVALIDATED<CARRIAGE_RETURN/>"),
            QStringLiteral("TKT 297 1234 567826 CPN 1<EOM/>")};
}

// The dialog's show: the ticket display fetched again, then the PNR.
inline QStringList ShowSteps() {
    return Step(kDisplayEntry, TicketDisplay()) + Step(QStringLiteral("*R"), PnrDisplay());
}

// A main window over a replay host, the fixture ticket listed and selected.
struct RevalidateWindow : ReplayWindow {
    explicit RevalidateWindow(const QStringList& transcript, bool flightInfo = false,
                              bool listTicket = true)
        : ReplayWindow(
              transcript,
              QStringLiteral("[System]\r\nLanguage=EN\r\nCountry=TW\r\n"
                             "[Country]\r\nTW=Taiwan\r\n[TW]\r\nIsFlightInfo=%1\r\n")
                  .arg(flightInfo ? 1 : 0),
              QStringLiteral("[FmReValidate]\r\nCaption=Revalidate coupons\r\n"
                             "gbDetail=Coupons\r\n"
                             "[Const]\r\nError=%1\r\nInputSegmentNo=%2\r\n"
                             "ConfirmSelectTickets=%3\r\nRevalidateIssue=%4\r\n"
                             "RevalidateOK=%5\r\n")
                  .arg(kError, kInputSegmentNo, kSelectCoupons, kRevalidateIssue, kRevalidateOk)) {
        main->LoadCountryProfile();
        if (listTicket) {
            main->AddTicket({QStringLiteral("CHEN/MEI MS 297 1234 567826"), kTicket,
                             QStringLiteral("CHEN/MEI MS")});
            main->cbTickets->setCurrentIndex(0);
        }
    }
};

// The grid's cell of a row and field, as the agent reaches it.
inline QModelIndex Cell(const TFmReValidate& dialog, int row, const QString& field) {
    return dialog.gdSegment->model()->index(row, dialog.tbSegment->FindFieldIndex(field));
}

// The agent ticks or unticks a row's check box in the grid; false when the grid refuses.
inline bool Tick(TFmReValidate& dialog, int row, bool ticked = true) {
    return dialog.gdSegment->model()->setData(Cell(dialog, row, QStringLiteral("isSel")),
                                              ticked ? Qt::Checked : Qt::Unchecked,
                                              Qt::CheckStateRole);
}

// The agent types a cell's text in the grid; false when the grid refuses.
inline bool Type(TFmReValidate& dialog, int row, const QString& field, const QString& text) {
    return dialog.gdSegment->model()->setData(Cell(dialog, row, field), text, Qt::EditRole);
}

inline QString Text(const TFmReValidate& dialog, int row, const QString& field) {
    return dialog.tbSegment->TextAt(row, field);
}

// One column of the table, row by row.
inline QStringList Column(const TFmReValidate& dialog, const QString& field) {
    QStringList values;
    for (int row = 0; row < dialog.tbSegment->RecordCount(); ++row)
        values.append(Text(dialog, row, field));
    return values;
}

// The error a closed table raises, as the dialog shows it.
inline QString ClosedTableError() {
    TExMemTable table;
    table.setObjectName(QStringLiteral("tbSegment"));
    try {
        table.First();
    } catch (const DataSetError& error) {
        return error.Message();
    }
    return {};
}
