/*
 * Builds and runs the list dialog that voids tickets of the open PNR, and registers both void
 * dialogs as factories. The constructor lays out the widgets, and the list is filled from
 * desk_.Tickets() on the first show. Select All ticks or unticks every row. OK asks for
 * confirmation, sends each ticked number through VoidTicket in row order and shows one summary in
 * an information box. Host access, prompts and message texts all go through the Desk passed in.
 */
#include "void/uVoid.h"

#include "app/shell/CaptionTemplates.h"
#include "app/shell/Desk.h"
#include "app/shell/Prompts.h"
#include "host/ScreenText.h"
#include "void/VoidTicket.h"
#include "void/uVoidNoPnr.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TFmVoid::TFmVoid(Desk& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.DialogParent()), desk_(desk) {
    setObjectName(QStringLiteral("FmVoid"));
    setWindowTitle(QStringLiteral("ETicket Void"));
    setFixedSize(560, 380);

    gbDetail = new QGroupBox(QStringLiteral("Ticket Details"), this);
    gbDetail->setObjectName(QStringLiteral("gbDetail"));

    lbSelect = BoldLabel(QStringLiteral("Select E-Ticket to void."), gbDetail);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    cbSelectAll = new QCheckBox(QStringLiteral("Select All"), gbDetail);
    cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));

    // A report-style list: one check box per row, grid lines, nothing editable.
    ListView = new QTreeWidget(gbDetail);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(4);
    ListView->setHeaderLabels({QStringLiteral(" "), QStringLiteral("Name"),
                               QStringLiteral("Ticket Number"), QStringLiteral("Status")});
    ListView->setRootIsDecorated(false);
    ListView->setItemsExpandable(false);
    ListView->setUniformRowHeights(true);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->header()->setStretchLastSection(false);
    ListView->header()->setSectionsMovable(false);
    // The four widths add up to 506 pixels, which fits inside the fixed 560-pixel dialog, and the
    // last section does not stretch.
    ListView->setColumnWidth(ColCheck, 26);
    ListView->setColumnWidth(ColName, 240);
    ListView->setColumnWidth(ColTicketNumber, 180);
    ListView->setColumnWidth(ColStatus, 60);
    ListView->headerItem()->setTextAlignment(ColStatus, Qt::AlignCenter);
    ListView->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid #d4d4d4; "
                                           "border-bottom: 1px solid #d4d4d4; }"));

    lbDes = new QLabel(
        QStringLiteral(
            "*E Tickets may only be voided on date of issue and must be at OPEN status."),
        gbDetail);
    lbDes->setObjectName(QStringLiteral("lbDes"));
    lbDes->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(lbSelect, 1);
    top->addWidget(cbSelectAll);
    auto* detail = new QVBoxLayout(gbDetail);
    detail->addLayout(top);
    detail->addWidget(ListView, 1);
    detail->addWidget(lbDes);

    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(gbDetail, 1);
    outer->addLayout(buttons);

    // clicked is not emitted by setChecked, so only the agent's own click applies the box to the
    // rows.
    connect(cbSelectAll, &QCheckBox::clicked, this, &TFmVoid::cbSelectAllClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFmVoid::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmVoid::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list is built once; it is not refreshed while the dialog is open, so a ticket voided
    // here stays listed.
    if (!filled_) {
        filled_ = true;
        FillList();
    }
}

void TFmVoid::FillList() {
    for (const TicketEntry& ticket : desk_.Tickets()) {
        auto* row = new QTreeWidgetItem(ListView);
        // Each row starts unticked and can be ticked and selected, but not edited.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(ColCheck, Qt::Unchecked);
        row->setText(ColName, ticket.name);
        row->setText(ColTicketNumber, ticket.number);
        row->setTextAlignment(ColStatus, Qt::AlignCenter);
    }
}

void TFmVoid::cbSelectAllClick() {
    // The box's new state is applied to every row, overriding ticks set one by one.
    const Qt::CheckState state = cbSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        ListView->topLevelItem(i)->setCheckState(ColCheck, state);
}

void TFmVoid::BtnOkClick() {
    // Nothing is sent to the host when the agent answers no.
    if (!desk_.Ask().AskYesNo(this, desk_.MessageText(QStringLiteral("ConfirmDeleteTickets"))))
        return;

    // Every ticked ticket is tried in row order; a refusal does not stop the ones after it.
    QString summary;
    bool allVoided = true;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView->topLevelItem(i);
        if (row->checkState(ColCheck) != Qt::Checked)
            continue;
        const QString number = row->text(ColTicketNumber);
        const QString response = VoidTicket(desk_.Conversation(), number);
        // Each ticket tried adds its number, then either the VoidOK text or the host response
        // passed through CleanScreenText, then a blank line.
        summary += QStringLiteral("Ticket Number:") + number + kCrLf;
        if (IsVoidConfirmed(response)) {
            summary += desk_.MessageText(QStringLiteral("VoidOK")) + kCrLf + kCrLf;
        } else {
            summary += CleanScreenText(response) + kCrLf + kCrLf;
            allVoided = false;
        }
    }

    // The summary is empty only when no row was ticked. The agent is then asked to select tickets,
    // and the dialog stays open.
    if (summary.isEmpty()) {
        desk_.Ask().Information(this, desk_.MessageText(QStringLiteral("ConfirmSelectTickets")));
        return;
    }
    desk_.Ask().Information(this, summary);
    // Stays open after a refusal so that the agent can read the result and try again.
    if (allVoided)
        accept();
}

// The keys are the object names the dialogs set for themselves, and each factory call makes a new
// dialog.
void AddVoidCaptionTemplates(CaptionTemplates& templates) {
    templates.Add(QStringLiteral("FmVoid"),
                  [](Desk& desk) { return std::make_unique<TFmVoid>(desk); });
    templates.Add(QStringLiteral("FmVoidNoPNR"),
                  [](Desk& desk) { return std::make_unique<TFmVoidNoPNR>(desk); });
}
