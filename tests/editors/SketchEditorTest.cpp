/*
 * Exercises the sketch card editor through the SketchFixture. Each test opens an editor with
 * openSketch and drives it through its title field, canvas, toolbar actions and alerts. It then
 * checks widgets, palettes, stored rows and raw document bytes against the shared context and the
 * fixture's added and modifiedCalls records. Tests that open a second editor first dismiss the
 * root screen and flush deferred deletes, so the earlier editor is gone before the next one reads
 * the navigation bar. Shared state that tests change, the document chooser and the application
 * palette, is put back afterwards.
 */
#include "SketchFixture.h"

#include "TestScreenshots.h"

#include "core/CardProps.h"
#include "dialogs/TagMenuController.h"
#include "editors/SketchViewController.h"
#include "export/Opml.h"
#include "platform/ColorScheme.h"
#include "platform/DocumentPicker.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QToolBar>

namespace {

// Mimetype every stored drawing document is expected to carry, both for cards made in the editor
// and for cards made by an outline import.
const QString DrawingMimeType = QStringLiteral("application/x-vornquil-opaque-drawing");

// Adds decoding helpers to the fixture. The destructor clears the document chooser, because the
// export test installs a lambda that captures its own locals by reference and must not stay in
// place for later tests.
class SketchEditorTest : public SketchFixture {
protected:
    ~SketchEditorTest() override { DocumentPicker::setChooser({}); }

