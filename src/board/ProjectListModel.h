#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>

class ManagedObject;
class Project;

// The project list as the grid shows it: one row per project record, in the order it was given. Covers are
// decoded only when a tile asks for one, straight at the size the tile shows (the part of the picture the tile
// shows, never the whole of a large one), and kept until the record's cover or stamp or the tile size changes,
// so building the model costs no image work and scrolling decodes each visible cover once.
class ProjectListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Roles {
        ProjectRole = Qt::UserRole + 1, // the record, as a ManagedObject* in a QVariant
        CoverRole,                      // the cover as the tile shows it, a QImage; null when there is none
        IdentifierRole,
    };

    explicit ProjectListModel(QObject* parent = nullptr);

    // Replaces the rows. The same records in the same order only refresh the tiles, so the view keeps its
    // selection and scroll position.
    void setProjects(const QList<ManagedObject*>& projects);
    const QList<ManagedObject*>& projects() const { return m_projects; }
    ManagedObject* projectAt(int row) const;
    // The area a tile shows its cover in, in device pixels; covers are decoded for it.
    void setCoverSize(const QSize& size);
    QSize coverSize() const { return m_coverSize; }
    // Until the list is laid out, covers are decoded to fill this.
    static constexpr QSize DefaultCoverSize{1024, 1024};

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    struct CachedCover {
        qint64 stamp = 0;
        qsizetype bytes = 0;
        QImage image;
    };

    // A cover of an extreme shape is decoded with at most this many times the area's pixels.
    static constexpr qint64 MaxCoverAreas = 4;

    QImage cover(const ManagedObject* project) const;
    // The part of the picture a tile of area shows, as the tile fills its area with it and cuts it at the edges.
    static QImage coverImage(const QByteArray& bytes, const QSize& area);

    QList<ManagedObject*> m_projects;
    QSize m_coverSize = DefaultCoverSize;
    mutable QHash<const ManagedObject*, CachedCover> m_covers;
};
