#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// The longest text the agent may type into a line edit. QLineEdit's own maximum length is not
// used for it: QLineEdit::setText cuts whatever the program writes to that length, and the
// program writes amounts, totals and modifiers read from the host that may well be longer than
// the agent is meant to type (an equivalent fare of eight digits into a field of seven). With a
// typing limit the program's text is always kept whole; the agent may delete from it or
// overwrite its characters, but no keystroke, paste or drop makes the text longer than the
// limit, or longer still when the program's text already is: a keystroke without room is
// refused, and a paste keeps the characters that fit.
//
// The limit is kept by the edit's validator, a LimitedValidator (or a subclass); an edit
// without one has no limit. The validator also leaves out every tab and line break the agent
// pastes or drops: a one-line field holds neither. Every LimitedValidator of the edit reads the
// same limit, so a validator set later in place of the first keeps it.
void SetTypingLimit(QLineEdit* edit, int limit); // 0: no limit
int TypingLimit(const QLineEdit* edit);

class LimitedValidator : public QValidator {
  public:
    // Keeps the typing limit of `parent` when it is a line edit; otherwise accepts everything
    // the subclass's rules accept.
    explicit LimitedValidator(QObject* parent);
    State validate(QString& input, int& pos) const final;

  protected:
    // Further rules of the field for the whole new text: may change it (letters raised to
    // capitals); Invalid refuses the change.
    virtual State Filter(QString& input, int& pos) const;
    // The edit's text before the change under validation (empty without an edit).
    const QString& Before() const { return before_; }

  private:
    QLineEdit* edit_ = nullptr;
    QString before_; // the edit's text as it was before the change under validation
};
