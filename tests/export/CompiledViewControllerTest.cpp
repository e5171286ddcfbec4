/*
 * Tests the manuscript screen from start to end. Each test seeds a project with three story cards,
 * two of them carrying a picture, saves it, and opens a CompiledViewController inside a
 * NavigationController, waiting until the progress indicator is gone and the compiled text holds
 * the last scene. The tests then check what the screen shows: plain text, read-only state, line
 * spacing, root-frame gutters, picture widths, colours and checkbox image names. They also drive
 * the export paths through DocumentExport, with DocumentPicker's chooser and opener replaced by
 * lambdas so no real panel or application opens. Delays are scaled to zero in SetUp, and TearDown
 * answers every alert, clears the picker hooks and indicator and restores the delay factor, so
 * nothing kept in these static hooks carries into the next test.
 */
#include "export/CompiledViewController.h"

#include "SampleDocument.h"
#include "TestKeyboard.h"
#include "TestScreenshots.h"
#include "TestWait.h"
#include "core/DbHelpersFixture.h"
#include "export/DocumentExport.h"
#include "export/ExportStaging.h"
#include "export/KUVDocFormatCell.h"
#include "export/KUVDocPickerViewController.h"
#include "export/SSZipArchive.h"
#include "platform/Alert.h"
#include "platform/Delays.h"
#include "platform/Dispatch.h"
#include "platform/DocumentPicker.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/UserDefaults.h"
#include "richtext/CheckboxAttachment.h"
#include "richtext/CheckboxImages.h"
#include "richtext/PvTextView.h"
#include "richtext/RichTextDocumentFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMutex>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QToolBar>
#include <QToolButton>

namespace {

// Keeps the warnings the console gets while it lives, so that a test sees what an export reports there.
class ConsoleWarnings {
public:
    // Installs keep as the Qt message handler and remembers the one it replaced. Only one instance
    // should live at a time, since s_previous is static and a second instance would overwrite the
    // saved handler.
    ConsoleWarnings() { s_previous = qInstallMessageHandler(&ConsoleWarnings::keep); }
    // Puts back whatever handler was active before construction; when that was nullptr, Qt goes
    // back to its default output.
    ~ConsoleWarnings() { qInstallMessageHandler(s_previous); }
    // Shared by every instance and never cleared here, so a test empties it before creating the
    // instance, or lines logged by earlier tests would count.
    static inline QStringList lines;

private:
    // Swallows messages of every type, since none is forwarded to s_previous; only warnings are
    // recorded, so debug and info output disappears while an instance lives.
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Pictures are encoded on worker threads, which may warn too.
        const QMutexLocker lock(&s_mutex);
        if (type == QtWarningMsg)
            lines.append(message);
    }
    // The handler that was active before construction, restored by the destructor.
    static inline QtMessageHandler s_previous = nullptr;
    // Guards lines, because keep can run on several threads at once.
    static inline QMutex s_mutex;
};

} // namespace