    // Returns a null QImage when the bytes are not a PNG, which callers check with isNull before
    // measuring.
    static QImage pngImage(const QByteArray& png) { return QImage::fromData(png, "PNG"); }
    // Records a test failure on a decode error but still returns an empty drawing. The caller's
    // stroke-count check then runs and fails instead of dereferencing a missing drawing.
    static InkDrawing decoded(const QByteArray& bytes)
    {
        InkDecodeResult result = InkReader::decode(bytes);
        EXPECT_TRUE(result.ok());
        return result.ok() ? *result.drawing : InkDrawing();
    }
};

// The sketchView identifier must build a SketchViewController; the dynamic_cast gives null for any
// other type. The test owns the instance and deletes it.
TEST_F(SketchEditorTest, storyboardBuildsTheSketchEditorForSketchView)
{
    ViewController* screen = Storyboard::instantiate(QStringLiteral("sketchView"));
    EXPECT_TRUE(dynamic_cast<SketchViewController*>(screen));
    delete screen;
}

// Each part found by object name must be the very object the editor's accessor returns, so lookups
// by name and by accessor reach the same widget or action.
TEST_F(SketchEditorTest, partsAreFoundUnderTheirNames)
{
    KuvBaseSketch* editor = openSketch();
    EXPECT_EQ(editor->findChild<InkCanvas*>(QStringLiteral("canvasView")), editor->canvasView());
    const QList<std::pair<QString, QAction*>> buttons = {{QStringLiteral("saveButton"), editor->saveButton()},
                                                         {QStringLiteral("cancelButton"), editor->cancelButton()},
                                                         {QStringLiteral("zoomButton"), editor->zoomButton()},
                                                         {QStringLiteral("newCardButton"), editor->newCardButton()},
                                                         {QStringLiteral("peekButton"), editor->peekButton()},
                                                         {QStringLiteral("overflowButton"), editor->overflowButton()}};
    // The streamed name says which button failed when one lookup differs.
    for (const auto& [name, button] : buttons)
        EXPECT_EQ(editor->findChild<QAction*>(name), button) << name.toStdString();
}

TEST_F(SketchEditorTest, titlesNameTheTypeAndWhetherTheCardIsNew)
{
    // Nothing is unsaved in a card just opened, whatever a screen before it left behind.
    app->hasPrimaryCardEdits = true;
    // An empty identifier opens a new card, and the expected title shows the default card type
    // here is Person.
    KuvBaseSketch* editor = openSketch(QString());
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    EXPECT_EQ(editor->title(), QStringLiteral("New Person Card"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Save enables as soon as the title has one character, and disables again once Backspace
    // leaves the field empty.
    typeTitle(editor, QStringLiteral("A"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QTest::keyClick(editor->titleView(), Qt::Key_Backspace);
    EXPECT_TRUE(editor->titleView()->text().isEmpty());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->titleView()->placeholderText(), QStringLiteral("Title"));
    // Event cards use the bare word Card while the other types checked name themselves.
    EXPECT_EQ(KuvBaseSketch::typeWord(ProjectItemTypes::Event), QStringLiteral("Card"));
    EXPECT_EQ(KuvBaseSketch::typeWord(ProjectItemTypes::Story), QStringLiteral("Story Card"));
    EXPECT_EQ(KuvBaseSketch::typeWord(ProjectItemTypes::Location), QStringLiteral("Location Card"));
}

TEST_F(SketchEditorTest, notesOpenOverTheEditorButNotWhileItSaves)
{
    KuvBaseSketch* editor = openSketch();
    editor->showCardNotes();
    ASSERT_TRUE(waitFor([editor] { return editor->presentedViewController() != nullptr; }));
    // Closing the notes unedited leaves changesMade false; only notesModified below marks the card
    // dirty.
    editor->dismiss(false);
    ASSERT_TRUE(waitFor([editor] { return editor->presentedViewController() == nullptr; }));
    EXPECT_FALSE(editor->changesMade());
    editor->notesModified(QStringLiteral("Tide at six"));
    EXPECT_TRUE(editor->changesMade()) << "new notes are a change Save stores";
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    typeTitle(editor, QStringLiteral(" by night"));
    bool finished = false;
    QObject::connect(editor, &KuvBaseSketch::saveFinished, editor, [&finished] { finished = true; });
    // The save does not finish inside trigger. finished is still false straight after it, which
    // opens the window in which showCardNotes must present nothing.
    editor->saveButton()->trigger();
    // The save waits for its indicator to show; meanwhile the notes stay shut.
    ASSERT_FALSE(finished);
    editor->showCardNotes();
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    // Waiting for saveFinished keeps the save from running past the end of the test.
    ASSERT_TRUE(waitFor([&finished] { return finished; }));
}

TEST_F(SketchEditorTest, titleShowsTheTagsSymbolAndNothingWithoutATagOrForTheClearedTag)
{
    KuvBaseSketch* editor = openSketch();
    // A stored card opened with no tag has no custom title view at all.
    EXPECT_EQ(editor->navigationItem()->titleView(), nullptr);
    editor->tagSelected(QStringLiteral("done"));
    // A new tag on a stored card is a change Save stores.
    EXPECT_TRUE(editor->changesMade());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QWidget* title = editor->navigationItem()->titleView();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->findChild<QLabel*>(QStringLiteral("titleIcon")), nullptr);
    // ClearTag removes the title view entirely rather than leaving an empty icon.
    editor->tagSelected(TagMenuController::ClearTag);
    EXPECT_EQ(editor->navigationItem()->titleView(), nullptr);
}

TEST_F(SketchEditorTest, titleDrawingAndToolsStackDownTheEditor)
{
    app->window()->show();
    KuvBaseSketch* editor = openSketch();
    ASSERT_TRUE(waitFor([editor] { return editor->isVisible() && editor->width() > 200; }));
    const QRect title = editor->titleView()->geometry();
    // QRect::right is the last pixel column, hence the extra minus one: a 400-wide editor puts the
    // title's right edge at 387, 12 points in.
    EXPECT_EQ(title.left(), 12);
    EXPECT_EQ(title.right(), editor->width() - 12 - 1);
    EXPECT_EQ(title.top(), 6);
    auto* drawing = editor->findChild<QScrollArea*>(QStringLiteral("sketchViewContainer"));
    ASSERT_NE(drawing, nullptr);
    // bottom() + 1 is the first row below the title, so the drawing starts 6 points under it.
    EXPECT_EQ(drawing->geometry().top(), title.bottom() + 1 + 6);
    // Below the drawing the tools start at the left and the buttons end at the right.
    QToolBar* tools = editor->toolBar();
    EXPECT_EQ(tools->geometry().top(), drawing->geometry().bottom() + 1);
    QWidget* more = tools->widgetForAction(editor->overflowButton());
    ASSERT_NE(more, nullptr);
    // The overflow button ends nearer the toolbar's right edge than its own width, which holds
    // only if it sits at the right end and not after the left-hand tools.
    EXPECT_LT(tools->width() - 1 - more->geometry().right(), more->width());
    // Each command is found by its name.
    for (const char* name :
         {"newCardButton", "peekButton", "zoomButton", "overflowButton", "cancelButton", "saveButton"})
        EXPECT_NE(editor->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(SketchEditorTest, strokeNearTheRightEdgeWidensTheCanvasSoTheDrawingCanGoOn)
{
    app->window()->show();
    KuvBaseSketch* editor = openSketch();
    ASSERT_TRUE(waitFor([editor] { return editor->isVisible() && editor->width() > 200; }));
    InkCanvas* canvas = editor->canvasView();
    const int viewport = editor->sketchViewContainer()->viewport()->width();
    // The canvas is expected to match the viewport exactly before drawing, so any growth measured
    // later comes from the new stroke.
    ASSERT_EQ(canvas->width(), viewport) << "the stored stroke and its margin fit in the view";
    ASSERT_DOUBLE_EQ(canvas->zoomScale(), 1.0);
    // A point 20 in from the right edge. For example, a 600-wide viewport puts x at 580, and the
    // canvas must then reach at least 580 plus ContentMargin.
    const int x = viewport - 20;
    draw(editor, {{x - 100, 100}, {x, 120}});
    EXPECT_GE(canvas->width(), x + int(KuvBaseSketch::ContentMargin));
}

TEST_F(SketchEditorTest, fullWindowBarShowsTheCardsColourOnThePageAndAllCardsInInk)
{
    // The expected colours are the light scheme's, so the test refuses to run under a dark one.
    ASSERT_FALSE(ColorScheme::isDark());
    KuvBaseSketch* editor = openSketch();
    const QPalette person = navigation->navigationBar()->palette();
    EXPECT_EQ(person.color(QPalette::ButtonText), CardProps().propForIntCardType(ProjectItemTypes::Person).cardColor());
    EXPECT_EQ(person.color(QPalette::Window), QColor(PvTextView::kEditorBackground));
    ASSERT_FALSE(editor->isPopup());
    // Flushing DeferredDelete destroys the first editor, so the bar palette read next belongs to
    // the AllCards editor alone.
    rootScreen()->dismiss(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openSketch(QString(), {}, PresentationStyle::FullScreen, ProjectItemTypes::AllCards);
    const QPalette all = navigation->navigationBar()->palette();
    // AllCards has no single card colour, so the bar text uses the editor's foreground ink
    // instead.
    EXPECT_EQ(all.color(QPalette::ButtonText), QColor(PvTextView::kEditorForeground));
    EXPECT_EQ(all.color(QPalette::Window), QColor(PvTextView::kEditorBackground));
}

TEST_F(SketchEditorTest, popupBarIsTheCardsColourWithWhiteText)
{
    openSketch(SketchId, {}, PresentationStyle::FormSheet);
    // The board stays on screen behind a popup, so only the loaded drawing itself lets its indicator go.
    EXPECT_FALSE(ProgressHud::isActive());
    const QPalette bar = navigation->navigationBar()->palette();
    const CardProp& person = CardProps().propForIntCardType(ProjectItemTypes::Person);
    // Compared with the full window the roles swap: the card colour fills the bar and the text is
    // white.
    EXPECT_EQ(bar.color(QPalette::Window), person.cardColor());
    EXPECT_EQ(bar.color(QPalette::ButtonText), QColor(Qt::white));
}

TEST_F(SketchEditorTest, saveStampsTheCardsFolderAsModified)
{
    const QDateTime before = QDateTime::currentDateTime();
    // The folder must start older than the time taken before the edit, or the later check would
    // pass without the save touching it.
    ASSERT_LT(DbHelpers::getItem(context(), FolderId)->lastModified(), before);
    KuvBaseSketch* editor = openSketch();
    draw(editor, {{200, 200}, {260, 240}});
    ASSERT_TRUE(save(editor));
    EXPECT_GE(DbHelpers::getItem(context(), FolderId)->lastModified(), before);
}

TEST_F(SketchEditorTest, titleDrawingAndToolsShareTheWhitePage)
{
    const QColor page(Qt::white);
    // The application window colour must differ from white, else matching palettes would pass
    // without the editor setting them.
    ASSERT_NE(QApplication::palette().color(QPalette::Window), page);
    KuvBaseSketch* editor = openSketch();
    for (QWidget* area : QList<QWidget*>{editor, editor->titleView(), editor->sketchViewContainer()->viewport(),
                                         editor->canvasView(), editor->toolBar()})
        EXPECT_EQ(area->palette().color(QPalette::Window), page) << area->objectName().toStdString();
    // A dark desktop's field colour is not the page's: the title field is painted in the dark page's colour all the
    // same, where the title is not written.
    const QPalette light = QApplication::palette();
    const QPalette dark = darkPalette(light);
    const QColor darkPage(PvTextView::kEditorDarkBackground);
    // The dark field colour must differ from the dark page, else the pixel check could not tell
    // which one was painted.
    ASSERT_NE(dark.color(QPalette::Base), darkPage);
    for (const bool darkScheme : {false, true}) {
        QApplication::setPalette(darkScheme ? dark : light);
        // The palette change may reach ColorScheme only after the event loop runs, so the grab
        // waits for it.
        ASSERT_TRUE(waitFor([&] { return ColorScheme::isDark() == darkScheme; }));
        const QImage field = editor->titleView()->grab().toImage();
        // Samples 3 pixels in from the right edge, halfway down the field.
        const QColor shown = field.pixelColor(field.width() - 3, field.height() / 2);
        EXPECT_EQ(shown, darkScheme ? darkPage : page) << shown.name().toStdString();
    }
    // Restores the light palette; later tests assert the light scheme.
    QApplication::setPalette(light);
}

TEST_F(SketchEditorTest, moreMenuOffersTagsNotesAndExportAndItsNotesRowOpensThem)
{
    KuvBaseSketch* editor = openSketch();
    QMenu* menu = editor->overflowButton()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList rows;
    for (QAction* action : menu->actions())
        rows << action->text();
    ASSERT_EQ(rows, (QStringList{KuvBaseSketch::TagsRow, KuvBaseSketch::CardNotesRow, KuvBaseSketch::ExportRow}));
    // Row 1 is CardNotesRow by the order asserted above, and triggering it must present the notes
    // screen.
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(waitFor([editor] { return editor->presentedViewController() != nullptr; }));
}

TEST_F(SketchEditorTest, newCardSaveWritesOneDocumentTheSummaryImageAndTheSketchFields)
{
    KuvBaseSketch* editor = openSketch(QString());
    typeTitle(editor, QStringLiteral("Coastline"));
    draw(editor, {{40, 40}, {240, 40}, {440, 140}});
    // A tag picked after the last snapshot was taken is owed one of its own, card or no card yet.
    ASSERT_TRUE(editor->autoSaveController());
    // Auto-save is turned off first, so the check after the tag shows that selecting a tag turns
    // it back on.
    editor->autoSaveController()->setAutoSave(false);
    editor->tagSelected(QStringLiteral("done"));
    EXPECT_TRUE(editor->autoSaveController()->autoSave());
    ASSERT_TRUE(save(editor));
    // After a successful new-card save the editor closes itself.
    EXPECT_TRUE(waitFor([this] { return !isOpen(); }));
    // One added item and one modification notice show the save made no duplicate card and told the
    // board once.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(modifiedCalls, 1);
    ProjectItem* card = added.first();
    EXPECT_EQ(card->title(), QStringLiteral("Coastline"));
    // These format and folder-type values are the same pair the next test reads back from the
    // table as "1:1".
    EXPECT_EQ(card->itemFormat(), 1);
    EXPECT_EQ(card->folderType(), 1);
    EXPECT_EQ(card->itemType(), ProjectItemTypes::Person);
    // A sketch has no text, so the summary is empty and both counts are zero.
    EXPECT_EQ(card->summary(), QStringLiteral(""));
    EXPECT_EQ(card->wordCount(), 0);
    EXPECT_EQ(card->charCount(), 0);
    // Four cards were in the folder before.
    EXPECT_EQ(card->displayOrder(), 5);
    EXPECT_FALSE(card->terms().isEmpty());
    // Exactly one document belongs to the new card.
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {card->uniqueIdentifier()}), 1);
    ProjectItemDocument* document = documentOf(card->uniqueIdentifier());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->mimetype(), DrawingMimeType);
    EXPECT_EQ(document->projectId(), ProjectId);
    const InkDrawing stored = decoded(document->content());
    ASSERT_EQ(stored.strokeCount(), 1u);
    // The summary is the drawing's bounds at a quarter of their size.
    const QImage summary = pngImage(card->summaryImage());
    ASSERT_FALSE(summary.isNull());
    // Within a pixel of a quarter of the bounds width. The strokes span 400 points across plus the
    // pen, so the summary comes out near 100 pixels wide.
    EXPECT_NEAR(summary.width(), stored.bounds().width() / 4.0, 1.0);
    EXPECT_FALSE(app->hasPrimaryCardEdits);
}

TEST_F(SketchEditorTest, newCardSavedWithATitleAndNoDrawingIsStoredAsASketchCard)
{
    KuvBaseSketch* editor = openSketch(QString());
    typeTitle(editor, QStringLiteral("Blank chart"));
    ASSERT_TRUE(save(editor));
    ASSERT_EQ(added.size(), 1);
    // storedValue reads the raw SQL row, so the check bypasses the object layer; the concatenation
    // yields one comparable string.
    EXPECT_EQ(storedValue(QStringLiteral("SELECT itemFormat || ':' || folderType FROM ProjectItem WHERE "
                                         "uniqueIdentifier = '%1'")
                              .arg(added.first()->uniqueIdentifier())),
              QByteArray("1:1"));
}

TEST_F(SketchEditorTest, titleOnlyChangeLeavesTheDrawingAndSummaryAsStored)
{
    const QByteArray before = documentOf(SketchId)->content();
    KuvBaseSketch* editor = openSketch();
    EXPECT_EQ(editor->title(), QStringLiteral("Edit Person Card"));
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 1u);
    typeTitle(editor, QStringLiteral(" v2"));
    ASSERT_TRUE(save(editor));
    ProjectItem* card = DbHelpers::getItem(context(), SketchId);
    EXPECT_EQ(card->title(), SketchTitle + QStringLiteral(" v2"));
    // The document bytes are unchanged, and no summary image is produced, when only the title
    // changed.
    EXPECT_EQ(documentOf(SketchId)->content(), before);
    EXPECT_TRUE(card->summaryImage().isEmpty());
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {SketchId}), 1);
}

