/*
 * Exercises PvTextView, the rich-text editor widget, through its public calls and through
 * simulated keys, mouse clicks and clipboard contents, then checks the resulting document,
 * formats, undo history and search state. Each test starts from a fresh view that the fixture
 * sizes, shows and focuses, so layout-dependent results such as cursorRect, scrolling and mouse
 * hits have a viewport to act on. The helpers move the caret, make directed selections, summarise
 * bold/italic/underline at a position, and re-read stored data without font adjustment, so tests
 * can compare what is stored with what is shown. Several tests chain edits and then undo them one
 * at a time to prove how edits are grouped into undo steps.
 */
#include "richtext/PvTextView.h"
#include "TextFormats.h"
#include "core/Indexer.h"
#include "platform/UserDefaults.h"
#include "platform/text/TextAttachment.h"
#include "richtext/CheckboxAttachment.h"
#include "richtext/QJCheckboxAttachment.h"
#include "richtext/QJTextAttachment.h"
#include "richtext/TextRuns.h"
#include "richtext/TextStyle.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Places a collapsed caret at position; setPosition with the default move mode drops any selection
// the view had.
void moveCaret(PvTextView& view, int position)
{
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(position);
    view.setTextCursor(cursor);
}

// Builds a selection whose anchor is from and whose caret is to, so to < from gives a backwards
// selection; tests use both directions to show the result does not depend on it.
void select(PvTextView& view, int from, int to)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

// Bold, italic and underline of the character at position, as "biu" with "-" for a style it has not.
QString stylesAt(const PvTextView& view, int position)
{
    // formatAt comes from TextFormats.h; the string makes three style flags comparable in one
    // EXPECT, e.g. bold only reads "b--".
    const QTextCharFormat format = formatAt(*view.document(), position);
    return QString(TextStyle::has(format, TextStyle::Bold) ? u'b' : u'-') +
           QString(TextStyle::has(format, TextStyle::Italic) ? u'i' : u'-') +
           QString(TextStyle::has(format, TextStyle::Underline) ? u'u' : u'-');
}

// A stored body read as it was stored, its sizes untouched.
RichTextDocumentFormat::LoadResult asStored(const QByteArray& data)
{
    // Turning off adjustFonts keeps the stored point sizes as they are, so a test can read the
    // base size that was written instead of the size a view would show.
    RichTextDocumentFormat::LoadOptions options;
    options.adjustFonts = false;
    return RichTextDocumentFormat::loadFrom(data, options);
}

// Every TEST_F gets its own view, so zoom, colour scheme, search and undo state never carry over
// between tests.
struct PvTextViewTest : ::testing::Test {
    void SetUp() override
    {
        // A real size and an on-screen, focused widget give the document a layout width; image
        // fitting, cursorRect-based clicks and scroll checks depend on that.
        view.resize(600, 400);
        view.show();
        view.setFocus();
    }
    PvTextView view;
};

// A missing, zero, negative, non-numeric or infinite zoom falls back to 1.25, while a huge one is
// clamped, e.g. 40 becomes 4.0; an in-range 1.5 passes through unchanged.
TEST_F(PvTextViewTest, zoomOfZeroMissingOrHugeStaysUsable)
{
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(QVariant()), 1.25);
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(0), 1.25);
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(-2), 1.25);
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(QStringLiteral("big")), 1.25);
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(40), 4.0);
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(std::numeric_limits<double>::infinity()), 1.25);
    EXPECT_DOUBLE_EQ(PvTextView::sanitisedZoom(1.5), 1.5);
    // Passing zero straight to the view must end on the same fallback, so no font is ever scaled
    // by zero.
    view.scaleContentInline(0, false);
    EXPECT_DOUBLE_EQ(view.fontSize(), 1.25);
    // A new view takes the writer's zoom.
    UserDefaults::standard().setValue(PvTextView::ZoomKey, 1.5);
    // The stored key is read when a view is constructed, so it is removed right after construction
    // to keep later views on the default zoom.
    const PvTextView zoomed;
    UserDefaults::standard().removeObject(PvTextView::ZoomKey);
    EXPECT_DOUBLE_EQ(zoomed.fontSize(), 1.5);
}

