/*
 * Backs up a seeded project to a zip archive with four members, then restores it and checks the
 * result. The four members are project.json, settings.json, stats.json and content.opml. Archives
 * come from the fixture's backup(), or are built by hand with writeZip. They are restored either
 * directly through importArchive or through the picker-driven archiveWithContext and
 * unarchiveWithContext, which report through signals and an Alert. The tests check field-by-field
 * round trips, that outside tools can read the archive, that the chosen file is replaced whole or
 * not at all, and that broken or over-limit archives are refused with specific messages. They also
 * check that a failed restore leaves no pending changes and no rows on disk. RLIMIT_FSIZE,
 * SIGXFSZ, umask and TMPDIR are changed only around the call they affect and are put back
 * afterwards.
 */
#include "ArchiveManagerFixture.h"
#include "export/OpmlRefusals.h"

#include <QRandomGenerator>

// Round trip: a picture card is added to the seeded project and saved, then restored into a new
// project at display order 9. The project fields, the whole item tree with its documents, the
// settings and the writing records are then compared against the original.
TEST_F(ArchiveManagerTest, backupThenRestoreGivesBackEveryField)
{
    // The checks below expect the restored copy to hold two settings and one writing record, so
    // seed() must have stored them in the original.
    seed();
    // A card of photographs: its body and summary picture come back byte for byte.
    ProjectItem* pictures = addItem(ProjectId, ItemIds::Top, ProjectItemTypes::Location, QStringLiteral("Square"), 4);
    pictures->setFolderType(ProjectFolderTypes::Card);
    pictures->setItemFormat(ProjectItemFormats::Text);
    // A generated PNG goes into the summary image field, which must come back byte for byte
    // through the archive.
    pictures->setSummaryImage(noisyPng(64, 48, 7));
    pictures->setNotes(QStringLiteral("Morning light"));
    pictures->setSummary(QStringLiteral("Dawn"));
    pictures->setTag(QStringLiteral("places"));
    const QByteArray body = SampleDocument::bodyWithPictures();
    // The counts as the editor stores them, from the body's text.
    const QString text =
        AttributedStringArchive::decode(body, AttributedStringArchive::cardBodyClasses())->toPlainText();
    // Storing counts derived from the decoded body keeps the original's WordCountKey and
    // CharCountKey consistent with its content, so the equality checks in compare() test real
    // figures.
    pictures->setWordCount(SharedHelpers::countWords(text));
    pictures->setCharCount(text.size());
    addDocument(pictures)->setContent(body);
    ASSERT_NO_FATAL_FAILURE(save());
    // importArchive takes the archive path and the new project's display order, and returns the
    // new project's identifier, or nothing when the restore fails.
    const std::optional<QString> restoredId = ArchiveManager().importArchive(context(), backup(), 9);
    ASSERT_TRUE(restoredId);
    // A restore always makes a new project beside the original instead of overwriting it.
    EXPECT_NE(*restoredId, ProjectId);
    Project* original = DbHelpers::getProject(context(), ProjectId);
    Project* restored = DbHelpers::getProject(context(), *restoredId);
    ASSERT_NE(restored, nullptr);
    // The restored title is the archive's base name, in the form backupBaseName builds in the next
    // test, not the original project's title.
    EXPECT_EQ(restored->projectTitle(), QStringLiteral("Novel-Backup-Dec-7-2026"));
    EXPECT_EQ(restored->displayOrder(), 9);
    EXPECT_EQ(restored->image(), original->image());
    EXPECT_EQ(restored->linkedPath(), original->linkedPath());
    EXPECT_EQ(restored->projectType(), 2);
    EXPECT_EQ(restored->projectDate(), original->projectDate());
    EXPECT_EQ(restored->lastModified(), original->lastModified());

    // Items: the same tree, compared field by field with identifiers and stamps aside.
    std::function<void(const QString&, const QString&)> compare = [&](const QString& from, const QString& to) {
        const QList<ProjectItem*> a = DbHelpers::getFolderItems(context(), ProjectId, from);
        const QList<ProjectItem*> b = DbHelpers::getFolderItems(context(), *restoredId, to);
        // An ASSERT inside this void lambda only returns from the current call of the lambda, not
        // from the test.
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->title().toStdString());
            // Identifiers must differ because the restore mints fresh ones; every listed value key
            // must be equal.
            EXPECT_NE(a[i]->uniqueIdentifier(), b[i]->uniqueIdentifier());
            for (const QString& key :
                 {ProjectItem::TitleKey, ProjectItem::SummaryKey, ProjectItem::SummaryImageKey, ProjectItem::TagKey,
                  ProjectItem::NotesKey, ProjectItem::ItemTypeKey, ProjectItem::ItemFormatKey,
                  ProjectItem::FolderTypeKey, ProjectItem::DisplayOrderKey, ProjectItem::WordCountKey,
                  ProjectItem::CharCountKey})
                EXPECT_EQ(a[i]->value(key), b[i]->value(key)) << key.toStdString();
            // Documents are found through each item's own identifier. The restored document must
            // also point at the restored project.
            ProjectItemDocument* da = DbHelpers::getItemDocument(context(), a[i]->uniqueIdentifier());
            ProjectItemDocument* db = DbHelpers::getItemDocument(context(), b[i]->uniqueIdentifier());
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(da->content(), db->content());
            EXPECT_EQ(da->mimetype(), db->mimetype());
            EXPECT_EQ(db->projectId(), *restoredId);
            // Recursing with the matching pair of identifiers compares the children of a[i] with
            // the children of b[i].
            compare(a[i]->uniqueIdentifier(), b[i]->uniqueIdentifier());
        }
    };
    // Both walks start from the ItemIds::Top parent, which both projects share.
    compare(ItemIds::Top, ItemIds::Top);
    // compare() passes trivially on two empty trees. Checking that the seeded top-level card
    // titled Map with tag done exists shows the tree really came through.
    const QList<ProjectItem*> restoredTop = DbHelpers::getFolderItems(context(), *restoredId, ItemIds::Top);
    EXPECT_TRUE(std::any_of(restoredTop.begin(), restoredTop.end(), [](ProjectItem* item) {
        return item->title() == QStringLiteral("Map") && item->tag() == QStringLiteral("done");
    }));

    // Settings are compared as name-to-value maps, so row order does not matter. Each restored
    // setting's identifier must also differ from every original one.
    const QList<ManagedObject*> settingsA = rows(ProjectSetting::entityName(), ProjectId);
    const QList<ManagedObject*> settingsB = rows(ProjectSetting::entityName(), *restoredId);
    ASSERT_EQ(settingsB.size(), 2);
    QMap<QString, QString> a, b;
    for (ManagedObject* s : settingsA)
        a.insert(static_cast<ProjectSetting*>(s)->name(), static_cast<ProjectSetting*>(s)->value());
    for (ManagedObject* s : settingsB) {
        b.insert(static_cast<ProjectSetting*>(s)->name(), static_cast<ProjectSetting*>(s)->value());
        for (ManagedObject* old : settingsA)
            EXPECT_NE(static_cast<ProjectSetting*>(s)->uniqueIdentifier(),
                      static_cast<ProjectSetting*>(old)->uniqueIdentifier());
    }
    EXPECT_EQ(a, b);
    const QList<ManagedObject*> statsA = rows(ProjectStat::entityName(), ProjectId);
    const QList<ManagedObject*> statsB = rows(ProjectStat::entityName(), *restoredId);
    ASSERT_EQ(statsB.size(), 1);
    // With exactly one record on each side, the first rows are paired directly.
    const auto* sa = static_cast<ProjectStat*>(statsA[0]);
    const auto* sb = static_cast<ProjectStat*>(statsB[0]);
    EXPECT_NE(sa->uniqueIdentifier(), sb->uniqueIdentifier());
    EXPECT_EQ(sa->projectId(), ProjectId);
    EXPECT_EQ(sb->projectId(), *restoredId) << "the record belongs to the restored project";
    // The item reference is carried across unchanged, unlike the record's own identifier and its
    // project id.
    EXPECT_EQ(sa->projectItemId(), sb->projectItemId());
    EXPECT_EQ(sa->startTime(), sb->startTime());
    // Against the figures stored, so that a getter reading one field for the other is seen on both sides.
    EXPECT_EQ(sa->time(), 600);
    EXPECT_EQ(sb->time(), 600) << "the seconds written";
    // The negative figure must survive as it is on both sides.
    EXPECT_EQ(sa->wordCount(), -12);
    EXPECT_EQ(sb->wordCount(), -12);
    // Saved, not merely pending.
    EXPECT_FALSE(context()->hasChanges());
}