TEST_F(SketchEditorTest, unreadableDrawingShowsAnErrorAndIsNeverSavedOver)
{
    static const char bytes[] = "{\\rtf1 not a drawing at all}";
    // sizeof minus one drops the terminating NUL, so the stored bytes are just the text.
    const QByteArray foreign(bytes, sizeof(bytes) - 1);
    documentOf(SketchId)->setContent(foreign);
    ASSERT_FALSE(context()->save());
    KuvBaseSketch* editor = openSketch();
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_TRUE(error);
    // An alert without a button could never be closed.
    ASSERT_EQ(error->actionTitles(), QStringList{QStringLiteral("OK")});
    ASSERT_TRUE(press(error, 0));
    EXPECT_TRUE(waitFor([this] { return !alertTitled(EditorPrompts::UnreadableTitle); }));
    // The editor flags the drawing as unreadable and disables the canvas, so the draw below adds
    // no stroke.
    EXPECT_TRUE(editor->drawingUnreadable());
    EXPECT_FALSE(editor->canvasView()->isEnabled());
    // Nothing can be drawn over it, and the snapshot has nothing to keep.
    draw(editor, {{10, 10}, {90, 90}});
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 0u);
    EXPECT_TRUE(editor->autoSaveSnapshot().isEmpty());
    // The tag and title changes are still saved; the final check then shows the foreign bytes were
    // not replaced by an empty drawing.
    editor->tagSelected(QStringLiteral("done"));
    typeTitle(editor, QStringLiteral("!"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(DbHelpers::getItem(context(), SketchId)->tag(), QStringLiteral("done"));
    EXPECT_EQ(storedDocumentBytes(SketchId), foreign);
}

namespace {

// One stroke per (width, points) pair, each that many points on one spot far to the right of the view: per stroke
// 1,000 square points of ink and the pen's area once for each run of 24 points.
QByteArray inkBytes(std::initializer_list<std::pair<float, int>> strokes)
{
    InkDrawing drawing;
    for (const auto& [width, count] : strokes) {
        // Every point sits at the same spot, so only the point count and the pen width make up the
        // stroke's cost.
        InkStroke stroke(InkKind::Pen, Qt::black, width);
        for (int i = 0; i < count; ++i)
            stroke.append(InkPoint{100000.0f, 100.0f, 1.0f, 0.0f});
        drawing.append(stroke);
    }
    return *InkWriter::encode(drawing);
}

} // namespace

TEST_F(SketchEditorTest, drawingPastTheInkBoundSaysWhyAndIsNeverSavedOver)
{
    // 25,000 runs of the widest pen and the stroke's own cost: 1,000 past the bound.
    const QByteArray past = inkBytes({{200.0f, 24 * 24999 + 1}});
    documentOf(SketchId)->setContent(past);
    ASSERT_FALSE(context()->save());
    KuvBaseSketch* editor = openSketch();
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_TRUE(error);
    // The message names the ink bound rather than giving a general read failure.
    EXPECT_EQ(error->message(), KuvBaseSketch::TooMuchInkMessage);
    ASSERT_TRUE(press(error, 0));
    EXPECT_TRUE(editor->drawingUnreadable());
    // Nothing from the oversized drawing is loaded onto the canvas.
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 0u);
    typeTitle(editor, QStringLiteral("!"));
    ASSERT_TRUE(save(editor));
    // The oversized bytes stay stored byte for byte after a title-only save.
    EXPECT_EQ(storedDocumentBytes(SketchId), past);
}