TEST_F(PvTextViewTest, darkSchemeColoursAndSwitchingRecoloursText)
{
    // Dark scheme: background #252524 and ink #DEDEDF, set both on the view's own colours and on
    // its palette's Base and Text roles.
    view.applyColorScheme(true);
    EXPECT_EQ(view.bgColor(), QColor("#252524"));
    EXPECT_EQ(view.fgColor(), QColor("#DEDEDF"));
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor("#252524"));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor("#DEDEDF"));
    // A run whose foreground exactly matches the dark ink stands for text coloured by the scheme;
    // switching to light must repaint it black rather than leave light text on white.
    QTextCharFormat coloured;
    coloured.setForeground(QColor("#DEDEDF"));
    QTextCursor(view.document()).insertText(QStringLiteral("night"), coloured);
    view.applyColorScheme(false);
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor("#FFFFFF"));
    EXPECT_EQ(formatAt(*view.document(), 2).foreground().color(), QColor("#000000"));
}

TEST_F(PvTextViewTest, typedTextIntoForeignFontBecomesWorkingSizeHelveticaKeepingBold)
{
    // Zoom 1.25 with the working size of 14 gives 14 * 1.25 = 17.5 shown, whatever the foreign
    // run's 12 points plus its size adjustment would have given.
    view.scaleContentInline(1.25, false);
    view.adjustFonts = true;
    QTextCharFormat times;
    times.setFontFamilies({QStringLiteral("Times")});
    times.setFontPointSize(12);
    times.setFontWeight(QFont::Bold);
    // HTML's "x-large" arrives as a size adjustment, which the layout adds on top of the point size.
    times.setProperty(QTextFormat::FontSizeAdjustment, 2);
    // The foreign Times run is inserted directly; only the character typed after it, at position
    // 2, is checked for the converted format.
    view.textCursor().insertText(QStringLiteral("ab"), times);
    QTest::keyClicks(&view, QStringLiteral("c"));
    const QTextCharFormat typed = formatAt(*view.document(), 2);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(view.shownSizeAt(2), 17.5);
    // The typed character keeps the weight it inherited but takes Helvetica and loses the size
    // adjustment, so the shown size is exactly 17.5.
    EXPECT_EQ(typed.fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));
    EXPECT_EQ(typed.fontWeight(), QFont::Bold);
    EXPECT_FALSE(typed.hasProperty(QTextFormat::FontSizeAdjustment));
    // A fixed font size overrides the zoomed working size for text typed afterwards: 12 points,
    // not 17.5.
    view.fixedFontSize = 12;
    QTest::keyClicks(&view, QStringLiteral("d"));
    EXPECT_DOUBLE_EQ(view.shownSizeAt(3), 12);
}

TEST_F(PvTextViewTest, storedAtBaseSizeRoundTrip)
{
    view.scaleContentInline(1.25, false);
    QTextCharFormat twenty;
    TextRuns::setBaseFont(twenty, 20);
    view.textCursor().insertText(QStringLiteral("stored"), twenty);
    const std::optional<QByteArray> data = view.getData(1.25);
    ASSERT_TRUE(data);
    PvTextView other;
    other.scaleContentInline(1.5, false);
    EXPECT_EQ(other.loadFrom(*data), RichTextDocumentFormat::LoadStatus::Loaded);
    EXPECT_EQ(other.toPlainText(), QStringLiteral("stored"));
    // 20 / 1.25 = 16 stored; a view that adjusts fonts shows it at its working size, 14 * 1.5, scaled once.
    const RichTextDocumentFormat::LoadResult stored = asStored(*data);
    EXPECT_DOUBLE_EQ(formatAt(*stored.document, 1).fontPointSize(), 16);
    EXPECT_DOUBLE_EQ(other.shownSizeAt(1), 21);
}

TEST_F(PvTextViewTest, wideImageTakesNinetyPercentOfTheLine)
{
    // A 1000 x 500 picture in a 500-wide line is cut to 90 percent, 450 wide, and keeps its 2:1
    // ratio at 225 high.
    QImage wide(1000, 500, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    QImage narrow(400, 100, QImage::Format_ARGB32);
    narrow.fill(Qt::blue);
    QTextCursor cursor(view.document());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), QJTextAttachment(wide).format(*view.document()));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), QJTextAttachment(narrow).format(*view.document()));
    // The 400-wide picture is already below 450, so fitting leaves it at its own width; only
    // pictures wider than the limit shrink.
    view.fitImages(500);
    const QTextImageFormat first = formatAt(*view.document(), 0).toImageFormat();
    const QTextImageFormat second = formatAt(*view.document(), 1).toImageFormat();
    EXPECT_NEAR(first.width(), 450, 0.001);
    EXPECT_NEAR(first.height(), 225, 0.001);
    EXPECT_DOUBLE_EQ(second.width(), 400);
}

