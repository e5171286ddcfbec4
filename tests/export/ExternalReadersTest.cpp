/*
 * Builds one sample document in a suite-wide setup and exports it once each as DOCX, RTF, an RTFD
 * package, plain text, and a second RTF made without the characters beyond the basic plane. All of
 * these go into one temporary directory that every test reads. unzip, xmllint and python3 check
 * the DOCX package, and pandoc reads the DOCX and the basic-plane RTF directly. LibreOffice
 * conversions to text and to its own ODT package are made lazily by convertWithSoffice and reused
 * by later tests. Small python3 scripts run over the ODT's content.xml to pull out picture
 * digests, styled words and image counts.
 */
#include "export/AttributedStringExport.h"
#include "export/RTFDExporter.h"
#include "export/ZWDocxWriter.h"

#include "ExternalTools.h"
#include "RequiredTools.h"
#include "SampleDocument.h"
#include "richtext/CheckboxImages.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One document that exercises every case at once, written as DOCX, RTF and text and read back by programs
// no one here wrote. LibreOffice is slow to start, so it converts all files in two runs for the whole suite.
class ExternalReadersTest : public ::testing::Test {
protected:
    // Owns the directory behind every path() call, so it must be created in SetUpTestSuite before
    // any test runs. Resetting it in TearDownTestSuite deletes the directory along with every
    // exported and converted file.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_expected;
    // Results of the two LibreOffice runs; the tests check finished before reading any converted
    // file, and print err when a comparison fails.
    static inline ExternalTools::Run s_txtRun;
    static inline ExternalTools::Run s_odtRun;

    // The words every reader should recover from sample(). Pictures and checkboxes add no text,
    // the U+0001 and U+FFFF between "bad", "chars" and "kept" disappear, and the U+2028 separator
    // leaves "first line" and "second line" as separate words.
    static const QString& expectedText()
    {
        static const QString text =
            QStringLiteral("Café naïve façade Καλημέρα κόσμε 日本語の文章 😀🎉\n"
                           "Tab\there & there < 5 > 3 {braces} back\\slash \"double\" 'single' bold italic underlined "
                           "bolditalic\n"
                           "picture: between end\n"
                           "tasks: done open\n"
                           "badcharskept\n"
                           "first line second line");
        return text;
    }
    // The sample's characters beyond the basic plane, written in RTF as surrogate pairs.
    static QString beyondBasicPlane() { return QStringLiteral(" 😀🎉"); }
    // Removing the leading space together with both emoji makes the first line end right after the
    // Japanese text, matching sample(false), which never inserts them.
    static QString expectedBasicPlaneText() { return QString(expectedText()).remove(beyondBasicPlane()); }

