/*
 * Packs files and folders into zip archives and unpacks them, on top of minizip. Unpacking makes
 * two passes over the archive. First checkEntries reads every entry's name and declared size and
 * refuses the archive before anything is written. Then a second pass inflates entries through
 * copyEntry, which counts the bytes actually produced against a budget shared by the whole call.
 * extractEntries keeps the same order for a list of named top-level entries and removes what it
 * wrote when one fails. Packing needs open first, then writeFile or writeData for each entry, then
 * close, which the destructor also calls.
 */
#include "SSZipArchive.h"

#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

namespace {

constexpr qint64 PackChunk = 16384;
constexpr qint64 UnpackChunk = 4096;
constexpr int MemoryLevel = 8;
// Entry names are UTF-8: general-purpose flag bit 11 tells readers so.
constexpr uLong Utf8NameFlag = 1 << 11;
// Files at or above this size get the zip64 record, because the plain header stores sizes in 32
// bits.
constexpr qint64 Zip64Threshold = 0xFFFFFFFFLL;
// Longest entry name read back; minizip needs a fixed buffer.
constexpr int MaxNameBytes = 4096;

// Converts a time to the local broken-down form minizip stores. tm_mon counts from 0, so March
// becomes 2, and tm_year holds the full year. An invalid time leaves every field zero.
zip_fileinfo fileInfo(const QDateTime& when)
{
    zip_fileinfo info{};
    if (when.isValid()) {
        const QDateTime local = when.toLocalTime();
        info.tmz_date.tm_sec = uInt(local.time().second());
        info.tmz_date.tm_min = uInt(local.time().minute());
        info.tmz_date.tm_hour = uInt(local.time().hour());
        info.tmz_date.tm_mday = uInt(local.date().day());
        info.tmz_date.tm_mon = uInt(local.date().month() - 1);
        info.tmz_date.tm_year = uInt(local.date().year());
    }
    return info;
}

// Reverses fileInfo: the stored month counts from 0, so 2 is read back as March, and the time is
// taken as local.
QDateTime dateOf(const unz_file_info64& info)
{
    const tm_unz& d = info.tmu_date;
    const QDate date(int(d.tm_year), int(d.tm_mon) + 1, int(d.tm_mday));
    const QTime time(int(d.tm_hour), int(d.tm_min), int(d.tm_sec));
    return QDateTime(date, time, Qt::LocalTime);
}

// A null error means the caller wants no details, and the call then does nothing.
void setError(SSZipArchive::Error* error, int code, const QString& description)
{
    if (error)
        *error = {SSZipArchive::ErrorDomain, code, description};
}

struct EntryInfo {
    QString name;
    unz_file_info64 info{};
};

// Reads the current entry's header into entry. The name buffer holds MaxNameBytes, and the
// truncate keeps only the bytes of the name minizip filled in, capped at that buffer.
bool readEntryInfo(unzFile zip, EntryInfo& entry)
{
    QByteArray name(MaxNameBytes, '\0');
    if (unzGetCurrentFileInfo64(zip, &entry.info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.truncate(qsizetype(qMin<quint64>(entry.info.size_filename, MaxNameBytes)));
    // Backslashes become slashes, so a name stored as a\b is handled as folder a holding b.
    entry.name = QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return true;
}

// Every name is checked and the sizes the archive declares are summed before any file is written.
bool checkEntries(unzFile zip, SSZipArchive::Error* error, const SSZipArchive::Limits& limits)
{
    // count and total run over every entry. With the default Limits, the 100001st entry, or
    // declared sizes that add up past 8 GiB, ends the check.
    qint64 count = 0;
    quint64 total = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        EntryInfo entry;
        if (!readEntryInfo(zip, entry))
            break;
        // One unsafe name refuses the whole archive, even when it comes after entries that passed.
        if (!SSZipArchive::isSafeEntryName(entry.name)) {
            setError(error, SSZipArchive::UnsafeEntryCode, SSZipArchive::UnsafeEntryMessage);
            return false;
        }
        total += entry.info.uncompressed_size;
        if (++count > limits.maxEntries || total > quint64(limits.maxTotalBytes)) {
            setError(error, SSZipArchive::TooLargeCode, SSZipArchive::TooLargeMessage);
            return false;
        }
    }
    return true;
}

// Writes the whole of data. A disk that fills up takes part of a write without complaint; the next write of the
// rest is the one the system refuses, and then says why.
bool writeAll(QFileDevice& file, const char* data, qint64 size)
{
    // For example, 10 bytes of which the disk takes 6: the loop tries the remaining 4, and that
    // write's failure is what ends it.
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies the open entry into target; false when the entry's data cannot be read or passes the byte budget. A
// target that cannot be written (no room, no right) is no fault of the archive: writeError, when given, receives
// the file system's description of it and the copy stops there; without it the file is skipped and the archive
// goes on.
bool copyEntry(unzFile zip, const QString& target, qint64& budget, QString* writeError = nullptr)
{
    // QSaveFile writes to a temporary file and replaces target only on commit, so a copy that
    // stops early leaves no partial target behind.
    QSaveFile file(target);
    // Unbuffered, so that a write the disk refuses fails in writeAll, where the system's words for it are still
    // the file's error, rather than in a flush inside commit, which clears them.
    bool writable = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Answers whether the copy carries on without its target.
    const auto writeFailed = [&] {
        // When the copy carries on, nothing more is written, but the entry is still read to its
        // end so that the budget still covers it.
        writable = false;
        if (writeError)
            *writeError = file.errorString();
        return writeError == nullptr;
    };
    if (!writable && !writeFailed())
        return false;
    QByteArray buffer(UnpackChunk, '\0');
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        // A negative count is an error from minizip, such as damaged data or a wrong password.
        if (read < 0)
            return false;
        if (read == 0)
            break;
        // The budget is charged with inflated bytes, not declared sizes, and is shared by every
        // entry of one call. With 10240 bytes left and reads of 4096, it falls to 6144, then 2048,
        // then -2048, and the copy stops.
        budget -= read;
        if (budget < 0)
            return false;
        if (writable && !writeAll(file, buffer.constData(), read) && !writeFailed())
            return false;
    }
    // Commit is where the temporary file replaces target; a failed commit is handled like any
    // other write failure.
    if (writable && !file.commit() && !writeFailed())
        return false;
    return true;
}

} // namespace

bool SSZipArchive::isSafeEntryName(const QString& name)
{
    // Refuses an empty name and an absolute one written with either separator.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // A drive letter such as C: in second place makes the name absolute on Windows.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    // An embedded NUL would end the name early when it is passed on as bytes.
    if (name.contains(QChar(0)))
        return false;
    // Segments are split on both separators, so a/../../x and a\..\x are refused while a..b
    // passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool SSZipArchive::unzipFileAtPath(const QString& path, const QString& destination)
{
    // Overwrites existing files, uses no password, reports no error details and applies the
    // default Limits.
    return unzipFileAtPath(path, destination, true, QString(), nullptr);
}

bool SSZipArchive::unzipFileAtPath(const QString& path, const QString& destination, bool overwrite,
                                   const QString& password, Error* error)
{
    return unzipFileAtPath(path, destination, overwrite, password, error, Limits());
}

bool SSZipArchive::unzipFileAtPath(const QString& path, const QString& destination, bool overwrite,
                                   const QString& password, Error* error, const Limits& limits)
{
    // minizip takes a byte path, so the path is encoded the way the file system expects.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        setError(error, OpenFailedCode, OpenFailedMessage);
        return false;
    }
    unz_global_info64 global{};
    // An archive with no entries also fails here, since it has no first file to go to.
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || unzGoToFirstFile(zip) != UNZ_OK) {
        setError(error, FirstFileFailedCode, FirstFileFailedMessage);
        unzClose(zip);
        return false;
    }
    if (!checkEntries(zip, error, limits)) {
        unzClose(zip);
        return false;
    }
    // An empty password selects the plain open call; otherwise the password is passed as Latin-1
    // bytes.
    const QByteArray passwordBytes = password.toLatin1();
    qint64 budget = limits.maxTotalBytes;
    bool success = true;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        const int opened = passwordBytes.isEmpty() ? unzOpenCurrentFile(zip)
                                                   : unzOpenCurrentFilePassword(zip, passwordBytes.constData());
        EntryInfo entry;
        // A failure to open or to read an entry ends the whole unpacking with false, and later
        // entries are not tried.
        if (opened != UNZ_OK || !readEntryInfo(zip, entry)) {
            if (opened == UNZ_OK)
                unzCloseCurrentFile(zip);
            success = false;
            break;
        }
        // A name that ends in a slash is a folder entry, and only the folder is made; for a file,
        // the folder above it is made first.
        const bool isFolder = entry.name.endsWith(QLatin1Char('/'));
        const QString target = FilePaths::child(destination, entry.name);
        QDir().mkpath(isFolder ? target : QFileInfo(target).path());
        // With overwrite off, an existing file is kept and its entry is skipped. copyEntry runs
        // without writeError here, so a file that cannot be written is skipped and the archive
        // goes on.
        if (!isFolder && (overwrite || !QFileInfo::exists(target))) {
            if (!copyEntry(zip, target, budget) || unzCloseCurrentFile(zip) != UNZ_OK) {
                unzCloseCurrentFile(zip);
                success = false;
                break;
            }
            const QDateTime modified = dateOf(entry.info);
            // A zero DOS date means the archive stored no time, and the file then keeps the time
            // it was written.
            if (entry.info.dosDate != 0 && modified.isValid()) {
                QFile written(target);
                if (!written.open(QIODevice::ReadWrite) ||
                    !written.setFileTime(modified, QFileDevice::FileModificationTime))
                    qWarning("Failed to set attributes");
            }
        }
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return success;
}