TEST_F(PvTextViewTest, clickingCheckboxTogglesItWithoutMovingCaret)
{
    // Builds "milk" followed by an unchecked box at position 4; the typed "x" is not checked by
    // position, only the box at 4 and plain text at 0 are.
    view.replace({0, 0}, PvTextView::AttributedText{{QStringLiteral("milk"), {}}}, {4, 0});
    view.replace({4, 0}, view.makeUncheckedCheckboxStr(false, false), {6, 0});
    QTest::keyClicks(&view, QStringLiteral("x"));
    // The caret is parked inside the word so the test can prove a click on the box does not move
    // it there.
    moveCaret(view, 2);
    const int caret = view.textCursor().position();
    QTextCursor atBox(view.document());
    atBox.setPosition(0);
    EXPECT_FALSE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 0)));
    atBox.setPosition(4);
    const QRect left = view.cursorRect(atBox);
    // cursorRect at 4 is the caret line just before the box, and 4 pixels to its right lands on
    // the box glyph itself.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, left.center() + QPoint(4, 0));
    const QTextCharFormat box = formatAt(*view.document(), 4);
    ASSERT_TRUE(CheckboxAttachment::isCheckboxFormat(box));
    // One click flips the class from unchecked to checked, and a second click flips it back, so
    // each click is a toggle.
    EXPECT_EQ(box.stringProperty(TextAttachment::ClassName), QLatin1String(TextAttachment::CheckedClass));
    EXPECT_EQ(view.textCursor().position(), caret);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, left.center() + QPoint(4, 0));
    EXPECT_EQ(formatAt(*view.document(), 4).stringProperty(TextAttachment::ClassName),
              QLatin1String(TextAttachment::UncheckedClass));
}

TEST_F(PvTextViewTest, textTypedRightAfterCheckboxIsNotABox)
{
    view.replace({0, 0}, view.makeUncheckedCheckboxStr(false, false), {1, 0});
    QTest::keyClicks(&view, QStringLiteral("ab"));
    // Text typed right after the box must not inherit its attachment format, or each new character
    // would draw as another checkbox.
    EXPECT_TRUE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 0)));
    EXPECT_FALSE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 1)));
    EXPECT_FALSE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 2)));
    // Text set in with the box's own format, as a program may insert it, keeps the box only on its U+FFFC.
    QTextCursor(view.document())
        .insertText(QString(QChar::ObjectReplacementCharacter) + QStringLiteral("cd"), formatAt(*view.document(), 0));
    EXPECT_TRUE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 0)));
    EXPECT_FALSE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 1)));
    EXPECT_FALSE(CheckboxAttachment::isCheckboxFormat(formatAt(*view.document(), 2)));
}

// The first character sets the typing format: italic at 17.5 points, which pasted text must take
// instead of the clipboard's bold 30 points.
TEST_F(PvTextViewTest, pasteFromElsewhereIsPlainInTheTypingFormatAndDropsStrayObjectCharacters)
{
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setFontPointSize(17.5);
    view.textCursor().insertText(QStringLiteral("x"), italic);
    auto* foreign = new QMimeData;
    foreign->setHtml(QStringLiteral("<b style=\"font-size:30pt\">bold</b>"));
    // The clipboard's plain text holds a stray U+FFFC; with no attachment behind it, the paste
    // drops it, giving "xbold" instead of five characters.
    foreign->setText(QStringLiteral("bo") + QChar::ObjectReplacementCharacter + QStringLiteral("ld"));
    QApplication::clipboard()->setMimeData(foreign);
    view.paste();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("xbold"));
    // Positions 1 to 4 are the pasted "bold"; none may be bold and all keep the italic 17.5-point
    // typing format.
    for (int position = 1; position <= 4; ++position) {
        const QTextCharFormat pasted = formatAt(*view.document(), position);
        EXPECT_NE(pasted.fontWeight(), QFont::Bold) << position;
        EXPECT_TRUE(pasted.fontItalic()) << position;
        EXPECT_DOUBLE_EQ(pasted.fontPointSize(), 17.5) << position;
    }
}

