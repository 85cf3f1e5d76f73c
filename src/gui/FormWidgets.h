#pragma once

#include "gui/TypingLimit.h"

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QString>

class QCheckBox;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QMimeData;
class QLineEdit;
class QPushButton;
class QWidget;

// The parts every form builds its controls from: named controls (the language file and the
// tests address them by name), the screen font, and the look of read-only fields.

// Read-only fields of the exchange forms are light grey (239, 239, 239).
inline const QColor kReadOnlyGrey(0xEF, 0xEF, 0xEF);

// "Courier New" (or the system's fixed-pitch font) at this pixel size, so that rows line up
// like the host's screen.
QFont ScreenFont(int pixels);

QLabel* Label(QWidget* parent, const char* name, const char* text);
QCheckBox* Check(QWidget* parent, const char* name, const char* text);
// A button that Enter does not press unless it is made the default.
QPushButton* Button(QWidget* parent, const char* name, const char* text);
// A line edit; a width of 0 keeps the layout's. Upper: typed letters become capitals.
// maxLength is the most the agent may type (0: no limit); what the program writes into the
// edit is never cut to it (see TypingLimit). No tab or line break gets in, typed or pasted.
QLineEdit* Edit(QWidget* parent, const char* name, int width = 0, bool upper = false,
                int maxLength = 0);

// The control a window opens on: it has the focus, drawn as focused, when the window shows.
void FocusFirst(QWidget* control);

// An edit's background: white when the agent may type, grey when not; read-only follows.
void SetEditable(QLineEdit* edit, bool editable);

// What the agent may type into a field: letters raised to capitals, only digits, characters
// refused, and no more characters than the edit's typing limit (TypingLimit). It acts on typed
// and pasted text; text the program sets is not checked, and a refused character it holds does
// not stop the agent's other edits. A refused character discards the whole keystroke or paste,
// silently; characters beyond the typing limit are dropped as Qt's maximum
// length drops them.
class FieldFilter final : public LimitedValidator {
  public:
    struct Rules {
        bool upper = false;
        bool digitsOnly = false;
        QString refused;
    };
    FieldFilter(Rules rules, QObject* parent);

  protected:
    State Filter(QString& input, int& pos) const override;

  private:
    Rules rules_;
};

// A memo for one long line of host text, such as a fare calculation, which the host takes as
// one entry: Enter adds no line break (the key goes on to the dialog), Tab moves the focus on
// instead of typing a tab (and Ctrl+Tab types none), a pasted or dropped text loses its tabs and
// line breaks (the host's screen rows of such a text join without a blank), and with `upper`
// typed and pasted letters become capitals. Text the program sets is kept as it is.
class LineMemo final : public QPlainTextEdit {
  public:
    LineMemo(QWidget* parent, const char* name, bool upper);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // What the agent's text becomes in the memo.
    QString Entered(const QString& text) const;

    bool upper_;
};
