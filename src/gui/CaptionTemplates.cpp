/*
 * Keeps form names with the factories that create their windows. WriteTo creates each window in
 * turn, writes its captions into the language file and destroys it before it creates the next.
 */
#include "gui/CaptionTemplates.h"

#include "gui/Captions.h"

#include <QWidget>

void CaptionTemplates::Add(const QString& formName, Factory factory) {
    entries_.append({formName, std::move(factory)});
}

QStringList CaptionTemplates::FormNames() const {
    QStringList names;
    for (const Entry& entry : entries_)
        names.append(entry.formName);
    return names;
}

void CaptionTemplates::WriteTo(IniFile& languageFile, Desk& desk, const QStringList& order) const {
    QList<const Entry*> sorted;
    for (const QString& name : order) {
        for (const Entry& entry : entries_) {
            // Every entry of that name is taken, so two entries that share a form name are both
            // written, one after the other.
            if (entry.formName == name)
                sorted.append(&entry);
        }
    }
    for (const Entry& entry : entries_) {
        if (!order.contains(entry.formName))
            sorted.append(&entry);
    }
    for (const Entry* entry : sorted) {
        // The window is destroyed at the end of each pass, so only one template window exists at a
        // time.
        const std::unique_ptr<QWidget> window = entry->factory(desk);
        WriteFormCaptions(window.get(), languageFile);
    }
}