bool SSZipArchive::extractEntries(const QString& path, const QStringList& names, const QString& destination,
                                  const Limits& limits, Error* error)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        setError(error, OpenFailedCode, OpenFailedMessage);
        return false;
    }
    // Every failure after the archive opens goes through here: it records the error, removes the
    // files this call has written so far, and closes the archive.
    const auto fail = [&](int code, const QString& message, const QStringList& written) {
        setError(error, code, message);
        for (const QString& file : written)
            QFile::remove(file);
        unzClose(zip);
        return false;
    };
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || unzGoToFirstFile(zip) != UNZ_OK)
        return fail(FirstFileFailedCode, FirstFileFailedMessage, {});
    // The count in the central directory is compared first, so an archive that declares too many
    // entries is refused before they are walked.
    if (global.number_entry > quint64(limits.maxEntries))
        return fail(TooLargeCode, TooLargeMessage, {});
    if (!checkEntries(zip, error, limits)) {
        unzClose(zip);
        return false;
    }
    qint64 budget = limits.maxTotalBytes;
    QStringList written;
    for (const QString& name : names) {
        // A name with a slash, an unsafe name or one the archive does not hold counts as missing.
        // The 1 makes the lookup match case exactly.
        if (!isSafeEntryName(name) || name.contains(QLatin1Char('/')) ||
            unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return fail(MissingEntryCode, MissingEntryMessage, written);
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            return fail(DamagedEntryCode, DamagedEntryMessage, written);
        const QString target = FilePaths::child(destination, name);
        // The target is recorded before copying, so a file that is partly written or that failed
        // is removed as well.
        written.append(target);
        QString writeError;
        const bool copied = copyEntry(zip, target, budget, &writeError);
        // Closing after the last byte is where the CRC is compared.
        const int closed = unzCloseCurrentFile(zip);
        // The checks run in this order so that a budget overrun is reported as too large, and a
        // disk failure in the file system's own words, before either is taken for damage.
        if (budget < 0)
            return fail(TooLargeCode, TooLargeMessage, written);
        if (!writeError.isEmpty())
            return fail(WriteFailedCode, writeError, written);
        // A failed read, a failed close, or a target that is not there after the copy all count as
        // damage.
        if (!copied || closed != UNZ_OK || !QFileInfo::exists(target))
            return fail(DamagedEntryCode, DamagedEntryMessage, written);
    }
    unzClose(zip);
    return true;
}

