#pragma once

#include <QImage>
#include <QSizeF>

// The pictures of a compiled manuscript, held at the size they are drawn. A manuscript joins every card, so
// pictures that each fit their own card's budget would together hold gigabytes: each one is kept at
// ShownPixelsPerPoint of its drawn size (no wider than MaxDrawnWidth points, more than any window shows), and
// all of them share one budget, past which later pictures are kept smaller still; the sketches, drawn last, share
// what the pictures leave of it. A picture is never dropped:
// it stays where it stood, drawn at the same size. Its stored bytes stay with its format, so the exports write
// the picture as it was stored, not as it is shown.
class ManuscriptPictures {
public:
    static constexpr qreal ShownPixelsPerPoint = 2.0;
    static constexpr qreal MaxDrawnWidth = 1024.0;
    // What the shown pictures of one manuscript hold together, counted as 32-bit pixels.
    static constexpr qint64 BudgetBytes = qint64(160) * 1024 * 1024;
    // A picture past the budget is still kept this large on its longer side, so it stays recognisable.
    static constexpr int MinSide = 64;

    // The size in points a picture is drawn at: the one its format gives (a width alone keeps the aspect), else
    // its own, within MaxDrawnWidth.
    static QSizeF drawnSize(const QImage& image, qreal formatWidth, qreal formatHeight);
    // image as the manuscript shows it at drawn points, counted against the budget; image itself when it is no
    // larger than that already.
    QImage shown(const QImage& image, const QSizeF& drawn);
    // Bytes of the budget taken so far.
    qint64 usedBytes() const { return m_usedBytes; }

private:
    qint64 m_usedBytes = 0;
};
