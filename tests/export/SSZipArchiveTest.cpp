/*
 * Tests SSZipArchive's packing and unpacking against real archives on disk, each test in its own
 * QTemporaryDir. Archives come either from the class itself or from `rawZip`, which writes entry
 * names straight through minizip so that names the class would refuse can still be stored. The
 * checks read the results back through the class, through Python's zipfile or `unzip -t` as
 * independent readers, or through the raw bytes. They cover name checks, overwrite behaviour, byte
 * and entry limits, damaged headers and CRCs, error codes, and that no stray files or open handles
 * are left behind.
 */
#include "export/SSZipArchive.h"

#include "ExternalTools.h"
#include "RequiredTools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Uses ASSERT_TRUE, so it has to return void; callers wrap it in ASSERT_NO_FATAL_FAILURE so a
// failed write also stops the calling test.
void writeFile(const QString& path, const QByteArray& data)
{
    // Creates the parent folders first, because QFile::open does not create missing directories.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Returns an empty QByteArray when the file cannot be opened, so a missing file fails any
// comparison with non-empty expected bytes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An archive written with minizip directly, so that names our wrapper would refuse can be stored.
void rawZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    // APPEND_STATUS_CREATE starts a new archive at the path rather than appending to an existing
    // one.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        // Zero-initialised, so each entry carries no date and no attributes.
        zip_fileinfo info{};
        // The name bytes are passed as they are, with no check, and deflated at the default level.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    // zipClose writes the central directory and end record; the byte-patching tests below search
    // those records.
    zipClose(zip, nullptr);
}

// Python's testzip returns None only when every member's CRC matches, so a damaged member fails
// the assert and gives a non-zero exit code. The names come back sorted and one per line.
QStringList pythonNames(const QString& archive)
{
    const auto run = ExternalTools::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                        "print('\\n'.join(sorted(z.namelist())))"),
         archive});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// How many of this process's open files are the file at path.
int openHandlesOn(const QString& path)
{
    // The path is made canonical because each /proc/self/fd entry links to the resolved path of
    // the open file.
    const QString target = QFileInfo(path).canonicalFilePath();
    // Reads Linux's per-process descriptor folder, where each entry is a link to whatever that
    // descriptor has open.
    const QDir handles(QStringLiteral("/proc/self/fd"));
    int count = 0;
    // QDir::System also lists links whose targets are not files, such as sockets and pipes. These
    // never equal the target, and the bool comparison adds 0 or 1 to the count.
    for (const QString& handle : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        count += QFile::symLinkTarget(handles.filePath(handle)) == target;
    return count;
}

} // namespace

// The folder is passed with a trailing slash, yet the expected names still start with "pkg/". The
// empty folder must appear as its own entry ending in "/".
TEST(SSZipArchiveTest, packingAFolderKeepsItsTreeAndAnEmptyFolderGetsATrailingSlash)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(QStringLiteral("pkg/word/document.xml")), "<a/>"));
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(QStringLiteral("pkg/Ünïcode name.txt")), "x"));
    QDir().mkpath(dir.filePath(QStringLiteral("pkg/empty")));
    const QString archive = dir.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(SSZipArchive::createZipFileAtPath(archive, {dir.filePath(QStringLiteral("pkg/"))}));
    REQUIRE_TOOL("python3");
    // Python sorts by code point, so "pkg/Ünïcode name.txt" comes last: 'Ü' is U+00DC, which is
    // greater than 'e' and 'w'.
    EXPECT_EQ(pythonNames(archive), (QStringList{QStringLiteral("pkg/empty/"), QStringLiteral("pkg/word/document.xml"),
                                                 QStringLiteral("pkg/Ünïcode name.txt")}));
}

// Each file is passed as a separate path, and the expected entries are just the four names,
// without the temporary folder's path.
TEST(SSZipArchiveTest, plainFilePathsAreStoredUnderTheirNamesAlone)
{
    QTemporaryDir dir;
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        paths << dir.filePath(QString::fromLatin1(name));
        // Each file holds its own name as its bytes, so entries whose contents were swapped would
        // show in the check below.
        ASSERT_NO_FATAL_FAILURE(writeFile(paths.last(), name));
    }
    const QString archive = dir.filePath(QStringLiteral("four.zip"));
    ASSERT_TRUE(SSZipArchive::createZipFileAtPath(archive, paths));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(SSZipArchive::unzipFileAtPath(archive, out));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                           QStringLiteral("d.txt")}));
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("c.txt"))), "c.txt");
}

