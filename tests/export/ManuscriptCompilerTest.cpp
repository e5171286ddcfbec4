/*
 * Tests how a project's cards are compiled into one manuscript QTextDocument and how pictures in
 * it are sized. The fixture adds a project, builds cards, folders and sketches in the database,
 * then saves and runs ManuscriptCompiler::doCompile on a folder, comparing the plain text or
 * inspecting blocks, formats and images. Items must be saved before compiling, which compile()
 * does first. Plain TEST cases drive ManuscriptCompiler::shareBudget and ManuscriptPictures
 * directly, with no database. Expected strings use the object replacement character wherever a
 * picture stands.
 */
#include "export/ManuscriptCompiler.h"

#include "SampleDocument.h"
#include "SampleSketch.h"
#include "core/DbHelpersFixture.h"
#include "core/Fonts.h"
#include "core/SettingsHelper.h"
#include "export/ManuscriptPictures.h"
#include "platform/PictureBudget.h"
#include "platform/PictureReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/text/TextAttachment.h"
#include "richtext/RichTextDocumentFormat.h"
#include "richtext/TextRuns.h"

#include <QTextBlock>
#include <QTextFragment>

namespace {

constexpr QChar Picture = QChar::ObjectReplacementCharacter;

// Walks every block and every fragment in document order and collects the image behind each
// image-formatted fragment, so tests can index the result by the order pictures appear in the
// manuscript.
QList<QImage> picturesOf(const QTextDocument& document)
{
    QList<QImage> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images << QJTextAttachment::fromFormat(it.fragment().charFormat(), document).image();
        }
    }
    return images;
}

} // namespace

// Every helper adds its items to the single project created in SetUp, whose identifier is kept in
// m_projectId.
class ManuscriptCompilerTest : public DbHelpersFixture {
protected:
    void SetUp() override { m_projectId = addProject(QStringLiteral("Novel"))->uniqueIdentifier(); }

    // Builds a plain-text body from the given text and stores it through cardWith; the default
    // type is Story, and passing another type lets a test check that such cards are left out.
    ProjectItem* card(const QString& parent, const QString& text, qint64 order, qint64 type = ProjectItemTypes::Story)
    {
        auto document = SampleDocument::text(text);
        return cardWith(parent, *document, order, type);
    }

    ProjectItem* cardWith(const QString& parent, const QTextDocument& body, qint64 order,
                          qint64 type = ProjectItemTypes::Story)
    {
        // The order gives both the card's title and its place among its siblings; the body is
        // serialised with getData and dereferenced, so this helper expects serialisation to
        // succeed.
        ProjectItem* item = addItem(m_projectId, parent, type, QStringLiteral("Card %1").arg(order), order);
        addDocument(item)->setContent(*RichTextDocumentFormat::getData(body, std::nullopt));
        return item;
    }

    // A sketch Story card; without content it has no document at all.
    ProjectItem* sketchCard(const QString& parent, const std::optional<QByteArray>& content, qint64 order)
    {
        ProjectItem* item =
            addItem(m_projectId, parent, ProjectItemTypes::Story, QStringLiteral("Sketch %1").arg(order), order);
        // The sketch format is set even when no document is added, so the compiler meets sketch
        // cards with no drawing at all as well as ones with bad or empty bytes.
        item->setItemFormat(ProjectItemFormats::Sketch);
        if (content) {
            ProjectItemDocument* document = addDocument(item);
            document->setMimetype(DocumentMimeTypes::Drawing);
            document->setContent(*content);
        }
        return item;
    }

    QString compile(const QString& folderId = ItemIds::Top)
    {
        save();
        // Saving first matters: the compiler reads the items through the context, so unsaved items
        // would not be seen.
        return ManuscriptCompiler(context(), m_projectId).doCompile(folderId)->toPlainText();
    }

    QString m_projectId;
};

TEST_F(ManuscriptCompilerTest, threeStoryCardsAreJoinedBySeparatorsAndTrimmedAtTheirEndsOnly)
{
    card(ItemIds::Top, QStringLiteral("\nfirst  \n\n"), 1);
    card(ItemIds::Top, QStringLiteral("second"), 2);
    card(ItemIds::Top, QStringLiteral("third\t"), 3);
    // Each card but the last is followed by a blank line, the default separator and a blank line;
    // the last gets four newlines. "\nfirst  \n\n" keeps its leading newline but loses trailing
    // whitespace, and "third\t" becomes "third".
    EXPECT_EQ(compile(), QStringLiteral("\nfirst\n\n###\n\nsecond\n\n###\n\nthird\n\n\n\n"));
}