// Checks the archive's file name, and that outside readers accept the archive. unzip -t must test
// it clean, and Python's zipfile must read the members with every project.json value a string.
TEST_F(ArchiveManagerTest, archiveNameAndMembersAsOtherProgramsRead)
{
    // The title is trimmed and loses characters such as '/' and '?', so " No/v?el " becomes
    // "Novel". The date follows "-Backup-" as a C-locale month abbreviation, an unpadded day and
    // the year.
    EXPECT_EQ(ArchiveManager::backupBaseName(QStringLiteral(" No/v?el "), QDate(2026, 12, 7), QLocale::c()),
              QStringLiteral("Novel-Backup-Dec-7-2026"));
    seed();
    const QString path = backup();
    REQUIRE_TOOL("unzip");
    REQUIRE_TOOL("python3");
    // unzip -t tests every member's CRC; an exit code of 0 means the archive is intact.
    const ExternalTools::Run test = ExternalTools::run(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    ASSERT_TRUE(test.finished);
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    // The script prints the member names in archive order, then selected fields separated by '|'.
    // Its assertion fails, and so exits non-zero, unless every project.json value is written as
    // text.
    const ExternalTools::Run run = ExternalTools::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile, json\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "assert z.testzip() is None\n"
                        "p = json.loads(z.read('project.json'))\n"
                        "s = json.loads(z.read('stats.json'))\n"
                        "assert all(isinstance(v, str) for v in p.values())\n"
                        "sys.stdout.write(','.join(z.namelist()) + '|' + p['projectDate'] + '|' + p['projectType']"
                        " + '|' + s[0]['startTime'] + '|' + s[0]['wordCount'])\n"),
         path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected output fixes the member order: project, settings, stats, then content.
    // startTime keeps its fraction and wordCount keeps its sign, both as strings.
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("project.json,settings.json,stats.json,content.opml|1700000000.5|2|1720000000.25|-12"));
}