    // Each line of expectedText is one block here, and formats change only at word edges, so each
    // styled word can come back from LibreOffice as a span of its own.
    static std::unique_ptr<QTextDocument> sample(bool withBeyondBasicPlane = true)
    {
        auto document = SampleDocument::empty();
        QTextCursor cursor(document.get());
        const QTextCharFormat plain = SampleDocument::plain();
        cursor.insertText(QStringLiteral("Café naïve façade Καλημέρα κόσμε 日本語の文章") +
                              (withBeyondBasicPlane ? beyondBasicPlane() : QString()),
                          plain);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Tab\there & there < 5 > 3 {braces} back\\slash \"double\" 'single' "), plain);
        cursor.insertText(QStringLiteral("bold"), SampleDocument::bold());
        cursor.insertText(QStringLiteral(" "), plain);
        cursor.insertText(QStringLiteral("italic"), SampleDocument::italic());
        cursor.insertText(QStringLiteral(" "), plain);
        QTextCharFormat underlined = plain;
        underlined.setFontUnderline(true);
        cursor.insertText(QStringLiteral("underlined"), underlined);
        cursor.insertText(QStringLiteral(" "), plain);
        QTextCharFormat boldItalic = SampleDocument::bold();
        boldItalic.setFontItalic(true);
        cursor.insertText(QStringLiteral("bolditalic"), boldItalic);
        cursor.insertBlock();
        // One image inserted twice, plus a blue one at 60 by 30, gives three pictures; with the
        // two checkboxes that makes the five images the DOCX checks count.
        const QImage shared = SampleDocument::picture(Qt::red);
        cursor.insertText(QStringLiteral("picture: "), plain);
        SampleDocument::insertPicture(cursor, shared);
        cursor.insertText(QStringLiteral(" between "), plain);
        SampleDocument::insertPicture(cursor, shared);
        SampleDocument::insertPicture(cursor, SampleDocument::picture(Qt::blue, 60, 30), QSizeF(60, 30));
        cursor.insertText(QStringLiteral(" end"), plain);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("tasks: "), plain);
        SampleDocument::insertCheckbox(cursor, true);
        cursor.insertText(QStringLiteral(" done "), plain);
        SampleDocument::insertCheckbox(cursor, false);
        cursor.insertText(QStringLiteral(" open"), plain);
        cursor.insertBlock();
        // U+0001 and U+FFFF are not allowed in XML text; the expected text keeps the letters
        // around them and drops the characters themselves.
        cursor.insertText(QStringLiteral("bad") + QChar(0x01) + QStringLiteral("chars") + QChar(0xFFFF) +
                              QStringLiteral("kept"),
                          plain);
        cursor.insertBlock();
        // U+2028 separates lines inside one block rather than starting a new paragraph.
        cursor.insertText(QStringLiteral("first line") + QChar(0x2028) + QStringLiteral("second line"), plain);
        return document;
    }

    static QString path(const QString& name) { return s_dir->filePath(name); }

    // Writes every file once, before any test runs; the RTFD output is a package directory rather
    // than a single file.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        auto document = sample();
        AttributedStringExport::exportDataToFile(*document, path(QStringLiteral("word.docx")),
                                                 AttributedStringExport::DOCX);
        AttributedStringExport::exportDataToFile(*document, path(QStringLiteral("rich.rtf")),
                                                 AttributedStringExport::RTF);
        AttributedStringExport::exportDataToFile(*document, path(QStringLiteral("package.rtfd")),
                                                 AttributedStringExport::RTFD);
        AttributedStringExport::exportDataToFile(*document, path(QStringLiteral("sample.txt")),
                                                 AttributedStringExport::Text);
        AttributedStringExport::exportDataToFile(*sample(false), path(QStringLiteral("basic-plane.rtf")),
                                                 AttributedStringExport::RTF);
    }

    static void TearDownTestSuite() { s_dir.reset(); }

    // Returns an empty string when the file is missing, so a conversion that produced nothing
    // fails the word comparison instead of stopping the test.
    static QString readText(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // LibreOffice converts the files to text, then to its own package: two runs for the whole suite. The RTFD
    // package's text is its RTF file, which LibreOffice reads as it reads any.
    static void convertWithSoffice()
    {
        // Only a finished ODT run counts as done, so if LibreOffice timed out, the next test that
        // needs it starts both runs again.
        if (s_odtRun.finished)
            return;
        // The RTFD package is a directory, so LibreOffice is given the RTF text file inside it.
        const QStringList files = {path(QStringLiteral("word.docx")), path(QStringLiteral("rich.rtf")),
                                   QDir(path(QStringLiteral("package.rtfd"))).filePath(RTFDExporter::TextFileName)};
        // Separate output folders keep the text and ODT results apart, since the tests look each
        // output up under its input's base name.
        QDir().mkpath(path(QStringLiteral("txt")));
        QDir().mkpath(path(QStringLiteral("odt")));
        // The filter asks for UTF-8 text, which readText decodes with fromUtf8.
        s_txtRun = ExternalTools::sofficeConvert(files, QStringLiteral("txt:Text (encoded):UTF8"),
                                                 path(QStringLiteral("txt")));
        s_odtRun = ExternalTools::sofficeConvert(files, QStringLiteral("odt"), path(QStringLiteral("odt")));
    }

    // The pictures LibreOffice placed in the paragraph that begins with prefix, in their order there, each as the
    // MD5 digest of its file in the package.
    static QStringList odtPicturesIn(const QString& odt, const QString& prefix)
    {
        // The script parses content.xml, joins and trims the text of each text:p, and for a
        // matching paragraph follows each draw:image's xlink:href to its file in the zip and
        // prints that file's MD5.
        const auto run = ExternalTools::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,zipfile,hashlib,xml.etree.ElementTree as E\n"
                            "z=zipfile.ZipFile(sys.argv[1])\n"
                            "T='{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'\n"
                            "D='{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}'\n"
                            "X='{http://www.w3.org/1999/xlink}href'\n"
                            "for p in E.fromstring(z.read('content.xml')).iter(T+'p'):\n"
                            "  if ''.join(p.itertext()).strip().startswith(sys.argv[2]):\n"
                            "    for i in p.iter(D+'image'): print(hashlib.md5(z.read(i.get(X))).hexdigest())\n"),
             odt, prefix});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Empty lines are dropped, so a script that prints nothing yields an empty list rather
        // than one empty digest.
        return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The MD5 digest of what the writer's PNG encoder makes of image.
    static QString pngDigest(const QImage& image)
    {
        // Hashes the PNG bytes the writer embeds, for comparison with the digest of LibreOffice's
        // copy in the ODT; equal digests mean the image bytes arrived unchanged.
        return QString::fromLatin1(
            QCryptographicHash::hash(RtfWriter::pngDataLater(image).result(), QCryptographicHash::Md5).toHex());
    }

    // Each word LibreOffice shows in a style of its own, with the style as "biu" ("-" for one it has not): bold,
    // italic, underlined.
    static QMap<QString, QString> odtStyledWords(const QString& odt)
    {
        // The script gives each named style that has text properties three letters: b for bold
        // weight, i for italic, u for any underline style other than none. It then prints each
        // text:span's trimmed text with its style's letters, or "---" when the span's style has
        // none.
        const auto run = ExternalTools::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,zipfile,xml.etree.ElementTree as E\n"
                            "r=E.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))\n"
                            "S='{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'\n"
                            "T='{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'\n"
                            "F='{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}'\n"
                            "k={}\n"
                            "for s in r.iter(S+'style'):\n"
                            "  p=s.find(S+'text-properties')\n"
                            "  if p is None: continue\n"
                            "  k[s.get(S+'name')]=('b' if p.get(F+'font-weight')=='bold' else '-')+"
                            "('i' if p.get(F+'font-style')=='italic' else '-')+"
                            "('u' if p.get(S+'text-underline-style') not in (None,'none') else '-')\n"
                            "for t in r.iter(T+'span'):\n"
                            "  w=''.join(t.itertext()).strip()\n"
                            "  if w: print(w, k.get(t.get(T+'style-name'),'---'))\n"),
             odt});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QMap<QString, QString> words;
        for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Splits at the last space, so a span of several words keeps them all as the key:
            // "bold italic b--" becomes "bold italic" and "b--". A word found in two spans keeps
            // the later span's style, because insert replaces the earlier entry.
            const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
            words.insert(line.left(blank), line.mid(blank + 1));
        }
        return words;
    }

    // Counts the pictures LibreOffice placed in its own package.
    static int odtImageCount(const QString& odt)
    {
        const auto run = ExternalTools::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('content.xml').decode()"
                            ".count('<draw:image'))"),
             odt});
        // Returns -1 when the script fails, a value no expected count can match.
        return run.exitCode == 0 ? QString::fromUtf8(run.out).trimmed().toInt() : -1;
    }
};