// The timestamp is set after writing, because writing would reset the modification time.
TEST(SSZipArchiveTest, entriesCarryTheFilesRealModificationTime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("src/dated.txt"));
    ASSERT_NO_FATAL_FAILURE(writeFile(file, "dated"));
    // An even number of seconds is used because ZIP's DOS time keeps two-second steps. 13:45:30
    // survives the round trip exactly, while :31 would come back as :30.
    const QDateTime when(QDate(2019, 6, 15), QTime(13, 45, 30), Qt::LocalTime);
    {
        // The QFile sits in its own block so it is closed before the archive reads the file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const QString archive = dir.filePath(QStringLiteral("dated.zip"));
    ASSERT_TRUE(SSZipArchive::createZipFileAtPath(archive, {file}));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(SSZipArchive::unzipFileAtPath(archive, out));
    EXPECT_EQ(QFileInfo(QDir(out).filePath(QStringLiteral("dated.txt"))).lastModified(), when);
}

TEST(SSZipArchiveTest, writeDataRefusesUnsafeNamesAndEmptyBytes)
{
    QTemporaryDir dir;
    SSZipArchive archive(dir.filePath(QStringLiteral("w.zip")));
    // A write before open() must fail; open() is the precondition for every later write.
    EXPECT_FALSE(archive.writeData("x", QStringLiteral("a.txt"))) << "no archive is open yet";
    ASSERT_TRUE(archive.open());
    // The next four names are an absolute path, a leading "..", a ".." that climbs above the root
    // after one folder (a/.. returns to the root, and the next .. leaves it), and a drive-letter
    // path.
    EXPECT_FALSE(archive.writeData("x", QStringLiteral("/etc/passwd")));
    EXPECT_FALSE(archive.writeData("x", QStringLiteral("../escape.txt")));
    EXPECT_FALSE(archive.writeData("x", QStringLiteral("a/../../escape.txt")));
    EXPECT_FALSE(archive.writeData("x", QStringLiteral("C:\\escape.txt")));
    // An empty QByteArray is refused even under a harmless name.
    EXPECT_FALSE(archive.writeData(QByteArray(), QStringLiteral("empty.txt")));
    // Cut short at its NUL, the name would be "..".
    EXPECT_FALSE(archive.writeData("x", QStringLiteral("..") + QChar(0) + QStringLiteral("/name.txt")));
    // Only a whole ".." component is refused; "..name" is an ordinary file name.
    EXPECT_TRUE(archive.writeData("x", QStringLiteral("fine/..name.txt")));
    // The format keeps a name's length in two bytes: a longer name cannot be written.
    EXPECT_FALSE(archive.writeData("x", QString(70000, QLatin1Char('n'))));
    EXPECT_TRUE(archive.close());
}

// writeFile takes a name relative to a base folder, here dir.path(). The first call fails because
// content.opml does not exist yet, and the same call succeeds once the file is there.
TEST(SSZipArchiveTest, aFileThatCannotBeReadFailsTheWrite)
{
    // A backup whose outline went missing must never be reported as made.
    QTemporaryDir dir;
    SSZipArchive archive(dir.filePath(QStringLiteral("w.zip")));
    ASSERT_TRUE(archive.open());
    EXPECT_FALSE(archive.writeFile(QStringLiteral("content.opml"), dir.path()));
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(QStringLiteral("content.opml")), "<opml/>"));
    EXPECT_TRUE(archive.writeFile(QStringLiteral("content.opml"), dir.path()));
    EXPECT_TRUE(archive.close());
}

TEST(SSZipArchiveTest, aFileTheArchiveCannotTakeFailsTheWrite)
{
    // A full disk must not pass for a backup made.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    // The archive is opened on /dev/full, where opening succeeds but every write fails for lack of
    // space, so the failure only shows once bytes are flushed.
    QTemporaryDir dir;
    // Bytes deflate cannot shrink, more than the writer holds before it hands them to the file.
    QByteArray noise(256 * 1024, '\0');
    // A fixed seed keeps the bytes the same on every run. Each 32-bit step wraps modulo 2^32, and
    // only the top eight bits are kept, giving bytes that deflate cannot make smaller.
    quint32 state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(QStringLiteral("noise.bin")), noise));
    SSZipArchive archive(QStringLiteral("/dev/full"));
    ASSERT_TRUE(archive.open());
    EXPECT_FALSE(archive.writeFile(QStringLiteral("noise.bin"), dir.path()));
    // The result of close is not checked, since flushing to /dev/full may fail here as well.
    archive.close();
}

