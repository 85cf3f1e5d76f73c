#include "gui/HostActivityBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

HostActivityBar::HostActivityBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PnHostActivity"));
    lbEntry = new QLabel(this);
    lbEntry->setObjectName(QStringLiteral("lbEntry"));
    lbEntry->setTextFormat(Qt::PlainText);
    // The entry's text takes the room the strip has: a long entry never widens the dialog (which
    // would then be laid out and painted again whole at every entry).
    lbEntry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pbBusy = new QProgressBar(this);
    pbBusy->setObjectName(QStringLiteral("pbBusy"));
    pbBusy->setRange(0, 0);
    pbBusy->setTextVisible(false);
    pbBusy->setFixedWidth(80);
    BtnCancelEntry = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancelEntry->setObjectName(QStringLiteral("BtnCancelEntry"));
    BtnCancelEntry->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbEntry, 1);
    layout->addWidget(pbBusy);
    layout->addWidget(BtnCancelEntry);
    for (QWidget* w : {static_cast<QWidget*>(pbBusy), static_cast<QWidget*>(BtnCancelEntry)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->setVisible(false);
    }
}

void HostActivityBar::ShowEntry(const QString& entry) {
    // One line: a long entry (a whole screen sent back) shows its beginning.
    lbEntry->setText(entry.left(80));
}
