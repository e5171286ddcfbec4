/*
 * Builds project backups and restores them as new projects. For a backup, performArchive collects
 * the project, settings and writing-record JSON and writes the outline to a work file, then has
 * ExportStaging::produceFile write all four into a zip; archiveWithContext names the zip in a
 * private folder, and offerBackup hands it to the save panel and removes that folder afterwards.
 * For a restore, unarchiveWithContext picks a file, waits for the indicator, then runs the static
 * importArchive on a pool thread with copied limits, model and store path, and finishRestore
 * reports on the window's thread. importArchive unpacks the four members into a temporary folder,
 * checks them against RestoreLimits and writes everything through one RecordStream, which it
 * commits last. Failures are sorted into a file-system error or a refusal (a limit passed, or
 * damage), and restoreErrorText turns them into the alert's text.
 */
#include "ArchiveManager.h"

#include "ExportStaging.h"
#include "FilePaths.h"
#include "Opml.h"
#include "OpmlRefusals.h"
#include "ProjectArchiveObject.h"
#include "SettingArchiveObject.h"
#include "StatArchiveObject.h"
#include "core/DbHelpers.h"
#include "core/Helpers.h"
#include "core/Project.h"
#include "core/ProjectSetting.h"
#include "core/ProjectStat.h"
#include "core/StoreConstants.h"
#include "platform/Alert.h"
#include "platform/Delays.h"
#include "platform/Dispatch.h"
#include "platform/DocumentPicker.h"
#include "platform/ProgressHud.h"
#include "platform/Uuid.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/RecordStream.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace {

// Every row of the entity that carries the project id; nullopt when the fetch failed.
std::optional<QList<ManagedObject*>> projectRows(ManagedObjectContext* context, const QString& entity,
                                                 const QString& projectId)
{
    FetchRequest request(entity);
    request.setPredicate(QStringLiteral("projectId == %@"), {projectId});
    StoreError error;
    error.sqliteCode = 0;
    QList<ManagedObject*> rows = context->fetch(request, &error);
    // Failure is judged by the error's message, not by the rows: a project with no rows of this
    // entity gives an empty list, not nullopt.
    if (!error.message.isEmpty())
        return std::nullopt;
    return rows;
}