// performArchive returns false for an unknown project id, for a destination inside a folder that
// does not exist, and when the settings cannot be read. No zip may be left at the destination in
// any of these cases.
TEST_F(ArchiveManagerTest, backupFailsWithoutProjectOrWritablePlace)
{
    ArchiveManager manager;
    EXPECT_FALSE(manager.performArchive(context(), QStringLiteral("missing"), QStringLiteral("X"),
                                        m_dir.filePath(QStringLiteral("x.zip"))));
    EXPECT_FALSE(manager.performArchive(context(), ProjectId, QStringLiteral("X"),
                                        m_dir.filePath(QStringLiteral("no/such/folder/x.zip"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("x.zip"))));
    // Settings the store cannot hand over must not be left out of a backup reported as made.
    ASSERT_NO_FATAL_FAILURE(executeOnStore("ALTER TABLE ProjectSetting RENAME TO Unreadable"));
    EXPECT_FALSE(
        manager.performArchive(context(), ProjectId, QStringLiteral("X"), m_dir.filePath(QStringLiteral("x.zip"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("x.zip"))));
    ASSERT_NO_FATAL_FAILURE(executeOnStore("ALTER TABLE Unreadable RENAME TO ProjectSetting"));
}

// Backs up through the picker over an existing file. A file size limit of half the new archive
// makes the copy fail part way; the old bytes must then remain and no stray file may appear in the
// folder or the private Exports folder. A second attempt with no limit must place the new archive.
TEST_F(ArchiveManagerTest, backupReplacesTheFileTheWriterConfirmedWholeOrNotAtAll)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("chosen")));
    const QString folder = m_dir.filePath(QStringLiteral("chosen"));
    const QString chosen = QDir(folder).filePath(QStringLiteral("Novel.zip"));
    // Last week's backup, made before the cards existed, is the file the writer saves over.
    ASSERT_TRUE(ArchiveManager().performArchive(context(), ProjectId, QStringLiteral("Novel"), chosen));
    QFile oldFile(chosen);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();
    seed();
    // About the size the new backup will have (its compressed size varies by a byte or two with the time).
    const qint64 newSize = QFileInfo(backup(QStringLiteral("measure.zip"))).size();
    ASSERT_GT(newSize, 1000);
    // Hidden and system entries are listed too, so a leftover temporary file beside the chosen
    // file would show up.
    const auto entries = [folder] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QString exports =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Exports"));
    // The private Exports folder is listed before any attempt; each attempt must leave it exactly
    // as it was.
    const QStringList privateBefore = QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The chooser stands in for the save dialog. It lowers the file size limit only while
    // done(chosen) runs, so only the work done inside that call is limited. attempt returns the
    // backupFinished result, or false if none arrived.
    const auto attempt = [&](std::optional<rlim_t> fileSizeLimit) {
        DocumentPicker::setChooser([&](QWidget*, const QString&, DocumentPicker::Done done) {
            // The disk fills up half-way through the copy: writes past the limit fail.
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of the
            // signal ending the test process.
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            if (fileSizeLimit) {
                rlimit lowered = saved;
                // Only the soft limit is lowered, so the later setrlimit with the saved values can
                // raise it again.
                lowered.rlim_cur = *fileSizeLimit;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
            }
            done(chosen);
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
        });
        ArchiveManager manager;
        std::optional<bool> outcome;
        // backupFinished carries the outcome; waitFor keeps the test waiting until it has arrived.
        QObject::connect(&manager, &ArchiveManager::backupFinished, [&](bool ok) { outcome = ok; });
        manager.archiveWithContext(context(), &m_window, ProjectId, QStringLiteral("Novel"));
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        // The backup's private copy goes whatever the outcome.
        EXPECT_EQ(QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), privateBefore);
        return outcome.value_or(false);
    };

    // newSize / 2 bytes is the limit, so the replacement copy must stop roughly half way.
    EXPECT_FALSE(attempt(rlim_t(newSize / 2)));
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), ArchiveManager::BackupErrorMessage);
    Alert::topmost()->trigger(0);
    QFile kept(chosen);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The chosen file still holds the old backup byte for byte, and the folder contains nothing
    // else.
    EXPECT_EQ(kept.readAll(), oldBytes);
    kept.close();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Novel.zip")});

    // A writer who keeps their files to themselves (umask 077) gets a backup no one else can read.
    const mode_t umaskBefore = ::umask(077);
    const bool placed = attempt(std::nullopt);
    ::umask(umaskBefore);
    ASSERT_TRUE(placed);
    struct stat placedInfo {};
    ASSERT_EQ(::stat(QFile::encodeName(chosen).constData(), &placedInfo), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits of
    // st_mode.
    EXPECT_EQ(placedInfo.st_mode & 07777, 0600u);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->title(), ArchiveManager::BackupDoneTitle);
    EXPECT_EQ(Alert::topmost()->message(), ArchiveManager::BackupDoneMessage);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Novel.zip")});
    // The new content.opml must contain text that only exists after seed(), which shows the placed
    // file is the new backup and not the old one.
    REQUIRE_TOOL("python3");
    const ExternalTools::Run run = ExternalTools::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "assert z.testzip() is None\n"
                        "sys.stdout.write(','.join(z.namelist()) + '|' + str(b'Opening' in z.read('content.opml')))\n"),
         chosen});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("project.json,settings.json,stats.json,content.opml|True"));
}

// A missing project makes archiveWithContext report failure at once: the outcome is checked
// without waitFor, and the alert is the error and not the completion.
TEST_F(ArchiveManagerTest, backupOfMissingProjectShowsTheErrorNotCompletion)
{
    ArchiveManager manager;
    std::optional<bool> outcome;
    QObject::connect(&manager, &ArchiveManager::backupFinished, [&](bool ok) { outcome = ok; });
    manager.archiveWithContext(context(), &m_window, QStringLiteral("gone"), QStringLiteral("Gone"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), ArchiveManager::BackupErrorMessage);
}

// Restoring the same archive twice gives two projects. The settings and writing records of each
// get fresh identifiers, so neither copy collides with the other or with the original.
TEST_F(ArchiveManagerTest, restoringTwiceGivesTwoProjectsWithDistinctSettingsAndWritingRecords)
{
    seed();
    const QString path = backup();
    ArchiveManager manager;
    const auto first = manager.importArchive(context(), path, 4);
    const auto second = manager.importArchive(context(), path, 5);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const auto a = rows(ProjectSetting::entityName(), *first);
    const auto b = rows(ProjectSetting::entityName(), *second);
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    for (ManagedObject* x : a)
        for (ManagedObject* y : b)
            EXPECT_NE(static_cast<ProjectSetting*>(x)->uniqueIdentifier(),
                      static_cast<ProjectSetting*>(y)->uniqueIdentifier());
    const auto original = rows(ProjectStat::entityName(), ProjectId);
    const auto statsA = rows(ProjectStat::entityName(), *first);
    const auto statsB = rows(ProjectStat::entityName(), *second);
    ASSERT_EQ(original.size(), 1);
    ASSERT_EQ(statsA.size(), 1);
    ASSERT_EQ(statsB.size(), 1);
    // The set holds three elements only if the original record and both restored records have
    // distinct identifiers.
    const QSet<QString> identifiers = {static_cast<ProjectStat*>(original.first())->uniqueIdentifier(),
                                       static_cast<ProjectStat*>(statsA.first())->uniqueIdentifier(),
                                       static_cast<ProjectStat*>(statsB.first())->uniqueIdentifier()};
    EXPECT_EQ(identifiers.size(), 3) << "each restored writing record is a record of its own";
}

