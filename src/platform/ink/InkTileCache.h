#pragma once

#include "InkDrawing.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <memory>

class QPainter;

// The finished strokes of the canvas, rendered into tiles of the view and kept. Tiles are drawn on the thread
// pool from a copy of the drawing, so a drawing however costly never holds the window: a tile not yet drawn leaves
// the view's background showing, and tileReady() asks for its area to be painted again once it is. A pen event
// then costs the blit of the few tiles its dirty area covers, whatever the size of the drawing: a finished stroke
// is drawn onto the tiles it crosses, and only an erase or undo re-renders, and then only the tiles the stroke
// touched. The number of tiles kept is capped; the least recently shown go first.
class InkTileCache : public QObject {
    Q_OBJECT

public:
    static constexpr int TileSize = 256;
    // The memory the tiles may take; a high device pixel ratio keeps fewer of them.
    static constexpr qint64 MaxBytes = qint64(64) * 1024 * 1024;

    explicit InkTileCache(QObject* parent = nullptr);
    ~InkTileCache() override;

    // Drawing points per view pixel and device pixels per view pixel; a change drops every tile.
    void setGeometry(qreal zoom, qreal devicePixelRatio);
    void setDark(bool dark);
    // The drawing was replaced: every tile, and every one being drawn, is dropped.
    void clear();
    // Drops the tiles that meet the area (drawing coordinates).
    void invalidate(const QRectF& area);
    // Draws a stroke that now lies on top of all others onto the tiles it crosses.
    void addStroke(const InkStroke& stroke);
    // Blits the drawn tiles covering exposed (view coordinates) and sets the missing ones drawing. The drawing must
    // be the one the cache was told of through clear(), invalidate() and addStroke().
    void paint(QPainter& painter, const QRect& exposed, const InkDrawing& drawing);
    int tileCount() const { return int(m_tiles.size()); }
    // How many tiles fit within MaxBytes at the current device pixel ratio.
    int maxTiles() const;
    // Tiles asked for are still being drawn.
    bool isRendering() const { return !m_pending.isEmpty(); }

signals:
    // A tile has been drawn: the view area to paint again.
    void tileReady(QRect viewRect);

private:
    struct Tile {
        QImage image;
        quint64 lastUse = 0;
    };
    // How a pool thread hands a drawn tile back: to the cache while it lives, to no one once it is gone.
    struct Relay {
        QMutex mutex;
        InkTileCache* cache = nullptr;
    };
    // What a tile is drawn from, copied for the pool thread.
    struct Job {
        std::shared_ptr<const InkDrawing> drawing;
        QRect rect;
        qreal zoom = 1.0;
        qreal ratio = 1.0;
        bool dark = false;
    };

    QRect tileRect(QPoint key) const { return QRect(key * TileSize, QSize(TileSize, TileSize)); }
    static QRectF drawingRect(const QRect& viewRect, qreal zoom);
    QRect viewRect(const QRectF& drawingArea) const;
    QList<QPoint> keysFor(const QRect& viewRect) const;
    static QImage render(const Job& job);
    void request(QPoint key, const InkDrawing& drawing);
    void finish(QPoint key, quint64 ticket, const QImage& image);
    QHash<QPoint, Tile>::iterator place(QPoint key, const QImage& image);
    // Forgets the tiles being drawn that meet reach (view coordinates): the drawing they were drawn from is old.
    void dropPending(const QRect& reach);
    void dropAll();
    // Drops the least recently shown tiles until at most keep remain.
    void evictOldest(int keep);

    qreal m_zoom = 1.0;
    qreal m_ratio = 1.0;
    bool m_dark = false;
    quint64 m_clock = 0;
    QHash<QPoint, Tile> m_tiles;
    // The tiles being drawn, each with the ticket its result must bring back to be taken.
    QHash<QPoint, quint64> m_pending;
    quint64 m_tickets = 0;
    // The drawing as the tiles being drawn see it; made when a tile is first asked for after a change.
    std::shared_ptr<const InkDrawing> m_snapshot;
    // Raised whenever every tile being drawn is dropped, so that work not yet started is skipped.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<Relay> m_relay = std::make_shared<Relay>();
};