TEST_F(SketchEditorTest, penStoppedAtTheInkBoundSaysSoAndWhatWasDrawnSaves)
{
    // Room left for 48,000: a stroke of the widest pen of two points 20 apart (45,000), not of three (49,000).
    documentOf(SketchId)->setContent(inkBytes({{200.0f, 24 * 24998}, {130.0f, 1}, {110.0f, 1}}));
    ASSERT_FALSE(context()->save());
    KuvBaseSketch* editor = openSketch();
    // Under the bound, the drawing opens with no unreadable alert.
    EXPECT_FALSE(alertTitled(EditorPrompts::UnreadableTitle));
    editor->canvasView()->setInkWidth(200.0f);
    // Four points 20 apart. The pen is stopped once adding a point would pass the bound, so the
    // new stroke keeps two points.
    draw(editor, {{20, 20}, {40, 20}, {60, 20}, {80, 20}});
    Alert* full = alertTitled(KuvBaseSketch::InkLimitTitle);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->message(), KuvBaseSketch::InkLimitMessage);
    ASSERT_TRUE(press(full, 0));
    // Three stored strokes plus the cut-off new one make four.
    ASSERT_EQ(editor->canvasView()->drawing().strokeCount(), 4u);
    EXPECT_EQ(editor->canvasView()->drawing().strokes().back().points().size(), 2u);
    ASSERT_TRUE(save(editor));
    // Decoding the stored bytes shows the saved drawing, filled to the bound, still reads back; on
    // failure the streamed text explains the decode error.
    const InkDecodeResult saved = InkReader::decode(storedDocumentBytes(SketchId));
    ASSERT_TRUE(saved.ok()) << describeInkDecodeError(saved.error).toStdString();
    EXPECT_EQ(saved.drawing->strokeCount(), 4u);
}