TEST(SSZipArchiveTest, unpackingRefusesAnArchiveWithAnEscapingNameBeforeWritingAnything)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("evil.zip"));
    // rawZip stores names the class would refuse. A valid entry comes first, so the check shows
    // that refusal happens before any entry is written.
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"first.txt", "ok"}, {"../outside.txt", "evil"}, {"/abs.txt", "evil"}}));
    const QString out = dir.filePath(QStringLiteral("out/inner"));
    SSZipArchive::Error error;
    // The arguments are: overwrite true, an empty QString as the password, and the error
    // out-parameter.
    EXPECT_FALSE(SSZipArchive::unzipFileAtPath(archive, out, true, QString(), &error));
    EXPECT_EQ(error.code, SSZipArchive::UnsafeEntryCode);
    // out/outside.txt is where "../outside.txt" would land relative to out/inner.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/outside.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("first.txt"))));
}

TEST(SSZipArchiveTest, backslashNamesUnpackLikeSlashNames)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("win.zip"));
    // Stored with backslash separators; unpacking must create folder/sub/file.txt as nested
    // folders.
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"folder\\sub\\file.txt", "deep"}}));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(SSZipArchive::unzipFileAtPath(archive, out));
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("folder/sub/file.txt"))), "deep");
}

TEST(SSZipArchiveTest, unpackingWithoutOverwriteKeepsAnExistingFileAndGoesOn)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("two.zip"));
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"keep.txt", "new"}, {"add.txt", "added"}}));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_NO_FATAL_FAILURE(writeFile(QDir(out).filePath(QStringLiteral("keep.txt")), "old"));
    // With overwrite false, an existing keep.txt keeps its old bytes while new names are still
    // written.
    ASSERT_TRUE(SSZipArchive::unzipFileAtPath(archive, out, false, QString(), nullptr));
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("keep.txt"))), "old");
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("add.txt"))), "added");

    // A name that cannot be written (a folder stands there) is skipped, and the rest is still unpacked.
    ASSERT_TRUE(QFile::remove(QDir(out).filePath(QStringLiteral("add.txt"))));
    ASSERT_TRUE(QDir(out).mkdir(QStringLiteral("blocked")));
    ASSERT_NO_FATAL_FAILURE(writeFile(QDir(out).filePath(QStringLiteral("blocked/inside.txt")), "theirs"));
    const QString blocked = dir.filePath(QStringLiteral("blocked.zip"));
    // The entry "blocked" is a file name that clashes with the folder already on disk.
    ASSERT_NO_FATAL_FAILURE(rawZip(blocked, {{"blocked", "a file"}, {"add.txt", "added"}}));
    // Overwrite is true, yet the call still succeeds: the clashing entry is skipped rather than
    // failing the whole unpack.
    ASSERT_TRUE(SSZipArchive::unzipFileAtPath(blocked, out, true, QString(), nullptr));
    EXPECT_TRUE(QFileInfo(QDir(out).filePath(QStringLiteral("blocked"))).isDir());
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("blocked/inside.txt"))), "theirs");
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("add.txt"))), "added");
    // QDir::Hidden is included so that a hidden temporary file left by an interrupted write would
    // show in the listing.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("add.txt"), QStringLiteral("blocked"), QStringLiteral("keep.txt")}))
        << "no half-written file is left beside them";
}

TEST(SSZipArchiveTest, aFileThatIsNoArchiveFailsWithCodeMinusOne)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("plain.zip"));
    // The file has a .zip name but no ZIP structure, so opening the archive fails.
    ASSERT_NO_FATAL_FAILURE(writeFile(notZip, "this is not a zip archive at all"));
    SSZipArchive::Error error;
    EXPECT_FALSE(SSZipArchive::unzipFileAtPath(notZip, dir.filePath(QStringLiteral("out")), true, QString(), &error));
    EXPECT_EQ(error.code, SSZipArchive::OpenFailedCode);
    EXPECT_EQ(error.domain, SSZipArchive::ErrorDomain);
}

