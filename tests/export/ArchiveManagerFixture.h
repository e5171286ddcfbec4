/*
 * Test support for backup and restore: a fixed project, a seeded set of items, settings and a
 * stat, and helpers that write zip archives entry by entry. ArchiveManagerTest creates and saves
 * the project in SetUp. seed adds the content, backup writes an archive of it into a temporary
 * directory, and rows fetches what a restore produced. restoreThroughPicker drives a restore the
 * way the project list does: a picker hook hands over a path, and the test waits for the
 * restoreFinished signal. TearDown clears the picker hooks and answers any alert still shown so
 * nothing carries into the next test.
 */
#pragma once

// The backup and restore tests' project, archives written entry by entry, and the restore through the picker.
#include "core/DbHelpersFixture.h"

#include "ExternalTools.h"
#include "RequiredTools.h"
#include "SampleDocument.h"
#include "StoredRows.h"
#include "TestImages.h"
#include "TestWait.h"
#include "core/DbHelpers.h"
#include "core/ProjectSetting.h"
#include "core/ProjectStat.h"
#include "core/SharedHelpers.h"
#include "export/ArchiveManager.h"
#include "platform/Alert.h"
#include "platform/DocumentPicker.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/ink/InkFormat.h"
#include "platform/store/RecordStream.h"
#include "platform/text/TextAttachment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

// Every seeded row uses this project id, and rows() filters by it.
inline const QString ProjectId = QStringLiteral("SRC");

// Wraps plain text in the archived rich-text encoding the cards store as their body.
inline QByteArray richBody(const QString& text)
{
    QTextDocument document;
    document.setPlainText(text);
    return AttributedStringArchive::encode(document);
}

// Raw deflate of data, for entries whose header the test writes itself.
inline QByteArray rawDeflate(const QByteArray& data)
{
    // Zero-initialised, so zlib uses its default allocators.
    z_stream stream{};
    // Negative window bits produce raw deflate with no zlib header or trailer, as a zip entry
    // stores it.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest possible output, so one Z_FINISH call fits everything.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes actually produced.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// One archive entry for writeZip: its name inside the zip and its bytes.
struct Entry {
    QString name;
    QByteArray data;
    // When set, the entry's header claims this size and its data is stored as given (already deflated).
    std::optional<uLong> claimedSize = std::nullopt;
};

// Writes entries in list order into a new zip at path. A failed open or entry stops the test
// through the ASSERTs.
inline void writeZip(const QString& path, const QList<Entry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Entry& entry : entries) {
        // Zeroed file info leaves the entry's date and attributes empty.
        zip_fileinfo info{};
        const bool raw = entry.claimedSize.has_value();
        // The last argument 1 opens the entry raw, so writes go in unchanged instead of being
        // compressed.
        ASSERT_EQ(zipOpenNewFileInZip2(zip, entry.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw ? 1 : 0),
                  ZIP_OK);
        // Normal entries are compressed here; raw ones are copied as given.
        zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size()));
        // A raw entry is closed with the claimed size written to its header, whatever the data
        // holds, and a CRC of 0.
        if (raw)
            zipCloseFileInZipRaw(zip, *entry.claimedSize, 0);
        else
            zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Minimal project and OPML texts for archives the tests put together by hand.
inline const QByteArray ValidProject = "{\"projectTitle\": \"T\", \"uniqueIdentifier\": \"U\"}";
inline const QByteArray ValidOpml = "<opml version=\"1.0\"><head/><body><outline text=\"Card\"/></body></opml>";