TEST_F(ManuscriptCompilerTest, aSkippedBlankLastCardStillCountsForTheSeparator)
{
    // With blank scenes excluded the whitespace-only second card writes nothing, yet "only" is
    // still treated as not last, so the output ends with the custom separator rather than with
    // four newlines.
    SettingsHelper::setValue(context(), m_projectId, SettingsHelper::IncludeBlankScenesKey, QStringLiteral("false"));
    SettingsHelper::setValue(context(), m_projectId, SettingsHelper::SceneSeparatorKey, QStringLiteral("* * *"));
    card(ItemIds::Top, QStringLiteral("only"), 1);
    card(ItemIds::Top, QStringLiteral("  \n "), 2);
    EXPECT_EQ(compile(), QStringLiteral("only\n\n* * *\n\n"));
}

TEST_F(ManuscriptCompilerTest, anIncludedBlankCardAddsItsSeparator)
{
    card(ItemIds::Top, QStringLiteral("one"), 1);
    card(ItemIds::Top, QString(), 2);
    card(ItemIds::Top, QStringLiteral("three"), 3);
    // By default the empty second card stays as an empty line between two separators, giving
    // "\n\n###\n\n" then nothing then "\n\n###\n\n".
    EXPECT_EQ(compile(), QStringLiteral("one\n\n###\n\n\n\n###\n\nthree\n\n\n\n"));
}

TEST_F(ManuscriptCompilerTest, subFoldersOpenWithTheirTitleAndEndWithoutASeparator)
{
    card(ItemIds::Top, QStringLiteral("opening"), 1);
    ProjectItem* chapter = addFolder(m_projectId, ItemIds::Top, QStringLiteral("Chapter Two"), 2);
    card(chapter->uniqueIdentifier(), QStringLiteral("inside"), 1);
    card(chapter->uniqueIdentifier(), QStringLiteral("a person"), 2, ProjectItemTypes::Person);
    addFolder(m_projectId, ItemIds::Top, QStringLiteral("Empty"), 3);
    card(ItemIds::Top, QStringLiteral("closing"), 4);
    // "opening" is followed by a separator before the folder; the folder's title and a blank line
    // come next, its last card ends with four newlines instead of a separator, the Person card is
    // dropped, and the empty folder gives only its title.
    EXPECT_EQ(compile(), QStringLiteral("opening\n\n###\n\nChapter Two\n\ninside\n\n\n\nEmpty\n\nclosing\n\n\n\n"));
}

TEST_F(ManuscriptCompilerTest, aSketchCardStandsAsItsDrawingOnAJustifiedLineFollowedByTheSeparator)
{
    card(ItemIds::Top, QStringLiteral("before"), 1);
    // The sketch's drawing takes the place of text, with separators on both sides as for any other
    // card.
    sketchCard(ItemIds::Top, SampleSketch::bytes(), 2);
    card(ItemIds::Top, QStringLiteral("after"), 3);
    save();
    ManuscriptCompiler compiler(context(), m_projectId);
    auto manuscript = compiler.doCompile(ItemIds::Top);
    EXPECT_EQ(manuscript->toPlainText(), QStringLiteral("before\n\n###\n\n%1\n\n###\n\nafter\n\n\n\n").arg(Picture));
    const QTextBlock line = manuscript->findBlock(manuscript->toPlainText().indexOf(Picture));
    EXPECT_EQ(line.text(), QString(Picture));
    EXPECT_EQ(line.blockFormat().alignment(), Qt::AlignJustify);
    // Compiled again, the manuscript holds its own picture only, not the one drawn for the first.
    const QUrl firstPicture(line.begin().fragment().charFormat().toImageFormat().name());
    ASSERT_TRUE(manuscript->resource(QTextDocument::ImageResource, firstPicture).isValid());
    // A fresh doCompile on the same compiler must not carry over the resource added to the first
    // manuscript.
    EXPECT_FALSE(compiler.doCompile(ItemIds::Top)->resource(QTextDocument::ImageResource, firstPicture).isValid());

    const QList<QImage> images = picturesOf(*manuscript);
    ASSERT_EQ(images.size(), 1);
    const QImage& image = images.first();
    // Three pixels a point, shown at the drawing's own size.
    EXPECT_EQ(image.size(), (SampleSketch::Bounds.size() * 3).toSize());
    EXPECT_EQ(image.devicePixelRatio(), 3.0);
    EXPECT_EQ(image.deviceIndependentSize(), SampleSketch::Bounds.size());
    // Maps a point in the drawing's own coordinates to an image pixel: the offset from the bounds'
    // top-left corner is scaled by the three pixels per point.
    const auto pixelAt = [&](QPointF point) {
        return image.pixelColor(((point - SampleSketch::Bounds.topLeft()) * 3).toPoint());
    };
    EXPECT_EQ(pixelAt({60, 10}), SampleSketch::Ink);
    EXPECT_EQ(pixelAt({109, 40}), SampleSketch::Ink);
    EXPECT_EQ(pixelAt({40, 40}), QColor(Qt::white)) << "the drawing lies on white";
}