// A trigger aborts inserts into ProjectStat, so the restore fails after the project and its
// settings were already written. importArchive must fail with nothing pending, and a later
// unrelated save must not write any of the abandoned restore.
TEST_F(ArchiveManagerTest, restoreWhoseSaveFailsLeavesNothingForTheNextSaveToWrite)
{
    seed();
    const QString path = backup();
    // The counts are taken after seed() and backup(), so they are the original project's rows.
    const qint64 items = context()->count(ProjectItem::fetchRequest());
    const qint64 documents = context()->count(ProjectItemDocument::fetchRequest());
    // The writing records are refused: the project and its settings are already written when the store says no.
    ASSERT_NO_FATAL_FAILURE(executeOnStore("CREATE TRIGGER refuse BEFORE INSERT ON ProjectStat "
                                           "BEGIN SELECT RAISE(ABORT, 'disk refused'); END;"));
    EXPECT_FALSE(ArchiveManager().importArchive(context(), path, 4).has_value());
    // No pending changes means the failed restore's objects did not stay in the context for the
    // next save.
    EXPECT_FALSE(context()->hasChanges());
    ASSERT_NO_FATAL_FAILURE(executeOnStore("DROP TRIGGER refuse"));

    // An unrelated save afterwards writes only itself, never half a project.
    DbHelpers::getProject(context(), ProjectId)->setProjectTitle(QStringLiteral("Renamed"));
    ASSERT_NO_FATAL_FAILURE(save());
    // Reopening the store reads what is on disk, so the counts below reflect saved rows and not
    // the context's memory.
    m_store.reopen();
    EXPECT_EQ(projectCount(), 1);
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), items);
    EXPECT_EQ(context()->count(ProjectItemDocument::fetchRequest()), documents);
    // Two settings and one writing record are the original's; the refused restore left none of its
    // own.
    EXPECT_EQ(context()->count(ProjectSetting::fetchRequest()), 2);
    EXPECT_EQ(context()->count(ProjectStat::fetchRequest()), 1);
    EXPECT_EQ(DbHelpers::getProject(context(), ProjectId)->projectTitle(), QStringLiteral("Renamed"));
}

// Each broken archive must be refused three ways: through the picker with ErrorTitle and
// RestoreErrorMessage (plus a detail where the outline is damaged), by importArchive with the
// default limits, and by importArchive with a small total size limit. At the end no file may sit
// outside and no row may be left behind.
TEST_F(ArchiveManagerTest, hostileOrBrokenArchivesAreRefusedWithTheAlertAndLeaveNothing)
{
    const QByteArray empty = "[]";
    // 4 << 20 is 4,194,304 zero bytes, which deflate to a very small member.
    const QByteArray bomb(4 << 20, '\0');
    QFile valid(backup());
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    // The whole valid archive is kept in memory so a truncated copy can be written after the
    // cases.
    const QByteArray whole = valid.readAll();
    // The outside folder is where the traversal and absolute-path members would land; it must
    // still be empty at the end.
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);

    // In every case the other members stay valid, so only the named defect can cause the refusal.
    const QList<std::pair<QString, QList<Entry>>> cases = {
        {QStringLiteral("traversal"),
         {{QStringLiteral("../outside/evil.txt"), "x"},
          {QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), ValidOpml}}},
        {QStringLiteral("absolute"),
         {{outside + QStringLiteral("/abs.txt"), "x"},
          {QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), ValidOpml}}},
        {QStringLiteral("bomb"),
         {{QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), rawDeflate(bomb), 100}}},
        {QStringLiteral("entities"),
         {{QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), "<!DOCTYPE opml [<!ENTITY a \"aaaa\">]><opml><body>"
                                           "<outline text=\"&a;\"/></body></opml>"}}},
        {QStringLiteral("no content"),
         {{QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty}}},
        {QStringLiteral("broken content"),
         {{QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), "<opml><body><outline>"}}},
        {QStringLiteral("settings not strings"),
         {{QStringLiteral("project.json"), ValidProject},
          {QStringLiteral("settings.json"), "[{\"name\": 1}]"},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), ValidOpml}}},
        {QStringLiteral("project without title"),
         {{QStringLiteral("project.json"), "{\"uniqueIdentifier\": \"U\"}"},
          {QStringLiteral("settings.json"), empty},
          {QStringLiteral("stats.json"), empty},
          {QStringLiteral("content.opml"), ValidOpml}}},
    };
    SSZipArchive::Limits zipLimits;
    ArchiveManager::RestoreLimits limits;
    // 1 << 20 is 1,048,576 bytes, a quarter of the bomb's unpacked size.
    limits.zip.maxTotalBytes = 1 << 20;
    // Where the outline itself is damaged, the writer hears where, in their words.
    const QHash<QString, QString> where = {{QStringLiteral("entities"), OpmlReader::DoctypeMessage},
                                           {QStringLiteral("broken content"), OpmlRefusals::CutShortMessage}};
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString path = m_dir.filePath(name + QStringLiteral(".zip"));
        ASSERT_NO_FATAL_FAILURE(writeZip(path, entries));
        // restoreThroughPicker returns whether the restore succeeded.
        EXPECT_FALSE(restoreThroughPicker(path));
        ASSERT_NE(Alert::topmost(), nullptr);
        EXPECT_EQ(Alert::topmost()->title(), ArchiveManager::ErrorTitle);
        const QString detail = where.value(name);
        // The message is RestoreErrorMessage, followed by "\r\n" and the detail when there is one.
        // Comparing std::string values makes a mismatch print both texts.
        EXPECT_EQ(
            Alert::topmost()->message().toStdString(),
            (ArchiveManager::RestoreErrorMessage + (detail.isEmpty() ? QString() : "\r\n" + detail)).toStdString());
        Alert::topmost()->trigger(0);
        // The same file is also refused without the picker, first with the default limits and then
        // with the 1 MiB total limit.
        EXPECT_FALSE(ArchiveManager().importArchive(context(), path, 1).has_value());
        ArchiveManager small;
        small.setRestoreLimits(limits);
        EXPECT_FALSE(small.importArchive(context(), path, 1).has_value());
    }
    // Only the first half of a valid backup is written, so the zip's central directory at the end
    // of the file is missing.
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.zip"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    EXPECT_FALSE(restoreThroughPicker(truncated));
    // seed() was not called in this test, so the store starts with one project and no items. Any
    // row found here would come from a refused restore.
    EXPECT_EQ(projectCount(), 1);
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), 0);
    EXPECT_EQ(context()->count(ProjectItemDocument::fetchRequest()), 0);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(QDir(outside).isEmpty());
    // The traversal member must not have been written into the test folder itself either.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("evil.txt"))));
}

