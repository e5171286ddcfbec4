/*
 * Keeps rendered tiles keyed by column and row of TileSize view pixels, and renders missing ones
 * on the global thread pool. paint() blits the tiles it has and calls request() for the rest.
 * request() copies the drawing once per change, tags each job with a ticket and the current
 * generation, and the worker posts its image through the shared relay to finish(). finish() keeps
 * the image only if that ticket is still pending. invalidate() and addStroke() drop the pending
 * tickets in their reach, while dropAll() raises the generation so queued jobs skip rendering.
 */
#include "InkTileCache.h"

#include "InkRenderer.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

InkTileCache::InkTileCache(QObject* parent) : QObject(parent)
{
    // The relay is shared with the pool tasks, so they reach the cache only through this pointer
    // under its mutex.
    m_relay->cache = this;
}

InkTileCache::~InkTileCache()
{
    // A tile finishing now waits for this, and then finds no one to hand it to.
    const QMutexLocker lock(&m_relay->mutex);
    m_relay->cache = nullptr;
}

void InkTileCache::setGeometry(qreal zoom, qreal devicePixelRatio)
{
    if (zoom == m_zoom && devicePixelRatio == m_ratio)
        return;
    m_zoom = zoom;
    m_ratio = devicePixelRatio;
    m_tiles.clear();
    dropAll();
}

void InkTileCache::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_tiles.clear();
    dropAll();
}

void InkTileCache::clear()
{
    m_tiles.clear();
    m_snapshot.reset();
    dropAll();
}

void InkTileCache::dropAll()
{
    m_pending.clear();
    // Jobs already running still finish, but their tickets are gone from m_pending, so finish()
    // discards them.
    ++*m_generation;
}

void InkTileCache::dropPending(const QRect& reach)
{
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = tileRect(it.key()).intersects(reach) ? m_pending.erase(it) : std::next(it);
}

QRectF InkTileCache::drawingRect(const QRect& viewRect, qreal zoom)
{
    return QRectF(QPointF(viewRect.x() / zoom, viewRect.y() / zoom),
                  QSizeF(viewRect.width() / zoom, viewRect.height() / zoom));
}

QRect InkTileCache::viewRect(const QRectF& drawingArea) const
{
    // Antialiasing reaches a pixel past the exact bounds.
    const QRectF scaled(drawingArea.topLeft() * m_zoom, drawingArea.size() * m_zoom);
    // Area (0,0,10,10) at zoom 2 becomes (0,0,20,20), then (-2,-2,24,24) with the margin.
    return scaled.toAlignedRect().adjusted(-2, -2, 2, 2);
}

QList<QPoint> InkTileCache::keysFor(const QRect& viewRect) const
{
    QList<QPoint> keys;
    if (viewRect.isEmpty())
        return keys;
    const auto first = [](int v) {
        // Floor division puts negative coordinates in negative tiles: -1 goes to -1, 255 to 0, 256
        // to 1. Because right() and bottom() are inclusive, a rect exactly one tile wide yields
        // one column.
        return int(std::floor(v / double(TileSize)));
    };
    for (int row = first(viewRect.top()); row <= first(viewRect.bottom()); ++row)
        for (int column = first(viewRect.left()); column <= first(viewRect.right()); ++column)
            keys.append(QPoint(column, row));
    return keys;
}

void InkTileCache::invalidate(const QRectF& area)
{
    const QRect reach = viewRect(area);
    for (auto it = m_tiles.begin(); it != m_tiles.end();)
        it = tileRect(it.key()).intersects(reach) ? m_tiles.erase(it) : std::next(it);
    // The next request copies the drawing as it is now.
    m_snapshot.reset();
    dropPending(reach);
}

void InkTileCache::addStroke(const InkStroke& stroke)
{
    const QRect reach = viewRect(stroke.bounds());
    m_snapshot.reset();
    dropPending(reach);
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        const QRect rect = tileRect(it.key());
        if (!rect.intersects(reach))
            continue;
        // Painting onto the cached image in place works only because the stroke lies on top of all
        // the others. Tiles not cached yet get it later from the fresh snapshot.
        QPainter painter(&it->image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image's own ratio already maps view pixels to device pixels.
        painter.scale(m_zoom, m_zoom);
        painter.translate(-QPointF(rect.topLeft()) / m_zoom);
        // deviceScale is ratio × zoom device pixels per drawing point.
        InkRenderer::paintStrokePart(painter, stroke, drawingRect(rect, m_zoom), m_ratio * m_zoom, m_dark);
    }
}

