/*
 * Builds the project list's two menus and carries out each of their entries. Rename and delete go
 * through dialog objects this keeps, backup and restore go through its ArchiveManager, and cover
 * changes and resets are saved straight to the store. Statistics and settings are presented as
 * screens. Each menu entry captures a QPointer to this, so a click that arrives after this object
 * is gone does nothing. The store context is fetched through the supplied function at each use and
 * never held. Picking a cover takes two steps: setProjectCoverPicture remembers the project, and
 * the picker's callback passes the path to coverPicked, which decodes the file and saves the
 * cover.
 */
#include "ProjectActions.h"
#include "stats/SettingsViewController.h"
#include "stats/StatisticsViewController.h"

#include "BoardMenus.h"
#include "DestructiveMenu.h"
#include "ProjectViewController.h"
#include "core/DbHelpers.h"
#include "core/Project.h"
#include "dialogs/MacProjectRename.h"
#include "dialogs/ProjectDelete.h"
#include "export/ArchiveManager.h"
#include "platform/Alert.h"
#include "platform/Delays.h"
#include "platform/Dispatch.h"
#include "platform/DocumentPicker.h"
#include "platform/PictureReader.h"
#include "platform/ProgressHud.h"
#include "platform/SymbolIcons.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

ProjectActions::ProjectActions(ProjectViewController* screen, std::function<ManagedObjectContext*()> context)
    : QObject(screen), m_screen(screen), m_context(std::move(context)), m_archiveManager(new ArchiveManager(this))
{
}

ProjectActions::~ProjectActions() = default;

QMenu* ProjectActions::getPulldownMenu(Project* project)
{
    auto* menu = new DestructiveMenu(m_screen);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("projectMenu"));
    // The connection's context object is this, so Qt drops it when this is destroyed; the QPointer
    // check also covers a signal that was already queued.
    const auto add = [&](const QString& title, const QString& symbol, void (ProjectActions::*operation)(Project*)) {
        QAction* action = menu->addAction(SymbolIcons::icon(symbol), title);
        QPointer<ProjectActions> self(this);
        connect(action, &QAction::triggered, this, [self, operation, project] {
            if (self)
                (self->*operation)(project);
        });
        return action;
    };
    add(TitleAction, QStringLiteral("text.cursor"), &ProjectActions::renameProject);
    add(SetCoverAction, QStringLiteral("photo"), &ProjectActions::setProjectCoverPicture);
    add(ResetCoverAction, QStringLiteral("arrow.uturn.left"), &ProjectActions::resetProjectCoverPicture);
    add(StatisticsAction, QStringLiteral("speedometer"), &ProjectActions::projectStatistics);
    add(SettingsAction, QStringLiteral("gear"), &ProjectActions::projectSettings);
    add(BackupAction, QStringLiteral("icloud.and.arrow.up"), &ProjectActions::archiveProject);
    // Delete is added last and is the only entry marked destructive.
    BoardMenus::markDestructive(add(DeleteAction, QStringLiteral("trash"), &ProjectActions::deleteProject));
    return menu;
}

QMenu* ProjectActions::getContextMenu()
{
    // Unlike the project menu, this one is not set to delete itself on close, so the same menu can
    // be shown again each time it is opened.
    auto* menu = new QMenu(m_screen);
    menu->setObjectName(QStringLiteral("restoreMenu"));
    QAction* restore = menu->addAction(SymbolIcons::icon(QStringLiteral("icloud.and.arrow.down")), RestoreAction);
    connect(restore, &QAction::triggered, this, &ProjectActions::unarchiveProject);
    return menu;
}

void ProjectActions::renameProject(Project* project)
{
    if (!project || !m_screen)
        return;
    // The dialog object is held in m_rename so it outlives this call while its dialog is open; a
    // second request replaces the first.
    m_rename = MacProjectRename::create(m_screen, m_context());
    m_rename->renameProject(project);
}

void ProjectActions::deleteProject(Project* project)
{
    if (!project || !m_screen)
        return;
    m_delete = ProjectDelete::create(m_screen, m_context(), m_screen->fetchedResultsController());
    m_delete->deleteProject(project);
}

void ProjectActions::archiveProject(Project* project)
{
    if (!project || !m_screen)
        return;
    // Identifier and title are copied now, so the delayed step works from these copies and never
    // dereferences the record.
    const QString projectId = project->uniqueIdentifier();
    const QString title = project->projectTitle();
    ProgressHud::show();
    QPointer<ProjectActions> self(this);
    // The progress indicator is shown before the delay; if this object or the screen is gone when
    // the delay ends, the step takes the indicator down itself.
    Dispatch::after(Delays::scaled(BackupDelayMs), [self, projectId, title] {
        if (!self || !self->m_screen) {
            ProgressHud::dismiss();
            return;
        }
        self->m_archiveManager->archiveWithContext(self->m_context(), self->m_screen, projectId, title);
    });
}

