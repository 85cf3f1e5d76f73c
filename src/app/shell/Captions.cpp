#include "app/shell/Captions.h"

#include "app/shell/IniFile.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {

const QString kRibbon = QStringLiteral("Ribbon");

QTabWidget* TabWidgetOfPage(QWidget* w) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

bool IsCaptioned(QWidget* w) {
    const QString name = w->objectName();
    if (name == QLatin1String("BtnReLoad") || name == QLatin1String("BtnTkt") || name == kRibbon)
        return false;
    // The banner names the backend that answers (training, replay): it is never a text of the
    // language file, or a translated file could call a replay "training".
    if (name == QLatin1String("lbTraining"))
        return false;
    // The status panel shows the last terminal entry, never a caption.
    if (name == QLatin1String("LbMsg"))
        return false;
    if (qobject_cast<QRadioButton*>(w))
        return false;
    return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QGroupBox*>(w) || TabWidgetOfPage(w);
}

QString CaptionOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (QTabWidget* tabs = TabWidgetOfPage(w))
        return tabs->tabText(tabs->indexOf(w));
    return {};
}

void SetCaption(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(text);
    else if (QTabWidget* tabs = TabWidgetOfPage(w))
        tabs->setTabText(tabs->indexOf(w), text);
}

// The components of the window itself: a window that it owns (the log window of the main window,
// a dialog opened over it) has components and a section of its own.
QList<QWidget*> ComponentsOf(QWidget* window) {
    QList<QWidget*> own;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->window() == window)
            own.append(w);
    }
    return own;
}

QWidget* FindComponent(QWidget* window, const QString& name) {
    const auto children = ComponentsOf(window);
    for (QWidget* w : children) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

} // namespace

void ApplyFormCaptions(QWidget* window, const IniFile& languageFile) {
    const QString section = window->objectName();
    window->setWindowTitle(languageFile.Read(section, QStringLiteral("Caption"), section));
    const QStringList keys = languageFile.Keys(section);
    for (const QString& key : keys) {
        if (key.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
            continue;
        const QString value = languageFile.Read(section, key);
        if (value.isEmpty())
            continue;
        QWidget* component = FindComponent(window, key);
        if (component && IsCaptioned(component))
            SetCaption(component, value);
    }
}

void WriteFormCaptions(QWidget* window, IniFile& languageFile) {
    const QString section = window->objectName();
    languageFile.EraseSection(section);
    languageFile.Write(section, QStringLiteral("Caption"), window->windowTitle());
    const auto children = ComponentsOf(window);
    for (QWidget* w : children) {
        if (w->objectName().isEmpty())
            continue;
        const bool written = IsCaptioned(w) || w->objectName() == kRibbon;
        const QString caption = CaptionOf(w);
        if (written && !caption.isEmpty())
            languageFile.Write(section, w->objectName(), caption);
    }
}