QImage InkTileCache::render(const Job& job)
{
    // At ratio 2 a tile is 512 by 512 pixels.
    QImage image(QSize(TileSize, TileSize) * job.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(job.ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The image's own ratio already maps view pixels to device pixels.
    painter.scale(job.zoom, job.zoom);
    painter.translate(-QPointF(job.rect.topLeft()) / job.zoom);
    InkRenderer::paint(painter, *job.drawing, drawingRect(job.rect, job.zoom), job.ratio * job.zoom, job.dark);
    return image;
}

void InkTileCache::request(QPoint key, const InkDrawing& drawing)
{
    // One copy is shared by every request until the next change resets it.
    if (!m_snapshot)
        m_snapshot = std::make_shared<const InkDrawing>(drawing);
    const quint64 ticket = ++m_tickets;
    // A newer request for the same key replaces the older ticket, so only the latest result is
    // taken.
    m_pending.insert(key, ticket);
    const Job job{m_snapshot, tileRect(key), m_zoom, m_ratio, m_dark};
    const std::shared_ptr<std::atomic<quint64>> generation = m_generation;
    const quint64 asked = *generation;
    QThreadPool::globalInstance()->start([job, generation, asked, relay = m_relay, key, ticket] {
        // Dropped before it started: the drawing, the scale or the scheme has changed since.
        if (*generation != asked)
            return;
        const QImage image = render(job);
        // The lock is held through the post, so the destructor cannot clear the pointer between
        // the check and invokeMethod.
        const QMutexLocker lock(&relay->mutex);
        // Posted while the cache cannot go away; a cache deleted before the event arrives never receives it.
        if (relay->cache)
            QMetaObject::invokeMethod(
                relay->cache, [cache = relay->cache, key, ticket, image] { cache->finish(key, ticket, image); },
                Qt::QueuedConnection);
    });
}

void InkTileCache::finish(QPoint key, quint64 ticket, const QImage& image)
{
    const auto it = m_pending.constFind(key);
    if (it == m_pending.cend() || *it != ticket)
        return;
    m_pending.erase(it);
    place(key, image);
    emit tileReady(tileRect(key));
}

QHash<QPoint, InkTileCache::Tile>::iterator InkTileCache::place(QPoint key, const QImage& image)
{
    // Made room for first: a vast area is drawn tile by tile and never held whole.
    evictOldest(maxTiles() - 1);
    return m_tiles.insert(key, Tile{image, ++m_clock});
}

void InkTileCache::paint(QPainter& painter, const QRect& exposed, const InkDrawing& drawing)
{
    for (const QPoint& key : keysFor(exposed)) {
        auto it = m_tiles.find(key);
        if (it == m_tiles.end() && drawing.isEmpty()) {
            // Nothing to wait for: a blank tile at once, ready for the first stroke to be drawn onto.
            it = place(key, render(Job{std::make_shared<const InkDrawing>(), tileRect(key), m_zoom, m_ratio, m_dark}));
        } else if (it == m_tiles.end()) {
            if (!m_pending.contains(key))
                request(key, drawing);
            continue;
        }
        // Feeds the least-recently-used order that evictOldest() follows.
        it->lastUse = ++m_clock;
        const QRect rect = tileRect(key);
        const QRect part = rect.intersected(exposed);
        // The source is in device pixels: a tile at (256,0) with part (300,10,50,20) at ratio 2
        // reads (88,20,100,40).
        painter.drawImage(part, it->image,
                          QRectF(part.translated(-rect.topLeft()).topLeft() * m_ratio, QSizeF(part.size()) * m_ratio));
    }
}

int InkTileCache::maxTiles() const
{
    const qreal side = TileSize * m_ratio;
    // At ratio 1 a tile takes 262144 bytes, so 256 tiles fit; at ratio 2 only 64 fit.
    return std::max(1, int(MaxBytes / qint64(side * side * 4)));
}

void InkTileCache::evictOldest(int keep)
{
    // A negative keep is treated as zero. Each eviction scans every tile for the smallest lastUse.
    while (m_tiles.size() > std::max(keep, 0)) {
        auto oldest = m_tiles.begin();
        for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_tiles.erase(oldest);
    }
}