// A missing archive, or a folder picked in place of a file, must bring the space alert followed by
// the system's own error text. So must a temporary folder path that is not a folder.
TEST_F(ArchiveManagerTest, aFileThatCannotBeReadOrNoWorkFolderGetsTheSpaceAlertWithTheSystemsWords)
{
    const QString gone = m_dir.filePath(QStringLiteral("Gone.zip"));
    const QString folder = m_dir.filePath(QStringLiteral("Folder.zip"));
    QDir().mkpath(folder);
    // The fixed prefix ends with "\r\n", and the system's words follow it directly.
    const QString spaceAlert =
        QStringLiteral("Unable to restore project. Please ensure you have sufficient space on your device.\r\n");
    // These are the system's texts for a missing file and for opening a directory as a file.
    for (const auto& [path, words] : {std::pair{gone, QStringLiteral("No such file or directory")},
                                      std::pair{folder, QStringLiteral("file to open is a directory")}}) {
        EXPECT_FALSE(restoreThroughPicker(path)) << path.toStdString();
        ASSERT_NE(Alert::topmost(), nullptr);
        EXPECT_EQ(Alert::topmost()->title(), ArchiveManager::ErrorTitle);
        EXPECT_EQ(Alert::topmost()->message(), spaceAlert + words);
        Alert::topmost()->trigger(0);
    }

    // A sound backup, but where the system's temporary folder should be there is a file: no work folder.
    const QString archive = backup();
    // A plain file named tmp is set as TMPDIR, so creating the restore's work folder under it
    // fails with "Not a directory".
    const QString notAFolder = m_dir.filePath(QStringLiteral("tmp"));
    QFile blocker(notAFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    const bool restored = restoreThroughPicker(archive);
    // TMPDIR is put back, or unset if it was unset before, ahead of any assertion that could
    // return early.
    if (hadTmp)
        qputenv("TMPDIR", savedTmp);
    else
        qunsetenv("TMPDIR");
    EXPECT_FALSE(restored);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), spaceAlert + QStringLiteral("Not a directory"));
    Alert::topmost()->trigger(0);
    // Still only the original project, with nothing pending.
    EXPECT_EQ(projectCount(), 1);
    EXPECT_FALSE(context()->hasChanges());
}

// A small temporary folder fills up while a sound backup is unpacked: the writer hears of the room, never that their
// backup is invalid (told that, they might delete their only copy).
TEST_F(ArchiveManagerTest, aWorkFolderThatRunsOutOfRoomGetsTheSpaceAlertNeverTheInvalidOne)
{
    seed();
    ProjectItem* longCard = addItem(ProjectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Long"), 9);
    // 20000 copies of an 11-character phrase make 220,000 characters of notes. That puts the
    // outline member far beyond 64 KiB while the three small records stay under it.
    longCard->setNotes(QStringLiteral("many words ").repeated(20000));
    ASSERT_NO_FATAL_FAILURE(save());
    const QString archive = backup();
    const qint64 projects = projectCount();
    // Room for the three small records, not for the outline: the write fails half-way through a member. Room for
    // a few bytes of the first record: the disk takes part of a write and refuses the rest, and its words for that
    // reach the writer all the same.
    for (const rlim_t room : {rlim_t(64 * 1024), rlim_t(100)}) {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ is ignored so that exceeding the limit fails the write instead of ending the
        // process.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = room;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        const bool restored = restoreThroughPicker(archive);
        // The limit and the signal handler are put back before any assertion can return early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(restored);
        ASSERT_NE(Alert::topmost(), nullptr);
        EXPECT_EQ(Alert::topmost()->title(), ArchiveManager::ErrorTitle);
        EXPECT_EQ(Alert::topmost()->message(),
                  ArchiveManager::RestoreSpaceErrorMessage + QStringLiteral("File too large"))
            << room;
        Alert::topmost()->trigger(0);
        // No project was added and nothing is pending after either failure.
        EXPECT_EQ(projectCount(), projects);
        EXPECT_FALSE(context()->hasChanges());
    }
    // With room again the same file restores whole.
    EXPECT_TRUE(restoreThroughPicker(archive));
    EXPECT_EQ(projectCount(), projects + 1);
}

// A cancelled picker calls done with no path. The restore then ends silently: restoreFinished is
// never emitted, no alert is shown and no project is added.
TEST_F(ArchiveManagerTest, aCancelledPickerRestoresNothingAndSaysNothing)
{
    DocumentPicker::setPickChooser(
        [](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) { done(std::nullopt); });
    ArchiveManager manager;
    bool finished = false;
    QObject::connect(&manager, &ArchiveManager::restoreFinished, [&](bool) { finished = true; });
    manager.unarchiveWithContext(context(), &m_window, 7, {});
    EXPECT_FALSE(finished);
    EXPECT_EQ(Alert::topmost(), nullptr);
    EXPECT_EQ(projectCount(), 1);
}

TEST_F(ArchiveManagerTest, emptyRecordsRestoreAndTheCompletionRuns)
{
    // Minimal records: empty settings and stats arrays, an empty image string and the one-card
    // ValidOpml.
    const QString path = m_dir.filePath(QStringLiteral("Plain.zip"));
    // An image member without bytes: the restored project has no image at all.
    writeZip(path, {{QStringLiteral("project.json"),
                     "{\"projectTitle\": \"T\", \"uniqueIdentifier\": \"U\", \"image\": \"\"}"},
                    {QStringLiteral("settings.json"), "[]"},
                    {QStringLiteral("stats.json"), "[]"},
                    {QStringLiteral("content.opml"), ValidOpml}});
    EXPECT_TRUE(restoreThroughPicker(path));
    EXPECT_EQ(projectCount(), 2);
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), 1);
    // storedRows queries the store file directly. Only one of the two projects has a non-null
    // image, so the empty member was stored as NULL and not as an empty value.
    EXPECT_EQ(storedRows(m_store.path(), "SELECT COUNT(*) FROM Project WHERE image IS NOT NULL"),
              QStringList{QStringLiteral("1")});
}

