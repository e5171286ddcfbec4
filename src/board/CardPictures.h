#pragma once

#include "platform/SerialQueue.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <memory>

class ManagedObjectContext;
class ProjectItem;

// The summary pictures the board's cells show, each decoded at most at the size a cell draws it and kept until
// it is forgotten. A picture the program could have made (no more than ProjectItem::MaxSummaryImagePixels) is
// decoded when a cell asks for it. A larger one, which only another program or an outline from before the bound
// leaves in a store, is never decoded at its own size on the window's thread: a sketch's is drawn again from its
// drawing, the way the program makes it; any other is decoded scaled on a worker, one at a time, and the cell
// shows it once pictureReady() says it has come.
class CardPictures : public QObject {
    Q_OBJECT

public:
    // Until the board says how large its cells draw pictures, they are kept within this.
    static constexpr QSize DefaultBoxSize{512, 512};

    explicit CardPictures(QObject* parent = nullptr);
    // Drops the reads not begun and waits for the one under way.
    ~CardPictures() override;

    // Where a sketch's drawing is read from.
    void setContext(ManagedObjectContext* context) { m_context = context; }
    // The box, in device pixels, a cell draws its picture in. A new size forgets every picture; answers whether
    // it was new.
    bool setBoxSize(const QSize& size);
    QSize boxSize() const { return m_box; }

    // The item's picture no larger than the box, its aspect kept; null when it has none, when its bytes do not
    // decode, and while it is being read off the window's thread.
    QImage picture(const ProjectItem* item);
    void forget(const ProjectItem* item);
    void forgetAll();
    // How many pictures are being read off the window's thread.
    qsizetype pendingCount() const { return m_pending.size(); }

signals:
    // The item's picture has been read off the window's thread; picture() now gives it.
    void pictureReady(const ProjectItem* item);

private:
    QImage decode(const ProjectItem* item, const QByteArray& bytes);
    // A sketch's picture drawn from its drawing within the box as the program would summarise it; null when the
    // card is no sketch or its drawing cannot be read.
    QImage fromDrawing(const ProjectItem* item) const;
    void readLater(const ProjectItem* item, const QByteArray& bytes);
    void arrived(const ProjectItem* item, quint64 ticket, const QImage& image);

    ManagedObjectContext* m_context = nullptr;
    QSize m_box = DefaultBoxSize;
    QHash<const ProjectItem*, QImage> m_images;
    // The reads under way, each with the ticket its answer must bring to count.
    QHash<const ProjectItem*, quint64> m_pending;
    quint64 m_nextTicket = 0;
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
    // Last, so that it is gone (its work finished) before anything its work reports to.
    SerialQueue m_queue;
};
