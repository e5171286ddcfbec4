/*
 * Tests the card importer. Each test writes a file into a temporary folder and hands it to
 * CardImporter::importCard for the fixture's project folder. It then waits on the event loop for
 * the completion and checks the saved card, its stored rich-text body read back as a
 * QTextDocument, and the alerts the import presented. SetUp makes and saves a project with one
 * folder, and TearDown dismisses every alert still presented. The import helper requires the
 * completion to arrive only after importCard returns and, unless a counter is passed, exactly
 * once; failures and empty files complete with a null card.
 */
#include "core/DbHelpersFixture.h"

#include "StoredRows.h"
#include "TestImages.h"
#include "TestWait.h"
#include "core/DbHelpers.h"
#include "core/SharedHelpers.h"
#include "export/CardImporter.h"
#include "platform/Alert.h"
#include "platform/text/TextAttachment.h"
#include "richtext/QJTextAttachment.h"
#include "richtext/RichTextDocumentFormat.h"
#include "richtext/TextRuns.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <tuple>

namespace {

// The identifier the fixture's project is given, so imports and lookups can name the project
// without holding it.
const QString ProjectId = QStringLiteral("P");

} // namespace

class CardImporterTest : public DbHelpersFixture {
protected:
    // The project and folder are saved before any test runs, so an import finds them in the store;
    // ASSERT_NO_FATAL_FAILURE ends SetUp if the save fails.
    void SetUp() override
    {
        addProject(QStringLiteral("Novel"))->setUniqueIdentifier(ProjectId);
        m_folder = addFolder(ProjectId, ItemIds::Top, QStringLiteral("Chapter"));
        ASSERT_NO_FATAL_FAILURE(save());
    }

    // Alert::presented() is reached through the class, not this fixture, so triggering each
    // alert's first action here keeps an alert left by one test from being found as topmost in the
    // next.
    void TearDown() override
    {
        for (Alert* alert : Alert::presented())
            alert->trigger(0);
    }

    // Opening WriteOnly truncates, so a name reused within a test replaces the earlier file; a
    // failed open is reported, but the path is still returned.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Imports, waits for the completion and answers what it received; calls counts the completions.
    ProjectItem* import(const QString& path, bool isRtf, qint64 filterType, int* calls = nullptr)
    {
        // The completion holds these through shared pointers, so one arriving after import returns
        // still writes to live storage rather than to this frame.
        auto received = std::make_shared<ProjectItem*>(nullptr);
        auto count = std::make_shared<int>(0);
        CardImporter::importCard(
            context(), ProjectId, m_folder->uniqueIdentifier(), path, isRtf, filterType,
            [received, count](ProjectItem* card) {
                *received = card;
                ++*count;
            },
            &m_window);
        // A completion already counted here would mean importCard ran it synchronously, inside the
        // call.
        EXPECT_EQ(*count, 0) << "the file is read away from the window's thread, after the call";
        EXPECT_TRUE(waitFor([&] { return *count > 0; }));
        // A second completion would come on the same queue right behind the first.
        QCoreApplication::processEvents();
        // With a counter, the caller checks the count itself; without one, exactly one completion
        // is required.
        if (calls)
            *calls = *count;
        else
            EXPECT_EQ(*count, 1);
        return *received;
    }

    // Fails the test unless the card has a stored rich-text body with an identifier of its own,
    // distinct from the card's. It answers null when no body exists, so callers' ASSERT_NE stops
    // them; adjustFonts is off so sizes read back as stored.
    std::unique_ptr<QTextDocument> body(const ProjectItem* card)
    {
        ProjectItemDocument* document = DbHelpers::getItemDocument(context(), card->uniqueIdentifier());
        EXPECT_NE(document, nullptr);
        if (!document)
            return nullptr;
        EXPECT_EQ(document->mimetype(), DocumentMimeTypes::RichText);
        EXPECT_FALSE(document->uniqueIdentifier().isEmpty()) << "a body the store cannot tell apart";
        EXPECT_NE(document->uniqueIdentifier(), card->uniqueIdentifier());
        RichTextDocumentFormat::LoadOptions asStored;
        asStored.adjustFonts = false;
        return RichTextDocumentFormat::loadFrom(document->content(), asStored).document;
    }

