#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Desk;
class IniFile;
class QWidget;

// The windows whose design texts "Write INI" puts into the language file as a template for
// translators. Each flow adds its own dialogs; the main window writes them in its order.
class CaptionTemplates {
  public:
    // Creates the window as designed, never shown.
    using Factory = std::function<std::unique_ptr<QWidget>(Desk&)>;

    void Add(const QString& formName, Factory factory);
    QStringList FormNames() const;

    // Each window's section in the order of `order` (form names), then those not named there
    // in the order they were added. Each window is created, written and released in turn.
    void WriteTo(IniFile& languageFile, Desk& desk, const QStringList& order) const;

  private:
    struct Entry {
        QString formName;
        Factory factory;
    };
    QList<Entry> entries_;
};