TEST_F(ManuscriptCompilerTest, sketchPicturesTogetherStayWithinOneBudgetAndASmallOneKeepsItsFullSize)
{
    // Three sketches each large enough to ask for the whole of one picture's cap, and the small sample.
    InkDrawing large;
    // One stroke spanning 3000 by 3000 points makes each large sketch ask for more pixels than the
    // budget can give, so the three must share it.
    InkStroke stroke(InkKind::Pen, Qt::black, 4.0f);
    stroke.append({0.0f, 0.0f, 1.0f, 0.0f});
    stroke.append({3000.0f, 3000.0f, 1.0f, 0.1f});
    large.append(stroke);
    for (int order = 1; order <= 3; ++order)
        sketchCard(ItemIds::Top, InkWriter::encode(large).value(), order);
    sketchCard(ItemIds::Top, SampleSketch::bytes(), 4);
    save();
    const auto manuscript = ManuscriptCompiler(context(), m_projectId).doCompile(ItemIds::Top);
    const QList<QImage> images = picturesOf(*manuscript);
    ASSERT_EQ(images.size(), 4);
    qint64 held = 0;
    int small = 0;
    for (const QImage& image : images) {
        // Sums pixels, not bytes, so the total is compared with the budget divided by bytes per
        // pixel.
        held += qint64(image.width()) * image.height();
        // Each at the size it is drawn, whatever its pixels.
        small += image.deviceIndependentSize() == SampleSketch::Bounds.size();
        // The small sample keeps its full three pixels per point, while the large ones are shrunk
        // in pixels but still drawn at their drawing's width, within one point.
        if (image.deviceIndependentSize() == SampleSketch::Bounds.size())
            EXPECT_EQ(image.devicePixelRatio(), 3.0);
        else
            EXPECT_NEAR(image.deviceIndependentSize().width(), large.bounds().width(), 1.0);
    }
    EXPECT_EQ(small, 1);
    const qint64 budget = ManuscriptPictures::BudgetBytes / PictureBudget::BytesPerPixel;
    EXPECT_LE(held, budget);
    // The lower bound checks the budget is shared out rather than cut too far: more than ninety
    // percent of the pixels must be used.
    EXPECT_GT(held, budget * 9 / 10) << "the budget is used, not wasted";
}

TEST(ManuscriptSketchBudget, asksThatFitAreGivenWholeAndOnePixelMoreTakesFromTheLargest)
{
    // Asks summing to exactly 100 are all granted; at 101 only the largest ask is reduced, from 61
    // to 60.
    EXPECT_EQ(ManuscriptCompiler::shareBudget({10, 30, 60}, 100), (QList<qint64>{10, 30, 60}));
    EXPECT_EQ(ManuscriptCompiler::shareBudget({10, 30, 61}, 100), (QList<qint64>{10, 30, 60}));
    // What the small ones leave goes to the larger, evenly.
    EXPECT_EQ(ManuscriptCompiler::shareBudget({90, 10, 90}, 100), (QList<qint64>{45, 10, 45}));
    // No asks give an empty list, not an error.
    EXPECT_EQ(ManuscriptCompiler::shareBudget({}, 100), QList<qint64>{});
}

TEST_F(ManuscriptCompilerTest, aSketchIsKeptWithoutBlankScenesAndAsTheLastCardEndsInBlankLines)
{
    SettingsHelper::setValue(context(), m_projectId, SettingsHelper::IncludeBlankScenesKey, QStringLiteral("false"));
    card(ItemIds::Top, QStringLiteral("text"), 1);
    sketchCard(ItemIds::Top, SampleSketch::bytes(), 2);
    // Excluding blank scenes does not drop the sketch; as the last card it ends with four newlines
    // like text would.
    EXPECT_EQ(compile(), QStringLiteral("text\n\n###\n\n%1\n\n\n\n").arg(Picture));
}