    ProjectItem* m_folder = nullptr;
    // Each test's files live here and are removed with the fixture.
    QTemporaryDir m_dir;
    // Passed to importCard as its window argument.
    QWidget m_window;
};

// Three cards at orders 1 to 3 and a subfolder at 4 precede the import, so the new card must land
// at 5, after the folder's subfolders as well as its cards.
TEST_F(CardImporterTest, textFileBecomesTheLastCardOfTheFolderWithTermsAndCounts)
{
    // The board may show fewer cards than the folder holds; the new card still goes after all of them.
    for (int order = 1; order <= 3; ++order)
        addItem(ProjectId, m_folder->uniqueIdentifier(), ProjectItemTypes::Idea, QStringLiteral("c%1").arg(order),
                order);
    addFolder(ProjectId, m_folder->uniqueIdentifier(), QStringLiteral("Sub"), 4);
    ASSERT_NO_FATAL_FAILURE(save());

    ProjectItem* card = import(writeFile("hello.txt", "Hello world"), false, ProjectItemTypes::Person);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(context()->hasChanges()) << "the import saves";
    EXPECT_EQ(card->title(), QStringLiteral("Hello world"));
    EXPECT_EQ(card->summary(), QStringLiteral("Hello world"));
    EXPECT_EQ(card->wordCount(), 2);
    EXPECT_EQ(card->charCount(), 11);
    // One past the subfolder's order 4.
    EXPECT_EQ(card->displayOrder(), 5);
    EXPECT_EQ(card->itemType(), ProjectItemTypes::Person);
    EXPECT_EQ(card->itemFormat(), ProjectItemFormats::Text);
    EXPECT_EQ(card->folderType(), ProjectFolderTypes::Card);
    EXPECT_EQ(card->parentItemId(), m_folder->uniqueIdentifier());
    // The search terms hold each word lowercased, each with a leading space: " hello world".
    EXPECT_EQ(card->terms(), QStringLiteral(" hello world"));
    // Another program reading the store finds the card's format written, not left empty.
    const QByteArray stored = "SELECT typeof(itemFormat), itemFormat FROM ProjectItem WHERE uniqueIdentifier = '" +
                              card->uniqueIdentifier().toUtf8() + "'";
    // The store file is queried directly; the row reads as typeof, then value, so the text format
    // must be stored as the integer 0.
    EXPECT_EQ(storedRows(m_store.path(), stored.constData()), QStringList{QStringLiteral("integer:0")});

    const std::unique_ptr<QTextDocument> text = body(card);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello world"));
    QTextCursor cursor(text.get());
    // A cursor's charFormat is that of the character before its position, so position 1 reads the
    // first letter's format.
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().font().family(), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(cursor.charFormat().fontPointSize(), 14.0);
}

// AllCards, Tagged, 0 and 9 are none of them a card type, and each must fall back to a Story card,
// while a real type maps to itself.
TEST_F(CardImporterTest, filterThatIsNoCardTypeImportsAStoryCard)
{
    for (const qint64 filter : {CardFilter::AllCards, CardFilter::Tagged, qint64(0), qint64(9)}) {
        // Each round rewrites the same file and adds another card to the folder.
        ProjectItem* card = import(writeFile("t.txt", "Words"), false, filter);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->itemType(), ProjectItemTypes::Story) << filter;
    }
    EXPECT_EQ(CardImporter::itemTypeForFilter(ProjectItemTypes::Event), ProjectItemTypes::Event);
}