TEST_F(PvTextViewTest, pastedImageFromElsewhereBecomesImageAttachment)
{
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    auto* foreign = new QMimeData;
    // Only image data is offered, so the paste turns it into an image attachment whose picture
    // keeps its 20 x 10 size.
    foreign->setImageData(picture);
    QApplication::clipboard()->setMimeData(foreign);
    view.paste();
    const QTextCharFormat format = formatAt(*view.document(), 0);
    ASSERT_TRUE(format.isImageFormat());
    EXPECT_EQ(QJTextAttachment::fromFormat(format, *view.document()).image().size(), QSize(20, 10));
}

TEST_F(PvTextViewTest, copyAndPasteInsideViewIsPlainTextToo)
{
    QImage picture(30, 30, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    // Document before copying: box at 0, its space at 1, picture at 2, bold "ab" at 3 and 4; the
    // paste adds " ab" at 5 to 7.
    view.replace({0, 0}, view.makeUncheckedCheckboxStr(false, false), {0, 0});
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString(QChar::ObjectReplacementCharacter), QJTextAttachment(picture).format(*view.document()));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    end.insertText(QStringLiteral("ab"), bold);
    view.selectAll();
    view.copy();
    moveCaret(view, view.textLength());
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    // A non-bold typing format at the end shows that the pasted word takes the caret's format, not
    // the bold it was copied with.
    view.setCurrentCharFormat(plain);
    view.paste();
    // The box, its space, the image and the bold word come back as the space and the word, unbolded.
    ASSERT_EQ(view.toPlainText(), QStringLiteral("\uFFFC \uFFFCab ab"));
    for (int position = 5; position <= 7; ++position) {
        const QTextCharFormat pasted = formatAt(*view.document(), position);
        EXPECT_FALSE(pasted.isImageFormat()) << position;
        EXPECT_FALSE(CheckboxAttachment::isCheckboxFormat(pasted)) << position;
        EXPECT_NE(pasted.fontWeight(), QFont::Bold) << position;
    }
}

TEST_F(PvTextViewTest, matchListShiftsAfterEditsAndRescansChangedParagraph)
{
    // The second "rose" starts at 9: eight characters of the first line plus the newline.
    view.setPlainText(QStringLiteral("rose one\nrose two"));
    view.setRegexQuery(Indexer::regexWith(QStringLiteral("rose")));
    ASSERT_EQ(view.hitCount(), 2);
    EXPECT_EQ(view.regexMatches().at(1).location, 9);
    // Every match is shown marked as soon as the search is set.
    ASSERT_EQ(view.extraSelections().size(), 2);
    EXPECT_EQ(view.extraSelections().at(1).cursor.selectedText(), QStringLiteral("rose"));
    EXPECT_TRUE(view.extraSelections().at(1).format.hasProperty(QTextFormat::BackgroundBrush));
    moveCaret(view, 0);
    // Two characters typed at the start shift both matches by 2, to 2 and 11, without changing the
    // hit count.
    QTest::keyClicks(&view, QStringLiteral("a "));
    ASSERT_EQ(view.hitCount(), 2);
    EXPECT_EQ(view.regexMatches().at(0).location, 2);
    EXPECT_EQ(view.regexMatches().at(1).location, 11);
    moveCaret(view, view.textLength());
    // "Rose" with a capital adds a third hit, so the query from regexWith matches regardless of
    // letter case, and the marks follow at once.
    QTest::keyClicks(&view, QStringLiteral(" Rose"));
    EXPECT_EQ(view.hitCount(), 3);
    EXPECT_EQ(view.extraSelections().size(), 3);
    moveCaret(view, 2);
    // An "x" typed right before the first "rose" takes that hit away, so the changed paragraph is
    // searched again instead of only being shifted.
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_EQ(view.hitCount(), 2);
    // A search emptied leaves nothing found and nothing marked.
    view.setRegexQuery(QString());
    EXPECT_EQ(view.hitCount(), 0);
    EXPECT_TRUE(view.extraSelections().isEmpty());
}