TEST_F(SketchEditorTest, failedSaveKeepsTheEditorOpenDirtyAndGuardedAndTheRetryMakesOneCard)
{
    // In a sheet, where the editor's own bar offers New Card and the peek panel.
    KuvBaseSketch* editor = openSketch(QString(), {}, PresentationStyle::FormSheet);
    typeTitle(editor, QStringLiteral("Reef"));
    draw(editor, {{30, 30}, {130, 80}});
    // An auto-save snapshot exists before the save. The failed save must leave one in place, and
    // the successful retry must leave none.
    const QString snapshotPath = writeStandInSnapshot();
    ASSERT_TRUE(QFile::exists(snapshotPath));
    // Only inserts into the document table are refused, so the save fails on the drawing's record.
    ASSERT_NO_FATAL_FAILURE(refuseWrites(QStringLiteral("INSERT ON ProjectItemDocument")));

    bool finished = false;
    bool saved = true;
    QObject::connect(editor, &KuvBaseSketch::saveFinished, [&](bool ok) {
        finished = true;
        saved = ok;
    });
    editor->saveButton()->trigger();
    // From the first click to the end of the save neither Save, Cancel nor the sheet's own buttons answer.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->cancelButton()->isEnabled());
    EXPECT_FALSE(editor->peekButton()->isEnabled());
    EXPECT_FALSE(editor->newCardButton()->isEnabled());
    // A second Save and a Cancel while the save runs must both be ignored: no second save starts
    // and no discard prompt appears.
    editor->saveButton()->trigger();
    editor->confirmCancel();
    EXPECT_FALSE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(waitFor([&] { return finished; }));
    ASSERT_FALSE(saved);
    EXPECT_TRUE(alertTitled(DbHelpers::SaveErrorTitle));
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(editor->changesMade());
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    // The auto-save snapshot survives the failure.
    EXPECT_TRUE(AutoSaveController::autoSaveExists(ProjectId, false));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->cancelButton()->isEnabled());
    EXPECT_TRUE(editor->peekButton()->isEnabled());
    EXPECT_TRUE(editor->newCardButton()->isEnabled());
    EXPECT_TRUE(added.isEmpty());
    ASSERT_NO_FATAL_FAILURE(dismissSaveError());

    ASSERT_NO_FATAL_FAILURE(allowWrites());
    // The retry makes exactly one Reef card with exactly one document, so nothing from the failed
    // attempt is counted twice.
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Reef")}), 1);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {added.first()->uniqueIdentifier()}),
              1);
    EXPECT_FALSE(AutoSaveController::autoSaveExists(ProjectId, false));
    EXPECT_FALSE(app->hasPrimaryCardEdits);
}