TEST_F(CardImporterTest, rtfFileKeepsItsTextStylesAndPictures)
{
    // PNG bytes, placed into the RTF as hex inside a pict group.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    // Another program's right indent is let go; its left indent stays.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Times;}\\li360\\ri2880\\f0\\fs48 Line \\b bold\\b0\\par "
                           "{\\pict\\pngblip\\picw1\\pich1 " +
                           png.toHex() + "}}";
    // This is the folder's first card, so its display order is 1.
    ProjectItem* card = import(writeFile("story.rtf", rtf), true, ProjectItemTypes::Story);
    ASSERT_NE(card, nullptr);
    // Only the start is checked; what follows the first paragraph in the title is left unchecked.
    EXPECT_TRUE(card->title().startsWith(QStringLiteral("Line bold")));
    EXPECT_EQ(card->displayOrder(), 1);
    EXPECT_EQ(card->terms(), QStringLiteral(" line bold"));

    const std::unique_ptr<QTextDocument> text = body(card);
    ASSERT_NE(text, nullptr);
    QTextCursor cursor(text.get());
    // Position 7 reads the character at index 6 of "Line bold", the "o" inside the bold run.
    cursor.setPosition(7);
    EXPECT_TRUE(cursor.charFormat().font().bold()) << "the writer's bold survives the import";
    // The file's \ri2880 right indent is dropped while its \li360 left indent remains.
    EXPECT_EQ(cursor.blockFormat().rightMargin(), 0.0);
    EXPECT_GT(cursor.blockFormat().leftMargin(), 0.0);
    // \fs48 asks for 24 points, yet the card is stored at the import size of 14.
    EXPECT_DOUBLE_EQ(cursor.charFormat().fontPointSize(), 14.0);
    const QString plain = text->toPlainText();
    // The picture sits in the text as an object replacement character; reading just after it gives
    // that character's format, which must name the QJTextAttachment class.
    const int picture = int(plain.indexOf(QChar::ObjectReplacementCharacter));
    ASSERT_GE(picture, 0);
    cursor.setPosition(picture + 1);
    EXPECT_EQ(cursor.charFormat().stringProperty(TextAttachment::ClassName), QStringLiteral("QJTextAttachment"));
    EXPECT_TRUE(Alert::presented().isEmpty()) << "every picture is in the card";

    // An SVG, however it is labelled, is no picture here: the card is made without it, and says so.
    const QByteArray svg = CraftedPictures::svg();
    // Three pictures: SVG bytes labelled PNG, the real PNG, and SVG-derived bytes labelled JPEG,
    // so two are expected to be left out.
    const QByteArray withSvg = "{\\rtf1\\ansi Before {\\pict\\pngblip " + svg.toHex() + "} between {\\pict\\pngblip " +
                               png.toHex() + "} after {\\pict\\jpegblip " +
                               CraftedPictures::deflated(svg, true).toHex() + "}}";
    ProjectItem* mixed = import(writeFile("mixed.rtf", withSvg), true, ProjectItemTypes::Story);
    ASSERT_NE(mixed, nullptr);
    // Both left-out pictures are reported in one alert, with their count in the message.
    ASSERT_EQ(Alert::presented().size(), 1);
    EXPECT_EQ(Alert::topmost()->title(), CardImporter::PicturesLeftOutTitle);
    EXPECT_EQ(Alert::topmost()->message().toStdString(),
              "2 of the file's pictures could not be shown and were left out of the card. Only PNG, JPEG, GIF and "
              "BMP pictures can be shown, each within what a card's pictures may hold.");
    Alert::topmost()->trigger(0);
    const std::unique_ptr<QTextDocument> mixedText = body(mixed);
    ASSERT_NE(mixedText, nullptr);
    int pictures = 0;
    int attachments = 0;
    // Every fragment is walked: image-format characters count pictures, and fragments carrying
    // file contents count kept attachment bytes.
    for (QTextBlock block = mixedText->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            pictures += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
            attachments += it.fragment().charFormat().hasProperty(TextAttachment::FileContents) ? 1 : 0;
        }
    }
    // Only the real PNG remains as an image.
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(attachments, 0) << "the SVGs' bytes are not kept";
}