TEST_F(PvTextViewTest, hitSteppingStaysInRange)
{
    view.setPlainText(QStringLiteral("rose rose rose"));
    view.setRegexQuery(Indexer::regexWith(QStringLiteral("rose")));
    EXPECT_EQ(view.currentHit(), 0);
    // Three steps forward from hit 0 over three hits stop at the last one, 2, rather than wrapping
    // or going past the end.
    view.nextHit();
    view.nextHit();
    view.nextHit();
    EXPECT_EQ(view.currentHit(), 2);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("rose"));
    view.selectAll();
    // textCursor returns a copy, but it edits the same document, so this clears the text; the
    // typed "x" then leaves no hits and a negative current hit.
    view.textCursor().removeSelectedText();
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_EQ(view.hitCount(), 0);
    EXPECT_LT(view.currentHit(), 0);
    // Stepping with no hits must not fail or leave the range; hitCanGoForward stays false.
    view.nextHit();
    view.previousHit();
    EXPECT_FALSE(view.hitCanGoForward());
}

TEST_F(PvTextViewTest, searchingAgainAtTheLastHitStaysOnIt)
{
    view.setPlainText(QStringLiteral("rose rose rose"));
    view.setRegexQuery(Indexer::regexWith(QStringLiteral("rose")));
    view.nextHit();
    view.nextHit();
    ASSERT_EQ(view.currentHit(), 2);
    // Setting the same query again keeps the current hit at the last "rose", whose selection
    // starts at 10 in "rose rose rose".
    view.setRegexQuery(Indexer::regexWith(QStringLiteral("rose")));
    EXPECT_EQ(view.currentHit(), 2);
    EXPECT_FALSE(view.hitCanGoForward());
    EXPECT_EQ(view.textCursor().selectionStart(), 10);
}

TEST_F(PvTextViewTest, badPatternGivesNoMatches)
{
    view.setPlainText(QStringLiteral("rose"));
    // An unclosed group is an invalid pattern; it gives zero hits instead of raising an error.
    view.setRegexQuery(QStringLiteral("(unclosed"));
    EXPECT_EQ(view.hitCount(), 0);
}