TEST_F(SketchEditorTest, refusedSaveTakesItsProgressIndicatorWithIt)
{
    KuvBaseSketch* editor = openSketch(QString());
    typeTitle(editor, QStringLiteral("Reef"));
    ASSERT_NO_FATAL_FAILURE(refuseWrites(QStringLiteral("INSERT ON ProjectItem")));
    // The project list behind the editor lets the indicator go once, when its first reload lands; by the second
    // refusal only the editor itself can.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_FALSE(save(editor));
        ASSERT_NO_FATAL_FAILURE(dismissSaveError());
    }
    // The indicator must clear even after two refusals, and the editor stays open throughout.
    EXPECT_TRUE(waitFor([] { return !ProgressHud::isActive(); }));
    EXPECT_TRUE(isOpen());
}

TEST_F(SketchEditorTest, discardAfterAFailedSaveLeavesNothingForTheNextSaveToWrite)
{
    // Baseline document count, so a drawing the discarded new card left behind would show up as
    // one extra.
    const qint64 documents = countOf<ProjectItemDocument>();
    KuvBaseSketch* editor = openSketch(QString());
    typeTitle(editor, QStringLiteral("Never wanted"));
    draw(editor, {{30, 30}, {130, 80}});
    ASSERT_NO_FATAL_FAILURE(failSaveThenDiscard(editor, QStringLiteral("INSERT ON ProjectItemDocument")));
    // An explicit save of the shared context writes anything the discard left pending, which the
    // counts below would then reveal.
    context()->save();
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Never wanted")}), 0);
    EXPECT_EQ(countOf<ProjectItemDocument>(), documents) << "the new card's drawing outlived its discard";
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A stored card's records are not deleted but given back their stored values: its drawing stays as stored,
    // also when a save of the shared context stored the refused drawing in between (the application on its way to
    // the background, through its hook or a window losing the keys).
    const QByteArray stored = storedDocumentBytes(SketchId);
    // One string per row joins title, terms, summary image as hex and lastModified, with '-' for
    // nulls, so a single comparison catches a change in any of them.
    const QString row = QStringLiteral("SELECT title || '|' || ifnull(terms, '-') || '|' || ifnull(hex(summaryImage), "
                                       "'-') || '|' || ifnull(lastModified, '-') FROM ProjectItem WHERE "
                                       "uniqueIdentifier = '%1'");
    const QByteArray card = storedValue(row.arg(SketchId));
    const QByteArray folder = storedValue(row.arg(FolderId));
    // Runs once with no background moment and once for each BackgroundMoment, each pass on a fresh
    // editor of the stored card.
    for (const std::optional<BackgroundMoment> moment :
         {std::optional<BackgroundMoment>(), std::optional(BackgroundMoment::Hook),
          std::optional(BackgroundMoment::FocusLost)}) {
        SCOPED_TRACE(!moment ? "no moment" : *moment == BackgroundMoment::Hook ? "hook" : "focus window lost");
        editor = openSketch();
        draw(editor, {{200, 200}, {260, 240}});
        typeTitle(editor, QStringLiteral(" never kept"));
        // The stored stroke plus the one just drawn.
        ASSERT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
        ASSERT_NO_FATAL_FAILURE(failSaveThenDiscard(editor, QStringLiteral("UPDATE ON ProjectItemDocument"), moment));
        // The context must hold no changes after the discard, so the save below writes nothing and
        // every stored value compares equal.
        EXPECT_FALSE(context()->hasChanges()) << "the discarded save left records pending";
        ASSERT_FALSE(context()->save());
        EXPECT_EQ(storedDocumentBytes(SketchId), stored);
        EXPECT_EQ(storedValue(row.arg(SketchId)), card);
        EXPECT_EQ(storedValue(row.arg(FolderId)), folder);
        EXPECT_FALSE(app->hasPrimaryCardEdits);
        // Destroys the discarded editor before the next pass opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SketchEditorTest, cancelAsksOnlyWhenSomethingChangedAndCancelKeepsTheDrawing)
{
    KuvBaseSketch* editor = openSketch();
    draw(editor, {{200, 200}, {260, 240}});
    // Drawing sets the app-wide edits flag at once, before any save.
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    editor->cancelButton()->trigger();
    Alert* discard = alertTitled(EditorPrompts::DiscardChangesTitle);
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->message(), EditorPrompts::DiscardChangesMessage);
    EXPECT_EQ(discard->actionTitles(), (QStringList{EditorPrompts::DiscardTitle, EditorPrompts::CancelTitle}));
    // Button 1 is Cancel by the order asserted above; the editor stays open with both strokes.
    ASSERT_TRUE(press(discard, 1));
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
    editor->cancelButton()->trigger();
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    // Button 0 is Discard.
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 0));
    // From the Discard on, while the editor slides away, neither Save nor Cancel answers.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->cancelButton()->isEnabled());
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    // The stored document still decodes to its one original stroke.
    EXPECT_EQ(decoded(documentOf(SketchId)->content()).strokeCount(), 1u);
    EXPECT_EQ(modifiedCalls, 0) << "a discarded card tells the board of no change";
}

