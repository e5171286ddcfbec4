#include "CellTextBound.h"

#include <QFontMetrics>
#include <algorithm>

QString CellTextBound::visiblePart(const QString& text, int width, int lines)
{
    // Every line may also end in a break of its own.
    const qsizetype shown = qsizetype(std::max(width, 1)) * 2 * std::max(lines, 1) + std::max(lines, 1);
    if (text.size() <= shown)
        return text;
    qsizetype keep = shown;
    // Never half of a surrogate pair.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + Ellipsis;
}

QString CellTextBound::elidedLine(const QString& text, const QFontMetrics& metrics, int width)
{
    return metrics.elidedText(visiblePart(text, width), Qt::ElideRight, width);
}