TEST(SSZipArchiveTest, anArchiveWhoseFirstEntryHeaderIsDamagedFailsWithTheFirstFileCode)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("damaged.zip"));
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.txt", "alpha"}}));
    // The end record still opens the archive; the central header it points at is no header.
    QByteArray bytes = readFile(archive);
    // This searches for the central-directory header signature. The local header comes first in
    // the file, so a match must be after offset 0.
    const qsizetype header = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(header, 0);
    // Changing the signature's third byte leaves the end record intact, so the archive still
    // opens, but the header it points to no longer parses.
    bytes[header + 2] = '\x09';
    ASSERT_NO_FATAL_FAILURE(writeFile(archive, bytes));
    SSZipArchive::Error error;
    EXPECT_FALSE(SSZipArchive::unzipFileAtPath(archive, dir.filePath(QStringLiteral("out")), true, QString(), &error));
    EXPECT_EQ(error.code, SSZipArchive::FirstFileFailedCode);
    EXPECT_EQ(error.domain, SSZipArchive::ErrorDomain);
    // The error is reset so that the next check cannot pass on a leftover code.
    error = {};
    // The arguments are: archive, entry names, destination, default limits {}, and error.
    EXPECT_FALSE(SSZipArchive::extractEntries(archive, {QStringLiteral("a.txt")}, dir.path(), {}, &error));
    EXPECT_EQ(error.code, SSZipArchive::FirstFileFailedCode);
    // The failed named extraction must leave no a.txt in the destination.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a.txt"))));
}

TEST(SSZipArchiveTest, anArchiveBeyondTheByteLimitIsRefused)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("big.zip"));
    // 100000 zero bytes deflate to far fewer bytes, so the limit is met only if it is checked
    // against the uncompressed size.
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"zeros.bin", QByteArray(100000, '\0')}}));
    SSZipArchive::Limits limits;
    limits.maxTotalBytes = 99999;
    SSZipArchive::Error error;
    EXPECT_FALSE(
        SSZipArchive::unzipFileAtPath(archive, dir.filePath(QStringLiteral("out")), true, QString(), &error, limits));
    EXPECT_EQ(error.code, SSZipArchive::TooLargeCode);
    // The limit is inclusive: 100000 bytes pass at a limit of 100000 and fail at 99999.
    limits.maxTotalBytes = 100000;
    EXPECT_TRUE(
        SSZipArchive::unzipFileAtPath(archive, dir.filePath(QStringLiteral("out")), true, QString(), &error, limits));
}

TEST(SSZipArchiveTest, namedEntriesAddingUpToExactlyTheByteLimitAreExtracted)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("two.zip"));
    // 60000 + 40000 = 100000, exactly the first limit used below.
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.bin", QByteArray(60000, 'a')}, {"b.bin", QByteArray(40000, 'b')}}));
    const QStringList names = {QStringLiteral("a.bin"), QStringLiteral("b.bin")};
    SSZipArchive::Limits limits;
    limits.maxTotalBytes = 100000;
    SSZipArchive::Error error;
    EXPECT_TRUE(SSZipArchive::extractEntries(archive, names, dir.path(), limits, &error)) << error.code;
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("b.bin"))), QByteArray(40000, 'b'));
    limits.maxTotalBytes = 99999;
    const QString refused = dir.filePath(QStringLiteral("refused"));
    QDir().mkpath(refused);
    // With the limit one byte below the total, the refused folder must stay empty. That means the
    // total is checked before a.bin, which fits alone, is written.
    EXPECT_FALSE(SSZipArchive::extractEntries(archive, names, refused, limits, &error));
    EXPECT_EQ(error.code, SSZipArchive::TooLargeCode);
    EXPECT_TRUE(QDir(refused).isEmpty());
}