TEST_F(PvTextViewTest, movingTheCaretEndsTheTypingStepAndDeletingJoinsIt)
{
    // Ctrl+Backspace deletes "tidf", then a retype, a Backspace and "e" give "The tide"; all of
    // this is one undo step because no caret move came between.
    QTest::keyClicks(&view, QStringLiteral("The tidf"));
    QTest::keyClick(&view, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClicks(&view, QStringLiteral("tidf"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClicks(&view, QStringLiteral("e"));
    // Home moves the caret, which ends the step, so "So " typed after it becomes a second step
    // undone on its own.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClicks(&view, QStringLiteral("So "));
    ASSERT_EQ(view.toPlainText(), QStringLiteral("So The tide"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("The tide"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.toPlainText(), QString());
    // Ctrl+Shift+Z redoes the whole first step, giving back "The tide".
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("The tide"));

    // Typing over a selection is a step of its own, also where the caret already stood at the end of the typing.
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClicks(&view, QStringLiteral(" turned."));
    // Ctrl+A selects "The tide turned." and typing replaces it; a single undo brings the whole
    // text back, so typing over a selection begins a fresh step even though the caret was already
    // at the end of the earlier typing.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&view, QStringLiteral("Gone"));
    ASSERT_EQ(view.toPlainText(), QStringLiteral("Gone"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("The tide turned."));
}

TEST_F(PvTextViewTest, eachPasteIsAnUndoStepOfItsOwn)
{
    QTest::keyClicks(&view, QStringLiteral("The tide"));
    for (const QString& piece : {QStringLiteral(" turned"), QStringLiteral(" late")}) {
        QGuiApplication::clipboard()->setText(piece);
        view.paste();
    }
    ASSERT_EQ(view.toPlainText(), QStringLiteral("The tide turned late"));
    // A long paste leaves its end, where the caret is, in sight.
    QGuiApplication::clipboard()->setText(QStringLiteral("\nwave").repeated(60));
    view.paste();
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect().center()));
    // The first undo removes only the long paste, the next two remove " late" and " turned" one by
    // one, and the typed "The tide" remains.
    view.undo();
    ASSERT_EQ(view.toPlainText(), QStringLiteral("The tide turned late"));
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("The tide turned"));
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("The tide"));
}

TEST_F(PvTextViewTest, replaceIsOneUndoStep)
{
    QTest::keyClicks(&view, QStringLiteral("hello"));
    // A backwards selection, anchor 4 and caret 1, which undo must restore exactly.
    select(view, 4, 1);
    // Replaces all five characters of "hello" with "bye" in one call.
    view.replace({0, 5}, PvTextView::AttributedText{{QStringLiteral("bye"), {}}}, {3, 0});
    EXPECT_EQ(view.toPlainText(), QStringLiteral("bye"));
    // No colour of its own: the view draws it in the scheme's, whichever comes later.
    EXPECT_FALSE(formatAt(*view.document(), 0).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(view.palette().color(QPalette::Text), view.fgColor());
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("hello"));
    // The selection the replacement began with comes back with the text.
    EXPECT_EQ(view.textCursor().anchor(), 4);
    EXPECT_EQ(view.textCursor().position(), 1);
}

TEST_F(PvTextViewTest, styleKeysActOnTheSelectionOneStepEachAndTurnOffOnlyWhereAllOfItHasTheStyle)
{
    view.setAllowsEditingTextAttributes(true);
    // A shortcut of the window on the same key must not take it from the text.
    int windowShortcuts = 0;
    // A window action on the same Ctrl+B sequence; its counter staying at 0 shows the view kept
    // the key for the text.
    QAction windowBold(&view);
    windowBold.setShortcut(QKeySequence::Bold);
    view.addAction(&windowBold);
    QObject::connect(&windowBold, &QAction::triggered, [&] { ++windowShortcuts; });
    QTest::keyClicks(&view, QStringLiteral("lamp lit"));
    // Styles "lamp" only: the "lit" part, from position 4, stays plain, and the selection survives
    // the three style keys.
    select(view, 0, 4);
    QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(windowShortcuts, 0);
    EXPECT_TRUE(view.actionIsOn("toggleBoldface"));
    EXPECT_FALSE(view.actionIsOn("toggleItalics"));
    QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(stylesAt(view, 0), QStringLiteral("biu"));
    EXPECT_EQ(stylesAt(view, 3), QStringLiteral("biu"));
    for (const QByteArray action : {"toggleBoldface", "toggleItalics", "toggleUnderline"})
        EXPECT_TRUE(view.actionIsOn(action)) << action.constData();
    EXPECT_EQ(stylesAt(view, 4), QStringLiteral("---"));
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("lamp"));
    // Half bold becomes all bold, whichever half; all bold becomes plain.
    select(view, 4, 0);
    EXPECT_TRUE(view.actionIsOn("toggleBoldface"));
    select(view, 0, 8);
    EXPECT_FALSE(view.actionIsOn("toggleBoldface"));
    select(view, 8, 0);
    EXPECT_FALSE(view.actionIsOn("toggleBoldface"));
    select(view, 0, 8);
    // With half the text bold, Ctrl+B makes all of it bold ("lit" becomes "b--"); a second press,
    // with everything bold, removes bold everywhere and leaves italic and underline on "lamp".
    QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(stylesAt(view, 6), QStringLiteral("b--"));
    QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(stylesAt(view, 0), QStringLiteral("-iu"));
    EXPECT_EQ(stylesAt(view, 6), QStringLiteral("---"));
    // Each was a step of its own.
    const QStringList before = {QStringLiteral("b--"), QStringLiteral("---"), QStringLiteral("---"),
                                QStringLiteral("---"), QStringLiteral("---")};
    const QStringList atStart = {QStringLiteral("biu"), QStringLiteral("biu"), QStringLiteral("bi-"),
                                 QStringLiteral("b--"), QStringLiteral("---")};
    for (int step = 0; step < 5; ++step) {
        view.undo();
        EXPECT_EQ(stylesAt(view, 0), atStart.at(step)) << step;
        EXPECT_EQ(stylesAt(view, 6), before.at(step)) << step;
        // With the words it styled selected again.
        EXPECT_EQ(view.textCursor().selectedText(), step < 2 ? QStringLiteral("lamp lit") : QStringLiteral("lamp"))
            << step;
    }
    EXPECT_EQ(view.toPlainText(), QStringLiteral("lamp lit"));
    // The typing of "lamp lit" is the one step left once the style steps are gone.
    view.undo();
    EXPECT_EQ(view.toPlainText(), QString());
}

