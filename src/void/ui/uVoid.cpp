#include "void/ui/uVoid.h"

#include "core/ScreenText.h"
#include "core/TicketEntry.h"
#include "gui/CaptionTemplates.h"
#include "gui/Captions.h"
#include "gui/Desk.h"
#include "gui/FormWidgets.h"
#include "gui/Prompts.h"
#include "void/VoidTicket.h"
#include "void/ui/VoidJob.h"
#include "void/ui/uVoidNoPnr.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A row's outcome in the "Status" column (60 pixels wide): the host voided the ticket, or it
// refused both "TRV/" and "TRVE/". Texts of the language file under these keys.
const QString kStatusVoided = QStringLiteral("StatusVoided");
const QString kStatusFailed = QStringLiteral("StatusFailed");

// The report's grid lines: a light line at the right and at the foot of every cell, drawn over
// what the style painted, so that a selected row keeps the style's own highlight and text
// colours. (A style sheet rule for the items would take the item painting away from the style,
// and under Fusion the selected row's text then lost its background.)
class GridLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr QRgb kLine = 0xD4D4D4;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(kLine));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        // The row Space ticks, while the list has the focus: framed whole in the highlight
        // colour, over its tint (the style marks only the current cell, at the narrow check
        // column hardly to be seen).
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (view && view->hasFocus() && index.row() == view->currentIndex().row()) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            const QRect inner = r.adjusted(1, 1, -1, -1);
            painter->drawLine(inner.topLeft(), inner.topRight());
            painter->drawLine(inner.bottomLeft(), inner.bottomRight());
            if (index.column() == 0)
                painter->drawLine(inner.topLeft(), inner.bottomLeft());
            if (index.column() == index.model()->columnCount() - 1)
                painter->drawLine(inner.topRight(), inner.bottomRight());
        }
        painter->restore();
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The warning sign of a marked date stands after it, so that the dates line up.
        option->decorationPosition = QStyleOptionViewItem::Right;
    }
};

// The ticket list: Space ticks or unticks the current row, whichever of its cells is current
// (the view alone would toggle only when the check box's own cell is). The current row's frame
// (GridLineDelegate) is painted again as the row or the focus changes.
class TicketList : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTreeWidget::currentChanged(current, previous);
        viewport()->update();
    }
    void focusInEvent(QFocusEvent* event) override {
        QTreeWidget::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTreeWidget::focusOutEvent(event);
        viewport()->update();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Space || (event->modifiers() & Qt::ControlModifier)) {
            QTreeWidget::keyPressEvent(event);
            return;
        }
        QTreeWidgetItem* row = currentItem();
        if (row && (row->flags() & Qt::ItemIsEnabled) && (row->flags() & Qt::ItemIsUserCheckable))
            row->setCheckState(TFmVoid::ColCheck, row->checkState(TFmVoid::ColCheck) == Qt::Checked
                                                      ? Qt::Unchecked
                                                      : Qt::Checked);
        event->accept();
    }
};

// The issue date of a marked row is written in a dark amber beside the warning sign.
constexpr QRgb kNotTodayText = 0x8A4B00;

