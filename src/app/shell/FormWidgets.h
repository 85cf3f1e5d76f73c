#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QValidator>

class QCheckBox;
class QLabel;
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
// A line edit; a width of 0 keeps the layout's, a length of 0 sets no limit. Upper: typed
// letters become capitals.
QLineEdit* Edit(QWidget* parent, const char* name, int width = 0, bool upper = false,
                int maxLength = 0);

// An edit's background: white when the agent may type, grey when not; read-only follows.
void SetEditable(QLineEdit* edit, bool editable);

// What the agent may type into a field: letters raised to capitals, only digits, characters
// refused. It acts on typed and pasted text; text the program sets is not checked. A refused
// character discards the whole keystroke or paste, silently.
class FieldFilter final : public QValidator {
  public:
    struct Rules {
        bool upper = false;
        bool digitsOnly = false;
        QString refused;
    };
    FieldFilter(Rules rules, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    Rules rules_;
};
