#include "gui/TypingLimit.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace {

const char* const kTypingLimit = "typingLimit";

// What a one-line field never holds: a tab or a line break is no part of a host entry, and the
// field would show it as a blank that is none.
bool IsLineBreakOrTab(QChar c) {
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

void SetTypingLimit(QLineEdit* edit, int limit) {
    edit->setProperty(kTypingLimit, limit > 0 ? QVariant(limit) : QVariant());
}

int TypingLimit(const QLineEdit* edit) {
    return edit ? edit->property(kTypingLimit).toInt() : 0;
}

LimitedValidator::LimitedValidator(QObject* parent)
    : QValidator(parent), edit_(qobject_cast<QLineEdit*>(parent)) {
    if (!edit_)
        return;
    before_ = edit_->text();
    // Every change that stands, the program's and the agent's, is the one the next is measured
    // against; a refused change leaves the text as it was, and this too.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State LimitedValidator::validate(QString& input, int& pos) const {
    // Tabs and line breaks the agent pastes or drops are left out (a tab typed moves the focus
    // on and never gets here); the program's own text is kept as it is.
    if (!edit_ || edit_->isModified()) {
        QString kept;
        kept.reserve(input.size());
        int removedBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (!IsLineBreakOrTab(input[i]))
                kept += input[i];
            else if (i < pos)
                ++removedBeforeCursor;
        }
        if (kept.size() != input.size()) {
            input = kept;
            pos -= removedBeforeCursor;
        }
    }
    const State state = Filter(input, pos);
    if (state == Invalid || !edit_)
        return state;
    // The line edit marks a change as the agent's (modified) before it asks; setText clears the
    // mark, so the program's own text is never held to the limit.
    const int limit = TypingLimit(edit_);
    if (limit <= 0 || !edit_->isModified() || input.size() <= limit ||
        input.size() <= before_.size())
        return state;
    // The characters just entered end at the cursor: of them, those beyond the room left are
    // dropped from the end, so a paste keeps what fits and a keystroke without room is refused.
    const qsizetype excess = input.size() - std::max<qsizetype>(limit, before_.size());
    if (excess > pos)
        return Invalid;
    input.remove(pos - excess, excess);
    pos -= int(excess);
    return input == before_ ? Invalid : state;
}

QValidator::State LimitedValidator::Filter(QString&, int&) const {
    return Acceptable;
}