TEST_F(ExternalReadersTest, docxPackageIsASoundZipWithWellFormedParts)
{
    const QString docx = path(QStringLiteral("word.docx"));
    REQUIRE_TOOL("unzip");
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("python3");
    // unzip -t checks every entry's CRC without extracting anything, and its report is printed on
    // failure.
    const auto test = ExternalTools::run(QStringLiteral("unzip"), {QStringLiteral("-t"), docx});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    const QString parts = path(QStringLiteral("parts"));
    ASSERT_EQ(
        ExternalTools::run(QStringLiteral("unzip"), {QStringLiteral("-q"), docx, QStringLiteral("-d"), parts}).exitCode,
        0);
    // The writer's four XML parts must each parse; xmllint --noout prints nothing but errors.
    const QStringList xmlParts = {ZWDocxWriter::ContentTypesPart, ZWDocxWriter::RelationshipsPart,
                                  ZWDocxWriter::DocumentPart, ZWDocxWriter::DocumentRelationshipsPart};
    for (const QString& part : xmlParts) {
        const auto lint =
            ExternalTools::run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QDir(parts).filePath(part)});
        EXPECT_EQ(lint.exitCode, 0) << part.toStdString() << ": " << lint.err.toStdString();
    }
    // Five media files: one for each of the three pictures inserted and one for each of the two
    // checkboxes.
    EXPECT_EQ(QDir(QDir(parts).filePath(QStringLiteral("word/media"))).entryList(QDir::Files).size(), 5);
    // The script checks each entry's CRC with testzip, requires every entry's timestamp to be no
    // earlier than a fixed year, and prints the number of entries.
    const auto names = ExternalTools::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                        "assert all(i.date_time[0]>=2020 for i in z.infolist())\nprint(len(z.namelist()))"),
         docx});
    EXPECT_EQ(names.exitCode, 0) << names.err.toStdString();
    // Nine entries: the four XML parts and the five media files.
    EXPECT_EQ(names.out.trimmed(), "9");
}