TEST(SSZipArchiveTest, anArchiveWithExactlyTheAllowedNumberOfEntriesUnpacksAndOneMoreIsRefused)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("three.zip"));
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}}));
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    SSZipArchive::Limits limits;
    // maxEntries is inclusive: three entries pass at a limit of 3.
    limits.maxEntries = 3;
    SSZipArchive::Error error;
    const QString whole = dir.filePath(QStringLiteral("whole"));
    EXPECT_TRUE(SSZipArchive::unzipFileAtPath(archive, whole, true, QString(), &error, limits));
    EXPECT_EQ(readFile(whole + QStringLiteral("/c.txt")), QByteArray("gamma"));
    const QString named = dir.filePath(QStringLiteral("named"));
    QDir().mkpath(named);
    EXPECT_TRUE(SSZipArchive::extractEntries(archive, names, named, limits, &error));
    EXPECT_EQ(readFile(named + QStringLiteral("/a.txt")), QByteArray("alpha"));

    // At a limit of 2, the three-entry archive is refused as a whole.
    limits.maxEntries = 2;
    const QString refused = dir.filePath(QStringLiteral("refused"));
    EXPECT_FALSE(SSZipArchive::unzipFileAtPath(archive, refused, true, QString(), &error, limits));
    EXPECT_EQ(error.code, SSZipArchive::TooLargeCode);
    EXPECT_FALSE(QFileInfo::exists(refused + QStringLiteral("/a.txt")));
    error = {};
    QDir().mkpath(refused);
    // Only one name is asked for, yet the call is refused, so the limit counts the archive's
    // entries, not the requested names.
    EXPECT_FALSE(SSZipArchive::extractEntries(archive, {QStringLiteral("a.txt")}, refused, limits, &error));
    EXPECT_EQ(error.code, SSZipArchive::TooLargeCode);
    EXPECT_TRUE(QDir(refused).isEmpty());
}

TEST(SSZipArchiveTest, aLinkCycleInAPackedFolderEndsTheWalk)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.filePath(QStringLiteral("loop/a.txt")), "a"));
    // A symbolic link inside loop that points back at loop itself; following it without a stop
    // would never end.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop")), dir.filePath(QStringLiteral("loop/again"))));
    const QString archive = dir.filePath(QStringLiteral("loop.zip"));
    // Packing must finish and succeed.
    ASSERT_TRUE(SSZipArchive::createZipFileAtPath(archive, {dir.filePath(QStringLiteral("loop"))}));
    // Every file of the folder could be read: the folder met again is no failure.
    SSZipArchive direct(dir.filePath(QStringLiteral("direct.zip")));
    ASSERT_TRUE(direct.open());
    // writeFile on the folder must also succeed, because every file in it could still be read.
    EXPECT_TRUE(direct.writeFile(QStringLiteral("loop"), dir.path()));
    EXPECT_TRUE(direct.close());
    REQUIRE_TOOL("unzip");
    // unzip -t reads every entry and checks its CRC; a non-zero exit fails the test.
    const auto test = ExternalTools::run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
}

TEST(SSZipArchiveTest, aNameThatLooksLikeAResourcePathStaysInsideTheDestination)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("colon.zip"));
    // A leading ':' marks a Qt resource path, so a name used unchanged could be resolved outside
    // the destination.
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{":escape.txt", "inside"}}));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(SSZipArchive::unzipFileAtPath(archive, out));
    EXPECT_EQ(readFile(out + QStringLiteral("/:escape.txt")), "inside");
    // The file must not appear in the working folder; the remove afterwards clears it in case it
    // did.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":escape.txt")));
    QFile::remove(QStringLiteral(":escape.txt"));
}

TEST(SSZipArchiveTest, extractingNamedEntriesWritesOnlyThemAndRefusesAMissingOne)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    // dir/c.txt is left out of the requested names below and must not appear in out.
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"dir/c.txt", "gamma"}}));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    SSZipArchive::Error error;
    ASSERT_TRUE(
        SSZipArchive::extractEntries(archive, {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, out, {}, &error));
    EXPECT_EQ(readFile(out + QStringLiteral("/a.txt")), QByteArray("alpha"));
    EXPECT_EQ(readFile(out + QStringLiteral("/b.txt")), QByteArray("beta"));
    // Exactly two entries: neither dir nor dir/c.txt is created.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);

    const QString second = dir.filePath(QStringLiteral("second"));
    QDir().mkpath(second);
    // One name is missing, so nothing is written, not even the a.txt that does exist.
    EXPECT_FALSE(SSZipArchive::extractEntries(archive, {QStringLiteral("a.txt"), QStringLiteral("missing.txt")}, second,
                                              {}, &error));
    EXPECT_EQ(error.code, SSZipArchive::MissingEntryCode);
    EXPECT_TRUE(QDir(second).isEmpty());
}

