#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Host screen text: markup tags, plain markers, fixed columns.

inline const QString kContinuationLine = QStringLiteral(")<SOM/>");
// The tag before a screen's first line, and the one that ends a row shorter than the screen.
inline const QString kStartOfMessage = QStringLiteral("<SOM/>");
inline const QString kEndOfRow = QStringLiteral("<CARRIAGE_RETURN/>");

// A host answer as an error box shows it: its start-of-message and row-end tags removed, nothing
// else changed.
QString WithoutMessageTags(const QString& response);
// A host answer as a question about it shows it: without those tags, tab stops as ";", blanks
// at either end trimmed.
QString AnswerText(const QString& response);

// A raw line without a leading start-of-message tag (columns of a screen's first line are
// counted from the screen's own first column).
QString WithoutStartTag(const QString& line);

// Tags replaced by plain markers: <SOM/> ">", <EOM/> "<", <TABSTOP/> ";", <CARRIAGE_RETURN/>
// removed, <PILLOW/> "@"; then "--" becomes "_" and "//" becomes "@".
QString CleanScreenText(const QString& text);

// A host response as one fixed-width string: the first line (its leading marker dropped)
// takes 63 columns, every further line 64; the last line of the split is dropped.
QString PadScreenLines(const QString& response);
// Screen lines in plain-marker form sent back as one fixed-width entry, every line kept: the
// first without its first character padded with blanks to 63 columns, every other line to 64.
QString JoinScreenLines(const QStringList& plainLines);

// Joins the pages of one host answer. Continuation lines are dropped. A later page repeats the
// tail of the page before it: its repeated top lines (compared without regard to case) are
// dropped until its first line not seen before, and from there it is taken whole.
class PageJoiner {
  public:
    // A further page begins.
    void NextPage();
    void Add(const QString& line);
    const QStringList& Lines() const { return lines_; }

  private:
    QStringList lines_;
    QSet<QString> seen_; // case-folded, so that the test stays linear
    bool laterPage_ = false;
    bool newLineSeen_ = false;
};

// CR LF inserted between every ">" and a "<" that directly follows it.
QString BreakTags(const QString& text);

// Characters a to b (1-based, inclusive) of a line; only what is there past its end. A raw row
// ends at its row-end tag: a field that runs past it gives what stands before the tag.
QString Cols(const QString& line, int a, int b);
// Characters from column a to the end of the line (to its row-end tag).
QString ColsFrom(const QString& line, int a);

// The lines of a host response or screen text, split at CR LF (a lone LF also ends a line).
// A final line break does not add an empty last line.
QStringList ResponseLines(const QString& text);

// The pieces between occurrences of the separator, empty pieces included; an empty text gives
// no pieces.
QStringList SplitText(const QString& text, const QString& separator);
