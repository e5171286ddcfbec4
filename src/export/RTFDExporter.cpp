/*
 * Writes a text document as RTF, either as bare bytes with no pictures or as a folder that holds
 * the RTF text file and one file for each picture the text references. exportToFile renders the
 * text once with referenced pictures and then leaves the writing of the folder to ExportStaging.
 */
#include "RTFDExporter.h"

#include "ExportPictures.h"
#include "ExportStaging.h"
#include "FilePaths.h"

#include <QDir>

QByteArray RTFDExporter::encodeAsData(const QTextDocument& text) const
{
    // The flat form has no place for picture files: the text alone.
    return RtfWriter(RtfWriter::Pictures::Omitted, {}).write(text).rtf;
}

QString RTFDExporter::encodeAsString(const QTextDocument& text) const
{
    return QString::fromUtf8(encodeAsData(text));
}

bool RTFDExporter::exportToFile(const QTextDocument& text, const QString& path) const
{
    // Pictures are looked up in the document so that the writer can name each one it references.
    const RtfWriter::Result result =
        RtfWriter(RtfWriter::Pictures::Referenced, ExportPictures::lookupIn(text)).write(text);
    return ExportStaging::produceFolder(path, [&result](const QString& folder) {
        if (!ExportStaging::writeFile(FilePaths::child(folder, TextFileName), result.rtf))
            return false;
        for (const QString& name : result.pictureNames) {
            // Bytes a picture kept as stored are written unchanged; only a picture without them is
            // encoded as PNG.
            const QByteArray bytes = result.storedPictures.contains(name)
                                         ? result.storedPictures.value(name)
                                         : RtfWriter::pngData(result.pictures.value(name));
            // The first file that fails to write ends the folder with false.
            if (!ExportStaging::writeFile(FilePaths::child(folder, name), bytes))
                return false;
        }
        return true;
    });
}