TEST_F(SketchEditorTest, escapeAndTheSheetCloseButtonGoThroughCancel)
{
    app->window()->show();
    // Unchanged, Escape closes at once.
    KuvBaseSketch* unchanged = openSketch();
    // Escape goes to the focused widget, so the test waits for the canvas to take focus before
    // sending the key.
    unchanged->canvasView()->setFocus();
    ASSERT_TRUE(waitFor([unchanged] { return unchanged->canvasView()->hasFocus(); }));
    QTest::keyClick(unchanged->canvasView(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    KuvBaseSketch* editor = openSketch();
    draw(editor, {{200, 200}, {260, 240}});
    editor->canvasView()->setFocus();
    ASSERT_TRUE(waitFor([editor] { return editor->canvasView()->hasFocus(); }));
    QTest::keyClick(editor->canvasView(), Qt::Key_Escape);
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 1));
    EXPECT_TRUE(isOpen());
    // Closes the unsaved editor directly, skipping its prompt, so the popup case starts from a
    // clean root.
    rootScreen()->dismiss(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    KuvBaseSketch* popup = openSketch(SketchId, {}, PresentationStyle::FormSheet);
    draw(popup, {{200, 200}, {260, 240}});
    QTest::keyClick(popup->canvasView(), Qt::Key_Escape);
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 1));
    ASSERT_TRUE(isOpen());
    auto* sheet = qobject_cast<FormSheetDialog*>(popup->window());
    ASSERT_TRUE(sheet);
    // Closing the sheet window takes the same route as Cancel: with changes made it prompts and
    // leaves the editor open.
    sheet->close();
    EXPECT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    EXPECT_TRUE(isOpen());
}

TEST_F(SketchEditorTest, popupZoomSizesItsOwnSheetAndNeverTheMainWindow)
{
    const QSize windowMinimum = app->window()->minimumSize();
    const QSize windowSize = app->window()->size();
    KuvBaseSketch* popup = openSketch(SketchId, {}, PresentationStyle::FormSheet);
    auto* sheet = qobject_cast<FormSheetDialog*>(popup->window());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(popup->zoomButton()->isVisible());
    EXPECT_FALSE(popup->zoomed());
    // Unzoomed, the sheet is held at 540×620 by equal size and minimum; 1000×800 caps how far zoom
    // may grow it.
    EXPECT_EQ(sheet->size(), QSize(540, 620));
    EXPECT_EQ(sheet->minimumSize(), QSize(540, 620));
    EXPECT_EQ(sheet->maximumSize(), QSize(1000, 800));

    popup->zoomButton()->trigger();
    EXPECT_TRUE(popup->zoomed());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("PrefPreferZoom")));
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // The sheet grows as far as the window's content area lets it, and no further.
    const QSize asked = screen.boundedTo(QSize(1000, 800)).expandedTo(QSize(540, 620));
    EXPECT_EQ(sheet->size(), FormSheetDialog::placement(asked, FormSheetDialog::contentArea(app->window())).size());
    // Growing past 620 shows the zoom took effect on this screen.
    EXPECT_GT(sheet->height(), 620);
    popup->zoomButton()->trigger();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("PrefPreferZoom")));
    EXPECT_EQ(sheet->size(), QSize(540, 620));

    // Zooming a sheet leaves the main window's minimum and size untouched, and that minimum is
    // 1024×768.
    EXPECT_EQ(app->window()->minimumSize(), windowMinimum);
    EXPECT_EQ(app->window()->minimumSize(), QSize(1024, 768));
    EXPECT_EQ(app->window()->size(), windowSize);
}