QIcon WarningSign(const QWidget* widget) {
    return widget->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
}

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
    setFixedSize(680, 420);
    AddFormText(this, kStatusVoided, QStringLiteral("VOID"));
    AddFormText(this, kStatusFailed, QStringLiteral("FAILED"));

    gbDetail = new QGroupBox(QStringLiteral("Ticket Details"), this);
    gbDetail->setObjectName(QStringLiteral("gbDetail"));

    lbSelect = BoldLabel(QStringLiteral("Select E-Ticket to void."), gbDetail);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    cbSelectAll = new QCheckBox(QStringLiteral("Select All"), gbDetail);
    cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));

    // A report-style list: one check box per row, grid lines, nothing editable.
    ListView = new TicketList(gbDetail);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(5);
    ListView->setHeaderLabels({QStringLiteral(" "), QStringLiteral("Name"),
                               QStringLiteral("Ticket Number"), QStringLiteral("Status"),
                               QStringLiteral("Issued")});
    NameColumns(ListView, {QString(), QStringLiteral("Name"), QStringLiteral("TicketNumber"),
                           QStringLiteral("Status"), QStringLiteral("Issued")});
    ListView->setRootIsDecorated(false);
    ListView->setItemsExpandable(false);
    ListView->setUniformRowHeights(true);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->header()->setStretchLastSection(false);
    ListView->header()->setSectionsMovable(false);
    ListView->setColumnWidth(ColCheck, 26);
    ListView->setColumnWidth(ColName, 240);
    ListView->setColumnWidth(ColTicketNumber, 180);
    ListView->setColumnWidth(ColStatus, 60);
    ListView->setColumnWidth(ColIssued, 110);
    ListView->headerItem()->setTextAlignment(ColStatus, Qt::AlignCenter);
    ListView->setItemDelegate(new GridLineDelegate(ListView));

    lbDes = new QLabel(
        QStringLiteral(
            "*E Tickets may only be voided on date of issue and must be at OPEN status."),
        gbDetail);
    lbDes->setObjectName(QStringLiteral("lbDes"));
    lbDes->setWordWrap(true);

    // The note on the marked rows: their warning sign, then why they are marked.
    notTodayNote_ = new QWidget(gbDetail);
    auto* sign = new QLabel(notTodayNote_);
    sign->setPixmap(WarningSign(this).pixmap(16, 16));
    sign->setAlignment(Qt::AlignTop);
    lbNotToday = new QLabel(
        QStringLiteral("Not issued today, or no issue date shown: most settlement plans accept a "
                       "void only on the day of issue; a late void may be refused, or charged to "
                       "the agency as a debit memo."),
        notTodayNote_);
    lbNotToday->setObjectName(QStringLiteral("lbNotToday"));
    lbNotToday->setWordWrap(true);
    auto* note = new QHBoxLayout(notTodayNote_);
    note->setContentsMargins(0, 0, 0, 0);
    note->addWidget(sign);
    note->addWidget(lbNotToday, 1);
    notTodayNote_->setStyleSheet(
        QStringLiteral("background: #%1;").arg(kNotTodayTint, 6, 16, QLatin1Char('0')));
    notTodayNote_->setAttribute(Qt::WA_StyledBackground);
    notTodayNote_->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lbSelect, 1);
    top->addWidget(cbSelectAll);
    auto* detail = new QVBoxLayout(gbDetail);
    detail->addLayout(top);
    detail->addWidget(ListView, 1);
    detail->addWidget(notTodayNote_);
    detail->addWidget(lbDes);

    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(gbDetail, 1);
    outer->addLayout(buttons);

    connect(cbSelectAll, &QCheckBox::clicked, this, &TFmVoid::cbSelectAllClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFmVoid::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmVoid::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list is built once; it is not refreshed while the dialog is open, so a ticket voided
    // here stays listed, marked "VOID" and disabled.
    if (!filled_) {
        filled_ = true;
        FillList();
        // The agent starts on the list's first ticket that can be voided (Space ticks it). It is
        // made current, not selected, so that a marked row keeps its tint.
        for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
            if (ListView->topLevelItem(i)->flags() & Qt::ItemIsEnabled) {
                ListView->selectionModel()->setCurrentIndex(ListView->model()->index(i, ColCheck),
                                                            QItemSelectionModel::NoUpdate);
                FocusFirst(ListView);
                return;
            }
        }
        FocusFirst(BtnCancel);
    }
}