TEST_F(PvTextViewTest, aSelectionHasAStyleWhenAllItsWordsHaveItWhateverItsPicturesAndSemiboldCountsAsBold)
{
    view.setAllowsEditingTextAttributes(true);
    QTextCursor cursor(view.document());
    QTextCharFormat semibold;
    // DemiBold weight counts as bold when deciding whether the selection is bold.
    semibold.setFontWeight(QFont::DemiBold);
    cursor.insertText(QStringLiteral("map"), semibold);
    QImage map(8, 8, QImage::Format_ARGB32);
    map.fill(Qt::red);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), QJTextAttachment(map).format(*view.document()));
    // The selection covers "map" and the picture; the picture has no weight and does not stop the
    // selection from counting as bold.
    select(view, 0, 4);
    EXPECT_TRUE(view.actionIsOn("toggleBoldface"));
    EXPECT_FALSE(view.actionIsOn("toggleItalics"));
    // A selection of pictures alone has no style to show.
    select(view, 3, 4);
    EXPECT_FALSE(view.actionIsOn("toggleBoldface"));
}

TEST_F(PvTextViewTest, styleKeyWithoutSelectionStylesWhatIsTypedNextAsAStepOfItsOwn)
{
    view.setAllowsEditingTextAttributes(true);
    QTest::keyClicks(&view, QStringLiteral("lit"));
    QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(view.actionIsOn("toggleItalics"));
    EXPECT_FALSE(view.document()->isModified() && view.document()->availableUndoSteps() > 1);
    QTest::keyClicks(&view, QStringLiteral(" late"));
    // The "t" of "lit" at 2 stays plain while the "l" of "late" at 4 is italic; position 3 is the
    // space.
    EXPECT_EQ(stylesAt(view, 2), QStringLiteral("---"));
    EXPECT_EQ(stylesAt(view, 4), QStringLiteral("-i-"));
    // One undo removes " late" and leaves "lit", so the italic switch and the typing form a single
    // step.
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("lit"));
    // Where styles are not the writer's to set, or the text cannot change, the keys do nothing.
    for (const bool readOnly : {false, true}) {
        // First pass: attribute editing off on an editable view; second pass: attribute editing on
        // but read-only. In both, Ctrl+B and toggleUnderline change nothing, and copy stays
        // available.
        view.setAllowsEditingTextAttributes(readOnly);
        view.setReadOnly(readOnly);
        view.selectAll();
        QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
        view.toggleUnderline();
        EXPECT_EQ(stylesAt(view, 0), QStringLiteral("---")) << readOnly;
        for (const QByteArray action : {"toggleBoldface", "toggleItalics", "toggleUnderline"})
            EXPECT_FALSE(view.canPerformAction(action)) << action.constData();
        EXPECT_TRUE(view.canPerformAction("copy"));
    }
}

TEST_F(PvTextViewTest, anRtfBodyCanBeUndoneAndReturnInAnEmptyParagraphStartsAnotherWithTheSpacing)
{
    // A line height of 8 set on the view, which loaded paragraphs and new ones typed into them
    // must all carry.
    view.setLineSpacing(8.0);
    // As a word processor writes it: the paragraphs carry their margins, and the text ends with a paragraph mark.
    const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\n\\pard\\f0\\fs24 One.\\par\nTwo.\\par\n}");
    ASSERT_EQ(view.loadFromRTFData(rtf, true), RichTextDocumentFormat::LoadStatus::Loaded);
    // Each \par closes a paragraph, so "One.", "Two." and an empty final paragraph make three
    // blocks.
    ASSERT_EQ(view.document()->blockCount(), 3);
    // Written at 12 points elsewhere, it is shown at the working size; a word made bold keeps that size.
    view.setAllowsEditingTextAttributes(true);
    select(view, 0, 3);
    QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(stylesAt(view, 0), QStringLiteral("b--"));
    EXPECT_DOUBLE_EQ(view.shownSizeAt(0), view.workingSize());
    view.undo();
    // From the empty last paragraph: Return, "Four", Return, Return, "Six" make six blocks in all,
    // two of them created by Return in an empty paragraph.
    view.moveCursor(QTextCursor::End);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("Four"));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("Six"));
    ASSERT_EQ(view.document()->blockCount(), 6);
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().lineHeight(), 8.0) << block.blockNumber();
    // What was loaded and what was typed into it stand in one size and one family, and are stored so.
    for (const int position : {0, 5, 10, 16})
        EXPECT_DOUBLE_EQ(view.shownSizeAt(position), view.workingSize()) << position;
    // Reading the stored data back with no font adjustment proves every run, loaded or typed, is
    // written at BaseFontSize in Helvetica and not at the zoomed working size.
    const RichTextDocumentFormat::LoadResult stored = asStored(*view.getData(view.fontSize()));
    for (QTextBlock block = stored.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_DOUBLE_EQ(TextRuns::pointSize(format), TextRuns::BaseFontSize) << it.fragment().text().toStdString();
            EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));
        }
    }
    ASSERT_TRUE(view.document()->isUndoAvailable());
    // The bold step was undone earlier, so this single undo removes all the typing at once, and
    // the load leaves nothing else to undo.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("One.\nTwo.\n"));
    EXPECT_FALSE(view.document()->isUndoAvailable()) << "the loading is no step";
}

