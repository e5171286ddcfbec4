#pragma once

#include "OpmlReader.h"
#include "SSZipArchive.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>

class ManagedObjectContext;
class ManagedObjectModel;
class QWidget;

// Backs a project up into a zip of four members and restores such a zip as a new project. A backup is built
// in a private folder and copied to the path the writer chose and confirmed in the save panel, through a
// temporary file beside it that is renamed over it only once whole, so a failed copy leaves their file as it
// was; it reports failure when any part fails. A restore reads only its four members by name into its
// own temporary folder and writes the project to the store as it reads the outline, a card at a time, all in one
// transaction of a connection of its own: the project appears whole or not at all, and on any failure (or if the
// program stops half-way) nothing of it stays in the store.
class ArchiveManager : public QObject {
    Q_OBJECT

public:
    static inline const QString ProjectMember = QStringLiteral("project.json");
    static inline const QString SettingsMember = QStringLiteral("settings.json");
    static inline const QString StatsMember = QStringLiteral("stats.json");
    static inline const QString ContentMember = QStringLiteral("content.opml");
    static inline const QString BackupInfix = QStringLiteral("-Backup-");
    static inline const QString BackupDatePattern = QStringLiteral("MMM-d-yyyy");
    static inline const QString ZipExtension = QStringLiteral("zip");
    static inline const QString ErrorTitle = QStringLiteral("Error");
    static inline const QString OkTitle = QStringLiteral("OK");
    static inline const QString BackupErrorMessage =
        QStringLiteral("Unable to backup project. Please ensure you have sufficient space on your device.");
    static inline const QString BackupDoneTitle = QStringLiteral("Project Backup");
    static inline const QString BackupDoneMessage = QStringLiteral("Backup complete.");
    static inline const QString RestoreErrorMessage = QStringLiteral(
        "Unable to restore project. Please ensure that the selected file is a valid Plot Vane zip backup file.");
    // Followed on the next line by which limit the backup passed: a sound backup may be only too large, and a
    // writer told it is invalid might delete their only copy.
    static inline const QString RestoreRefusedMessage = QStringLiteral("Unable to restore project.\r\n");
    static inline const QString CoverTooLargeReason =
        QStringLiteral("The project's cover picture in the backup is larger than 64 MB.");
    static inline const QString SettingsTooLargeReason =
        QStringLiteral("The project's settings in the backup are larger than 96 MB.");
    static inline const QString StatsTooLargeReason =
        QStringLiteral("The project's writing records in the backup are larger than 96 MB.");
    static inline const QString TooManySettingsReason =
        QStringLiteral("The backup holds more than 250,000 project settings.");
    static inline const QString TooManyStatsReason =
        QStringLiteral("The backup holds more than 250,000 writing records.");
    static inline const QString UnpackTooLargeReason =
        QStringLiteral("The backup holds more files, or more bytes once unpacked, than a restore can take.");
    // Followed directly by the file system's description of what went wrong.
    static inline const QString RestoreSpaceErrorMessage =
        QStringLiteral("Unable to restore project. Please ensure you have sufficient space on your device.\r\n");
    static inline const QString RestorePanelTitle = QStringLiteral("Restore");
    static inline const QString ZipNameFilter = QStringLiteral("Zip archives (*.zip)");
    static constexpr int RestoreDelayMs = 400;

    // A restore holds one card at a time, so the outline's size and number of cards are not bounded; its values
    // are, the other members are no larger than their limits, each well past what the program writes, and the
    // members are unpacked no further than the temporary folder has room.
    struct RestoreLimits {
        OpmlReader::Limits opml;
        // The project record: its cover picture of at most what a card may hold, as base64, and a little text.
        qint64 maxProjectBytes = OpmlReader::base64Length(OpmlReader::MaxCardBytes) + (qint64(1) << 20);
        // Settings and writing records. Every save of a card adds a writing record of some 300 bytes: twenty saves
        // a day for thirty years are some 220,000.
        qint64 maxRecordBytes = qint64(96) << 20;
        qint64 maxRecords = 250'000;
        // The unpack budget beside the temporary folder's free space, whichever is less.
        SSZipArchive::Limits zip{64, std::numeric_limits<qint64>::max()};
    };
    // Followed by the room there is, when the members do not fit the temporary folder.
    static inline const QString NoRoomReason =
        QStringLiteral("The backup does not fit in the free space of the temporary folder (%1 MB free).");

    explicit ArchiveManager(QObject* parent = nullptr);

    // The archive's name without extension: the sanitised title, "-Backup-" and the date in the locale.
    static QString backupBaseName(const QString& title, const QDate& date, const QLocale& locale);

    // Builds the backup and offers it in the save panel over viewController; the outcome is an alert there.
    // Dismisses the progress indicator the caller showed.
    void archiveWithContext(ManagedObjectContext* context, QWidget* viewController, const QString& projectId,
                            const QString& title);
    // Builds the archive at zipPath (staged, renamed into place when whole); false when any part failed.
    bool performArchive(ManagedObjectContext* context, const QString& projectId, const QString& title,
                        const QString& zipPath) const;

    // Asks for a zip, then restores it after the indicator's delay; completion runs after a successful restore.
    void unarchiveWithContext(ManagedObjectContext* context, QWidget* viewController, qint64 displayOrder,
                              std::function<void()> completion);
    // Restores the archive as a new project titled after the file; the new project's identifier, or nullopt
    // when the archive was refused (then nothing of it is in the store). When the file itself could not be read
    // or no work folder could be made, fileError receives the file system's description of it; when a member was
    // past a limit (a note of more than 64 MB, say, or too many writing records), refusal receives which, and when
    // the outline is damaged, where.
    std::optional<QString> importArchive(ManagedObjectContext* context, const QString& path, qint64 displayOrder,
                                         QString* fileError = nullptr, QString* refusal = nullptr) const;
    // The same into the store file at storePath, without a context: runs on any thread.
    static std::optional<QString> importArchive(const RestoreLimits& limits, const ManagedObjectModel& model,
                                                const QString& storePath, const QString& path, qint64 displayOrder,
                                                QString* fileError = nullptr, QString* refusal = nullptr);
    // The alert's text for a refused restore: the file system's error when there was one, else which limit the
    // backup passed when it passed one, else that it is no valid backup, followed by where when that is known.
    static QString restoreErrorText(const QString& fileError, const QString& refusal = QString());

    void setRestoreLimits(const RestoreLimits& limits) { m_limits = limits; }

signals:
    // After every backup or restore attempt, with its outcome (for the screen and for tests).
    void backupFinished(bool succeeded);
    void restoreFinished(bool succeeded);

private:
    struct Outcome {
        std::optional<QString> projectId;
        QString fileError;
        QString refusal;
    };
    void finishRestore(QWidget* presenter, const Outcome& outcome, const std::function<void()>& completion);
    static void showAlert(QWidget* parent, const QString& title, const QString& message);
    void offerBackup(QWidget* parent, const QString& folder, const QString& zipPath);

    RestoreLimits m_limits;
};