// maxDepth counts nesting levels of the outline, not elements. A limit of 3 refuses the seeded
// backup and 4 restores it.
TEST_F(ArchiveManagerTest, backupNestedToTheDepthLimitRestoresWholeAndOneLevelDeeperIsRefused)
{
    // opml, body, the folder and the story in it: four levels, and more elements than that in all.
    seed();
    const QString path = backup();
    ArchiveManager::RestoreLimits limits;
    limits.opml.maxDepth = 3;
    ArchiveManager tooShallow;
    tooShallow.setRestoreLimits(limits);
    // The refused restore adds no project.
    EXPECT_FALSE(tooShallow.importArchive(context(), path, 1).has_value());
    EXPECT_EQ(projectCount(), 1);
    limits.opml.maxDepth = 4;
    ArchiveManager exact;
    exact.setRestoreLimits(limits);
    // At exactly the backup's depth the restore succeeds with all four items.
    const std::optional<QString> restored = exact.importArchive(context(), path, 1);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(rows(QStringLiteral("ProjectItem"), *restored).size(), 4);
}

// A member past its limit may belong to a sound backup, only too large: the writer hears which limit it passed,
// never that the backup is invalid. At the limit everything restores.
TEST_F(ArchiveManagerTest, aRecordOfExactlyTheLimitRestoresAndOneByteOrOneRecordMoreIsRefusedByName)
{
    // A writing record holding only identifiers; two copies fill stats.json.
    const QByteArray stat = "{\"projectId\": \"P\", \"projectItemId\": \"C\", \"uniqueIdentifier\": \"S\"}";
    const QByteArray stats = "[" + stat + ", " + stat + "]";
    const QString path = m_dir.filePath(QStringLiteral("Limit.zip"));
    ASSERT_NO_FATAL_FAILURE(writeZip(path, {{QStringLiteral("project.json"), ValidProject},
                                            {QStringLiteral("settings.json"), "[]"},
                                            {QStringLiteral("stats.json"), stats},
                                            {QStringLiteral("content.opml"), ValidOpml}}));
    ArchiveManager::RestoreLimits exactLimits;
    // The exact limits equal the members' byte sizes and the record count. Each check below lowers
    // one limit by one and expects that limit's own reason.
    exactLimits.maxProjectBytes = ValidProject.size();
    exactLimits.maxRecordBytes = stats.size();
    exactLimits.maxRecords = 2;
    // Limit refusals are not file errors, so fileError must stay empty while the reason goes into
    // *refusal.
    const auto restore = [&](const ArchiveManager::RestoreLimits& limits, QString* refusal) {
        ArchiveManager manager;
        manager.setRestoreLimits(limits);
        QString fileError;
        const bool restored = manager.importArchive(context(), path, 1, &fileError, refusal).has_value();
        EXPECT_TRUE(fileError.isEmpty());
        return restored;
    };
    ArchiveManager::RestoreLimits under = exactLimits;
    under.maxProjectBytes -= 1;
    QString refusal;
    EXPECT_FALSE(restore(under, &refusal));
    EXPECT_EQ(refusal, ArchiveManager::CoverTooLargeReason);
    // With no file error, restoreErrorText is RestoreRefusedMessage directly followed by the
    // reason, and it never calls the backup invalid.
    EXPECT_EQ(ArchiveManager::restoreErrorText(QString(), refusal),
              ArchiveManager::RestoreRefusedMessage + ArchiveManager::CoverTooLargeReason);
    EXPECT_FALSE(ArchiveManager::restoreErrorText(QString(), refusal).contains(QStringLiteral("valid")));
    under = exactLimits;
    under.maxRecordBytes -= 1;
    EXPECT_FALSE(restore(under, &refusal));
    EXPECT_EQ(refusal, ArchiveManager::StatsTooLargeReason);
    under = exactLimits;
    // Two records against a limit of 1 gives TooManyStatsReason.
    under.maxRecords = 1;
    EXPECT_FALSE(restore(under, &refusal));
    EXPECT_EQ(refusal, ArchiveManager::TooManyStatsReason);
    // None of the three refusals added a project or left changes pending.
    EXPECT_EQ(projectCount(), 1);
    EXPECT_FALSE(context()->hasChanges());
    // refusal is cleared first, so an empty value afterwards shows that a successful restore sets
    // no reason.
    refusal.clear();
    EXPECT_TRUE(restore(exactLimits, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(projectCount(), 2);
    EXPECT_EQ(context()->count(ProjectStat::fetchRequest()), 2);
}

// A restored cover is stored as a cover picked from a file is: a picture one pixel wider than a cover is scaled to
// a cover's width, aspect kept; one exactly as wide keeps its very bytes; and so does what is no picture at all.
TEST_F(ArchiveManagerTest, restoredCoverWiderThanACoverIsScaledOnceAndOneAtTheWidthIsKept)
{
    // restoredCover writes an archive whose project.json image is the base64 of the given bytes.
    // It returns the restored project's image, or empty bytes when the restore fails.
    const auto restoredCover = [&](const QByteArray& cover) {
        const QString path = m_dir.filePath(QStringLiteral("Cover.zip"));
        QJsonObject project = QJsonDocument::fromJson(ValidProject).object();
        project.insert(QStringLiteral("image"), QString::fromLatin1(cover.toBase64()));
        writeZip(path, {{QStringLiteral("project.json"), QJsonDocument(project).toJson()},
                        {QStringLiteral("settings.json"), "[]"},
                        {QStringLiteral("stats.json"), "[]"},
                        {QStringLiteral("content.opml"), ValidOpml}});
        const std::optional<QString> restored = ArchiveManager().importArchive(context(), path, 1);
        EXPECT_TRUE(restored.has_value());
        Project* record = restored ? DbHelpers::getProject(context(), *restored) : nullptr;
        return record ? record->image() : QByteArray();
    };
    // A picture exactly CoverWidth wide comes back with its very bytes, whatever its pixel format.
    const QByteArray atWidth = solidPng(Project::CoverWidth, 500, Qt::darkCyan, QImage::Format_ARGB32, 90);
    EXPECT_EQ(restoredCover(atWidth), atWidth);
    // One pixel wider is scaled to CoverWidth with the aspect kept: 602 × CoverWidth / (CoverWidth
    // + 1) comes to 600. A pixel inside the picture must keep its colour.
    const QImage scaled = QImage::fromData(restoredCover(solidPng(Project::CoverWidth + 1, 602, Qt::darkCyan)));
    EXPECT_EQ(scaled.size(), QSize(Project::CoverWidth, 600));
    EXPECT_EQ(scaled.pixelColor(150, 300), QColor(Qt::darkCyan));
    // A 5600 × 5600 picture becomes a square CoverWidth on each side.
    const QImage huge = QImage::fromData(restoredCover(solidPng(5600, 5600, Qt::darkCyan)));
    EXPECT_EQ(huge.size(), QSize(Project::CoverWidth, Project::CoverWidth));
    // Bytes that do not decode as a picture are stored unchanged.
    EXPECT_EQ(restoredCover(QByteArray("\x89PNG cover", 10)), QByteArray("\x89PNG cover", 10));
}

// Cards, settings and writing records are written as they are read, a batch at a time, and are not bounded in
// number: a backup of more than two batches restores whole, and the same backup damaged after its last card leaves
// nothing of the many batches already written.
TEST_F(ArchiveManagerTest, recordsOfManyBatchesRestoreWholeOrNotAtAll)
{
    // Twice the batch size in cards, each a one-line outline named by its number.
    const qint64 cards = 2 * RecordStream::BatchRecords;
    QByteArray outlines;
    for (qint64 i = 1; i <= cards; ++i)
        outlines += "<outline text=\"Scene " + QByteArray::number(i) + "\"/>";
    const QByteArray settings =
        "[{\"projectId\": \"P\", \"name\": \"WordTarget\", \"value\": \"9\", \"uniqueIdentifier\": \"S\"}]";
    const QByteArray stats = "[{\"projectId\": \"P\", \"projectItemId\": \"C\", \"startTime\": \"1700000000.5\", "
                             "\"time\": \"600\", \"uniqueIdentifier\": \"T\", \"wordCount\": \"250\"}]";
    // archive appends tail after the last card. An unclosed "<outline>" damages the outline only
    // once every card before it has been read.
    const auto archive = [&](const QString& name, const QByteArray& tail) {
        const QString path = m_dir.filePath(name);
        writeZip(path, {{QStringLiteral("project.json"), ValidProject},
                        {QStringLiteral("settings.json"), settings},
                        {QStringLiteral("stats.json"), stats},
                        {QStringLiteral("content.opml"), "<opml><body>" + outlines + tail + "</body></opml>"}});
        return path;
    };
    const qint64 items = context()->count(ProjectItem::fetchRequest());
    QString refusal;
    // The damaged archive is refused, with the reason DamagedMessage formatted with 1.
    EXPECT_FALSE(
        ArchiveManager()
            .importArchive(context(), archive(QStringLiteral("Damaged.zip"), "<outline>"), 1, nullptr, &refusal)
            .has_value());
    // A damaged outline is no limit passed: the writer hears where it is damaged.
    EXPECT_EQ(refusal, OpmlRefusals::DamagedMessage.arg(1));
    // isPastLimit tells damage apart from a passed limit, so this refusal must not count as one.
    EXPECT_FALSE(OpmlRefusals::isPastLimit(refusal));
    // After reopening, the whole store holds no settings or writing records and no extra items, so
    // none of the batches written before the damage survived.
    m_store.reopen();
    EXPECT_EQ(projectCount(), 1);
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), items);
    EXPECT_EQ(context()->count(ProjectSetting::fetchRequest()), 0);
    EXPECT_EQ(context()->count(ProjectStat::fetchRequest()), 0);

    const std::optional<QString> restored =
        ArchiveManager().importArchive(context(), archive(QStringLiteral("Whole.zip"), ""), 1);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(rows(QStringLiteral("ProjectItem"), *restored).size(), cards);
    EXPECT_EQ(rows(QStringLiteral("ProjectItemDocument"), *restored).size(), cards);
    EXPECT_EQ(rows(ProjectSetting::entityName(), *restored).size(), 1);
    EXPECT_EQ(rows(ProjectStat::entityName(), *restored).size(), 1);

    // The default limits take more writing records than a writer saving twenty times a day makes in thirty years,
    // and the refusals name them.
    const ArchiveManager::RestoreLimits defaults;
    EXPECT_GE(defaults.maxRecords, 20 * 366 * 30);
    EXPECT_GE(defaults.maxRecordBytes, defaults.maxRecords * 300);
    // The reasons quote the limits: the record count with English digit grouping, and the byte
    // limit shifted right by 20 (divided by 1,048,576) followed by " MB".
    EXPECT_TRUE(ArchiveManager::TooManyStatsReason.contains(QLocale(QLocale::English).toString(defaults.maxRecords)));
    EXPECT_TRUE(ArchiveManager::StatsTooLargeReason.contains(QString::number(defaults.maxRecordBytes >> 20) + " MB"));
    // The project member's limit must be able to hold at least the base64 length of a card of the
    // maximum size.
    EXPECT_GE(defaults.maxProjectBytes, OpmlReader::base64Length(OpmlReader::MaxCardBytes));
    const QString settingOnly = m_dir.filePath(QStringLiteral("Setting.zip"));
    ASSERT_NO_FATAL_FAILURE(
        writeZip(settingOnly,
                 {{QStringLiteral("project.json"), ValidProject},
                  {QStringLiteral("settings.json"),
                   "[{\"projectId\": \"P\", \"name\": \"WordTarget\", \"value\": \"9\", \"uniqueIdentifier\": \"S\"}]"},
                  {QStringLiteral("stats.json"), "[]"},
                  {QStringLiteral("content.opml"), "<opml><body></body></opml>"}}));
    // maxRecords also bounds settings: 1 allows the single setting, and 0 refuses it with
    // TooManySettingsReason.
    ArchiveManager::RestoreLimits limits;
    limits.maxRecords = 1;
    ArchiveManager oneRecord;
    oneRecord.setRestoreLimits(limits);
    EXPECT_TRUE(oneRecord.importArchive(context(), settingOnly, 1).has_value());
    limits.maxRecords = 0;
    ArchiveManager noRecords;
    noRecords.setRestoreLimits(limits);
    refusal.clear();
    EXPECT_FALSE(noRecords.importArchive(context(), settingOnly, 1, nullptr, &refusal).has_value());
    EXPECT_EQ(refusal, ArchiveManager::TooManySettingsReason);
    // Three projects: the original, the restored Whole.zip and the one-setting restore.
    EXPECT_EQ(projectCount(), 3);
}

