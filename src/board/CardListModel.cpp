/*
 * Flat list model over ProjectItem pointers for the board's grid. setItems swaps the list with a
 * model reset; refresh, refreshItem and setPictureSize re-announce rows after their items or
 * pictures change; moveRows moves one row. data answers the delegate's roles from the items, with
 * two lazily filled caches. Summary pictures are held by CardPictures, which reports each one as
 * it arrives. Folder item counts are read from the store using the context and filters from
 * setCountSource, which must be set before subtitles can show.
 */
#include "CardListModel.h"

#include "CardPictures.h"
#include "SingleRowMove.h"
#include "core/DbHelpers.h"
#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "dialogs/TagMenuController.h"

CardListModel::CardListModel(QObject* parent) : QAbstractListModel(parent), m_pictures(new CardPictures(this))
{
    // The pictures object is parented to the model and dies with it. Each arrival re-announces
    // only that item's picture role.
    connect(m_pictures, &CardPictures::pictureReady, this, &CardListModel::pictureArrived);
}

void CardListModel::setCountSource(ManagedObjectContext* context, const QString& projectId, qint64 filter,
                                   const QString& filterParm, const QString& query)
{
    m_context = context;
    m_pictures->setContext(context);
    m_projectId = projectId;
    m_filter = filter;
    m_filterParm = filterParm;
    m_query = query;
    // Counts depend on the filter and query, so they are dropped. No rows are re-announced, so
    // painted subtitles keep their old counts until refresh or setItems.
    m_folderCounts.clear();
}

void CardListModel::setItems(const QList<ProjectItem*>& items)
{
    // Same pointers in the same order: a reset is skipped, so the view keeps its selection and
    // scroll place, and the rows are re-announced instead.
    if (items == m_items) {
        refresh();
        return;
    }
    beginResetModel();
    m_items = items;
    // Caches are cleared before endResetModel, so views that query right after the reset read
    // fresh pictures and counts.
    m_pictures->forgetAll();
    m_folderCounts.clear();
    endResetModel();
}

ProjectItem* CardListModel::itemAt(int row) const
{
    // Out-of-range rows give null; data relies on this.
    return (row >= 0 && row < m_items.size()) ? m_items.at(row) : nullptr;
}

void CardListModel::refresh()
{
    m_pictures->forgetAll();
    m_folderCounts.clear();
    // One signal covers every row and every role; an empty list sends nothing.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1));
}

void CardListModel::refreshItem(const ProjectItem* item)
{
    // An item not in the list is ignored. Otherwise only its own picture and count are dropped.
    const qsizetype row = m_items.indexOf(item);
    if (row < 0)
        return;
    m_pictures->forget(item);
    m_folderCounts.remove(item);
    emit dataChanged(index(int(row)), index(int(row)));
}

bool CardListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                             const QModelIndex& destinationParent, int destinationChild)
{
    // SingleRowMove::target checks the request and gives the row's final index for QList::move.
    // beginMoveRows takes destinationChild in Qt's before-the-move terms and refuses moves that
    // change nothing, in which case no row moves.
    const std::optional<int> to =
        SingleRowMove::target(sourceParent, sourceRow, count, destinationParent, destinationChild, int(m_items.size()));
    if (!to || !beginMoveRows(QModelIndex(), sourceRow, sourceRow, QModelIndex(), destinationChild))
        return false;
    m_items.move(sourceRow, *to);
    endMoveRows();
    return true;
}

bool CardListModel::isFolder(const ProjectItem* item)
{
    return item->itemType() == ProjectItemTypes::Folder;
}

QString CardListModel::footerText(const ProjectItem* item, bool compact)
{
    // Sketches and folders have no word count footer.
    if (item->itemFormat() == ProjectItemFormats::Sketch || isFolder(item))
        return {};
    const QString words = QStringLiteral("Words: ") + QString::number(item->wordCount());
    if (compact)
        return words;
    return words + QStringLiteral(" Characters: ") + QString::number(item->charCount());
}

QString CardListModel::itemCountText(qint64 count)
{
    // 1 gives "1 item", and 0 or 2 give "0 items" or "2 items".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

int CardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

void CardListModel::setPictureSize(const QSize& size)
{
    // Only when the picture box size actually changes, and then only the picture role is
    // re-announced.
    if (m_pictures->setBoxSize(size) && !m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {SummaryImageRole});
}

QSize CardListModel::pictureSize() const
{
    return m_pictures->boxSize();
}

qsizetype CardListModel::picturesPending() const
{
    return m_pictures->pendingCount();
}

void CardListModel::pictureArrived(const ProjectItem* item)
{
    const qsizetype row = m_items.indexOf(item);
    // A picture for an item no longer listed, such as after setItems, is dropped silently.
    if (row >= 0)
        emit dataChanged(index(int(row)), index(int(row)), {SummaryImageRole});
}

qint64 CardListModel::folderCount(const ProjectItem* item) const
{
    // Each folder is counted from the store once, on its first paint, and then read from the
    // pointer-keyed cache until a refresh or a new source clears it.
    auto cached = m_folderCounts.constFind(item);
    if (cached != m_folderCounts.constEnd())
        return *cached;
    const qint64 count =
        qint64(DbHelpers::getFolderItemsCount(m_context, m_projectId, item->uniqueIdentifier(), m_filter, m_filterParm,
                                              m_query, DbHelpers::dateForRecentFilter(m_filter)));
    m_folderCounts.insert(item, count);
    return count;
}

QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    const ProjectItem* item = itemAt(index.row());
    if (!index.isValid() || !item)
        return {};
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(const_cast<ProjectItem*>(item));
    case IsFolderRole:
        return isFolder(item);
    case Qt::DisplayRole:
    case TitleRole:
        return item->title();
    case SummaryRole:
        return isFolder(item) ? QString() : item->summary();
    case SummaryImageRole:
        return isFolder(item) ? QImage() : m_pictures->picture(item);
    case TagSymbolRole: {
        const QString tag = item->tag();
        // An empty tag and ClearTag both mean no symbol; any other tag is mapped to its symbol
        // name.
        return (tag.isEmpty() || tag == TagMenuController::ClearTag) ? QString() : TagMenuController::getTag(tag);
    }
    case HasNotesRole:
        return !item->notes().isEmpty();
    case CompactFooterRole:
        return footerText(item, true);
    case LargeFooterRole:
        return footerText(item, false);
    case FolderSubtitleRole:
        // Without a context no store read is made and the subtitle stays empty.
        if (!isFolder(item) || item->itemFormat() == ProjectItemFormats::Sketch || !m_context)
            return QString();
        return itemCountText(folderCount(item));
    case ItemTypeRole:
        return item->itemType();
    default:
        return {};
    }
}
