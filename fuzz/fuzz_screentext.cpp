// The screen-text helpers on any host answer: tags to markers, fixed columns, line splitting,
// page joining and the tag breaks of the log.
#include "FuzzInput.h"

#include "core/ScreenText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);

    const QStringList lines = ResponseLines(text);
    for (const QString& line : lines) {
        Require(!line.contains(QLatin1Char('\n')), "ResponseLines: no line holds a line break",
                line);
        CleanScreenText(line);
        WithoutStartTag(line);
    }
    Require(ResponseLines(text.left(1)).size() <= 1, "ResponseLines: one character, one line");

    // Columns: never more than asked for, whatever the line's length.
    const int a = size > 0 ? data[0] % 80 - 5 : 1;
    const int b = size > 1 ? data[1] % 80 - 5 : 64;
    for (const QString& line : lines) {
        const QString cols = Cols(line, a, b);
        Require(cols.size() <= std::max(0, b - std::max(a, 1) + 1), "Cols: at most b - a + 1",
                cols);
        Require(line.contains(cols), "Cols: a piece of the line", cols);
        // A row ends at its row-end tag: the columns from `a` run to the tag, or to the line's
        // end without one.
        const QString from = ColsFrom(line, a);
        const qsizetype rowEnd = line.indexOf(kEndOfRow);
        const QString row = rowEnd < 0 ? line : line.left(rowEnd);
        Require(row.endsWith(from), "ColsFrom: the row's end", from);
        Require(!from.contains(kEndOfRow), "ColsFrom: no row-end tag", from);
    }

    // The fixed-width forms: 63 columns for the first line, 64 for every other, at the least.
    const QString joined = JoinScreenLines(lines);
    Require(joined.size() >= (lines.isEmpty() ? 0 : 63 + 64 * (lines.size() - 1)),
            "JoinScreenLines: every line padded to its width");
    PadScreenLines(text);

    // The log's tag breaks are only line ends put in: taken out, the text comes back.
    QString broken = BreakTags(text);
    QString original = text;
    Require(broken.remove(QStringLiteral("\r\n")) == original.remove(QStringLiteral("\r\n")),
            "BreakTags: only CR LF added");

    // Split pieces join back to the text.
    if (!lines.isEmpty() && !lines.first().isEmpty()) {
        const QString separator = lines.first().left(3);
        const QStringList pieces = SplitText(text, separator);
        Require(text.isEmpty() || pieces.join(separator) == text, "SplitText: pieces join back",
                separator);
    }

    // Pages: the joined answer never holds more lines than were given, nor a continuation line.
    PageJoiner pages;
    qsizetype given = 0;
    for (const QString& line : lines) {
        if (line == QLatin1String("MD")) {
            pages.NextPage();
            continue;
        }
        pages.Add(line);
        ++given;
    }
    Require(pages.Lines().size() <= given, "PageJoiner: no line made up");
    Require(!pages.Lines().contains(kContinuationLine), "PageJoiner: continuation lines dropped");
    return 0;
}
