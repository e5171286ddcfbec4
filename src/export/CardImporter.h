#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class ManagedObjectContext;
class ProjectItem;
class QTextCharFormat;
class QTextDocument;
class QWidget;

// Turns a text or RTF file into one new text card at the end of a folder, with its title, summary, counts,
// search terms and stored body.
class CardImporter {
public:
    static inline const QString ErrorTitle = QStringLiteral("Error");
    static inline const QString ErrorMessage =
        QStringLiteral("Unable to import the specified file.\r\nPlease check the character encoding of the file. "
                       "UTF-8 works best.");
    // Followed directly by why the file could not be read: the file system's words, or one of the reasons below.
    static inline const QString UnreadableMessage = QStringLiteral("Unable to import the specified file.\r\n");
    static inline const QString TooLargeReason =
        QStringLiteral("The file is larger than 64 MB, more than one card can hold.");
    static inline const QString NotAFileReason = QStringLiteral("It is a folder or a device, not a file.");
    static inline const QString CardTooLargeReason =
        QStringLiteral("Its text and pictures come to more than 64 MB, more than one card can hold.");
    // Said over the new card when the file held more than could be read into it.
    static inline const QString PartlyReadTitle = QStringLiteral("Part of the File Not Imported");
    static inline const QString PartlyReadMessage =
        QStringLiteral("Part of the file could not be read: it is nested more than 512 levels deep. The new card "
                       "holds the rest.");
    static inline const QString ParagraphTooLongReason =
        QStringLiteral("It holds a paragraph longer than 65,536 characters, more than the editor can set in time. "
                       "Break it into shorter paragraphs and import it again.");
    static inline const QString ErrorButton = QStringLiteral("OK");
    // Said once the card is made, when some of the file's pictures are not in it; %1 is how many.
    static inline const QString PicturesLeftOutTitle = QStringLiteral("Pictures Left Out");
    static inline const QString PicturesLeftOutMessage =
        QStringLiteral("%1 of the file's pictures could not be shown and %2 left out of the card. Only PNG, JPEG, "
                       "GIF and BMP pictures can be shown, each within what a card's pictures may hold.");
    // Imported text is set in the default font at this size, whatever fonts the file carried.
    static constexpr qreal ImportFontSize = 14.0;
    // A card is one piece of writing; a file larger than this is not read into memory.
    static constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;
    // The longest paragraph a card takes, in UTF-16 units. The editor sets a paragraph as a whole, on opening and
    // again at each keystroke in it, and one without a place to break its lines costs the square of its length:
    // at this length about a second to show and a third of one for each key, on a busy machine.
    static constexpr qsizetype MaxParagraphCharacters = 65536;

    // Whether a text has a paragraph longer than MaxParagraphCharacters, paragraphs ending where a text
    // document ends them.
    static bool hasOverlongParagraph(const QString& text);
    static bool hasOverlongParagraph(const QTextDocument& document);
    // The plain text of a document made of text, as QTextDocument::toPlainText() gives it, without the document.
    static QString plainTextOf(const QString& text);

    // Reads the file (as RTF with pictures when isRtf, else as text) off the window's thread, so that a long file
    // leaves the window painting and the progress indicator turning; then, back on the window's thread, creates the
    // card in folderId, typed filterType when that is a card type and a Story card otherwise, and saves. completion
    // always runs, on the window's thread and never before importCard returns: with the new card (also when the
    // save failed; it then stays pending in the context), or with nullptr when nothing was created. An empty file
    // is passed over without a word; a file that cannot be read or is over the limit shows why, and bytes that are
    // no text in a known encoding, or no RTF, show the "Error" alert, over viewController.
    static void importCard(ManagedObjectContext* context, const QString& projectId, const QString& folderId,
                           const QString& filePath, bool isRtf, qint64 filterType,
                           const std::function<void(ProjectItem*)>& completion, QWidget* viewController);

    // The card type a board filter stands for: itself for the types 1 to 8, else Story.
    static qint64 itemTypeForFilter(qint64 filterType);

private:
    // Unreadable: the file itself could not be read; Undecodable: its bytes are no text or RTF we can read.
    enum class ReadOutcome { Text, EmptyFile, Unreadable, Undecodable };
    struct FileBytes {
        std::optional<QByteArray> bytes;
        // Why there are none.
        QString reason;
    };
    struct ReadResult {
        ReadOutcome outcome = ReadOutcome::Undecodable;
        // An RTF file's text; none for a text file, whose words are in text.
        std::unique_ptr<QTextDocument> document;
        QString reason;
        QString text;
        // Part of the file was left out of the document.
        bool partlyRead = false;
    };
    // Everything the card is made of, worked out away from the window's thread: no store object and no widget.
    struct PreparedCard {
        ReadOutcome outcome = ReadOutcome::Undecodable;
        QString reason;
        QString title;
        QString summary;
        qint64 wordCount = 0;
        qint64 charCount = 0;
        QString terms;
        QByteArray body;
        bool partlyRead = false;
        // How many of the file's pictures the card leaves out.
        int picturesLeftOut = 0;
    };

    struct ImportRequest;

    static PreparedCard prepareCard(const QString& filePath, bool isRtf);
    static void finishImport(const ImportRequest& request, const PreparedCard& prepared);
    static FileBytes readFile(const QString& filePath);
    static ReadResult readDocument(const QString& filePath, bool isRtf);
    // A text file's card, made without a text document: a million lines cost about their own size.
    static PreparedCard preparePlainText(const QString& text);
    static PreparedCard preparedFrom(const QString& text, QByteArray body);
    static PreparedCard refused(ReadOutcome outcome, const QString& reason);
    // A run as an imported card stores it: the default font at the import size, black on no background.
    static void storedFormat(QTextCharFormat& format);
    // RTF whose embedded PNG pictures become image attachments, with other programs' right indents let go.
    static std::unique_ptr<QTextDocument> readRtfWithImages(const QByteArray& rtf, bool* partlyRead = nullptr);
    static ProjectItem* createCard(ManagedObjectContext* context, const QString& projectId, const QString& folderId,
                                   qint64 itemType, const PreparedCard& prepared);
    static void showError(QWidget* viewController, const QString& message, const QString& title = ErrorTitle);
    static QString picturesLeftOutMessage(int count);
};