// No editor or import of the program makes a card larger than 64 MB, so a card of exactly that goes out in a backup
// and comes back byte for byte; one of a byte more, made by another program, is refused by the value it holds.
TEST_F(ArchiveManagerTest, aCardBodyOfExactlyTheLimitIsBackedUpAndRestoredWhole)
{
    // A text card whose body is exactly OpmlReader::MaxCardBytes long.
    ProjectItem* card = addItem(ProjectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Photographs"), 1);
    card->setFolderType(ProjectFolderTypes::Card);
    card->setItemFormat(ProjectItemFormats::Text);
    // Bytes that deflate cannot shrink, as a card's photographs are.
    QByteArray body(OpmlReader::MaxCardBytes, Qt::Uninitialized);
    QRandomGenerator generator(61);
    generator.fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / qsizetype(sizeof(quint32)));
    body.replace(0, 4, "PVB!");
    ProjectItemDocument* document = addDocument(card);
    document->setContent(body);
    ASSERT_NO_FATAL_FAILURE(save());
    // restoredBody makes a fresh backup, restores it and deletes the large archive file. It
    // returns the restored document's content, or nothing with *refusal set.
    const auto restoredBody = [&](QString* refusal) -> std::optional<QByteArray> {
        const QString path = backup();
        const std::optional<QString> restored = ArchiveManager().importArchive(context(), path, 1, nullptr, refusal);
        QFile::remove(path);
        if (!restored)
            return std::nullopt;
        const QList<ManagedObject*> documents = rows(QStringLiteral("ProjectItemDocument"), *restored);
        EXPECT_EQ(documents.size(), 1);
        return documents.isEmpty() ? QByteArray() : static_cast<ProjectItemDocument*>(documents[0])->content();
    };
    QString refusal;
    const std::optional<QByteArray> whole = restoredBody(&refusal);
    ASSERT_TRUE(whole.has_value()) << refusal.toStdString();
    // EXPECT_TRUE on the comparison avoids printing both 64 MB buffers when the check fails.
    EXPECT_TRUE(*whole == body);
    EXPECT_EQ(projectCount(), 2);

    // One byte over the limit: the backup is still made, but restoring it is refused with
    // BodyTooLargeMessage and no project is added.
    document->setContent(body + 'x');
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_FALSE(restoredBody(&refusal).has_value());
    EXPECT_EQ(refusal, OpmlRefusals::BodyTooLargeMessage);
    EXPECT_EQ(projectCount(), 2);
    EXPECT_FALSE(context()->hasChanges());
}

