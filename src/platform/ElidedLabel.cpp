#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

QString ElidedLabel::shownText() const
{
    return elided(text(), m_pathSeparator, fontMetrics(), contentsRect().width());
}

void ElidedLabel::setPathSeparator(const QString& separator)
{
    m_pathSeparator = separator;
    update();
}

QString ElidedLabel::elided(const QString& text, const QString& separator, const QFontMetrics& metrics, int width)
{
    const qsizetype cut = separator.isEmpty() ? -1 : text.lastIndexOf(separator);
    if (cut <= 0 || metrics.horizontalAdvance(text) <= width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString last = text.mid(cut + separator.size());
    const QString tail = separator + last;
    const QString ellipsis(QChar(0x2026));
    const int room = width - metrics.horizontalAdvance(tail);
    // The leading parts cut in their middle, so that the first one's start and the nearest one's end stay.
    if (room >= metrics.horizontalAdvance(ellipsis))
        return metrics.elidedText(text.left(cut), Qt::ElideMiddle, room) + tail;
    // Too narrow even for that: an ellipsis stands for them all, and the last part is cut at its end.
    const QString lead = ellipsis + separator;
    return lead + metrics.elidedText(last, Qt::ElideRight, width - metrics.horizontalAdvance(lead));
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