TEST_F(SketchEditorTest, popupOpensZoomedWhenTheWriterPrefersIt)
{
    // The preference is set before opening, so the popup picks it up as it opens.
    UserDefaults::standard().setValue(QStringLiteral("PrefPreferZoom"), true);
    KuvBaseSketch* popup = openSketch(SketchId, {}, PresentationStyle::FormSheet);
    EXPECT_TRUE(popup->zoomed());
    ASSERT_TRUE(hasTheKeys(popup->window()));
    rootScreen()->dismiss(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The full-window editor has no sheet to size.
    KuvBaseSketch* full = openSketch();
    // The zoom button is hidden on the full-window editor, and the editor reports itself unzoomed.
    EXPECT_FALSE(full->zoomButton()->isVisible());
    EXPECT_FALSE(full->zoomed());
}

TEST_F(SketchEditorTest, exportWritesPrivatelyAndAnEmptyTitleExportsAsUntitled)
{
    KuvBaseSketch* editor = openSketch();
    // A title made only of characters not allowed in file names still suggests Untitled.png, as an
    // empty title does at the end.
    editor->titleView()->setText(QStringLiteral("/?*"));
    const QString exports =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Exports"));
    QTemporaryDir chosen;
    const QString destination = chosen.filePath(QStringLiteral("map.png"));
    QString suggested;
    QStringList privateFiles;
    bool done = false;
    // Runs instead of the system picker. It records the suggested name and lists the private
    // export folder while the choice is pending, then finishes with the chosen destination.
    DocumentPicker::setChooser([&](QWidget*, const QString& name, DocumentPicker::Done finish) {
        suggested = name;
        QDirIterator files(exports, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            privateFiles.append(files.next());
        finish(destination);
        done = true;
    });
    editor->exportPNG();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(suggested, QStringLiteral("Untitled.png"));
    // Exactly one private file, named Untitled.png, exists while the picker is up, and it no
    // longer exists once the export has finished.
    ASSERT_EQ(privateFiles.size(), 1);
    EXPECT_TRUE(privateFiles.first().endsWith(QStringLiteral("/Untitled.png")));
    EXPECT_FALSE(QFile::exists(privateFiles.first()));
    const QImage image(destination);
    ASSERT_FALSE(image.isNull());
    // The PNG is three times the drawing's bounds width, within a pixel; bounds 100 wide give 300.
    EXPECT_NEAR(image.width(), editor->canvasView()->drawing().bounds().width() * 3.0, 1.0);

    suggested.clear();
    done = false;
    editor->titleView()->setText(QString());
    editor->exportPNG();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(suggested, QStringLiteral("Untitled.png"));
}

TEST_F(SketchEditorTest, importedSketchOutlineWithoutContentIsDrawnOnSavedAndReopened)
{
    const QString path = dir.filePath(QStringLiteral("import.opml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An outline marked as a sketch with an empty note, so the card is created with no drawing
    // content.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1.0\"><head><title>T</title></head>"
               "<body><outline text=\"Tide chart\" _note=\"\" _type=\"location\" _format=\"sketch\" _summary=\"\""
               " _tag=\"\" _cardNotes=\"\"></outline></body></opml>\n");
    file.close();
    std::optional<bool> stored;
    Opml().putOpml(context(), path, ProjectId, FolderId, 10, [&stored](bool ok) { stored = ok; });
    // Comparing the optional also catches a completion that never ran.
    ASSERT_EQ(stored, std::optional<bool>(true));
    QString cardId;
    for (ProjectItem* item : DbHelpers::getFolderItems(context(), ProjectId, FolderId)) {
        if (item->title() == QStringLiteral("Tide chart"))
            cardId = item->uniqueIdentifier();
    }
    ASSERT_FALSE(cardId.isEmpty());

    // The content-less card must open as a blank, enabled canvas and not as unreadable.
    KuvBaseSketch* editor = openSketch(cardId, {}, PresentationStyle::FormSheet, ProjectItemTypes::Location);
    EXPECT_FALSE(alertTitled(EditorPrompts::UnreadableTitle));
    EXPECT_FALSE(editor->drawingUnreadable());
    EXPECT_TRUE(editor->canvasView()->isEnabled());
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 0u);
    draw(editor, {{40, 40}, {140, 90}});
    draw(editor, {{60, 200}, {220, 260}, {300, 200}});
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));

    KuvBaseSketch* reopened = openSketch(cardId, {}, PresentationStyle::FormSheet, ProjectItemTypes::Location);
    EXPECT_FALSE(alertTitled(EditorPrompts::UnreadableTitle));
    // Reopened, both strokes come back from a single document with the drawing mimetype.
    EXPECT_EQ(reopened->canvasView()->drawing().strokeCount(), 2u);
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {cardId}), 1);
    EXPECT_EQ(documentOf(cardId)->mimetype(), DrawingMimeType);
}

TEST_F(SketchEditorTest, emptyCanvasFillsTheViewAndFollowsItWhenTheWindowGrows)
{
    app->window()->show();
    KuvBaseSketch* editor = openSketch(QString());
    ASSERT_TRUE(waitFor([editor] { return editor->isVisible() && editor->width() > 200; }));
    InkCanvas* canvas = editor->canvasView();
    QWidget* viewport = editor->sketchViewContainer()->viewport();
    // With no strokes, the canvas is exactly the viewport's size.
    EXPECT_EQ(canvas->size(), viewport->size());
    const QSize before = viewport->size();
    // Growing the window must grow the viewport; the wait keeps the check from running before
    // layout catches up.
    app->window()->resize(app->window()->size() + QSize(200, 150));
    ASSERT_TRUE(waitFor([viewport, before] { return viewport->size() != before; }));
    EXPECT_EQ(canvas->size(), viewport->size()) << "a stroke anywhere in the view lands on the canvas";
}

} // namespace