TEST_F(ManuscriptCompilerTest, sketchesWithoutADrawingAddNothingNotEvenASeparator)
{
    card(ItemIds::Top, QStringLiteral("text"), 1);
    sketchCard(ItemIds::Top, std::nullopt, 2);
    sketchCard(ItemIds::Top, QByteArray(), 3);
    sketchCard(ItemIds::Top, SampleSketch::emptyDrawingBytes(), 4);
    // The rich-text body an import gives every card, sketch or not.
    sketchCard(ItemIds::Top, *RichTextDocumentFormat::getData(*SampleDocument::text(QStringLiteral("words")), {}), 5);
    card(ItemIds::Top, QStringLiteral("last"), 6);
    // None of the four sketch cards without a usable drawing adds text or a separator, so "text"
    // is joined straight to "last" by one separator.
    EXPECT_EQ(compile(), QStringLiteral("text\n\n###\n\nlast\n\n\n\n"));
}

TEST_F(ManuscriptCompilerTest, rtfBodiesCompileLikeArchivedOnes)
{
    card(ItemIds::Top, QStringLiteral("archived"), 1);
    ProjectItem* rtfCard = addItem(m_projectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("rtf"), 2);
    ProjectItemDocument* document = addDocument(rtfCard);
    document->setMimetype(DocumentMimeTypes::Rtf);
    document->setContent(
        RtfWriter(RtfWriter::Pictures::Omitted, {}).write(*SampleDocument::text(QStringLiteral("from rtf"))).rtf);
    EXPECT_EQ(compile(), QStringLiteral("archived\n\n###\n\nfrom rtf\n\n\n\n"));
    // Words that bring no font of their own, such as a plain-text body, are shown in the manuscript's font.
    ProjectItem* plainCard = addItem(m_projectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("plain"), 3);
    // No mimetype is set here, so these bytes are stored as they are and must show in the compiled
    // text as words.
    addDocument(plainCard)->setContent(QByteArrayLiteral("plain words"));
    save();
    const std::unique_ptr<QTextDocument> compiled = ManuscriptCompiler(context(), m_projectId).doCompile(ItemIds::Top);
    QTextBlock block = compiled->begin();
    while (block.isValid() && block.text() != QStringLiteral("plain words"))
        block = block.next();
    ASSERT_TRUE(block.isValid());
    // Resolving against the document's default font fills in whatever the fragment leaves unset,
    // so the checked family and size are what would actually be shown.
    const QFont shown = block.begin().fragment().charFormat().font().resolve(compiled->defaultFont());
    EXPECT_EQ(shown.families().value(0), Fonts::DefaultFontName);
    EXPECT_EQ(shown.pointSizeF(), TextRuns::BaseFontSize);
}

TEST_F(ManuscriptCompilerTest, aCardWithoutADocumentIsReadFromItsOwnOlderContent)
{
    ProjectItem* older = addItem(m_projectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("older"), 1);
    // Content set on the item itself, with no document added, must still be compiled.
    older->setContent(*RichTextDocumentFormat::getData(*SampleDocument::text(QStringLiteral("kept")), {}));
    card(ItemIds::Top, QStringLiteral("newer"), 2);
    EXPECT_EQ(compile(), QStringLiteral("kept\n\n###\n\nnewer\n\n\n\n"));
}

TEST_F(ManuscriptCompilerTest, eachCardKeepsItsOwnPictures)
{
    for (QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        auto body = SampleDocument::empty();
        QTextCursor cursor(body.get());
        cursor.insertText(QStringLiteral("picture "), SampleDocument::plain());
        SampleDocument::insertPicture(cursor, SampleDocument::picture(color));
        // Red gets order 1 and blue order 2, so picturesOf must return red first if each card
        // keeps its own picture.
        cardWith(ItemIds::Top, *body, color == Qt::red ? 1 : 2);
    }
    ASSERT_NO_FATAL_FAILURE(save());
    auto manuscript = ManuscriptCompiler(context(), m_projectId).doCompile(ItemIds::Top);
    const QList<QImage> images = picturesOf(*manuscript);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images.at(0).pixel(39, 19), QColor(Qt::red).rgb());
    EXPECT_EQ(images.at(1).pixel(39, 19), QColor(Qt::blue).rgb());
}