// Groups nested past the reader's depth are left out; the card keeps the rest, and the writer hears that part of the
// file could not be read rather than finding the card short, or empty, in silence.
TEST_F(CardImporterTest, rtfNestedPastTheDepthLimitKeepsTheRestAndSaysPartWasNotRead)
{
    // Builds "Before ", depth opening braces, "deep", as many closing braces, then " after",
    // inside the document's own group.
    const auto nested = [](int depth) {
        return "{\\rtf1\\ansi Before " + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + " after\\par}";
    };
    // The document's own group is the first level: 511 more reach the limit of 512.
    ProjectItem* whole = import(writeFile("whole.rtf", nested(511)), true, ProjectItemTypes::Story);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(Alert::topmost(), nullptr);
    EXPECT_TRUE(body(whole)->toPlainText().contains(QStringLiteral("deep")));

    // 512 added groups make 513 levels, one past the limit, so the innermost group and its word
    // are dropped.
    ProjectItem* part = import(writeFile("deep.rtf", nested(512)), true, ProjectItemTypes::Story);
    ASSERT_NE(part, nullptr);
    const std::unique_ptr<QTextDocument> text = body(part);
    ASSERT_NE(text, nullptr);
    // Dropping "deep" leaves "Before  after" with two spaces, which simplified() folds to one.
    EXPECT_EQ(text->toPlainText().simplified(), QStringLiteral("Before after"));
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), CardImporter::PartlyReadTitle);
    EXPECT_EQ(alert->message(), CardImporter::PartlyReadMessage);
    alert->trigger(0);
    // The partly read card is saved even though the alert is shown.
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(CardImporterTest, rtfFileKeepsItsEightBitLetters)
{
    // Older writers put Windows-1252 letters into the file as escapes and as raw bytes alike; neither may be taken
    // for UTF-8 on the way through.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0 Times;}\\ri720\\f0 Caf\\'e9 caf\xE9 Stra\xDF"
                           "e\\par}";
    // The file carries é both as the \'e9 escape and as a raw byte, and ß as a raw byte.
    ProjectItem* card = import(writeFile("letters.rtf", rtf), true, ProjectItemTypes::Story);
    ASSERT_NE(card, nullptr);
    const QString letters = QStringLiteral("Caf\u00E9 caf\u00E9 Stra\u00DFe");
    EXPECT_EQ(card->title().toStdString(), letters.toStdString());
    const std::unique_ptr<QTextDocument> text = body(card);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText().trimmed().toStdString(), letters.toStdString());
    // A replacement character would mean raw bytes had been decoded as UTF-8.
    EXPECT_FALSE(text->toPlainText().contains(QChar::ReplacementCharacter));
}

TEST_F(CardImporterTest, undecodableFileStillCallsBackAndShowsTheEncodingError)
{
    const qint64 before = context()->count(ProjectItem::fetchRequest());
    // The explicit length of 3 keeps the NUL byte, which the char-pointer constructor alone would
    // stop at; the second file is not RTF at all.
    for (const auto& [path, isRtf] : {std::pair{writeFile("binary.txt", QByteArray("a\0b", 3)), false},
                                      std::pair{writeFile("broken.rtf", "not rtf at all"), true}}) {
        int calls = 0;
        // Each bad file must complete exactly once with a null card and show the generic error
        // with a single button.
        EXPECT_EQ(import(path, isRtf, ProjectItemTypes::Story, &calls), nullptr) << path.toStdString();
        EXPECT_EQ(calls, 1) << path.toStdString();
        Alert* alert = Alert::topmost();
        ASSERT_NE(alert, nullptr) << path.toStdString();
        EXPECT_EQ(alert->title(), CardImporter::ErrorTitle);
        EXPECT_EQ(alert->message(), CardImporter::ErrorMessage);
        EXPECT_EQ(alert->actionTitles(), QStringList{CardImporter::ErrorButton});
        alert->trigger(0);
    }
    // No item is added by either file.
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), before);
}

