#pragma once

#include <QString>
#include <QStringList>

class IniFile;
class QAbstractItemView;
class QWidget;

// Window texts from the language file. The section is the window's object name (its form name);
// "Caption" is the title; any other key names a component whose caption it sets. Captioned kinds:
// labels, buttons (the flat ones and radio buttons included), check boxes, group boxes, tab pages,
// the column headers of lists and grids (see NameColumns) and the texts a window registers with
// AddFormText. The ribbon's caption is written but never read back; a control kept out with
// KeepOutOfCaptions is neither read nor written. Only the window's own components count, not
// those of a window it owns (the log window, an open dialog).
//
// A key with a text sets the caption; a key that is present but empty leaves the caption as it
// is; a caption the file has no key for shows its design text (the text the window was built
// with), so that a file written before a caption was added still shows it in English, even after
// a switch from a language that had it.
void ApplyFormCaptions(QWidget* window, const IniFile& languageFile);
// Erases the window's section and writes its current title and captions (the template for
// translators); the caller updates the file. Components in creation order, each list's or grid's
// column headers after it, the window's registered texts last.
void WriteFormCaptions(QWidget* window, IniFile& languageFile);

// A window that keeps its design title where the file has no "Caption" for it, instead of taking
// its form name: for the windows captioned only since their texts joined the language file (the
// ticket-number dialogs, the EMD refund dialog), so that an older file leaves them as they were.
void KeepDesignTitle(QWidget* window);

// The caption a control shows: a label's or button's text, a group box's title, a tab page's tab
// text; empty for anything else.
QString CaptionOf(QWidget* w);

// A control whose text is no caption (a count, a mark copied from the host's screen, a text the
// host or the backend supplies): the language file neither sets nor gets it.
void KeepOutOfCaptions(QWidget* control);

// The names of a list's or table's columns, left to right: the header of column c is captioned
// under the key view name + "." + names[c] (for example "ListView.TicketNumber"). An empty name,
// and a column whose header is blank, leaves that column out. A TExDBGrid's columns are named by
// their fields without this ("gdSegment.SegmentNumber").
void NameColumns(QAbstractItemView* view, const QStringList& names);
// The names NameColumns gave the view's columns; none when it gave none.
QStringList ColumnNames(const QAbstractItemView* view);

// A text the window writes into its controls as it works (a row's outcome in a list), kept in the
// window's section under `key` beside the captions; its design text stands until the window is
// captioned, and wherever the file has no key for it.
void AddFormText(QWidget* window, const QString& key, const QString& designText);
// The text of a key the window registered; empty for a key it did not.
QString FormText(const QWidget* window, const QString& key);