bool SSZipArchive::createZipFileAtPath(const QString& path, const QStringList& paths)
{
    SSZipArchive archive(path);
    if (!archive.open())
        return false;
    // A trailing slash is chopped so that the last component is not empty: /a/b/ is stored as b,
    // read from /a.
    for (QString item : paths) {
        if (item.endsWith(QLatin1Char('/')))
            item.chop(1);
        const QFileInfo info(item);
        archive.writeFile(info.fileName(), info.path());
    }
    return archive.close();
}

SSZipArchive::SSZipArchive(const QString& path) : m_path(path)
{
}

// Closing here writes the central directory of an archive the caller left open, so it can still be
// read.
SSZipArchive::~SSZipArchive()
{
    close();
}

bool SSZipArchive::open()
{
    // APPEND_STATUS_CREATE starts a new archive at the path.
    m_zip = zipOpen64(QFile::encodeName(m_path).constData(), APPEND_STATUS_CREATE);
    return m_zip != nullptr;
}

bool SSZipArchive::writeFile(const QString& relativePath, const QString& basePath)
{
    // Unsafe names are refused before the disk is touched.
    if (!m_zip || !isSafeEntryName(relativePath))
        return false;
    const QString fullPath = FilePaths::child(basePath, relativePath);
    const QFileInfo info(fullPath);
    if (info.isDir())
        return writeFolder(relativePath, fullPath);
    return writeRegularFile(relativePath, fullPath);
}