TEST_F(ManuscriptCompilerTest, picturesAreHeldAtTheSizeTheyAreDrawnAndKeepTheirStoredBytes)
{
    const QImage large = SampleDocument::picture(Qt::darkGreen, 3000, 1500);
    const QImage small = SampleDocument::picture(Qt::blue, 300, 200);
    for (const QImage& image : {large, small}) {
        auto body = SampleDocument::empty();
        QTextCursor cursor(body.get());
        SampleDocument::insertPicture(cursor, image);
        // The 3000 by 1500 picture goes first, so the first picture found in the manuscript is the
        // large one.
        cardWith(ItemIds::Top, *body, image.width() > 1000 ? 1 : 2);
    }
    ASSERT_NO_FATAL_FAILURE(save());
    auto manuscript = ManuscriptCompiler(context(), m_projectId).doCompile(ItemIds::Top);
    const QList<QImage> images = picturesOf(*manuscript);
    ASSERT_EQ(images.size(), 2);
    // Drawn no wider than any window shows, held at twice that in pixels; a small one as it came.
    const QSizeF drawn(ManuscriptPictures::MaxDrawnWidth, ManuscriptPictures::MaxDrawnWidth / 2);
    // The large one's width is capped at MaxDrawnWidth with its 2:1 aspect kept, and its pixel
    // size is that drawn size times ShownPixelsPerPoint.
    EXPECT_EQ(images.at(0).size(), (drawn * ManuscriptPictures::ShownPixelsPerPoint).toSize());
    EXPECT_EQ(images.at(0).deviceIndependentSize(), drawn);
    EXPECT_EQ(images.at(0).pixel(1500, 800), QColor(Qt::darkGreen).rgb());
    // The 300 by 200 picture is under the cap and keeps its pixel size.
    EXPECT_EQ(images.at(1).size(), small.size());
    QTextCursor first(manuscript.get());
    // A cursor reports the format of the character before its position, so stepping one past the
    // picture reads the picture's own format.
    first.setPosition(manuscript->toPlainText().indexOf(Picture) + 1);
    EXPECT_EQ(first.charFormat().toImageFormat().width(), drawn.width());
    EXPECT_EQ(first.charFormat().toImageFormat().height(), drawn.height());
    const QByteArray stored = first.charFormat().property(TextAttachment::FileContents).toByteArray();
    // The stored bytes still decode to 3000 by 1500, so only the shown image is reduced, not the
    // saved picture.
    EXPECT_EQ(PictureReader::size(stored), large.size());
}

TEST(ManuscriptPicturesTest, aPictureIsDrawnAtItsFormatsSizeOrItsOwnAndNoWiderThanAnyWindow)
{
    const QImage image = SampleDocument::picture(Qt::red, 400, 200);
    // A zero width and height mean no size in the format, so the image's own 400 by 200 is used.
    EXPECT_EQ(ManuscriptPictures::drawnSize(image, 0, 0), QSizeF(400, 200));
    EXPECT_EQ(ManuscriptPictures::drawnSize(image, 100, 30), QSizeF(100, 30));
    // A width alone keeps the picture's aspect; a height alone says nothing.
    EXPECT_EQ(ManuscriptPictures::drawnSize(image, 100, 0), QSizeF(100, 50));
    EXPECT_EQ(ManuscriptPictures::drawnSize(image, 0, 30), QSizeF(400, 200));
    EXPECT_EQ(ManuscriptPictures::drawnSize(image, ManuscriptPictures::MaxDrawnWidth, 10),
              QSizeF(ManuscriptPictures::MaxDrawnWidth, 10));
    // Twice the maximum width is cut back to MaxDrawnWidth and the height follows the aspect, half
    // of it.
    EXPECT_EQ(ManuscriptPictures::drawnSize(image, 2 * ManuscriptPictures::MaxDrawnWidth, 0),
              QSizeF(ManuscriptPictures::MaxDrawnWidth, ManuscriptPictures::MaxDrawnWidth / 2));
    // Nothing to draw, or no size to draw it at: the picture stays as it is and takes nothing of the budget.
    ManuscriptPictures pictures;
    // A null image comes back null, and an empty drawn size returns the image at its own pixel
    // size and ratio, with usedBytes still zero.
    EXPECT_TRUE(pictures.shown(QImage(), QSizeF(10, 10)).isNull());
    const QImage undrawn = pictures.shown(image, QSizeF());
    EXPECT_EQ(undrawn.size(), image.size());
    EXPECT_EQ(undrawn.devicePixelRatio(), image.devicePixelRatio());
    EXPECT_EQ(pictures.usedBytes(), 0);
}

