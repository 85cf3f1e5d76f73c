#include "app/shell/FormWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

QFont ScreenFont(int pixels) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Edit(QWidget* parent, const char* name, int width, bool upper, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (width > 0)
        edit->setFixedWidth(width);
    if (upper)
        edit->setValidator(
            new FieldFilter({.upper = true, .digitsOnly = false, .refused = {}}, edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

void SetEditable(QLineEdit* edit, bool editable) {
    edit->setReadOnly(!editable);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : kReadOnlyGrey);
    edit->setPalette(palette);
}

FieldFilter::FieldFilter(Rules rules, QObject* parent)
    : QValidator(parent), rules_(std::move(rules)) {}

QValidator::State FieldFilter::validate(QString& input, int&) const {
    for (const QChar c : input) {
        if (rules_.refused.contains(c) || (rules_.digitsOnly && !c.isDigit()))
            return Invalid;
    }
    if (rules_.upper)
        input = input.toUpper();
    return Acceptable;
}
