/*
 * Holds the ordered record pointers and a cover cache keyed by record. setProjects either
 * refreshes the rows or replaces them, and drops the covers of records no longer listed.
 * setCoverSize empties the cache and asks views for new covers. data decodes a cover on first
 * request through cover and coverImage. Drag reordering arrives through moveRows one row at a
 * time.
 */
#include "ProjectListModel.h"

#include "SingleRowMove.h"
#include "core/Project.h"
#include "platform/PictureReader.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>

ProjectListModel::ProjectListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void ProjectListModel::setProjects(const QList<ManagedObject*>& projects)
{
    if (projects == m_projects) {
        // Same records in the same order: dataChanged names no roles, so views re-read every role,
        // while covers still come from the cache unless their stamp or byte count changed.
        if (!m_projects.isEmpty())
            emit dataChanged(index(0), index(int(m_projects.size()) - 1));
        return;
    }
    beginResetModel();
    m_projects = projects;
    // Records that left the list take their covers with them.
    for (auto it = m_covers.begin(); it != m_covers.end();) {
        // The const_cast is only for the lookup; the key is never modified.
        if (m_projects.contains(const_cast<ManagedObject*>(it.key())))
            ++it;
        else
            it = m_covers.erase(it);
    }
    endResetModel();
}

void ProjectListModel::setCoverSize(const QSize& size)
{
    // A zero or invalid size, such as one reported before layout, and an unchanged size are both
    // ignored.
    if (!size.isValid() || size.isEmpty() || size == m_coverSize)
        return;
    m_coverSize = size;
    // Every cached cover was decoded for the old area, so all of them are dropped.
    m_covers.clear();
    if (!m_projects.isEmpty())
        emit dataChanged(index(0), index(int(m_projects.size()) - 1), {CoverRole});
}

ManagedObject* ProjectListModel::projectAt(int row) const
{
    return row >= 0 && row < m_projects.size() ? m_projects[row] : nullptr;
}

int ProjectListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_projects.size());
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const
{
    const ManagedObject* project = index.isValid() ? projectAt(index.row()) : nullptr;
    if (!project)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return project->value(Project::ProjectTitleKey).toString();
    case ProjectRole:
        return QVariant::fromValue(static_cast<void*>(const_cast<ManagedObject*>(project)));
    case CoverRole:
        return cover(project);
    case IdentifierRole:
        return project->value(Project::UniqueIdentifierKey).toString();
    default:
        return {};
    }
}

Qt::ItemFlags ProjectListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ProjectListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                const QModelIndex& destinationParent, int destinationChild)
{
    const std::optional<int> to = SingleRowMove::target(sourceParent, sourceRow, count, destinationParent,
                                                        destinationChild, int(m_projects.size()));
    // beginMoveRows refuses moves that Qt considers no-ops or invalid, such as moving a row onto
    // itself; in that case the list is left untouched.
    if (!to || !beginMoveRows(QModelIndex(), sourceRow, sourceRow, QModelIndex(), destinationChild))
        return false;
    m_projects.move(sourceRow, *to);
    endMoveRows();
    return true;
}

QImage ProjectListModel::cover(const ManagedObject* project) const
{
    const QVariant data = project->value(Project::ImageKey);
    if (data.isNull()) {
        // A record without a cover also loses any cached image.
        m_covers.remove(project);
        return {};
    }
    const QByteArray bytes = data.toByteArray();
    const qint64 stamp = project->value(Project::LastModifiedKey).toDateTime().toMSecsSinceEpoch();
    auto found = m_covers.constFind(project);
    // A cached image is reused only when both the modification stamp and the stored byte count
    // still match.
    if (found != m_covers.constEnd() && found->stamp == stamp && found->bytes == bytes.size())
        return found->image;
    CachedCover entry{stamp, bytes.size(), coverImage(bytes, m_coverSize)};
    m_covers.insert(project, entry);
    return entry.image;
}

QImage ProjectListModel::coverImage(const QByteArray& bytes, const QSize& area)
{
    const QSize own = PictureReader::size(bytes);
    if (!own.isValid())
        return {};
    // Decoded to cover the area, never larger than the picture itself; a picture of an extreme shape is decoded
    // coarser rather than kept as a long strip of which the tile shows a sliver.
    QSize wanted = own.scaled(area, Qt::KeepAspectRatioByExpanding);
    // A picture of 800×600 for a 400×400 area is wanted at 533×400. For a 1000×1000 area the
    // expanded size, 1333×1000, is larger than the picture, so it is decoded at its own 800×600.
    if (wanted.width() > own.width() || wanted.height() > own.height())
        wanted = own;
    // The cap is four areas' worth of pixels: 640,000 for a 400×400 area.
    wanted = PictureReader::withinPixels(wanted, MaxCoverAreas * area.width() * qint64(area.height()));
    const QImage image = PictureReader::read(bytes, wanted);
    if (image.isNull())
        return image;
    // The crop is the area's shape, centred: from a 533×400 image, a 400×400 area keeps 400×400
    // starting at x = 66.
    const QSize shown = area.scaled(image.size(), Qt::KeepAspectRatio);
    // expandedTo keeps the crop at least 1×1 when a very thin image rounds the shown size down to
    // zero.
    return image.copy(QRect(QPoint((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2),
                            shown.expandedTo(QSize(1, 1))));
}