// The fixture for these tests: every test starts with the manuscript screen already open over a
// three-scene project, and m_navigation stays non-null until closeCompiled runs.
class CompiledViewControllerTest : public DbHelpersFixture {
protected:
    void SetUp() override
    {
        // With the delay factor at zero, timed steps run without waiting; TearDown sets the factor
        // back to 1.
        Delays::setFactor(0);
        // Clears any stored font scale, so every test starts from the default size rather than one
        // left by setScaleFont in an earlier test.
        UserDefaults::standard().removeObject(CompiledViewController::FontSizeKey);
        m_projectId = addProject(QStringLiteral("Novel"))->uniqueIdentifier();
        // Scenes 1 and 3 get a 120 by 60 picture after their sentence, red and blue; scene 2 is
        // text only, which is why the expected plain text has an object replacement character
        // after scenes 1 and 3 alone.
        for (int i = 1; i <= 3; ++i) {
            auto body = SampleDocument::empty();
            QTextCursor cursor(body.get());
            cursor.insertText(QStringLiteral("Scene %1 begins, and the harbour lights come on one by one.").arg(i),
                              SampleDocument::plain());
            if (i != 2) {
                cursor.insertBlock();
                SampleDocument::insertPicture(cursor, SampleDocument::picture(i == 1 ? Qt::red : Qt::blue, 120, 60));
            }
            // The loop counter is also the card's order, so the scenes compile as 1, 2, 3.
            ProjectItem* card =
                addItem(m_projectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Scene %1").arg(i), i);
            // Serialises the built document with RichTextDocumentFormat and stores it as the
            // card's content.
            addDocument(card)->setContent(*RichTextDocumentFormat::getData(*body, std::nullopt));
        }
        // ASSERT_NO_FATAL_FAILURE stops SetUp when save or openCompiled fails an assertion,
        // because a failed ASSERT inside a helper only returns from that helper.
        ASSERT_NO_FATAL_FAILURE(save());
        ASSERT_NO_FATAL_FAILURE(openCompiled());
    }

    // The manuscript screen over the project's top folder, shown once its compiled text is in.
    void openCompiled()
    {
        // Context, project, folder and title are all set before the navigation controller is shown
        // and the appearing transition runs.
        m_controller = new CompiledViewController;
        m_controller->managedObjectContext = context();
        m_controller->projectId = m_projectId;
        m_controller->folderId = ItemIds::Top;
        // Longer than the 40 characters getTitle keeps: "The Harbour: a novel in three scenes, wi"
        // is exactly 40, and "..." follows it in the expected title and file names.
        m_controller->folderTitle = QStringLiteral("The Harbour: a novel in three scenes, with a long subtitle");
        m_navigation = new NavigationController(m_controller);
        // 1400 by 900 is landscape, which the gutter tests rely on to get wide side gutters.
        m_navigation->resize(1400, 900);
        m_navigation->show();
        // Fires the appearing transition by hand; closeCompiled sends the matching one with false.
        ViewController::transitionAppearance(m_navigation, true, false);
        // Ready only once the indicator is down and the last scene's text is present, so the whole
        // compile has arrived before any test reads the text.
        ASSERT_TRUE(waitFor([this] { return !ProgressHud::isActive() && text().contains(QStringLiteral("Scene 3")); }));
    }

    // Sends the disappearing transition before deleting the navigation controller, and nulls
    // m_navigation so TearDown does not close it a second time.
    void closeCompiled()
    {
        ViewController::transitionAppearance(m_navigation, false, false);
        delete m_navigation;
        m_navigation = nullptr;
    }

    void TearDown() override
    {
        // Answers each presented alert with its first button, so none stays modal into the next
        // test.
        for (Alert* alert : Alert::presented())
            alert->trigger(0);
        if (m_navigation)
            closeCompiled();
        // Clears the chooser and opener the tests installed; those lambdas capture locals of a
        // finished test by reference, so leaving them set would let a later call reach dead stack
        // frames.
        DocumentPicker::setChooser({});
        DocumentPicker::setOpener({});
        // Resets the shared indicator, so a test that ends mid-work cannot leave it active for the
        // isActive checks of the next.
        ProgressHud::reset();
        Delays::setFactor(1);
    }

    // Empty until the view is loaded, so waitFor can poll this before the view exists.
    QString text() const
    {
        return m_controller->isViewLoaded() ? m_controller->compiledView()->document()->toPlainText() : QString();
    }

    // Returns an empty array when the file does not unzip or has no word/document.xml; readAll
    // copies the bytes before the temporary folder is removed at the end of scope.
    static QByteArray documentXmlOf(const QString& docx)
    {
        QTemporaryDir out;
        if (!SSZipArchive::unzipFileAtPath(docx, out.path()))
            return {};
        QFile file(QDir(out.path()).filePath(QStringLiteral("word/document.xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The document-type picker presented over the manuscript, once its tiles are laid out.
    KUVDocPickerViewController* presentedPicker()
    {
        // The picker is found by type inside whatever is presented topmost, not expected to be
        // that controller itself.
        ViewController* top = ViewController::topmostPresented(m_navigation);
        auto* picker = top ? top->findChild<KUVDocPickerViewController*>() : nullptr;
        if (!picker)
            return nullptr;
        QListView* grid = picker->collectionView();
        // Waits for four tiles, with the last one laid out and given a valid rect, so clickTile
        // never aims at a point where no tile is drawn yet.
        const bool ready = waitFor([&] {
            return grid->isVisible() && grid->model()->rowCount() == 4 &&
                   grid->visualRect(grid->model()->index(3, 0)).isValid();
        });
        // nullptr when the tiles never settle, which callers turn into a failed ASSERT_NE.
        return ready ? picker : nullptr;
    }

    // Clicks the centre of the row's rect in viewport coordinates, the space that visualRect
    // reports in.
    static void clickTile(KUVDocPickerViewController& picker, int row)
    {
        QListView* grid = picker.collectionView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
    }

    // Set in SetUp and reused by tests that add cards and then reopen the screen.
    QString m_projectId;
    // Points at the controller made by the latest openCompiled.
    CompiledViewController* m_controller = nullptr;
    NavigationController* m_navigation = nullptr;
};

// Scenes are joined by a blank line, ###, and another blank line; each picture is a single object
// replacement character on its own line, and the last scene ends in newlines rather than a
// separator.
TEST_F(CompiledViewControllerTest, showsTheManuscriptReadOnlyWithTheTrimmedTitle)
{
    const QChar picture(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(text(), QStringLiteral("Scene 1 begins, and the harbour lights come on one by one.\n%1\n\n###\n\n"
                                     "Scene 2 begins, and the harbour lights come on one by one.\n\n###\n\n"
                                     "Scene 3 begins, and the harbour lights come on one by one.\n%1\n\n\n\n")
                          .arg(picture));
    EXPECT_TRUE(m_controller->compiledView()->isReadOnly());
    EXPECT_EQ(m_controller->getTitle(), QStringLiteral("The Harbour: a novel in three scenes, wi..."));
}

TEST_F(CompiledViewControllerTest, theTextReachesTheViewsEdgesWithNoFrameAroundIt)
{
    PvTextView* view = m_controller->compiledView();
    ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
    // A frame around the text would push the viewport inward from the view's corner, so its
    // top-left would no longer be at the origin.
    EXPECT_EQ(view->viewport()->geometry().topLeft(), QPoint(0, 0));
    // And the view fills the screen's width, with no margin round it.
    EXPECT_EQ(view->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(view->width(), m_controller->width());
}

TEST_F(CompiledViewControllerTest, everyParagraphDownToTheLastHasTheSameLineSpacing)
{
    const QTextDocument* shown = m_controller->compiledView()->document();
    ASSERT_GE(shown->blockCount(), 3);
    // Checks every block, down to the last, so a block added at the end of the compile cannot keep
    // a default spacing; SCOPED_TRACE names the block that fails.
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.blockNumber());
        // The height type is compared first, because lineHeight alone means different things under
        // each QTextBlockFormat height type.
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        EXPECT_EQ(block.blockFormat().lineHeight(), CompiledViewController::LineSpacing);
    }
}

TEST_F(CompiledViewControllerTest, landscapeWindowsGetWideGuttersAndPortraitNarrowOnes)
{
    // The bar height is pinned first; gutters is then called with explicit sizes, so the result
    // does not depend on the window's actual size. A 1400 by 900 size gives a left gutter of 233,
    // and an upright 900 by 1400 gives NarrowGutter at the sides and VerticalGutter on top.
    m_navigation->navigationBar()->setFixedHeight(50);
    EXPECT_EQ(m_controller->gutters(QSize(1400, 900)).left(), 233);
    EXPECT_EQ(m_controller->gutters(QSize(900, 1400)).left(), CompiledViewController::NarrowGutter);
    EXPECT_EQ(m_controller->gutters(QSize(900, 1400)).top(), CompiledViewController::VerticalGutter);
}

TEST_F(CompiledViewControllerTest, theCompiledTextArrivesWithItsGuttersAlreadyInPlace)
{
    // No resize follows the text's arrival: the gutters must come with it.
    const QTextFrameFormat frame = m_controller->compiledView()->document()->rootFrame()->frameFormat();
    // Gutters for the controller's current size, which is landscape after openCompiled's 1400 by
    // 900.
    const QMargins expected = m_controller->gutters(m_controller->size());
    EXPECT_GT(expected.left(), CompiledViewController::NarrowGutter) << "a landscape window";
    // The applied side margin is the computed gutter capped at a third of the controller's width,
    // so the column always keeps at least a third; a width of 600, for instance, caps each side at
    // 200.
    EXPECT_EQ(frame.leftMargin(), std::min(expected.left(), m_controller->width() / 3));
    EXPECT_EQ(frame.rightMargin(), frame.leftMargin());
    EXPECT_EQ(frame.topMargin(), CompiledViewController::VerticalGutter);
    EXPECT_EQ(frame.bottomMargin(), CompiledViewController::VerticalGutter);
}

TEST_F(CompiledViewControllerTest, turningTheWindowUprightNarrowsTheSideGuttersOfTheShownText)
{
    // The top gutter stays the same; the sides alone change and must still be applied.
    m_navigation->resize(900, 1400);
    QTextDocument* shown = m_controller->compiledView()->document();
    // Polled, because the new margins reach the document through events after the resize rather
    // than at once.
    EXPECT_TRUE(waitFor(
        [&] { return shown->rootFrame()->frameFormat().leftMargin() == CompiledViewController::NarrowGutter; }));
    EXPECT_EQ(shown->rootFrame()->frameFormat().rightMargin(), CompiledViewController::NarrowGutter);
    EXPECT_EQ(shown->rootFrame()->frameFormat().topMargin(), CompiledViewController::VerticalGutter);
}

TEST_F(CompiledViewControllerTest, aPictureWiderThanTheColumnFitsBetweenTheGuttersAtEverySize)
{
    // Closed first, so the new card is part of the compile when the screen opens again.
    closeCompiled();
    auto body = SampleDocument::empty();
    QTextCursor cursor(body.get());
    cursor.insertText(QStringLiteral("A photograph of the quay."), SampleDocument::plain());
    cursor.insertBlock();
    // 2000 pixels wide, far wider than the column at either 1400 by 900 or 700 by 1400.
    SampleDocument::insertPicture(cursor, SampleDocument::picture(Qt::darkGreen, 2000, 1000));
    ProjectItem* card = addItem(m_projectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Quay"), 4);
    addDocument(card)->setContent(*RichTextDocumentFormat::getData(*body, std::nullopt));
    ASSERT_NO_FATAL_FAILURE(save());
    ASSERT_NO_FATAL_FAILURE(openCompiled());
    PvTextView* view = m_controller->compiledView();
    // Reads each image fragment's format width, the size it is laid out at, not the source
    // picture's 2000 pixels; the result is 0 while no picture is in the document.
    const auto widestPicture = [view] {
        qreal widest = 0;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    widest = std::max(widest, it.fragment().charFormat().toImageFormat().width());
        return widest;
    };
    // Viewport width less both root-frame margins: the room the text actually gets.
    const auto column = [view] {
        const QTextFrameFormat page = view->document()->rootFrame()->frameFormat();
        return view->viewport()->width() - page.leftMargin() - page.rightMargin();
    };
    // widestPicture stays 0 until the compiled text with its pictures is in, so this waits for
    // that first.
    ASSERT_TRUE(waitFor([&] { return widestPicture() > 0; }));
    EXPECT_LE(widestPicture(), column()) << "landscape, wide gutters";
    // More than 80% of the column rules out a picture shrunk far below the room it has.
    EXPECT_GT(widestPicture(), column() * 0.8) << "a wide picture takes the column, not less";
    // A horizontal scroll maximum of 0 means nothing, pictures included, runs past the viewport.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // Upright, the gutters narrow after the view has already taken its new width.
    m_navigation->resize(700, 1400);
    ASSERT_TRUE(waitFor([&] {
        return view->document()->rootFrame()->frameFormat().leftMargin() == CompiledViewController::NarrowGutter;
    }));
    EXPECT_LE(widestPicture(), column()) << "portrait, narrow gutters";
    // Widening again checks that pictures grow back to the wide column, not only that they shrink.
    m_navigation->resize(1400, 900);
    ASSERT_TRUE(waitFor([&] {
        return view->document()->rootFrame()->frameFormat().leftMargin() > CompiledViewController::NarrowGutter;
    }));
    EXPECT_LE(widestPicture(), column()) << "back to landscape";
    EXPECT_GT(widestPicture(), column() * 0.8);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(CompiledViewControllerTest, choosingSmallerStoresTheScaleAndRescalesFromTheOldOne)
{
    // The scale 1.1 should be stored under FontSizeKey, passed to the view, and applied to text
    // whose base size is 14 points, giving 15.4.
    m_controller->setScaleFont(1.1);
    ASSERT_TRUE(waitFor([] { return !ProgressHud::isActive(); }));
    EXPECT_DOUBLE_EQ(UserDefaults::standard().value(CompiledViewController::FontSizeKey).toDouble(), 1.1);
    EXPECT_DOUBLE_EQ(m_controller->compiledView()->fontSize(), 1.1);
    QTextCursor cursor(m_controller->compiledView()->document());
    // Position 1 lies inside the first scene's sentence, whose character format carries the scaled
    // size.
    cursor.setPosition(1);
    EXPECT_NEAR(cursor.charFormat().fontPointSize(), 14.0 * 1.1, 0.01);
}

TEST_F(CompiledViewControllerTest, exportCopiesToTheChosenPlaceAndLeavesNoPrivateCopy)
{
    // Shown light on dark, the manuscript is still written in black.
    struct PaletteKept {
        QPalette palette = QApplication::palette();
        ~PaletteKept() { QApplication::setPalette(palette); }
    } light;
    QPalette dark = light.palette;
    // Only the window colour is darkened; the ASSERT below expects that alone to make the shown
    // text light grey.
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    QApplication::setPalette(dark);
    // processEvents lets the palette change reach the view before its colour is read.
    QApplication::processEvents();
    QTextCursor shown(m_controller->compiledView()->document());
    shown.setPosition(1);
    ASSERT_EQ(shown.charFormat().foreground().color(), QColor(0xDE, 0xDE, 0xDF));
    QTemporaryDir chosen;
    const QString destination = chosen.filePath(QStringLiteral("Manuscript.docx"));
    QString suggested;
    // Records the suggested name and answers at once with a path in a temporary folder, so no save
    // panel opens.
    DocumentPicker::setChooser([&](QWidget*, const QString& name, DocumentPicker::Done done) {
        suggested = name;
        done(destination);
    });
    // Cleared before the handler goes in, because lines is static and still holds whatever earlier
    // tests logged.
    ConsoleWarnings::lines.clear();
    const ConsoleWarnings warnings;
    // Row 0 is Word, so the written file is a .docx.
    m_controller->exportManuscript(0);
    ASSERT_TRUE(waitFor([this] { return !m_controller->exportPath().isEmpty(); }));
    // The suggested name is the trimmed title plus .docx, which puts the ellipsis and the
    // extension's dot together as four dots.
    EXPECT_EQ(suggested, QStringLiteral("The Harbour: a novel in three scenes, wi....docx"));
    EXPECT_EQ(m_controller->exportPath(), destination);
    const QByteArray xml = documentXmlOf(destination);
    // The text of all three scenes and the two pictures from scenes 1 and 3 reach the document
    // XML.
    EXPECT_EQ(xml.count("Scene "), 3);
    EXPECT_EQ(xml.count("<w:drawing>"), 2);
    // Every run-property block carries black, whatever colour the text had on screen.
    EXPECT_EQ(xml.count("<w:color w:val=\"000000\"/>"), xml.count("<w:rPr>")) << "written in black";
    // The app-data Exports folder is where the private copy is staged, and it must hold nothing
    // once the export is done.
    const QString exports =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Exports"));
    EXPECT_TRUE(QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The private folder went as it should, so the console reports no failed delete.
    EXPECT_TRUE(ConsoleWarnings::lines.filter(QStringLiteral("Delete file error")).isEmpty())
        << ConsoleWarnings::lines.join(u'\n').toStdString();
}

TEST_F(CompiledViewControllerTest, cancellingTheExportLeavesNothingBehind)
{
    // Answering with no path is how the chooser reports that the panel was cancelled; row 2 is
    // Apple RTF.
    bool asked = false;
    DocumentPicker::setChooser([&](QWidget*, const QString&, DocumentPicker::Done done) {
        asked = true;
        done(std::nullopt);
    });
    m_controller->exportManuscript(2);
    ASSERT_TRUE(waitFor([&] { return asked; }));
    // Neither a recorded destination nor a staged file is left behind.
    EXPECT_TRUE(m_controller->exportPath().isEmpty());
    const QString exports =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Exports"));
    EXPECT_TRUE(QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A file already has the exact name the export would use in Downloads, so the export has to choose
// another.
TEST_F(CompiledViewControllerTest, openInNeverReplacesAFileAlreadyInDownloads)
{
    const QString downloads = *ExportStaging::downloadsFolder();
    const QString taken = QDir(downloads).filePath(QStringLiteral("The Harbour: a novel in three scenes, wi....txt"));
    {
        QFile existing(taken);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the writer's own file");
    }
    QString opened;
    DocumentPicker::setOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    // Row 3 is Plain Text, so the name ends in .txt.
    m_controller->openManuscriptInApplication(3);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    // The name clash is settled by adding a space and 2 before the extension, leaving the existing
    // file untouched.
    EXPECT_EQ(opened, QDir(downloads).filePath(QStringLiteral("The Harbour: a novel in three scenes, wi... 2.txt")));
    QFile original(taken);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "the writer's own file");
    QFile written(opened);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("Scene 1 begins"));
    // Downloads is not a temporary folder, so both files are removed by hand.
    QFile::remove(taken);
    QFile::remove(opened);
    // Written privately first, the private copy is gone once the file is in Downloads.
    const QDir exports(
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Exports")));
    EXPECT_TRUE(exports.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(CompiledViewControllerTest, aFailedWriteShowsErrorAndOpensNothing)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Removes the Downloads folder and creates an empty file at its path, so anything written
    // inside it fails.
    QDir(downloads).removeRecursively();
    {
        // A file where the Downloads folder should be: nothing can be written there.
        QFile blocker(downloads);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    bool opened = false;
    // The assignment inside the lambda yields true, so one call both records that it ran and
    // reports success.
    DocumentPicker::setOpener([&](const QString&) { return opened = true; });
    m_controller->openManuscriptInApplication(0);
    ASSERT_TRUE(waitFor([] { return Alert::topmost() != nullptr; }));
    EXPECT_EQ(Alert::topmost()->title(), DocumentExport::ErrorTitle);
    EXPECT_FALSE(opened);
    // Removes the blocking file, so the Downloads folder can be made again.
    QFile::remove(downloads);
}

TEST_F(CompiledViewControllerTest, thePickerOffersTheFourTypesAndReportsTheChosenRow)
{
    int chosenRow = -1;
    // Presents the picker on its own; the callback records the row of the tile that was clicked.
    DocumentExport::presentPicker(m_controller, DocumentExport::Purpose::Export, [&](int row) { chosenRow = row; });
    KUVDocPickerViewController* picker = presentedPicker();
    ASSERT_NE(picker, nullptr);
    QAbstractItemModel* tiles = picker->collectionView()->model();
    QStringList titles;
    for (int row = 0; row < tiles->rowCount(); ++row)
        titles << tiles->index(row, 0).data().toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Word"), QStringLiteral("RTF"), QStringLiteral("Apple RTF"),
                                   QStringLiteral("Plain Text")}));
    // Only the Plain Text tile carries the note that pictures are left out.
    EXPECT_EQ(tiles->index(3, 0).data(KUVDocFormatCell::DescriptionRole).toString(),
              QStringLiteral("Images are not included"));
    // tileSize is static: a width of 350 gives tiles of 145 by 193.
    EXPECT_EQ(KUVDocPickerViewController::tileSize(350), QSize(145, 193));
    // Row 2 is Apple RTF, and the callback should report exactly that row.
    clickTile(*picker, 2);
    ASSERT_TRUE(waitFor([&] { return chosenRow >= 0; }));
    EXPECT_EQ(chosenRow, 2);
}

TEST_F(CompiledViewControllerTest, aViewGoneWhileThePickerIsOpenStartsNoWork)
{
    // Delays back at full length for this test alone, so the work after the choice is not run
    // straight away.
    Delays::setFactor(1);
    auto* view = new PvTextView;
    // The view belongs to the test and is deleted while the picker is still up, before a tile is
    // clicked.
    DocumentExport::chooseAndWrite(m_controller, view, QStringLiteral("Gone"), DocumentExport::Purpose::OpenIn);
    KUVDocPickerViewController* picker = presentedPicker();
    ASSERT_NE(picker, nullptr);
    delete view;
    clickTile(*picker, 3);
    // The choice reaches the caller on the next turn of the loop; this runs right after it.
    bool chosen = false;
    Dispatch::main([&] { chosen = true; });
    ASSERT_TRUE(waitFor([&] { return chosen; }));
    // The indicator never went up, which shows nothing was started for the deleted view.
    EXPECT_FALSE(ProgressHud::isActive()) << "no indicator for work that cannot be done";
}

TEST_F(CompiledViewControllerTest, theToolbarShowsExportOpenInAndTextSizeInThatOrderWithoutOverlap)
{
    QToolBar* bar = m_controller->toolbar();
    // The action buttons are reached through the widget the toolbar made for each named action;
    // the text-size button is found as a tool button by its own name.
    QWidget* exportButton = bar->widgetForAction(bar->findChild<QAction*>(QStringLiteral("exportButton")));
    QWidget* openIn = bar->widgetForAction(bar->findChild<QAction*>(QStringLiteral("openInButton")));
    auto* textSize = bar->findChild<QToolButton*>(QStringLiteral("fontButton"));
    ASSERT_TRUE(exportButton && openIn && textSize);
    ASSERT_TRUE(waitFor([&] { return exportButton->isVisible() && openIn->isVisible() && textSize->isVisible(); }));
    // Each button ends left of where the next one begins, so none overlaps and the order is
    // export, open in, text size.
    EXPECT_LT(exportButton->geometry().right(), openIn->geometry().left());
    EXPECT_LT(openIn->geometry().right(), textSize->geometry().left());
    EXPECT_GT(textSize->geometry().left(), bar->width() / 2) << "Text Size sits at the far end";
    // Each says what it does beside its symbol.
    for (QWidget* button : {exportButton, openIn, static_cast<QWidget*>(textSize)}) {
        const QString label = qobject_cast<QToolButton*>(button)->text();
        // Each button is wider than its label's text alone, so the label is not cut off.
        EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(label)) << label.toStdString();
    }
    for (QWidget* button : {exportButton, openIn, static_cast<QWidget*>(textSize)})
        EXPECT_EQ(qobject_cast<QToolButton*>(button)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

// The export panel may answer after the screen that asked has closed: the answer touches nothing of it.
TEST_F(CompiledViewControllerTest, anExportPanelAnsweringAfterTheScreenClosedStillReportsAndTouchesNothingGone)
{
    // The program's window, with the keys in its text.
    QMainWindow main;
    // A line edit in a plain main window holds the focus, so the test can check where focus goes
    // back after the alert.
    auto* field = new QLineEdit;
    main.setCentralWidget(field);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(hasTheKeys(&main));
    field->setFocus();
    DocumentPicker::Done answer;
    // The chooser keeps the completion instead of calling it, so the answer can be given after the
    // screen is gone.
    DocumentPicker::setChooser([&](QWidget*, const QString&, DocumentPicker::Done done) { answer = std::move(done); });
    m_controller->exportManuscript(2);
    ASSERT_TRUE(waitFor([&] { return bool(answer); }));
    // Closes the screen the same way closeCompiled does, so the held answer arrives with no screen
    // left.
    ViewController::transitionAppearance(m_navigation, false, false);
    delete m_navigation;
    m_navigation = nullptr;
    QTemporaryDir chosen;
    // A place that cannot be written: the copy fails and the error has no screen left to stand over.
    answer(chosen.filePath(QStringLiteral("missing/Manuscript.rtfd")));
    ASSERT_TRUE(waitFor([] { return Alert::topmost() != nullptr; }));
    Alert* error = Alert::topmost();
    EXPECT_EQ(error->title(), DocumentExport::ErrorTitle);
    const QString exports =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Exports"));
    EXPECT_TRUE(QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // It stands over the program's window as every alert stands over its own, and its OK gives the keys back there.
    EXPECT_EQ(error->parentWidget(), &main);
    EXPECT_EQ(error->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(press(error, 0));
    ASSERT_TRUE(hasTheKeys(&main));
    // Focus goes back to the same line edit it was on before the alert.
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(CompiledViewControllerTest, cancellingThePickerReportsNothing)
{
    bool called = false;
    DocumentExport::presentPicker(m_controller, DocumentExport::Purpose::OpenIn, [&](int) { called = true; });
    ViewController* top = ViewController::topmostPresented(m_navigation);
    ASSERT_NE(top, nullptr);
    auto* picker = top->findChild<KUVDocPickerViewController*>();
    ASSERT_NE(picker, nullptr);
    // Cancels through the picker's own method rather than a click on it.
    picker->cancel();
    // Runs events for 50 ms, long enough for a queued callback to fire if one had been sent.
    runEventsFor(50);
    EXPECT_FALSE(called);
    // Once the picker is dismissed, nothing is presented over the navigation controller.
    EXPECT_EQ(ViewController::topmostPresented(m_navigation), m_navigation);
}

TEST_F(CompiledViewControllerTest, aTitleStartingWithAColonIsWrittenIntoDownloads)
{
    QString opened;
    DocumentPicker::setOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    auto text = SampleDocument::text(QStringLiteral("words"));
    // Row 3 with a title starting with a colon, which Qt reads as a resource path; the file must
    // land in Downloads under that name, and no file may appear relative to the working folder.
    const auto written = DocumentExport::openInApplication(*text, QStringLiteral(":Colon title"), 3, m_controller);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, *ExportStaging::downloadsFolder() + QStringLiteral("/:Colon title.txt"));
    EXPECT_TRUE(QFile::exists(*written));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":Colon title.txt")));
    QFile::remove(*written);
}

TEST_F(CompiledViewControllerTest, screenshotsInBothAppearances)
{
    grabInBothAppearances(m_navigation, QStringLiteral("compiled-view"));
    // An empty callback, since no tile is chosen before the picker's window is grabbed.
    DocumentExport::presentPicker(m_controller, DocumentExport::Purpose::Export, {});
    ViewController* top = ViewController::topmostPresented(m_navigation);
    ASSERT_NE(top, nullptr);
    grabInBothAppearances(top->window(), QStringLiteral("document-type-picker"));
}

TEST_F(CompiledViewControllerTest, textShownFollowsTheColourScheme)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    QApplication::processEvents();
    QTextCursor cursor(m_controller->compiledView()->document());
    cursor.setPosition(1);
    const QColor shown = cursor.charFormat().foreground().color();
    // The colour is read while dark but checked only after the light palette is back, so a failed
    // check does not leave the dark palette for later tests.
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(shown, QColor(0xDE, 0xDE, 0xDF));
    cursor.setPosition(1);
    // With the light palette back, the same text is shown in black.
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::black));
}

// The image names of the checkboxes of text, in order.
std::string checkboxImages(const QTextDocument& text)
{
    // Walks every fragment of every block and joins each checkbox's image name with spaces, so a
    // single string compare checks both boxes and their order.
    QStringList names;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (CheckboxAttachment::isCheckboxFormat(it.fragment().charFormat()))
                names << it.fragment().charFormat().stringProperty(CheckboxAttachment::ImageNameProperty);
    return names.join(QLatin1Char(' ')).toStdString();
}

// The names of a ticked box, then an empty one, made in that appearance.
std::string boxPair(bool dark)
{
    // Ticked first, then empty, the order in which the test inserts the boxes.
    return (CheckboxImages::nameFor(true, dark) + QLatin1Char(' ') + CheckboxImages::nameFor(false, dark))
        .toStdString();
}

TEST_F(CompiledViewControllerTest, checkboxesAreDrawnForThePageTheyAreShownOnAndWrittenForPaper)
{
    auto body = SampleDocument::empty();
    QTextCursor cursor(body.get());
    cursor.insertText(QStringLiteral("Lamps: "), SampleDocument::plain());
    // One ticked and one empty box after the label, in that order.
    SampleDocument::insertCheckbox(cursor, true);
    SampleDocument::insertCheckbox(cursor, false);
    ProjectItem* card = addItem(m_projectId, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Lamps"), 4);
    addDocument(card)->setContent(*RichTextDocumentFormat::getData(*body, std::nullopt));
    ASSERT_NO_FATAL_FAILURE(save());
    const QPalette light = QApplication::palette();
    // Opens the screen once for each appearance, setting the palette before opening so the boxes
    // are drawn for that page from the start.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        closeCompiled();
        QApplication::setPalette(dark ? darkPalette(light) : light);
        ASSERT_NO_FATAL_FAILURE(openCompiled());
        PvTextView* view = m_controller->compiledView();
        ASSERT_TRUE(waitFor([&] { return text().contains(QStringLiteral("Lamps")); }));
        EXPECT_EQ(checkboxImages(*view->document()), boxPair(dark));
        // On screen the ticked box stands out from the page as the text does: light on the dark page.
        QTextCursor box(view->document());
        // 7 is the length of "Lamps: ", so the cursor lands right before the first box.
        box.setPosition(int(text().indexOf(QStringLiteral("Lamps: ")) + 7));
        view->setTextCursor(box);
        view->ensureCursorVisible();
        QApplication::processEvents();
        // The cursor rects before and after the box bound it on the left and the right.
        const QRect from = view->cursorRect(box);
        box.movePosition(QTextCursor::NextCharacter);
        const QRect to = view->cursorRect(box);
        const QImage shown = view->viewport()->grab().toImage();
        // Cursor rects are in logical pixels while the grabbed image is in device pixels, so every
        // coordinate is multiplied by this ratio.
        const double scale = view->viewport()->devicePixelRatioF();
        // The page colour is sampled two device pixels left of the box, on its top row.
        const QColor page = shown.pixelColor(int(from.left() * scale) - 2, int(from.top() * scale));
        int strongest = 0;
        // Scans from the box's top to six logical pixels below the cursor rect, across the box's
        // width, for the pixel that differs most in lightness from the page.
        for (int y = int(from.top() * scale); y < int((from.bottom() + 6) * scale); ++y)
            for (int x = int(from.left() * scale); x < int(to.left() * scale); ++x)
                strongest = std::max(strongest, std::abs(shown.pixelColor(x, y).lightness() - page.lightness()));
        // Lightness runs from 0 to 255, so a difference above 120 means the box stands out
        // strongly from its page.
        EXPECT_GT(strongest, 120) << "a box that is seen on " << page.name().toStdString();
        // A file is paper: its boxes are the light ones, whichever page the manuscript was shown on.
        EXPECT_EQ(checkboxImages(*DocumentExport::preparedText(*view)), boxPair(false));
    }
    // Restores the palette the loop changed.
    QApplication::setPalette(light);
}

TEST_F(CompiledViewControllerTest, aWriteThatFailsLeavesNoPrivateFolderAndReportsNoDestination)
{
    QString staged;
    // The outer optional tells whether the callback ran at all; the inner one is the reported
    // destination, empty on failure.
    std::optional<std::optional<QString>> reported;
    bool asked = false;
    // The chooser only records that it was asked and never answers.
    DocumentPicker::setChooser([&](QWidget*, const QString&, DocumentPicker::Done) { asked = true; });
    // The writer half-writes its staged file and then reports failure, so the export fails after a
    // partial file already exists.
    DocumentExport::exportFile(
        QStringLiteral("Broken.txt"),
        [&](const QString& path) {
            staged = path;
            QFile part(path);
            if (part.open(QIODevice::WriteOnly))
                part.write("half");
            return false;
        },
        m_controller, [&](const std::optional<QString>& to) { reported = to; });
    ASSERT_FALSE(staged.isEmpty());
    // The staged file's whole folder is gone, not only the file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(staged).path())) << "the half-written file's folder is removed";
    // Failure is reported right away, with no destination.
    ASSERT_TRUE(reported.has_value());
    EXPECT_FALSE(reported->has_value());
    EXPECT_FALSE(asked) << "no place is asked for once the write has failed";
    ASSERT_TRUE(waitFor([] { return Alert::topmost() != nullptr; }));
    EXPECT_EQ(Alert::topmost()->title(), DocumentExport::ErrorTitle);
}

TEST_F(CompiledViewControllerTest, aViewGoneBeforeTheWorkStartsPutsTheIndicatorAway)
{
    auto* view = new PvTextView;
    bool reported = false;
    // Row 3 for a view the test owns; the indicator is already up when writeFromView returns, and
    // the view is deleted before the work begins.
    DocumentExport::writeFromView(m_controller, view, QStringLiteral("Gone"), DocumentExport::Purpose::OpenIn, 3,
                                  [&](const std::optional<QString>&) { reported = true; });
    EXPECT_TRUE(ProgressHud::isActive());
    delete view;
    // The indicator goes away even though nothing was written.
    ASSERT_TRUE(waitFor([] { return !ProgressHud::isActive(); }));
    EXPECT_FALSE(reported) << "nothing is written for a view that is gone";
}

TEST(DocumentExportTest, aRowOutsideTheListIsPlainText)
{
    // Row 0 is docx and row 3 is txt; a row outside 0 to 3, on either side, falls back to txt.
    EXPECT_EQ(DocumentExport::row(0).extension, QStringLiteral("docx"));
    EXPECT_EQ(DocumentExport::row(3).extension, QStringLiteral("txt"));
    for (const int index : {-1, 4})
        EXPECT_EQ(DocumentExport::row(index).extension, QStringLiteral("txt")) << index;
}