TEST(ManuscriptPicturesTest, picturesShareOneBudgetAndThoseBeyondItAreKeptSmallNeverDropped)
{
    // Eight megabytes each, drawn at half their pixels: exactly twenty fill the budget.
    QImage picture = SampleDocument::picture(Qt::red, 2048, 1024);
    // Setting the ratio halves the device-independent size, so drawing at that size asks for every
    // pixel of the picture.
    picture.setDevicePixelRatio(ManuscriptPictures::ShownPixelsPerPoint);
    const QSizeF drawn = picture.deviceIndependentSize();
    ASSERT_EQ(ManuscriptPictures::BudgetBytes, 20 * qint64(picture.sizeInBytes()));
    ManuscriptPictures pictures;
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(pictures.shown(picture, drawn).size(), picture.size()) << i;
    EXPECT_EQ(pictures.usedBytes(), ManuscriptPictures::BudgetBytes);
    const QImage beyond = pictures.shown(picture, drawn);
    // The twenty-first is kept at MinSide wide with the 2:1 aspect, so the budget limits its
    // pixels but never removes it, and it is still drawn at the full size.
    EXPECT_EQ(beyond.size(), QSize(ManuscriptPictures::MinSide, ManuscriptPictures::MinSide / 2));
    EXPECT_EQ(beyond.deviceIndependentSize(), drawn);
    // The reduced image is checked to still hold the picture's colour, not an empty image.
    EXPECT_EQ(beyond.pixel(50, 25), QColor(Qt::red).rgb());
}

TEST_F(ManuscriptCompilerTest, foldersMovedIntoEachOtherEndTheWalk)
{
    ProjectItem* first = addFolder(m_projectId, ItemIds::Top, QStringLiteral("First"), 1);
    ProjectItem* second = addFolder(m_projectId, first->uniqueIdentifier(), QStringLiteral("Second"), 1);
    // First and Second are now each other's parent, so a walk that followed parents blindly would
    // never end.
    first->setParentItemId(second->uniqueIdentifier());
    card(second->uniqueIdentifier(), QStringLiteral("deep"), 2);
    // Walking from First gives Second's title, then First's title as Second's first child, but
    // First is not entered again; Second's card "deep" follows.
    EXPECT_EQ(compile(first->uniqueIdentifier()), QStringLiteral("Second\n\nFirst\n\ndeep\n\n\n\n"));
}

TEST_F(ManuscriptCompilerTest, theSeparatorIsWrittenCentredInTheDefaultFontAtItsOwnSizeAndTitlesStayLeft)
{
    card(ItemIds::Top, QStringLiteral("one"), 1);
    card(ItemIds::Top, QStringLiteral("two"), 2);
    addFolder(m_projectId, ItemIds::Top, QStringLiteral("Chapter"), 3);
    save();
    const std::unique_ptr<QTextDocument> compiled = ManuscriptCompiler(context(), m_projectId).doCompile(ItemIds::Top);
    // Text naming no font of its own, the blank lines too, is the manuscript's base font wherever it is exported.
    EXPECT_EQ(compiled->defaultFont().family(), Fonts::DefaultFontName);
    EXPECT_EQ(compiled->defaultFont().pointSizeF(), TextRuns::BaseFontSize);
    QTextBlock block = compiled->begin();
    while (block.isValid() && block.text() != QStringLiteral("###"))
        block = block.next();
    ASSERT_TRUE(block.isValid());
    const QTextCharFormat format = block.begin().fragment().charFormat();
    // The separator's size comes from SeparatorFontSize and its family from the default font name,
    // both set on the separator's own fragment.
    EXPECT_EQ(format.fontPointSize(), ManuscriptCompiler::SeparatorFontSize);
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), Fonts::DefaultFontName);
    EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter);
    // A folder's title keeps to the left whatever the text's direction.
    while (block.isValid() && block.text() != QStringLiteral("Chapter"))
        block = block.next();
    ASSERT_TRUE(block.isValid());
    // AlignAbsolute keeps the title on the left edge even for right-to-left text, where plain
    // AlignLeft would flip.
    EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    // In the default font at the heading's size.
    const QTextCharFormat heading = block.begin().fragment().charFormat();
    EXPECT_EQ(heading.fontPointSize(), ManuscriptCompiler::HeadingFontSize);
    EXPECT_EQ(heading.fontFamilies().toStringList().value(0), Fonts::DefaultFontName);
}