// Each row is cast to Row and wrapped in a Record whose dictionary becomes one entry of an
// indented JSON array; a failed fetch gives nullopt, so the backup fails rather than store an
// empty member.
template <class Record, class Row>
std::optional<QByteArray> entityJson(ManagedObjectContext* context, const QString& projectId)
{
    const auto rows = projectRows(context, Row::entityName(), projectId);
    if (!rows)
        return std::nullopt;
    QJsonArray array;
    for (ManagedObject* row : *rows)
        array.append(Record(*static_cast<Row*>(row)).toDictionary());
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// The member's bytes; nullopt when it cannot be read or is larger than maxBytes, and then refusal receives
// tooLarge.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes, const QString& tooLarge, QString& refusal)
{
    QFile file(path);
    // A member absent from the zip was never unpacked and fails here without a refusal, so the
    // writer hears that the backup is invalid.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The size is checked before reading, so a member past its limit is never loaded into memory.
    if (file.size() > maxBytes) {
        refusal = tooLarge;
        return std::nullopt;
    }
    return file.readAll();
}

// Every entry of a JSON array member, or nullopt when the member is no array of valid entries, or holds more than
// maxRecords, and then refusal receives tooMany.
template <class Record>
std::optional<QList<Record>> recordsFrom(const std::optional<QByteArray>& data, qint64 maxRecords,
                                         const QString& tooMany, QString& refusal)
{
    // Nothing to parse: readSmallFile has already set the refusal when the member was too large.
    if (!data)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    // Counted before any entry is converted, so an oversized array costs no record building.
    if (document.array().size() > maxRecords) {
        refusal = tooMany;
        return std::nullopt;
    }
    QList<Record> records;
    for (const QJsonValue& entry : document.array()) {
        std::optional<Record> record = Record::fromDictionary(entry);
        // One invalid entry rejects the whole member; a restore never keeps only part of the
        // settings or writing records.
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

// Inserts the project, its settings and its writing records into the stream; false once the stream failed.
bool writeRecords(RecordStream& stream, const ProjectArchiveObject& project,
                  const QList<SettingArchiveObject>& settings, const QList<StatArchiveObject>& stats,
                  const QString& projectId, const QString& title, qint64 order)
{
    // The project record goes in first; stream.added is told the bytes each insert adds (the cover
    // picture's size for the project, 0 for each setting or record), and a false from it stops all
    // further writing.
    const Project* inserted = project.insertProject(stream.context(), projectId, title, order);
    if (!stream.added(inserted->image().size()))
        return false;
    for (const SettingArchiveObject& setting : settings) {
        setting.insert(stream.context(), projectId);
        if (!stream.added(0))
            return false;
    }
    for (const StatArchiveObject& stat : stats) {
        stat.insert(stream.context(), projectId);
        if (!stream.added(0))
            return false;
    }
    return true;
}

} // namespace

ArchiveManager::ArchiveManager(QObject* parent) : QObject(parent)
{
}

QString ArchiveManager::backupBaseName(const QString& title, const QDate& date, const QLocale& locale)
{
    // The date uses BackupDatePattern in the given locale, so the month abbreviation follows that
    // locale's language.
    return Helpers::sanitizeFileNameString(title) + BackupInfix + locale.toString(date, BackupDatePattern);
}

// --- Backup

bool ArchiveManager::performArchive(ManagedObjectContext* context, const QString& projectId, const QString& title,
                                    const QString& zipPath) const
{
    // A null context is treated like a missing project: nothing is written.
    Project* project = context ? DbHelpers::getProject(context, projectId) : nullptr;
    if (!project)
        return false;
    // All three JSON members are gathered before any file is made, so a failed fetch leaves
    // nothing on disk.
    const QByteArray projectJson = ProjectArchiveObject(*project).jsonData();
    const auto settingsJson = entityJson<SettingArchiveObject, ProjectSetting>(context, projectId);
    const auto statsJson = entityJson<StatArchiveObject, ProjectStat>(context, projectId);
    if (!settingsJson || !statsJson)
        return false;
    // The outline goes to a work file as it is written, so the project is never held as one text.
    QTemporaryDir work(FilePaths::child(QFileInfo(zipPath).path(), QStringLiteral("work-XXXXXX")));
    // The work folder sits beside the zip, inside the private export folder, and is removed with
    // its outline when work goes out of scope.
    if (!work.isValid())
        return false;
    QFile content(FilePaths::child(work.path(), ContentMember));
    // The flush is checked so that a full disk shows up here instead of as a short member in the
    // zip.
    if (!content.open(QIODevice::WriteOnly) ||
        !Opml().writeOpml(content, context, projectId, title, ItemIds::Top, true) || !content.flush())
        return false;
    // Closed before zipping so the whole outline is on file when writeFile reads it.
    content.close();
    // The zip is written to the staged path; the && chain stops at the first failing step, and any
    // false makes the whole backup fail.
    return ExportStaging::produceFile(zipPath, [&](const QString& staged) {
        SSZipArchive zip(staged);
        return zip.open() && zip.writeData(projectJson, ProjectMember) &&
               zip.writeData(*settingsJson, SettingsMember) && zip.writeData(*statsJson, StatsMember) &&
               zip.writeFile(ContentMember, work.path()) && zip.close();
    });
}

void ArchiveManager::archiveWithContext(ManagedObjectContext* context, QWidget* viewController,
                                        const QString& projectId, const QString& title)
{
    const QString folder = ExportStaging::privateExportFolder();
    const QString fileName = backupBaseName(title, QDate::currentDate(), QLocale()) + QLatin1Char('.') + ZipExtension;
    const QString zipPath = FilePaths::child(folder, fileName);
    // An empty folder means no private folder could be made; performArchive is then never called.
    const bool built = !folder.isEmpty() && performArchive(context, projectId, title, zipPath);
    // The indicator goes before either the alert or the save panel appears.
    ProgressHud::dismiss();
    if (!built) {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        showAlert(viewController, ErrorTitle, BackupErrorMessage);
        emit backupFinished(false);
        return;
    }
    // On success the folder stays until the save panel's callback removes it.
    offerBackup(viewController, folder, zipPath);
}

void ArchiveManager::offerBackup(QWidget* parent, const QString& folder, const QString& zipPath)
{
    // Both are guarded because the panel's callback may run after the widget or the manager is
    // gone.
    QPointer<QWidget> presenter(parent);
    QPointer<ArchiveManager> self(this);
    DocumentPicker::exportDocument(parent, QFileInfo(zipPath).fileName(),
                                   [self, presenter, folder, zipPath](const std::optional<QString>& destination) {
                                       // The panel asked before replacing a file, so the backup goes exactly
                                       // where the writer chose: whole, in one rename, or not at all.
                                       const bool placed =
                                           destination && ExportStaging::copyInto(zipPath, *destination);
                                       // The private folder is removed whatever happened, a
                                       // cancelled panel included.
                                       QDir(folder).removeRecursively();
                                       // A cancelled panel shows no alert, yet still emits
                                       // backupFinished(false) when the manager remains.
                                       if (destination)
                                           showAlert(presenter, placed ? BackupDoneTitle : ErrorTitle,
                                                     placed ? BackupDoneMessage : BackupErrorMessage);
                                       if (self)
                                           emit self->backupFinished(placed);
                                   });
}

// --- Restore

void ArchiveManager::unarchiveWithContext(ManagedObjectContext* context, QWidget* viewController, qint64 displayOrder,
                                          std::function<void()> completion)
{
    // Guarded pointers because the picker, the delay and the pool thread may all outlive this
    // call.
    QPointer<ArchiveManager> self(this);
    QPointer<QWidget> presenter(viewController);
    QPointer<ManagedObjectContext> store(context);
    DocumentPicker::pickDocument(
        viewController, RestorePanelTitle, {ZipNameFilter},
        [self, presenter, store, displayOrder, completion](const std::optional<QString>& path) {
            // A cancelled picker or a manager already gone ends here, with no indicator and no
            // restoreFinished signal.
            if (!path || !self)
                return;
            // The indicator is shown first; the RestoreDelayMs wait, scaled by Delays, gives it
            // time to appear before the work starts.
            ProgressHud::show();
            Dispatch::after(
                Delays::scaled(RestoreDelayMs), [self, presenter, store, displayOrder, completion, path = *path] {
                    // The manager or the store went away during the delay: the indicator still
                    // goes, and the signal is emitted only if the manager remains.
                    if (!self || !store) {
                        ProgressHud::dismiss();
                        if (self)
                            emit self->restoreFinished(false);
                        return;
                    }
                    // Read and written off the window's thread, which keeps painting: the work needs no context, only
                    // the store file's place and model, taken here.
                    Dispatch::global([self, presenter, completion, path, displayOrder, limits = self->m_limits,
                                      model = store->model(), storePath = RecordStream::storePathOf(*store)] {
                        // Shared so that the pool thread can fill it and the window's thread read
                        // it after the hand-over.
                        auto outcome = std::make_shared<Outcome>();
                        outcome->projectId = importArchive(limits, model, storePath, path, displayOrder,
                                                           &outcome->fileError, &outcome->refusal);
                        // Back on the window's thread; without the manager only the indicator is
                        // dismissed, and completion never runs.
                        Dispatch::main([self, presenter, completion, outcome] {
                            if (self)
                                self->finishRestore(presenter, *outcome, completion);
                            else
                                ProgressHud::dismiss();
                        });
                    });
                });
        });
}

void ArchiveManager::finishRestore(QWidget* presenter, const Outcome& outcome, const std::function<void()>& completion)
{
    // Completion runs only after a successful restore, while restoreFinished is emitted either
    // way.
    ProgressHud::dismiss();
    const bool restored = outcome.projectId.has_value();
    if (!restored)
        showAlert(presenter, ErrorTitle, restoreErrorText(outcome.fileError, outcome.refusal));
    else if (completion)
        completion();
    emit restoreFinished(restored);
}

QString ArchiveManager::restoreErrorText(const QString& fileError, const QString& refusal)
{
    // A file-system error takes precedence over any refusal; RestoreSpaceErrorMessage already ends
    // with a line break.
    if (!fileError.isEmpty())
        return RestoreSpaceErrorMessage + fileError;
    if (refusal.isEmpty())
        return RestoreErrorMessage;
    const QStringList limits = {CoverTooLargeReason,   SettingsTooLargeReason, StatsTooLargeReason,
                                TooManySettingsReason, TooManyStatsReason,     UnpackTooLargeReason};
    // A known limit, e.g. TooManyStatsReason, gives "Unable to restore project." with the reason
    // on the next line; anything else, such as where the outline is damaged, follows the
    // invalid-backup message.
    if (limits.contains(refusal) || OpmlRefusals::isPastLimit(refusal))
        return RestoreRefusedMessage + refusal;
    return RestoreErrorMessage + QStringLiteral("\r\n") + refusal;
}

std::optional<QString> ArchiveManager::importArchive(ManagedObjectContext* context, const QString& path,
                                                     qint64 displayOrder, QString* fileError, QString* refusal) const
{
    // Without a context neither string is set, so the alert says only that the backup is invalid.
    if (!context)
        return std::nullopt;
    return importArchive(m_limits, context->model(), RecordStream::storePathOf(*context), path, displayOrder, fileError,
                         refusal);
}

std::optional<QString> ArchiveManager::importArchive(const RestoreLimits& limits, const ManagedObjectModel& model,
                                                     const QString& storePath, const QString& path, qint64 displayOrder,
                                                     QString* fileError, QString* refusal)
{
    // failed fills fileError; refused copies pastLimit to refusal only when one was recorded, so a
    // malformed member leaves refusal empty and the generic message is shown.
    const auto failed = [fileError](const QString& description) {
        if (fileError)
            *fileError = description;
        return std::nullopt;
    };
    // The writer hears which limit the backup passed, or where its outline is damaged.
    QString pastLimit;
    const auto refused = [refusal, &pastLimit] {
        if (refusal && !pastLimit.isEmpty())
            *refusal = pastLimit;
        return std::nullopt;
    };
    // A file that cannot even be opened is no fault of the archive: the writer hears what the system said.
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // A fresh temporary folder, removed with everything unpacked when the function returns.
    QTemporaryDir work;
    if (!work.isValid())
        return failed(work.errorString());
    // Asked before anything is unpacked: members that do not fit are no fault of the backup either.
    const qint64 room = QStorageInfo(work.path()).bytesAvailable();
    SSZipArchive::Limits unpack = limits.zip;
    // The cap is the smaller of the two: with the default budget of the largest qint64 and 500 MB
    // free, 500 MB may be unpacked.
    if (room >= 0)
        unpack.maxTotalBytes = qMin(unpack.maxTotalBytes, room);
    // Only these four names are extracted; any other entry in the zip is ignored.
    const QStringList members = {ProjectMember, SettingsMember, StatsMember, ContentMember};
    SSZipArchive::Error zipError;
    if (!SSZipArchive::extractEntries(path, members, work.path(), unpack, &zipError)) {
        qWarning().noquote() << zipError.description;
        // A work folder out of room is no fault of the backup: told it is invalid, a writer might delete it.
        if (zipError.code == SSZipArchive::WriteFailedCode)
            return failed(zipError.description);
        // The cap was the free space, so the backup is not at fault: 524288000 bytes free is
        // reported as 500 MB (room >> 20).
        if (zipError.code == SSZipArchive::TooLargeCode && unpack.maxTotalBytes == room)
            return failed(NoRoomReason.arg(room >> 20));
        // The cap was the configured budget: a limit the backup passed. Any other zip error leaves
        // pastLimit empty and reads as an invalid backup.
        if (zipError.code == SSZipArchive::TooLargeCode)
            pastLimit = UnpackTooLargeReason;
        return refused();
    }
    // Every member read writes its refusal into the same pastLimit.
    const auto member = [&](const QString& name, qint64 maxBytes, const QString& tooLarge) {
        return readSmallFile(FilePaths::child(work.path(), name), maxBytes, tooLarge, pastLimit);
    };
    // All three members are read even when an earlier one failed, so when several pass a limit the
    // last one read names the refusal.
    const std::optional<QByteArray> projectData = member(ProjectMember, limits.maxProjectBytes, CoverTooLargeReason);
    const std::optional<ProjectArchiveObject> project =
        projectData ? ProjectArchiveObject::fromJsonData(*projectData) : std::nullopt;
    const auto settings =
        recordsFrom<SettingArchiveObject>(member(SettingsMember, limits.maxRecordBytes, SettingsTooLargeReason),
                                          limits.maxRecords, TooManySettingsReason, pastLimit);
    const auto stats = recordsFrom<StatArchiveObject>(member(StatsMember, limits.maxRecordBytes, StatsTooLargeReason),
                                                      limits.maxRecords, TooManyStatsReason, pastLimit);
    if (!project || !settings || !stats)
        return refused();

    // One transaction for the whole project, written a batch at a time as the outline is read.
    RecordStream stream(model, storePath);
    // A store that cannot be opened gives nullopt with neither string set, so the writer sees the
    // invalid-backup message; the cause is only logged.
    if (!stream.isOk()) {
        qWarning().noquote() << stream.error()->description();
        return std::nullopt;
    }
    // A fresh identifier, so restoring one backup twice gives two projects; the title is the file
    // name without its last extension, so "a.b.zip" gives "a.b".
    const QString projectId = Uuid::uuidString();
    // Returning here skips the commit, so nothing written so far is committed.
    if (!writeRecords(stream, *project, *settings, *stats, projectId, QFileInfo(path).completeBaseName(), displayOrder))
        return std::nullopt;
    // The outline is read from the unpacked work file into the same stream, under the top item,
    // within limits.opml.
    const Opml::ImportResult outlines = Opml().importOpml(stream, FilePaths::child(work.path(), ContentMember),
                                                          projectId, ItemIds::Top, 0, limits.opml);
    if (outlines.error) {
        // Which limit the outline passed, or where it is damaged.
        pastLimit = *outlines.error;
        return refused();
    }
    // The commit comes last: the project, its records and its outline become visible together or
    // not at all.
    if (!stream.commit()) {
        qWarning().noquote() << stream.error().value_or(StoreError{}).description();
        return std::nullopt;
    }
    return projectId;
}

void ArchiveManager::showAlert(QWidget* parent, const QString& title, const QString& message)
{
    auto* alert = new Alert(title, message);
    alert->addAction(OkTitle);
    alert->present(parent);
}
