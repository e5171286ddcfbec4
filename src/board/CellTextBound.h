#pragma once

#include <QString>

class QFontMetrics;

// What a card cell can show of a long text at all. A line of width pixels holds no more than two characters a
// pixel (marks joined to a letter take no room of their own), so the rest is cut before anything is measured: a
// title of millions of characters from another program's outline costs a repaint no more than one that fills the
// line.
class CellTextBound {
public:
    static inline const QString Ellipsis = QStringLiteral("\u2026");

    // The text as far as lines lines of width pixels could show it, ended with Ellipsis when it was cut.
    static QString visiblePart(const QString& text, int width, int lines = 1);
    // The text on one line of width pixels, elided at the right.
    static QString elidedLine(const QString& text, const QFontMetrics& metrics, int width);
};