TEST_F(CardImporterTest, emptyFileCreatesNothingAndAlertsNothing)
{
    const qint64 before = context()->count(ProjectItem::fetchRequest());
    for (const bool isRtf : {false, true}) {
        int calls = 0;
        // The empty file is reused for the RTF round; neither mode makes a card or presents an
        // alert, and each completes once.
        EXPECT_EQ(import(writeFile("empty.txt", ""), isRtf, ProjectItemTypes::Story, &calls), nullptr);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(Alert::presented().isEmpty());
    }
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), before);
}

// Nothing happening would look like an import that did nothing, or one that worked: the writer hears why.
TEST_F(CardImporterTest, aFileThatCannotBeReadOrIsOverTheLimitCreatesNothingAndSaysWhy)
{
    const qint64 before = context()->count(ProjectItem::fetchRequest());
    const QString locked = writeFile("locked.txt", "secret");
    // Leaving only the owner's write permission makes the file unreadable, except to root, whose
    // case is then skipped.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const bool lockedIsUnreadable = !QFile(locked).open(QIODevice::ReadOnly); // not so for root
    const QString tooLarge = m_dir.filePath("large.txt");
    {
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing writes no content; the added bytes read as zeros, one past the limit.
        ASSERT_TRUE(file.resize(CardImporter::MaxFileBytes + 1));
    }
    // A missing file gives the system's own reason, the folder path gives NotAFileReason, and the
    // oversized file gives TooLargeReason.
    QList<std::pair<QString, QString>> cases = {
        {m_dir.filePath("missing.txt"), QStringLiteral("No such file or directory")},
        {m_dir.path(), CardImporter::NotAFileReason},
        {tooLarge, CardImporter::TooLargeReason},
    };
    if (lockedIsUnreadable)
        cases.append({locked, QStringLiteral("Permission denied")});
    for (const auto& [path, reason] : cases) {
        for (const bool isRtf : {false, true}) {
            int calls = 0;
            EXPECT_EQ(import(path, isRtf, ProjectItemTypes::Story, &calls), nullptr) << path.toStdString();
            EXPECT_EQ(calls, 1) << path.toStdString();
            Alert* alert = Alert::topmost();
            ASSERT_NE(alert, nullptr) << path.toStdString();
            EXPECT_EQ(alert->title(), CardImporter::ErrorTitle);
            // The message is the fixed sentence, a CRLF, then the reason.
            EXPECT_EQ(alert->message().toStdString(),
                      QStringLiteral("Unable to import the specified file.\r\n%1").arg(reason).toStdString());
            EXPECT_EQ(alert->actionTitles(), QStringList{CardImporter::ErrorButton});
            alert->trigger(0);
        }
    }
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), before);

    // A file of exactly the limit is read: these bytes are no text, and the writer hears that instead.
    ASSERT_TRUE(QFile::resize(tooLarge, CardImporter::MaxFileBytes));
    EXPECT_EQ(import(tooLarge, false, ProjectItemTypes::Story), nullptr);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), CardImporter::ErrorMessage);
}

// A text file's card is made without a text document; it is the card the document made of its text gives.
TEST_F(CardImporterTest, textFileIsStoredAsItsTextDocumentWouldBe)
{
    // Mixes a no-break space, CRLF, a lone CR, a paragraph separator, a line separator, a tab and
    // a blank line, so every kind of line end is compared.
    const QString text = QStringLiteral("First\u00A0line\r\nsecond\rthird\u2029fourth\u2028still fourth\t\n\nlast");
    ProjectItem* card = import(writeFile("ends.txt", text.toUtf8()), false, ProjectItemTypes::Story);
    ASSERT_NE(card, nullptr);

    QTextDocument document;
    document.setPlainText(text);
    // The import size is applied before serializing, since the stored bytes include the character
    // formats.
    TextRuns::setFontSize(document, CardImporter::ImportFontSize);
    const QString plain = document.toPlainText();
    // plainTextOf must match what QTextDocument makes of the same text, line ends included.
    EXPECT_EQ(CardImporter::plainTextOf(text), plain);
    EXPECT_EQ(card->title(), SharedHelpers::getSummary(plain, SharedHelpers::TitleSize));
    EXPECT_EQ(card->summary(), SharedHelpers::getSummary(plain, SharedHelpers::SummarySize));
    EXPECT_EQ(card->wordCount(), SharedHelpers::countWords(plain));
    EXPECT_EQ(card->charCount(), plain.size());
    ProjectItemDocument* stored = DbHelpers::getItemDocument(context(), card->uniqueIdentifier());
    ASSERT_NE(stored, nullptr);
    // The stored body must be byte-for-byte what the document's own serialization gives.
    EXPECT_EQ(stored->content(), RichTextDocumentFormat::getData(document, std::nullopt));
}

