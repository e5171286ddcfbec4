#include "CardPictures.h"

#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "editors/SketchDrawingDocument.h"
#include "platform/PictureReader.h"
#include "platform/ink/InkRenderer.h"

#include <algorithm>

CardPictures::CardPictures(QObject* parent) : QObject(parent)
{
}

CardPictures::~CardPictures()
{
    *m_stopping = true;
}

bool CardPictures::setBoxSize(const QSize& size)
{
    if (!size.isValid() || size.isEmpty() || size == m_box)
        return false;
    m_box = size;
    forgetAll();
    return true;
}

QImage CardPictures::picture(const ProjectItem* item)
{
    const auto cached = m_images.constFind(item);
    if (cached != m_images.constEnd())
        return *cached;
    // A picture being read off the window's thread is kept as none until it arrives.
    const QImage image = decode(item, item->summaryImage());
    m_images.insert(item, image);
    return image;
}

void CardPictures::forget(const ProjectItem* item)
{
    m_images.remove(item);
    m_pending.remove(item);
}

void CardPictures::forgetAll()
{
    m_images.clear();
    m_pending.clear();
}

QImage CardPictures::decode(const ProjectItem* item, const QByteArray& bytes)
{
    // Bytes that are no picture leave the cell without one.
    const PictureHeader header = PictureReader::header(bytes);
    const QSize own = header.size();
    if (!own.isValid())
        return {};
    // A JPEG of several scans is decoded whole, scan after scan, before any of it shows: never here.
    if (qint64(own.width()) * own.height() <= ProjectItem::MaxSummaryImagePixels && header.coefficientBytes() == 0)
        return PictureReader::read(bytes, PictureReader::withinBox(own, m_box));
    const QImage drawn = fromDrawing(item);
    if (!drawn.isNull())
        return drawn;
    readLater(item, bytes);
    return {};
}

QImage CardPictures::fromDrawing(const ProjectItem* item) const
{
    if (!m_context || item->itemFormat() != ProjectItemFormats::Sketch)
        return {};
    // A drawing that cannot be read is empty, and an empty drawing makes no picture.
    const SketchDrawingDocument document = SketchDrawingDocument::fromCard(m_context, const_cast<ProjectItem*>(item));
    // The summary's own scale, or less where that would not fit the box; half a pixel less, as each side is
    // rounded up to whole pixels.
    const QRectF bounds = document.drawing().bounds();
    const qreal scale = std::min({SketchDrawingDocument::SummaryImageScale, (m_box.width() - 0.5) / bounds.width(),
                                  (m_box.height() - 0.5) / bounds.height()});
    return InkRenderer::image(document.drawing(), bounds, scale, InkRenderer::Options());
}

void CardPictures::readLater(const ProjectItem* item, const QByteArray& bytes)
{
    const quint64 ticket = ++m_nextTicket;
    m_pending.insert(item, ticket);
    m_queue.async([this, item, ticket, bytes, box = m_box, stopping = m_stopping] {
        if (*stopping)
            return;
        const QImage image = PictureReader::read(bytes, PictureReader::withinBox(PictureReader::size(bytes), box));
        if (*stopping)
            return;
        // Posted to this object: its destructor waits for this work, and a posted call dies with it.
        QMetaObject::invokeMethod(
            this, [this, item, ticket, image] { arrived(item, ticket, image); }, Qt::QueuedConnection);
    });
}

void CardPictures::arrived(const ProjectItem* item, quint64 ticket, const QImage& image)
{
    const auto pending = m_pending.constFind(item);
    // A picture forgotten while it was read is read again when a cell next asks for it.
    if (pending == m_pending.constEnd() || *pending != ticket)
        return;
    m_pending.erase(pending);
    m_images.insert(item, image);
    emit pictureReady(item);
}