void TFmVoid::FillList() {
    const QDate today = desk_.Today();
    QSet<QString> listed;
    bool anyMarked = false;
    for (const TicketEntry& ticket : desk_.Tickets()) {
        // A ticket is voided once: listed twice, it would be sent twice.
        if (listed.contains(ticket.number))
            continue;
        listed.insert(ticket.number);

        auto* row = new QTreeWidgetItem(ListView);
        row->setCheckState(ColCheck, Qt::Unchecked);
        row->setText(ColName, ticket.name);
        row->setText(ColTicketNumber, ticket.number);
        row->setText(ColStatus, ticket.status);
        row->setTextAlignment(ColStatus, Qt::AlignCenter);
        const QDate issued = IssueDate(ticket.issued);
        row->setText(ColIssued, issued.isValid()
                                    ? ticket.issued
                                    : desk_.MessageText(QStringLiteral("VoidIssuedUnknown")));
        // The host voids a ticket once and for all: one it showed void is not offered again.
        if (ticket.status == kVoidStatus) {
            row->setFlags(Qt::NoItemFlags);
            continue;
        }
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Most settlement plans take a void only on the day of issue; later, the void may be
        // refused or the agency charged a debit memo. A date the display did not show is no
        // proof of today either. Such a row is marked, but the agent may still try.
        if (issued == today)
            continue;
        anyMarked = true;
        for (int column = ColCheck; column <= ColIssued; ++column) {
            row->setBackground(column, QColor(kNotTodayTint));
            row->setToolTip(column, lbNotToday->text());
        }
        row->setIcon(ColIssued, WarningSign(this));
        row->setForeground(ColIssued, QColor(kNotTodayText));
    }
    notTodayNote_->setVisible(anyMarked);
}

void TFmVoid::cbSelectAllClick() {
    const Qt::CheckState state = cbSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        if (row->flags() & Qt::ItemIsEnabled) // a voided ticket stays unticked
            row->setCheckState(ColCheck, state);
    }
}

void TFmVoid::BtnOkClick() {
    // A void cannot be taken back: the question defaults to No.
    if (!desk_.Ask().AskYesNo(this, desk_.MessageText(QStringLiteral("ConfirmDeleteTickets")),
                              Prompts::DefaultButton::No))
        return;

    // Every ticked ticket is tried in row order; a refusal does not stop the ones after it. Each
    // row shows its outcome; a voided ticket is unticked and disabled, so that OK once more
    // tries only the refused ones.
    QString summary;
    bool allVoided = true;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        if (row->checkState(ColCheck) != Qt::Checked || !(row->flags() & Qt::ItemIsEnabled))
            continue;
        const QString number = row->text(ColTicketNumber);
        const QString response = VoidRecorded(desk_, JobKind::Void, number, row->text(ColName));
        summary += QStringLiteral("Ticket Number:") + number + kCrLf;
        if (IsVoidConfirmed(response)) {
            summary += desk_.MessageText(QStringLiteral("VoidOK")) + kCrLf + kCrLf;
            anyVoided_ = true;
            // The main window's list learns it too: the next void list does not offer it.
            desk_.SetTicketStatus(number, kVoidStatus);
            row->setText(ColStatus, FormText(this, kStatusVoided));
            row->setCheckState(ColCheck, Qt::Unchecked);
            row->setFlags(Qt::NoItemFlags);
        } else {
            summary += CleanScreenText(response) + kCrLf + kCrLf;
            allVoided = false;
            row->setText(ColStatus, FormText(this, kStatusFailed));
        }
    }

    if (summary.isEmpty()) {
        desk_.Ask().Information(this, desk_.MessageText(QStringLiteral("ConfirmSelectTickets")));
        return;
    }
    desk_.Ask().Information(this, summary);
    // Stays open after a refusal so that the agent can read the result and try again.
    if (allVoided)
        accept();
}

void AddVoidCaptionTemplates(CaptionTemplates& templates) {
    templates.Add(QStringLiteral("FmVoid"),
                  [](Desk& desk) { return std::make_unique<TFmVoid>(desk); });
    templates.Add(QStringLiteral("FmVoidNoPNR"),
                  [](Desk& desk) { return std::make_unique<TFmVoidNoPNR>(desk); });
}