// A paragraph the editor could not set in time is refused with the reason; one of exactly the limit is taken.
TEST_F(CardImporterTest, paragraphLongerThanTheEditorSetsInTimeIsRefusedWithTheReason)
{
    const qsizetype limit = CardImporter::MaxParagraphCharacters;
    // The second line is exactly the limit long, and overLimit's is one character longer.
    const QByteArray atLimit = "A short first line.\r\n" + QByteArray(limit, 'x') + "\nand a last one";
    const QByteArray overLimit = "A short first line.\r\n" + QByteArray(limit + 1, 'x') + "\nand a last one";
    const auto rtf = [](qsizetype length) {
        return "{\\rtf1\\ansi Title\\par " + QByteArray(length, 'y') + "}";
    };
    const qint64 before = context()->count(ProjectItem::fetchRequest());

    for (const auto& [name, bytes, isRtf] : {std::tuple{"at.txt", atLimit, false}, {"at.rtf", rtf(limit), true}}) {
        ProjectItem* card = import(writeFile(name, bytes), isRtf, ProjectItemTypes::Story);
        ASSERT_NE(card, nullptr) << name;
        EXPECT_TRUE(Alert::presented().isEmpty()) << name;
        const std::unique_ptr<QTextDocument> text = body(card);
        ASSERT_NE(text, nullptr);
        // A block's length counts its paragraph separator, hence the 1 taken off.
        EXPECT_EQ(text->findBlockByNumber(1).length() - 1, limit) << name;
    }
    // Both at-limit files made a card.
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), before + 2);

    for (const auto& [name, bytes, isRtf] :
         {std::tuple{"over.txt", overLimit, false}, {"over.rtf", rtf(limit + 1), true}}) {
        int calls = 0;
        EXPECT_EQ(import(writeFile(name, bytes), isRtf, ProjectItemTypes::Story, &calls), nullptr) << name;
        EXPECT_EQ(calls, 1);
        Alert* alert = Alert::topmost();
        ASSERT_NE(alert, nullptr) << name;
        EXPECT_EQ(alert->title(), CardImporter::ErrorTitle);
        // The reason is appended directly to UnreadableMessage.
        EXPECT_EQ(alert->message(), CardImporter::UnreadableMessage + CardImporter::ParagraphTooLongReason);
        alert->trigger(0);
    }
    // Neither over-limit file added a card.
    EXPECT_EQ(context()->count(ProjectItem::fetchRequest()), before + 2);

    // Every way a text document ends a paragraph ends one here; a line separator does not.
    const QString run(limit, u'z');
    // Each end splits the text into two paragraphs of exactly the limit, so none is overlong.
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\u2029")})
        EXPECT_FALSE(CardImporter::hasOverlongParagraph(run + end + run)) << end.toStdString();
    // A line separator keeps both runs in one paragraph of twice the limit plus one.
    EXPECT_TRUE(CardImporter::hasOverlongParagraph(run + QStringLiteral("\u2028") + run));
    // After a leading newline, the second paragraph is one over the limit.
    EXPECT_TRUE(CardImporter::hasOverlongParagraph(QStringLiteral("\n") + run + u'z'));
}