TEST(SSZipArchiveTest, extractingAnEntryWhoseBytesNoLongerMatchItsCrcFails)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("stored.zip"));
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    // Stored without compression, so one byte of the entry can be changed in place.
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "member.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
    // 25 is the literal's length: "UNIQUE-" is 7 bytes, "PAYLOAD-" is 8, and the digits are 10.
    zipWriteInFileInZip(zip, "UNIQUE-PAYLOAD-0123456789", 25);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    QByteArray bytes = readFile(archive);
    // The match must come after the local header, so it is at an offset above 0.
    const qsizetype at = bytes.indexOf("PAYLOAD");
    ASSERT_GT(at, 0);
    // Changing one stored byte leaves the headers valid, but the CRC recorded for the entry no
    // longer matches the data.
    bytes[at] = 'X';
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    SSZipArchive::Error error;
    EXPECT_FALSE(SSZipArchive::extractEntries(archive, {QStringLiteral("member.txt")}, dir.path(), {}, &error));
    EXPECT_EQ(error.code, SSZipArchive::DamagedEntryCode);
    // The damaged entry must leave no file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("member.txt"))));
}

TEST(SSZipArchiveTest, aRefusedExtractionLeavesTheArchiveClosed)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.txt", "alpha"}}));
    // The count starts at zero, so any handle found later must have been left by the call under
    // test.
    ASSERT_EQ(openHandlesOn(archive), 0);
    SSZipArchive::Error error;
    EXPECT_FALSE(SSZipArchive::extractEntries(archive, {QStringLiteral("missing.txt")}, dir.path(), {}, &error));
    EXPECT_EQ(error.code, SSZipArchive::MissingEntryCode);
    EXPECT_EQ(openHandlesOn(archive), 0) << "a refused archive must not stay open until the program ends";
    SSZipArchive::Limits none;
    // A limit of 0 refuses even this one-entry archive, which exercises the refusal path after
    // opening.
    none.maxEntries = 0;
    EXPECT_FALSE(
        SSZipArchive::unzipFileAtPath(archive, dir.filePath(QStringLiteral("out")), true, QString(), &error, none));
    EXPECT_EQ(error.code, SSZipArchive::TooLargeCode);
    EXPECT_EQ(openHandlesOn(archive), 0);
}

TEST(SSZipArchiveTest, unpackingStopsAtAnEntryThatCannotBeOpenedAfterWritingThoseBeforeIt)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("three.zip"));
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}}));
    // The second entry's own header is no header; the directory at the end still lists it.
    QByteArray bytes = readFile(archive);
    // Searching from offset 1 skips the first entry's local header at offset 0 and finds the
    // second entry's.
    const qsizetype second = bytes.indexOf(QByteArray("PK\x03\x04", 4), 1);
    ASSERT_GT(second, 0);
    // Only the local header is broken. The central directory still lists b.txt, so the failure
    // comes when that entry is opened.
    bytes[second + 2] = '\x09';
    ASSERT_NO_FATAL_FAILURE(writeFile(archive, bytes));
    // Both overwrite modes must stop at the same entry, each writing into its own folder.
    for (const bool overwrite : {true, false}) {
        const QString out = dir.filePath(overwrite ? QStringLiteral("over") : QStringLiteral("kept"));
        EXPECT_FALSE(SSZipArchive::unzipFileAtPath(archive, out, overwrite, QString(), nullptr));
        EXPECT_EQ(readFile(out + QStringLiteral("/a.txt")), QByteArray("alpha"));
        // a.txt was written before the failure; neither b.txt nor anything after it may appear.
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/b.txt")));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/c.txt"))) << overwrite;
    }
}

TEST(SSZipArchiveTest, anEntryWhoseNameRunsPastTheFilesEndStopsTheUnpackingWithoutAnError)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("cut.zip"));
    ASSERT_NO_FATAL_FAILURE(rawZip(archive, {{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    // The last directory entry claims a name longer than the bytes left in the file.
    QByteArray bytes = readFile(archive);
    // The last central-directory header belongs to b.txt.
    const qsizetype last = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(last, 0);
    // Bytes 28 and 29 of a central-directory header hold the name length, low byte first, so the
    // name now claims 0x0FA0 = 4000 bytes, more than remain in the file.
    bytes[last + 28] = '\xA0';
    bytes[last + 29] = '\x0F';
    ASSERT_NO_FATAL_FAILURE(writeFile(archive, bytes));
    const QString out = dir.filePath(QStringLiteral("out"));
    SSZipArchive::Error error;
    // The call reports failure, yet it leaves the error's code at 0 and its description empty, and
    // a.txt is still unpacked.
    EXPECT_FALSE(SSZipArchive::unzipFileAtPath(archive, out, true, QString(), &error));
    EXPECT_EQ(readFile(out + QStringLiteral("/a.txt")), QByteArray("alpha"));
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(error.description.isEmpty());
}