void ProjectActions::unarchiveProject()
{
    if (!m_screen)
        return;
    // A restored project goes after the current last one: with 3 projects listed, it gets order 4.
    const qint64 order = DbHelpers::fetchedItemCount(m_screen->fetchedResultsController()) + 1;
    QPointer<ProjectViewController> screen(m_screen);
    m_archiveManager->unarchiveWithContext(m_context(), m_screen, order, [screen] {
        if (screen)
            screen->reloadAfterCloudChanges();
    });
}

// --- Cover picture

void ProjectActions::setProjectCoverPicture(Project* project)
{
    if (!project || !m_screen)
        return;
    // This is the project that the next coverPicked call applies to; only the latest request is
    // remembered.
    m_contextRecord = project;
    QPointer<ProjectActions> self(this);
    DocumentPicker::pickDocument(m_screen, SetCoverAction, {CoverNameFilter},
                                 [self](const std::optional<QString>& path) {
                                     if (self && path)
                                         self->coverPicked(*path);
                                 });
}

ProjectActions::Cover ProjectActions::coverFromFile(const QString& path)
{
    const QFileInfo info(path);
    // Directories, empty files and files above 64 MiB (67,108,864 bytes) are refused before the
    // file is opened.
    if (!info.isFile() || info.size() == 0 || info.size() > MaxCoverFileBytes)
        return {{}, UnreadableFileMessage};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, UnreadableFileMessage};
    const QByteArray bytes = file.read(MaxCoverFileBytes);
    if (bytes.isEmpty())
        return {{}, UnreadableFileMessage};
    const QSize size = PictureReader::size(bytes);
    // The header's dimensions are checked before any decoding, with the product taken in 64 bits:
    // a 30000×20000 picture (600,000,000 pixels) exceeds the 400,000,000 limit and is refused.
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxCoverPixels)
        return {{}, NotAnImageMessage};
    // Decoded straight at the stored width: a large photograph never lands in memory at full size.
    const QImage image = PictureReader::read(bytes, PictureReader::withinBox(size, QSize(CoverWidth, size.height())));
    if (image.isNull())
        return {{}, NotAnImageMessage};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Whatever the input format, the cover is stored as PNG.
    if (!image.save(&buffer, "PNG"))
        return {{}, NotAnImageMessage};
    // A project's backup carries its cover; one larger than a card may be would not read back.
    if (png.size() > MaxCoverFileBytes)
        return {{}, CoverTooLargeMessage};
    return {png, {}};
}

void ProjectActions::coverPicked(const QString& path)
{
    if (!m_contextRecord || !m_screen)
        return;
    const Cover cover = coverFromFile(path);
    if (!cover.error.isEmpty()) {
        showError(cover.error);
        return;
    }
    // The new stamp is needed as well as the image: ProjectListModel reuses a cached cover while
    // the stamp and byte count stay the same.
    m_contextRecord->setImage(cover.png);
    m_contextRecord->setLastModified(QDateTime::currentDateTime());
    DbHelpers::saveManagedObjectContext(m_context(), m_screen);
}

void ProjectActions::resetProjectCoverPicture(Project* project)
{
    if (!project || !m_screen)
        return;
    auto* alert = new Alert(ResetCoverTitle, ResetCoverMessage, AlertStyle::Alert);
    QPointer<ProjectActions> self(this);
    // The project pointer is captured as it stands; only this object and the screen are checked
    // when Reset is chosen.
    alert->addAction(ResetTitle, AlertActionStyle::Destructive, [self, project] {
        if (!self || !self->m_screen)
            return;
        project->setImage(QByteArray());
        project->setLastModified(QDateTime::currentDateTime());
        DbHelpers::saveManagedObjectContext(self->m_context(), self->m_screen);
    });
    alert->addAction(CancelTitle, AlertActionStyle::Cancel);
    alert->present(m_screen);
}

void ProjectActions::showError(const QString& message)
{
    auto* alert = new Alert(ErrorTitle, message);
    alert->addAction(OkTitle);
    alert->present(m_screen);
}

void ProjectActions::projectStatistics(Project* project)
{
    if (!project || project->isDeleted() || !m_screen)
        return;
    // An invalid modification date is passed on as no date at all.
    const QDateTime lastModified = project->lastModified();
    StatisticsViewController::present(m_screen, m_context(), project->uniqueIdentifier(),
                                      lastModified.isValid() ? std::optional(lastModified) : std::nullopt);
}

void ProjectActions::projectSettings(Project* project)
{
    // Records already marked deleted get no settings screen.
    if (!project || project->isDeleted() || !m_screen)
        return;
    SettingsViewController::present(m_screen, m_context(), project->uniqueIdentifier());
}
