/*
 * Builds the EMD refund dialog: an endorsement label and three line edits on a grid, and a
 * right-aligned OK and Cancel row below them, with OK accepting and Cancel rejecting the dialog.
 * Each edit gets a FieldFilter that refuses the host screen's marker characters. The edits and
 * buttons are public members, so code outside the dialog can reach them.
 */
#include "exchange/ui/uRefundEMD.h"

#include "exchange/ExchangeScreen.h"
#include "gui/Captions.h"
#include "gui/FormWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFmRefundEMD::TFmRefundEMD(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FmRefundEMD"));
    setWindowTitle(QStringLiteral("Refund EMD"));
    // Stores the title just set as the design title, so ApplyFormCaptions falls back to "Refund
    // EMD" and not to the object name when the language file has no Caption; it must come after
    // setWindowTitle.
    KeepDesignTitle(this);
    setFont(ScreenFont(12));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(this, "lbEndorsement", "ENDORSEMENT "), 0, 0);
    // One character is about 7 pixels of the screen font.
    edEDM1 = Edit(this, "edEDM1", 48 * 7 + 12, false, 48);
    // Example: the 60-character line is 60 * 7 + 12 = 432 pixels wide, the 12 leaving room for the
    // frame.
    edEDM2 = Edit(this, "edEDM2", 60 * 7 + 12, false, 60);
    edEDM3 = Edit(this, "edEDM3", 39 * 7 + 12, false, 39);
    // The endorsement goes back on the host's screen: no character that would end its field.
    for (QLineEdit* edit : {edEDM1, edEDM2, edEDM3}) {
        edit->setValidator(new FieldFilter(
            {.upper = false, .digitsOnly = false, .refused = ExchangeText::kScreenMarkers}, edit));
    }
    grid->addWidget(edEDM1, 0, 1, Qt::AlignLeft);
    // The second and third lines span both grid columns, under the label and the first edit.
    grid->addWidget(edEDM2, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(edEDM3, 2, 0, 1, 2, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = Button(this, "BtnOk", "&OK");
    BtnOk->setDefault(true);
    BtnCancel = Button(this, "BtnCancel", "&Cancel");
    BtnCancel->setAutoDefault(true); // Enter on Cancel presses Cancel
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FocusFirst(edEDM1);
}