// A text limit one below the longest text refuses the whole restore; at exactly that length the
// backup restores.
TEST_F(ArchiveManagerTest, aNoteLongerThanTheLimitRefusesTheWholeRestore)
{
    seed();
    const QString path = backup();
    // The story's body, and so its note, is the longest text of the project.
    const qint64 longest = QStringLiteral("Rain fell on the roofs.\n\nShe ran home.").size();
    ArchiveManager::RestoreLimits limits;
    limits.opml.maxTextLength = longest - 1;
    ArchiveManager under;
    under.setRestoreLimits(limits);
    // The writer hears which limit the backup passed, below the usual words.
    QString fileError;
    QString refusal;
    EXPECT_FALSE(under.importArchive(context(), path, 1, &fileError, &refusal).has_value());
    EXPECT_TRUE(fileError.isEmpty());
    EXPECT_EQ(refusal, OpmlRefusals::TextTooLargeMessage);
    EXPECT_EQ(ArchiveManager::restoreErrorText(fileError, refusal),
              ArchiveManager::RestoreRefusedMessage + OpmlRefusals::TextTooLargeMessage);
    EXPECT_EQ(projectCount(), 1);
    // The two settings are the original's; the refused restore added none.
    EXPECT_EQ(context()->count(ProjectSetting::fetchRequest()), 2);
    EXPECT_FALSE(context()->hasChanges());
    limits.opml.maxTextLength = longest;
    ArchiveManager exact;
    exact.setRestoreLimits(limits);
    EXPECT_TRUE(exact.importArchive(context(), path, 1).has_value());
    EXPECT_EQ(projectCount(), 2);
}

// A backup of thousands of cards is read and stored away from the window's thread: the window's events keep coming
// all the while (a timer's ticks never stop for long), and the project appears whole at the end.
TEST_F(ArchiveManagerTest, aLargeRestoreLeavesTheWindowsEventsFlowing)
{
    // 4000 cards, each with a two-line note written with the &#10; newline entity.
    constexpr int cards = 4000;
    QByteArray outlines = "<opml><body>";
    for (int i = 1; i <= cards; ++i)
        outlines += "<outline text=\"Scene " + QByteArray::number(i) + "\" _note=\"She ran.&#10;The rain fell.\"/>";
    const QString path = m_dir.filePath(QStringLiteral("Large.zip"));
    ASSERT_NO_FATAL_FAILURE(writeZip(path, {{QStringLiteral("project.json"), ValidProject},
                                            {QStringLiteral("settings.json"), "[]"},
                                            {QStringLiteral("stats.json"), "[]"},
                                            {QStringLiteral("content.opml"), outlines + "</body></opml>"}}));
    // The stillness measurement starts just before the restore and stops just after, so longestMs
    // covers only the restore.
    ThreadStillness stillness;
    EXPECT_TRUE(restoreThroughPicker(path));
    stillness.stop();
    EXPECT_EQ(projectCount(), 2);
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), cards);
    // Reading and storing thousands of cards takes far longer than the window may stand still.
    EXPECT_LT(stillness.longestMs(), 1000) << "the restore took " << stillness.wholeMs() << " ms";
}