class ArchiveManagerTest : public DbHelpersFixture {
protected:
    void SetUp() override
    {
        // The project has fields that are not defaults, so a backup and restore must carry each
        // one.
        Project* project = addProject(QStringLiteral("Novel"), 3);
        project->setUniqueIdentifier(ProjectId);
        project->setImage(QByteArray("\x89PNG cover", 10));
        project->setLinkedPath(QStringLiteral("/some/where"));
        project->setProjectType(2);
        // The 500 ms part keeps the date off a whole second, so a millisecond loss shows up.
        project->setProjectDate(QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC));
        project->setLastModified(QDateTime::fromMSecsSinceEpoch(1710000000000, Qt::UTC));
        // Stored now so each test starts with the project present.
        ASSERT_NO_FATAL_FAILURE(save());
    }

    void TearDown() override
    {
        // Empty choosers clear the hooks, so no later test inherits a picker that hands over this
        // test's path.
        DocumentPicker::setChooser({});
        DocumentPicker::setPickChooser({});
        // Answers any alert left open so it does not stay presented into the next test.
        for (Alert* alert : Alert::presented())
            alert->trigger(0);
    }

    // Adds a folder, a rich-text story, an RTF card and a sketch, two settings and a stat. The
    // texts hold a newline, CR LF, a tab, quotes, an ampersand and angle brackets, which the
    // backup's text formats must carry intact.
    void seed()
    {
        ProjectItem* folder = addFolder(ProjectId, ItemIds::Top, QStringLiteral("Part\none"), 1);
        folder->setFolderType(ProjectFolderTypes::Folder);
        folder->setSummary(QStringLiteral("folder summary"));
        folder->setTag(QStringLiteral("done"));
        folder->setNotes(QStringLiteral("n\r\n"));
        folder->setItemFormat(ProjectItemFormats::Text);
        folder->setWordCount(0);
        folder->setCharCount(0);
        // Even an empty folder gets a body document.
        addDocument(folder)->setContent(richBody(QString()));
        const QString body = QStringLiteral("Rain fell on the roofs.\n\nShe ran home.");
        ProjectItem* story = addItem(ProjectId, folder->uniqueIdentifier(), ProjectItemTypes::Story,
                                     QStringLiteral("Opening \"quote\" & <tag>"), 1);
        story->setFolderType(ProjectFolderTypes::Card);
        story->setSummary(QStringLiteral("Rain."));
        story->setSummaryImage(solidPng(4, 3, Qt::darkCyan));
        story->setTag(QStringLiteral("draft-3"));
        story->setNotes(QStringLiteral("check\tthis"));
        story->setItemFormat(ProjectItemFormats::Text);
        story->setWordCount(8);
        // Character count is the body's actual length.
        story->setCharCount(body.size());
        addDocument(story)->setContent(richBody(body));
        ProjectItem* rtf = addItem(ProjectId, ItemIds::Top, ProjectItemTypes::Location, QStringLiteral("Inn"), 2);
        rtf->setFolderType(ProjectFolderTypes::Card);
        rtf->setSummary(QStringLiteral("An inn"));
        rtf->setWordCount(2);
        rtf->setCharCount(6);
        rtf->setItemFormat(ProjectItemFormats::Text);
        rtf->setTag(QStringLiteral(""));
        rtf->setNotes(QStringLiteral(""));
        ProjectItemDocument* rtfBody = addDocument(rtf);
        // An RTF body with an explicit mimetype, unlike the archived rich-text bodies above.
        rtfBody->setContent("{\\rtf1\\ansi An inn}");
        rtfBody->setMimetype(DocumentMimeTypes::Rtf);
        ProjectItem* sketch = addItem(ProjectId, ItemIds::Top, ProjectItemTypes::Idea, QStringLiteral("Map"), 3);
        sketch->setFolderType(ProjectFolderTypes::Card);
        sketch->setItemFormat(ProjectItemFormats::Sketch);
        sketch->setSummary(QStringLiteral("drawn"));
        // A finished card: a backup holds it like any other.
        sketch->setTag(QStringLiteral("done"));
        sketch->setNotes(QStringLiteral(""));
        sketch->setWordCount(0);
        sketch->setCharCount(0);
        ProjectItemDocument* drawing = addDocument(sketch);
        // Sketch content is the ink format's magic followed by extra bytes, stored with the
        // drawing mimetype.
        drawing->setContent(QByteArray(InkFormat::Magic, sizeof(InkFormat::Magic)) + "strokes");
        drawing->setMimetype(DocumentMimeTypes::Drawing);
        // Two named settings for the project, each with its own new id.
        for (const auto& [name, value] : {std::pair{QStringLiteral("WordTarget"), QStringLiteral("50000")},
                                          std::pair{QStringLiteral("SceneSeparator"), QStringLiteral("* * *")}}) {
            auto* setting = context()->insertNew<ProjectSetting>();
            setting->setUniqueIdentifier(Uuid::uuidString());
            setting->setProjectId(ProjectId);
            setting->setName(name);
            setting->setValue(value);
        }
        auto* stat = context()->insertNew<ProjectStat>();
        stat->setUniqueIdentifier(Uuid::uuidString());
        stat->setProjectId(ProjectId);
        stat->setProjectItemId(story->uniqueIdentifier());
        stat->setStartTime(QDateTime::fromMSecsSinceEpoch(1720000000250, Qt::UTC));
        stat->setTime(600);
        // A negative word count is seeded as is, alongside the positive counts on the cards.
        stat->setWordCount(-12);
        ASSERT_NO_FATAL_FAILURE(save());
    }

    // Backs up the project to a file in the temporary directory. A failed archive fails the test
    // but still returns the path.
    QString backup(const QString& name = QStringLiteral("Novel-Backup-Dec-7-2026.zip"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(ArchiveManager().performArchive(context(), ProjectId, QStringLiteral("Novel"), path));
        return path;
    }

    qint64 projectCount() { return context()->count(Project::fetchRequest()); }

    // Sorting by uniqueIdentifier gives a stable order, so two fetches can be compared row by row.
    QList<ManagedObject*> rows(const QString& entity, const QString& projectId)
    {
        FetchRequest request(entity);
        request.setPredicate(QStringLiteral("projectId == %@"), {projectId});
        request.setSortDescriptors({{QStringLiteral("uniqueIdentifier"), true}});
        return context()->fetch(request);
    }

    // Restores through the project list's path: picker, delay, alert. Answers whether it restored.
    bool restoreThroughPicker(const QString& path)
    {
        // The picker hook answers at once with path, with no dialog shown.
        DocumentPicker::setPickChooser(
            [path](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) { done(path); });
        ArchiveManager manager;
        std::optional<bool> outcome;
        QObject::connect(&manager, &ArchiveManager::restoreFinished, [&](bool ok) { outcome = ok; });
        bool completed = false;
        // The completion callback is expected to run only when the restore succeeded, as the next
        // check holds it to.
        manager.unarchiveWithContext(context(), &m_window, 7, [&] { completed = true; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        EXPECT_EQ(completed, outcome.value_or(false));
        // A restore that never finishes counts as failed.
        return outcome.value_or(false);
    }

    // Removed with the fixture, taking every backup written into it.
    QTemporaryDir m_dir;
    // Parent window passed to the restore for its picker and alerts.
    QWidget m_window;
};
