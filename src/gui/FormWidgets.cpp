#include "gui/FormWidgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QVariant>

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
    // The limit is the validator's, never QLineEdit's maximum length, which would cut the
    // program's own texts.
    SetTypingLimit(edit, maxLength);
    // Every edit has a validator: besides the rules, it keeps pasted tabs and line breaks out.
    edit->setValidator(new FieldFilter({.upper = upper, .digitsOnly = false, .refused = {}}, edit));
    return edit;
}

namespace {

// Styles that mark the focus only once a key has moved it (Windows) mark it from the start:
// these windows are worked by keyboard. The window's mark is set as it shows (making the
// window clears it).
class KeyboardFocusMark final : public QObject {
  public:
    explicit KeyboardFocusMark(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show)
            window_->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }

  private:
    QWidget* window_;
};

} // namespace

void FocusFirst(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    QWidget* window = control->window();
    static const char* const kMarked = "keyboardFocusMarked";
    if (!window->property(kMarked).toBool()) {
        new KeyboardFocusMark(window);
        window->setProperty(kMarked, true);
    }
    if (window->isVisible())
        window->setAttribute(Qt::WA_KeyboardFocusChange);
}

void SetEditable(QLineEdit* edit, bool editable) {
    edit->setReadOnly(!editable);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : kReadOnlyGrey);
    edit->setPalette(palette);
}

FieldFilter::FieldFilter(Rules rules, QObject* parent)
    : LimitedValidator(parent), rules_(std::move(rules)) {}

QValidator::State FieldFilter::Filter(QString& input, int&) const {
    // Only what the agent adds is held to the rules: a text the program set may hold a character
    // the agent may not type, and editing it elsewhere must still be possible.
    const auto refusedCount = [this](const QString& text) {
        qsizetype count = 0;
        for (const QChar c : text)
            count += rules_.refused.contains(c) || (rules_.digitsOnly && !c.isDigit()) ? 1 : 0;
        return count;
    };
    if (refusedCount(input) > refusedCount(Before()))
        return Invalid;
    if (rules_.upper)
        input = input.toUpper();
    return Acceptable;
}

LineMemo::LineMemo(QWidget* parent, const char* name, bool upper)
    : QPlainTextEdit(parent), upper_(upper) {
    setObjectName(QLatin1String(name));
    // Tab moves on, as from a one-line edit: a tab character has no place in a host entry.
    setTabChangesFocus(true);
}

QString LineMemo::Entered(const QString& text) const {
    QString entered = upper_ ? text.toUpper() : text;
    // A tab comes only from a paste or a drop (the key moves the focus on, with Ctrl it is
    // refused): the host's text has none.
    entered.remove(QLatin1Char('\t'));
    entered.remove(QLatin1Char('\r'));
    entered.remove(QLatin1Char('\n'));
    entered.remove(QChar::LineSeparator);
    entered.remove(QChar::ParagraphSeparator);
    return entered;
}

void LineMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    const QString entered = Entered(event->text());
    if (entered == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), entered,
                      event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

void LineMemo::inputMethodEvent(QInputMethodEvent* event) {
    const QString entered = Entered(event->commitString());
    if (entered == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(entered, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

void LineMemo::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText())
        insertPlainText(Entered(source->text()));
}