bool SSZipArchive::writeFolder(const QString& relativePath, const QString& fullPath)
{
    // The canonical path resolves links, so a folder reached again through a link cycle counts as
    // already written and is skipped.
    const QString canonical = QFileInfo(fullPath).canonicalFilePath();
    if (m_visited.contains(canonical))
        return true;
    m_visited.insert(canonical);
    const QStringList names =
        QDir(fullPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // An empty folder still gets an entry of its name with a trailing slash, so unpacking makes it
    // again.
    if (names.isEmpty()) {
        const bool added = openEntry(relativePath + QLatin1Char('/'), QFileInfo(fullPath).lastModified());
        if (added)
            zipCloseFileInZip(m_zip);
        return added;
    }
    bool result = true;
    // Children come in name order, hidden and system ones included; the first failure stops the
    // walk.
    for (const QString& name : names) {
        const QString childRelative = relativePath + QLatin1Char('/') + name;
        const QString childFull = FilePaths::child(fullPath, name);
        result = QFileInfo(childFull).isDir() ? writeFolder(childRelative, childFull)
                                              : writeRegularFile(childRelative, childFull);
        if (!result)
            return false;
    }
    return result;
}

bool SSZipArchive::openEntry(const QString& name, const QDateTime& modified, bool large, int level)
{
    // Only entries that need it get the 64-bit record; smaller ones keep the plain header every reader knows.
    const zip_fileinfo info = fileInfo(modified);
    // Deflate at the given level as a raw stream (negative window bits, as zip stores it), with
    // names flagged as UTF-8 and the last argument turning on the zip64 record.
    return zipOpenNewFileInZip4_64(m_zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   level, 0, -MAX_WBITS, MemoryLevel, Z_DEFAULT_STRATEGY, nullptr, 0, 0, Utf8NameFlag,
                                   large ? 1 : 0) == ZIP_OK;
}

bool SSZipArchive::writeRegularFile(const QString& relativePath, const QString& fullPath)
{
    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The size comes from the opened file: at 0xFFFFFFFF bytes or more, the entry gets the zip64
    // record.
    if (!openEntry(relativePath, QFileInfo(fullPath).lastModified(), file.size() >= Zip64Threshold))
        return false;
    QByteArray buffer(PackChunk, '\0');
    bool complete = true;
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        // A read error ends the loop with complete false, and a read of zero is the end of the
        // file.
        if (read < 0)
            complete = false;
        if (read <= 0)
            break;
        if (zipWriteInFileInZip(m_zip, buffer.constData(), unsigned(read)) != ZIP_OK) {
            complete = false;
            break;
        }
    }
    // The entry is closed whether or not the copy finished, so that the next entry can be opened.
    zipCloseFileInZip(m_zip);
    return complete;
}

bool SSZipArchive::writeData(const QByteArray& data, const QString& filename, int level)
{
    if (!m_zip || data.isEmpty() || !isSafeEntryName(filename))
        return false;
    if (!openEntry(filename, QDateTime::currentDateTime(), false, level))
        return false;
    const bool written = zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) == ZIP_OK;
    zipCloseFileInZip(m_zip);
    return written;
}

bool SSZipArchive::close()
{
    // Closing twice, or without opening, does nothing and reports success.
    if (!m_zip)
        return true;
    const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
    // Cleared so that the destructor's close does not close the archive again.
    m_zip = nullptr;
    return closed;
}