TEST_F(ExternalReadersTest, libreOfficeReadsTheDocxAndTheRtfWordForWordWithTheirPicturesAndTheDocxCheckboxes)
{
    REQUIRE_TOOL("soffice");
    convertWithSoffice();
    ASSERT_TRUE(s_txtRun.finished && s_odtRun.finished) << "soffice did not finish in time";
    // Both sides go through ExternalTools::words; err carries LibreOffice's messages if the text
    // differs.
    EXPECT_EQ(ExternalTools::words(readText(path(QStringLiteral("txt/word.txt")))),
              ExternalTools::words(expectedText()))
        << s_txtRun.err.toStdString();
    // The DOCX's ODT holds five images, the three pictures and both checkboxes; the RTF's ODT
    // below holds only the three pictures.
    EXPECT_EQ(odtImageCount(path(QStringLiteral("odt/word.odt"))), 5);
    // The checkboxes arrive as their own pictures, the ticked box first, then the empty one.
    EXPECT_EQ(odtPicturesIn(path(QStringLiteral("odt/word.odt")), QStringLiteral("tasks:")),
              (QStringList{pngDigest(CheckboxImages::imageNamed(CheckboxImages::CheckedName)),
                           pngDigest(CheckboxImages::imageNamed(CheckboxImages::UncheckedName))}));
    EXPECT_EQ(ExternalTools::words(readText(path(QStringLiteral("txt/rich.txt")))),
              ExternalTools::words(expectedText()));
    EXPECT_EQ(odtImageCount(path(QStringLiteral("odt/rich.odt"))), 3);
}

TEST_F(ExternalReadersTest, libreOfficeReadsBoldItalicAndUnderlineFromTheDocxTheRtfAndTheRtfd)
{
    REQUIRE_TOOL("soffice");
    REQUIRE_TOOL("python3");
    convertWithSoffice();
    ASSERT_TRUE(s_odtRun.finished) << "soffice did not finish in time";
    // The third name is the ODT that LibreOffice made from the text file inside the RTFD package.
    for (const QString& name : {QStringLiteral("word"), QStringLiteral("rich"), QStringLiteral("TXT")}) {
        SCOPED_TRACE(name.toStdString());
        const QMap<QString, QString> styled = odtStyledWords(path(QStringLiteral("odt/%1.odt").arg(name)));
        EXPECT_EQ(styled.value(QStringLiteral("bold")), QStringLiteral("b--"));
        EXPECT_EQ(styled.value(QStringLiteral("italic")), QStringLiteral("-i-"));
        EXPECT_EQ(styled.value(QStringLiteral("underlined")), QStringLiteral("--u"));
        EXPECT_EQ(styled.value(QStringLiteral("bolditalic")), QStringLiteral("bi-"));
        // "single" is plain text, so no span holds it alone.
        EXPECT_FALSE(styled.contains(QStringLiteral("single"))) << "plain words take no style";
    }
}

TEST_F(ExternalReadersTest, pandocReadsTheDocxWordForWord)
{
    REQUIRE_TOOL("pandoc");
    const auto run = ExternalTools::run(QStringLiteral("pandoc"),
                                        {QStringLiteral("-t"), QStringLiteral("plain"), QStringLiteral("--wrap=none"),
                                         path(QStringLiteral("word.docx"))});
    ASSERT_TRUE(run.finished);
    // pandoc shows each picture without a caption as "[]".
    QString text = QString::fromUtf8(run.out);
    // Five pairs of empty brackets, one for each picture and checkbox; they are removed before the
    // words are compared.
    EXPECT_EQ(text.count(QStringLiteral("[]")), 5);
    text.remove(QStringLiteral("[]"));
    EXPECT_EQ(ExternalTools::words(text), ExternalTools::words(expectedText())) << run.err.toStdString();
}

TEST_F(ExternalReadersTest, pandocReadsTheRtfWordForWord)
{
    REQUIRE_TOOL("pandoc");
    // pandoc 2.17 reads each half of a surrogate pair, the only way RTF has to write a character beyond the basic
    // plane (\u-10179?\u-8704?), as a character of its own and replaces it; Word and LibreOffice read the pair.
    // pandoc gets the sample without those characters, and everything it reads must be exactly what was written.
    const auto run =
        ExternalTools::run(QStringLiteral("pandoc"),
                           {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"),
                            QStringLiteral("--wrap=none"), path(QStringLiteral("basic-plane.rtf"))});
    ASSERT_TRUE(run.finished);
    const QString text = QString::fromUtf8(run.out);
    EXPECT_EQ(ExternalTools::words(text), ExternalTools::words(expectedBasicPlaneText())) << run.err.toStdString();
}

TEST_F(ExternalReadersTest, plainTextHasTheWordsAndNoAttachmentCharacters)
{
    const QString text = readText(path(QStringLiteral("sample.txt")));
    // U+FFFC is the object replacement character QTextDocument uses for inline objects such as
    // pictures; the text export must leave it out.
    EXPECT_FALSE(text.contains(QChar(0xFFFC)));
    EXPECT_EQ(ExternalTools::words(text), ExternalTools::words(expectedText()));
}
