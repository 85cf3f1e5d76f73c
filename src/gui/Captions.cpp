/*
 * Keeps a window's texts in step with its language-file section, using dynamic properties on the
 * widgets to remember design texts, list column names and registered form texts. ApplyFormCaptions
 * and WriteFormCaptions walk the same set: every named widget whose window is this one, each with
 * its caption and then the column headers of a list or grid, and the registered texts last. A
 * design text is captured the first time a control or header is seen, so applying another language
 * later can still fall back to the text the window was built with.
 */
#include "gui/Captions.h"

#include "core/IniFile.h"
#include "gui/ExStdCtrls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariantMap>
#include <QWidget>

namespace {

// The ribbon's object name: IsCaptioned refuses it, but WriteFormCaptions still writes its
// caption.
const QString kRibbon = QStringLiteral("Ribbon");

// What the captions keep on the windows and controls themselves, as dynamic properties.
constexpr char kNoCaption[] = "faroviaNoCaption";
constexpr char kDesignTitle[] = "faroviaDesignTitle"; // set by KeepDesignTitle
constexpr char kDesignCaption[] = "faroviaDesignCaption";
constexpr char kColumnNames[] = "faroviaColumnNames";
constexpr char kDesignHeaders[] = "faroviaDesignHeaders"; // column key -> design heading
constexpr char kFormTextKeys[] = "faroviaFormTextKeys";   // in the order they were added
constexpr char kFormTextDesigns[] = "faroviaFormTextDesigns";
constexpr char kFormTexts[] = "faroviaFormTexts";

QTabWidget* TabWidgetOfPage(QWidget* w) {
    // A tab page's parent is the QTabWidget's internal QStackedWidget, whose parent is the
    // QTabWidget; any other widget gives null.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

bool KeptOut(const QWidget* w) {
    return w->property(kNoCaption).toBool();
}

bool IsCaptioned(QWidget* w) {
    if (w->objectName() == kRibbon || KeptOut(w))
        return false;
    return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QGroupBox*>(w) || TabWidgetOfPage(w);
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

// The caption the control was built with: the one it has the first time the captions see it.
QString DesignCaption(QWidget* w) {
    // The first call stores the current caption and later calls return it unchanged, so it has to
    // run before any translated text is set.
    const QVariant design = w->property(kDesignCaption);
    if (design.isValid())
        return design.toString();
    QString caption = CaptionOf(w);
    w->setProperty(kDesignCaption, caption);
    return caption;
}

// One captioned column header of a list or grid.
struct Column {
    QAbstractItemView* view;
    int index;
    QString key;
};

QString HeaderText(const Column& c) {
    // A TExDBGrid keeps its own titles; another view reads the horizontal header of its model, and
    // a view without a model gives an empty text.
    if (const auto* grid = qobject_cast<const TExDBGrid*>(c.view))
        return grid->ColumnTitle(c.index);
    return c.view->model() ? c.view->model()->headerData(c.index, Qt::Horizontal).toString()
                           : QString();
}

void SetHeaderText(const Column& c, const QString& text) {
    if (auto* grid = qobject_cast<TExDBGrid*>(c.view))
        grid->SetColumnTitle(c.index, text);
    else if (c.view->model())
        c.view->model()->setHeaderData(c.index, Qt::Horizontal, text, Qt::DisplayRole);
}

QString DesignHeader(const Column& c) {
    // The map is keyed by the full column key and kept on the view, so each column's design
    // heading is recorded once, the first time it is seen.
    QVariantMap designs = c.view->property(kDesignHeaders).toMap();
    const auto found = designs.constFind(c.key);
    if (found != designs.constEnd())
        return found->toString();
    QString heading = HeaderText(c);
    designs.insert(c.key, heading);
    c.view->setProperty(kDesignHeaders, designs);
    return heading;
}

// The named columns of a list or grid whose design heading is not blank (a tick column's blank
// heading is no caption).
QList<Column> CaptionedColumns(QWidget* w) {
    auto* view = qobject_cast<QAbstractItemView*>(w);
    // A view without an object name cannot form a key, so none of its columns is captioned.
    if (!view || KeptOut(w) || w->objectName().isEmpty())
        return {};
    const QString prefix = w->objectName() + QLatin1Char('.');
    QList<Column> columns;
    if (const auto* grid = qobject_cast<const TExDBGrid*>(view)) {
        for (int i = 0; i < grid->Columns().size(); ++i)
            columns.append({view, i, prefix + grid->Columns()[i].FieldName});
    } else {
        const QStringList names = view->property(kColumnNames).toStringList();
        for (int i = 0; i < names.size(); ++i) {
            // An empty name skips that column but not its position. Example: names {"", "Ticket"}
            // on a view "ListView" give one column, index 1, key "ListView.Ticket".
            if (!names[i].isEmpty())
                columns.append({view, i, prefix + names[i]});
        }
    }
    QList<Column> captioned;
    for (const Column& c : columns) {
        // Trimmed, so a design heading of only spaces counts as blank.
        if (!DesignHeader(c).trimmed().isEmpty())
            captioned.append(c);
    }
    return captioned;
}

// The components of the window itself: a window that it owns (the log window of the main window,
// a dialog opened over it) has components and a section of its own.
QList<QWidget*> ComponentsOf(QWidget* window) {
    QList<QWidget*> own;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // findChildren searches the whole tree; the window test leaves out widgets of owned
        // windows, and a widget without a name is skipped because its name is its key.
        if (w->window() == window && !w->objectName().isEmpty())
            own.append(w);
    }
    return own;
}

} // namespace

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

void ApplyFormCaptions(QWidget* window, const IniFile& languageFile) {
    const QString section = window->objectName();
    const QVariant designTitle = window->property(kDesignTitle);
    // The title falls back to the kept design title, or to the section name when none was kept.
    window->setWindowTitle(
        languageFile.Read(section, QStringLiteral("Caption"),
                          designTitle.isValid() ? designTitle.toString() : section));
    // A key with a text gives it; a present empty key keeps what is shown; no key gives the
    // design text.
    const auto text = [&](const QString& key, const QString& design, const QString& current) {
        if (!languageFile.HasKey(section, key))
            return design;
        const QString value = languageFile.Read(section, key);
        return value.isEmpty() ? current : value;
    };
    const auto components = ComponentsOf(window);
    for (QWidget* w : components) {
        if (IsCaptioned(w))
            SetCaption(w, text(w->objectName(), DesignCaption(w), CaptionOf(w)));
        // Done for every component, captioned or not, because lists and grids are no captioned
        // kind of their own.
        const auto columns = CaptionedColumns(w);
        for (const Column& c : columns)
            SetHeaderText(c, text(c.key, DesignHeader(c), HeaderText(c)));
    }
    const QVariantMap designs = window->property(kFormTextDesigns).toMap();
    QVariantMap texts = window->property(kFormTexts).toMap();
    const QStringList keys = window->property(kFormTextKeys).toStringList();
    for (const QString& key : keys)
        texts.insert(key, text(key, designs.value(key).toString(), texts.value(key).toString()));
    // property() returns a copy of the map, so the updated map has to be stored back.
    window->setProperty(kFormTexts, texts);
}

void WriteFormCaptions(QWidget* window, IniFile& languageFile) {
    const QString section = window->objectName();
    // Erasing first drops keys of captions that no longer exist or are now kept out.
    languageFile.EraseSection(section);
    languageFile.Write(section, QStringLiteral("Caption"), window->windowTitle());
    const auto components = ComponentsOf(window);
    for (QWidget* w : components) {
        const bool written = IsCaptioned(w) || w->objectName() == kRibbon;
        const QString caption = CaptionOf(w);
        // An empty caption is not written, so on applying the file has no key for it and the
        // design text shows.
        if (written && !caption.isEmpty())
            languageFile.Write(section, w->objectName(), caption);
        const auto columns = CaptionedColumns(w);
        for (const Column& c : columns) {
            const QString heading = HeaderText(c);
            // An empty heading is left out for the same reason.
            if (!heading.isEmpty())
                languageFile.Write(section, c.key, heading);
        }
    }
    const QVariantMap texts = window->property(kFormTexts).toMap();
    const QStringList keys = window->property(kFormTextKeys).toStringList();
    for (const QString& key : keys) {
        const QString text = texts.value(key).toString();
        if (!text.isEmpty())
            languageFile.Write(section, key, text);
    }
}

void KeepDesignTitle(QWidget* window) {
    // Stores whatever title is current, so the title has to be set first.
    window->setProperty(kDesignTitle, window->windowTitle());
}

void KeepOutOfCaptions(QWidget* control) {
    control->setProperty(kNoCaption, true);
}

void NameColumns(QAbstractItemView* view, const QStringList& names) {
    view->setProperty(kColumnNames, names);
}

QStringList ColumnNames(const QAbstractItemView* view) {
    return view->property(kColumnNames).toStringList();
}

void AddFormText(QWidget* window, const QString& key, const QString& designText) {
    QStringList keys = window->property(kFormTextKeys).toStringList();
    // A key registered again keeps its first place in the order, but its design and current text
    // are both reset to the new design text.
    if (!keys.contains(key))
        keys.append(key);
    window->setProperty(kFormTextKeys, keys);
    QVariantMap designs = window->property(kFormTextDesigns).toMap();
    designs.insert(key, designText);
    window->setProperty(kFormTextDesigns, designs);
    QVariantMap texts = window->property(kFormTexts).toMap();
    texts.insert(key, designText);
    window->setProperty(kFormTexts, texts);
}

QString FormText(const QWidget* window, const QString& key) {
    // A key the window never registered gives an empty text.
    return window->property(kFormTexts).toMap().value(key).toString();
}
