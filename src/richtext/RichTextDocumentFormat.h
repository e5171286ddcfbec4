#pragma once

#include <QByteArray>
#include <QColor>
#include <memory>
#include <optional>

class QTextDocument;

// The stored form of every text card body: a keyed archive of the rich text, black on no background, fonts at
// base size. The writer and the readers are what the rich-text view calls to save and show a body.
class RichTextDocumentFormat {
public:
    // How a reader shows what it read.
    struct LoadOptions {
        // Bring every run to the base family at its stored size times the zoom (or at the fixed size).
        bool adjustFonts = true;
        // The zoom factor ("PrefEditorFontSize").
        double fontSize = 1.25;
        // When positive, the size of adjusted text in points whatever the zoom.
        double fixedFontSize = 0.0;
        // The text colour of the current scheme; no colour leaves the text without one.
        std::optional<QColor> fgColor;
        // Checkboxes take the dark images.
        bool darkMode = false;
        // Pictures keep the bytes they were stored as, for a reader that shows them smaller and writes them whole.
        bool keepPictureBytes = false;
        // Every run in the base family with no size of its own, bold and italic kept: the one size and family a
        // view that adjusts fonts shows its text in (WorkingSize::toViewFont).
        bool viewFont = false;
        // When positive, every paragraph shows this line height (DisplayLineSpacing::apply).
        qreal lineSpacing = 0;
    };

    enum class LoadStatus {
        Loaded,
        // No bytes: an empty text, and nothing was tried.
        Empty,
        // Bytes that no reader accepts. The caller shows an error and must never save over them.
        Unreadable,
    };

    struct LoadResult {
        LoadStatus status = LoadStatus::Unreadable;
        // The text to show; nullptr only when unreadable.
        std::unique_ptr<QTextDocument> document;
        bool isReadable() const { return status != LoadStatus::Unreadable; }
    };

    // The print reader's zoom and size: stored fonts shown as stored, inserted checkbox lines at 12 points.
    static constexpr double PrintFontSize = 0.78571429;
    static constexpr double PrintFixedFontSize = 12.0;

    // The text as stored bytes, fonts divided by scale when one is given; nullopt when archiving fails. Runs
    // without a size of their own are taken at unsizedAt (a view shows them at its working size), else at the
    // base size.
    static std::optional<QByteArray> getData(const QTextDocument& text, std::optional<double> scale,
                                             std::optional<qreal> unsizedAt = std::nullopt);
    // The copy getData archives: fonts de-scaled, no background colour, black text.
    static std::unique_ptr<QTextDocument> storedCopy(const QTextDocument& text, std::optional<double> scale,
                                                     std::optional<qreal> unsizedAt = std::nullopt);

    // A stored body: our archive, else RTF when the bytes start as RTF, else UTF-8 text without NUL.
    static LoadResult loadFrom(const QByteArray& data, const LoadOptions& options);
    static LoadResult loadFrom(const QByteArray& data) { return loadFrom(data, LoadOptions()); }
    // As loadFrom, for printing: fonts as stored, the print zoom and fixed size.
    static LoadResult loadFromDataForPrint(const QByteArray& data, const std::optional<QColor>& fgColor = {});
    // An "application/rtf" body: RTF only.
    static LoadResult loadFromRTFData(const QByteArray& data, const LoadOptions& options);
    // How many pictures a reader above left out of the document it gave: in a format not shown here, or past
    // what a card's pictures may hold.
    static int picturesLeftOut(const QTextDocument& document);

private:
    static LoadResult emptyText();
    // A stored archive read straight into the form the options ask for, in one pass; nullptr when the bytes are
    // no archive we read.
    static std::unique_ptr<QTextDocument> shapedArchive(const QByteArray& data, const LoadOptions& options);
    // The reader's steps after decoding: colour, attachments, fonts.
    static LoadResult prepared(std::unique_ptr<QTextDocument> document, const LoadOptions& options);
};