TEST_F(PvTextViewTest, aNewZoomIsNoStepAndWhatUndoBringsBackShowsAtIt)
{
    // Loading an empty body starts with an empty undo history, and a change of zoom must not add
    // to it.
    view.loadFrom({}, true);
    view.rescaleTo(1.5);
    EXPECT_FALSE(view.document()->isUndoAvailable());
    QTest::keyClicks(&view, QStringLiteral("abc"));
    view.rescaleTo(1.75);
    // A zoom of 1.75 gives 14 * 1.75 = 24.5, applied to text already typed.
    EXPECT_DOUBLE_EQ(view.shownSizeAt(0), 24.5);
    view.undo();
    EXPECT_EQ(view.toPlainText(), QString());
    EXPECT_FALSE(view.document()->isUndoAvailable());
    // Text brought back by redo appears at the current zoom, 24.5, and not at the 1.5 it was typed
    // at.
    view.redo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(view.shownSizeAt(1), 24.5);
    // Stored at base size whatever the zoom.
    const RichTextDocumentFormat::LoadResult stored = asStored(*view.getData(view.fontSize()));
    EXPECT_DOUBLE_EQ(formatAt(*stored.document, 1).fontPointSize(), 14.0);
    // A stored body at the base size is shown at the working size, so a zoom keeps its history as well.
    QTextCharFormat base;
    TextRuns::setBaseFont(base, TextRuns::BaseFontSize);
    QTextDocument body;
    // A body built directly at the base size of 14, then stored with getData with no zoom given,
    // and loaded into the view.
    QTextCursor(&body).insertText(QStringLiteral("sea"), base);
    ASSERT_EQ(view.loadFrom(*RichTextDocumentFormat::getData(body, std::nullopt)),
              RichTextDocumentFormat::LoadStatus::Loaded);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&view, QStringLiteral("s"));
    // The zoom shows 14 * 1.5 = 21, and the next undo still removes only the typed "s", so the
    // zoom did not cut the history.
    view.rescaleTo(1.5);
    EXPECT_DOUBLE_EQ(view.shownSizeAt(0), 21.0);
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("sea"));
    // A run stored at a size of its own (a heading from elsewhere) is shown at the working size with the rest.
    QTextCharFormat heading = base;
    heading.setFontPointSize(28);
    // The cursor opens at position 0, so "Cove " is inserted before "sea" at 28 points; position 0
    // is in the heading and 6 in "sea".
    QTextCursor(&body).insertText(QStringLiteral("Cove "), heading);
    ASSERT_EQ(view.loadFrom(*RichTextDocumentFormat::getData(body, std::nullopt)),
              RichTextDocumentFormat::LoadStatus::Loaded);
    EXPECT_DOUBLE_EQ(view.shownSizeAt(0), 21.0);
    EXPECT_DOUBLE_EQ(view.shownSizeAt(6), 21.0);
    // It follows the zoom with the rest.
    view.rescaleTo(1.75);
    // Both the heading and the body text track the zoom together at 24.5, so the heading's own
    // stored size is not used for display.
    EXPECT_DOUBLE_EQ(view.shownSizeAt(0), 24.5);
    EXPECT_DOUBLE_EQ(view.shownSizeAt(6), 24.5);
}

TEST_F(PvTextViewTest, firstResponderCallbackFollowsFocus)
{
    QList<bool> calls;
    view.firstResponderChange = [&calls](bool focused) {
        calls.append(focused);
    };
    // Focus events are sent by hand so the callback order can be checked: false on losing focus,
    // then true on regaining it.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&view, &out);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&view, &in);
    EXPECT_EQ(calls, (QList<bool>{false, true}));
}

} // namespace
