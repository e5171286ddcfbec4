/*
 * Tests the summary card editor as a sheet over the fixture's store: each test builds it from the
 * storyboard, presents it in a navigation controller and drives it through keys, bar buttons,
 * commands and alerts. The fixture wires the editor's three callbacks to the counters modified and
 * cancelled and to the added list. Tests read these to check how often the editor reported a save,
 * a cancel or a new record. Most tests then compare what the editor shows with what the store file
 * holds, read back through helpers such as storedTitle and storedValue. The palette and
 * zoom-preference tests put back what they change before ending.
 */
#include "EditorFixture.h"

#include "TestInk.h"
#include "TestScreenshots.h"
#include "platform/ColorScheme.h"
#include "platform/ElidedButton.h"
#include "platform/NavigationBar.h"
#include "platform/StandardMenus.h"

#include "core/Indexer.h"
#include "core/SettingsHelper.h"
#include "dialogs/MacCardRename.h"
#include "editors/EditorCommands.h"
#include "editors/EditorPrompts.h"
#include "editors/PvSummaryEditViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The popup editor on the fixture's store, presented as a sheet the way the board presents it, with its two
// reports counted.
class PvSummaryEditViewControllerTest : public EditorFixture {
protected:
    // The card most tests open; several tests below expect its stored title to be "Mara" and its
    // stored summary and tag to be empty.
    static inline const QString PersonId = QStringLiteral("CARD-2");

    // Builds the editor with make, keeps its navigation controller in the fixture's navigation
    // member and presents it without animation on the root screen. It then waits for the content
    // to load. The wait is an EXPECT, so a load that never finishes fails the test but still
    // returns the editor. The default FormSheet style makes it a popup, because make derives
    // isPopup from the style.
    PvSummaryEditViewController* openPopup(const QString& cardId, qint64 type = ProjectItemTypes::Person,
                                           const std::optional<QVariantMap>& snapshot = {}, bool deferSave = false,
                                           PresentationStyle style = PresentationStyle::FormSheet)
    {
        PvSummaryEditViewController* editor = make(cardId, type, snapshot, deferSave, style);
        navigation = new NavigationController(editor);
        rootScreen()->present(navigation, false, {}, style);
        EXPECT_TRUE(waitFor([editor] { return editor->contentLoaded(); }));
        return editor;
    }
    // Only builds and configures the editor, without presenting it. Tests that must set something
    // before presentation, such as a search query, the secondary-card flag or the font-size lock,
    // call this directly and present the editor themselves.
    PvSummaryEditViewController* make(const QString& cardId, qint64 type, const std::optional<QVariantMap>& snapshot,
                                      bool deferSave, PresentationStyle style)
    {
        auto* editor = required(qobject_cast<PvSummaryEditViewController*>(
                                    Storyboard::instantiate(PvSummaryEditViewController::StoryboardIdentifier)),
                                "the storyboard's popup editor");
        editor->setManagedObjectContext(context());
        // An empty id gives the editor no current object, so it edits a new card of the given
        // type; the new-card tests see that card arrive through addedRecord on save.
        editor->setCurrentObject(cardId.isEmpty() ? nullptr : DbHelpers::getItem(context(), cardId));
        editor->setCurrentProjectId(ProjectId);
        editor->setCurrentFolderId(FolderId);
        editor->setCurrentItemType(type);
        editor->setAutoSaveData(snapshot);
        // Only the sheet style counts as a popup; the full-screen test relies on isPopup being
        // false.
        editor->setIsPopup(style == PresentationStyle::FormSheet);
        editor->setDeferSave(deferSave);
        // Each report only bumps a counter, so a test can check that one close reported exactly
        // once and never both as saved and as cancelled.
        editor->cardModified = [this] {
            ++modified;
        };
        editor->cardCancelled = [this] {
            ++cancelled;
        };
        editor->addedRecord = [this](ProjectItem* item) {
            added.append(item);
        };
        return editor;
    }
    // Moving to the end first makes typed text append to any loaded body rather than land at a
    // restored caret. keyClicks sends real key events, so the editor's own typing handling runs,
    // including quote conversion and change tracking.
    void typeInto(PvSummaryEditViewController* editor, const QString& text)
    {
        editor->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->editor(), text);
    }
    // The title as the store file holds it, read by another connection.
    QString storedTitle(const QString& cardId)
    {
        // Dropping the cached objects makes the committed title come from the store rather than
        // from an edit still pending in memory. A missing card reads as an empty string.
        context()->refreshAllObjects();
        ProjectItem* item = DbHelpers::getItem(context(), cardId);
        return item ? item->committedValue(QStringLiteral("title")).toString() : QString();
    }

    // Counts of the editor's cardModified and cardCancelled reports, reset with each fixture.
    int modified = 0;
    int cancelled = 0;
};

TEST_F(PvSummaryEditViewControllerTest, barOffersCancelOnTheLeftAndSave)
{
    PvSummaryEditViewController* editor = openPopup(QStringLiteral("CARD-2"));
    ASSERT_NE(editor, nullptr);
    // Exactly one left item, and it must be Cancel; Save only needs to be among the right items.
    ASSERT_EQ(editor->navigationItem()->leftBarButtonItems().size(), 1);
    EXPECT_EQ(editor->navigationItem()->leftBarButtonItems().first(), editor->cancelButton());
    EXPECT_TRUE(editor->navigationItem()->rightBarButtonItems().contains(editor->saveButton()));
    // Loaded, the keys go to the text and the lists are offered, whether or not the sheet is active yet.
    EXPECT_EQ(editor->window()->focusWidget(), editor->editor());
    EXPECT_TRUE(editor->listButton()->isEnabled());
    // The text keeps its inset from the sheet's edges.
    EXPECT_EQ(editor->editor()->textInsets(), QMargins(12, 6, 12, 12));
}

TEST_F(PvSummaryEditViewControllerTest, typedQuotesBecomeTypographersMarksOnlyWhereTheProjectAsks)
{
    // The first opening runs with the project's default setting, which must convert; the second
    // runs after the setting is turned off.
    PvSummaryEditViewController* editor = openPopup(PersonId);
    editor->editor()->clear();
    // Straight quotes and a double hyphen typed as keys must come out as curly quotes and an em
    // dash, so the conversion happens on typing and not on save.
    typeInto(editor, QStringLiteral("\"go\" --"));
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("\u201Cgo\u201D \u2014"));
    rootScreen()->dismiss(false);
    // The project setting is stored as the string "false"; reopening the editor picks it up, so
    // the editor reads it when it opens.
    SettingsHelper::setValue(context(), ProjectId, SettingsHelper::SmartQuotesConversionKey, QStringLiteral("false"));
    editor = openPopup(PersonId);
    editor->editor()->clear();
    typeInto(editor, QStringLiteral("\"go\" --"));
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("\"go\" --"));
}

TEST_F(PvSummaryEditViewControllerTest, everyTypesBarShowsSaveDisabledFaintButSeenAndItsGlyphsInTheBarsTint)
{
    // The main window is shown so that grabs of bar buttons render real pixels.
    app->window()->show();
    const QPalette light = QApplication::palette();
    const qint64 types[] = {ProjectItemTypes::Reminder, ProjectItemTypes::Question, ProjectItemTypes::Idea,
                            ProjectItemTypes::Person,   ProjectItemTypes::Thing,    ProjectItemTypes::Location,
                            ProjectItemTypes::Event};
    // Seven types, each in a light and a dark palette, give fourteen sheets, each opened on a new
    // card so Save starts disabled.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette(light) : light);
        for (const qint64 type : types) {
            SCOPED_TRACE(testing::Message() << (dark ? "dark, type " : "light, type ") << type);
            PvSummaryEditViewController* editor = openPopup(QString(), type);
            const CardProp& prop = editor->cardProps().propForIntCardType(type);
            auto* save = navigation->findChild<QToolButton*>(QStringLiteral("saveButton"));
            auto* zoom = navigation->findChild<QToolButton*>(QStringLiteral("zoomButton"));
            ASSERT_TRUE(save && zoom);
            // Both stand on the bar's right side.
            const int middle = navigation->navigationBar()->width() / 2;
            EXPECT_GT(save->geometry().left(), middle);
            EXPECT_GT(zoom->geometry().left(), middle);
            // Save, the first right item, stands outermost, with zoom inside it.
            EXPECT_GT(save->geometry().left(), zoom->geometry().right());
            // The disabled grab is kept as off and read again after typing, so the same button is
            // compared in both states on one bar.
            ASSERT_FALSE(save->isEnabled());
            const QImage off = save->grab().toImage();
            // The top-left pixel of the disabled Save button is taken as the bar's ground and must
            // be within 6 colour units of the type's card colour.
            const QColor bar = off.pixelColor(0, 0);
            ASSERT_LT(colourDistance(bar, prop.cardColor()), 6) << bar.name().toStdString();
            // The zoom glyph takes the bar's tint, as Cancel and Save do.
            EXPECT_LT(colourDistance(strongestInk(zoom->grab().toImage()), prop.textColor()), 40);
            typeInto(editor, QStringLiteral("x"));
            ASSERT_TRUE(save->isEnabled());
            // The strongest ink is the glyph colour: the disabled one from the earlier grab, the
            // enabled one from a fresh grab after typing made Save active.
            const QColor disabledInk = strongestInk(off);
            const QColor enabledInk = strongestInk(save->grab().toImage());
            const double disabled = contrastRatio(disabledInk, bar);
            const double enabled = contrastRatio(enabledInk, bar);
            // Disabled must still stand out from the bar by a contrast ratio above 1.2. Enabled
            // must beat it by a further factor of 1.2: a disabled ratio of 1.5 needs an enabled
            // ratio above 1.8.
            EXPECT_GT(disabled, 1.2) << "disabled " << disabledInk.name().toStdString() << " on "
                                     << bar.name().toStdString();
            EXPECT_GT(enabled, disabled * 1.2)
                << "enabled " << enabledInk.name().toStdString() << " against " << disabledInk.name().toStdString();
            // Also while the window is not the active one.
            EXPECT_EQ(save->palette().color(QPalette::Inactive, QPalette::ButtonText), prop.textColor());
            // Both are the bar's tint, the disabled one half seen.
            EXPECT_LT(colourDistance(enabledInk, prop.textColor()), 40);
            // The disabled ink is compared with the dimmed text colour laid over the bar, since a
            // faded glyph shows blended with its ground.
            EXPECT_LT(colourDistance(disabledInk, overGround(ColorScheme::dimmed(prop.textColor()), bar)), 40);
            // A tag's glyph beside the title is in the title's colour too.
            editor->commands().applyTag(QStringLiteral("question"));
            auto* tagGlyph = navigation->findChild<QLabel*>(QStringLiteral("titleIcon"));
            ASSERT_TRUE(tagGlyph);
            EXPECT_LT(colourDistance(strongestInk(tagGlyph->grab().toImage()), prop.textColor()), 40);
            // Throwing the typed change away lets the next iteration open a clean sheet. Any fatal
            // failure in the helper ends the whole loop here.
            ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
        }
    }
    // Puts the light palette back so later tests do not inherit the dark one.
    QApplication::setPalette(light);
}

// The popup card takes Bold, Italic and Underline from their keys and its Font menu, and keeps them when saved.
TEST_F(PvSummaryEditViewControllerTest, stylesFromTheKeysAndTheFontMenuAreSavedWithThePopupCard)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    PvTextView* text = editor->editor();
    typeInto(editor, QStringLiteral("Mara keeps the light."));
    // Selects the first four characters, the word "Mara", so the italic key and the Font menu
    // apply to that word alone.
    QTextCursor mara(text->document());
    mara.setPosition(0);
    mara.setPosition(4, QTextCursor::KeepAnchor);
    text->setTextCursor(mara);
    QTest::keyClick(text, Qt::Key_I, Qt::ControlModifier);
    // The menu a right click pops up (the sheet's window would take the popping up as a loss of the keyboard).
    QMenu* contextMenu = StandardMenus::makeTextContextMenu(text, true);
    QMenu* font = openFontMenu(contextMenu);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(actionTitled(font, QStringLiteral("Italic"))->isChecked());
    actionTitled(font, QStringLiteral("Underline"))->trigger();
    delete contextMenu;
    // stylesAt gives one character each for bold, italic and underline, with a dash where off.
    // Here "-iu" means italic and underline at the start, and position 5, inside "keeps", stays
    // plain.
    EXPECT_EQ(stylesAt(*text->document(), 0), QStringLiteral("-iu"));
    EXPECT_EQ(stylesAt(*text->document(), 5), QStringLiteral("---"));
    // Undo removes only the underline and keeps the italic, so each style change is its own undo
    // step. Redo brings the underline back before the save.
    editor->undoButton()->trigger();
    EXPECT_EQ(stylesAt(*text->document(), 0), QStringLiteral("-i-"));
    editor->redoButton()->trigger();
    ASSERT_TRUE(save(editor));
    // Waiting for the sheet to close before reopening makes the reopened editor load the styles
    // from the store and not from the closed editor's document.
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    PvSummaryEditViewController* reopened = openPopup(PersonId);
    EXPECT_EQ(stylesAt(*reopened->editor()->document(), 0), QStringLiteral("-iu"));
    EXPECT_EQ(stylesAt(*reopened->editor()->document(), 5), QStringLiteral("---"));
}

// Opened from a board search, the popup shows the first hit, not the caret it remembered at the card's end.
TEST_F(PvSummaryEditViewControllerTest, searchHitWinsOverTheRememberedCaret)
{
    QStringList lines{QStringLiteral("Mara keeps the light.")};
    // The body gets 200 lines so it is far taller than the sheet. The remembered caret at the end
    // would then scroll away from the hit "light" on the first line.
    for (int line = 1; line < 200; ++line)
        lines << QStringLiteral("Line %1 about Mara's boat.").arg(line);
    QTextDocument body;
    body.setPlainText(lines.join(u'\n'));
    DbHelpers::getItem(context(), PersonId)->setContent(*RichTextDocumentFormat::getData(body, 1.0));
    EditorState* state = context()->insertNew<EditorState>();
    state->setCardItemId(PersonId);
    // characterCount includes the final paragraph separator, so one less is the last caret
    // position, the card's end.
    state->setCursorPosition(body.characterCount() - 1);
    ASSERT_FALSE(context()->save());
    PvSummaryEditViewController* editor =
        make(PersonId, ProjectItemTypes::Person, std::nullopt, false, PresentationStyle::FormSheet);
    // The query is set before presentation so that it is applied when the content loads.
    editor->setRegexQuery(Indexer::regexWith(QStringLiteral("light")));
    navigation = new NavigationController(editor);
    rootScreen()->present(navigation, false, {}, PresentationStyle::FormSheet);
    ASSERT_TRUE(waitFor([editor] { return editor->contentLoaded() && editor->editor()->isVisible(); }));
    PvTextView* text = editor->editor();
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("light"));
    EXPECT_TRUE(waitFor([text] { return text->viewport()->rect().contains(text->cursorRect()); }));
    // A scroll value of 0 shows the view stayed at the top where the hit is, rather than jumping
    // to the remembered end.
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
}

TEST_F(PvSummaryEditViewControllerTest, olderCardKeepingItsBodyOnTheCardOpensWithThatBody)
{
    QTextDocument body;
    body.setPlainText(QStringLiteral("Kept on the card"));
    // The body is written straight into the card's content and committed before the editor opens.
    DbHelpers::getItem(context(), PersonId)->setContent(*RichTextDocumentFormat::getData(body, 1.0));
    ASSERT_FALSE(context()->save());
    PvSummaryEditViewController* editor = openPopup(PersonId);
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Kept on the card"));
    // Loading a stored body must not count as a change, or Cancel would ask to discard.
    EXPECT_FALSE(editor->cardChanged());
}

TEST_F(PvSummaryEditViewControllerTest, unreadableBodyOnTheCardOrInItsSnapshotIsShownAsAnErrorAndNeverSavedOver)
{
    QTextDocument words;
    words.setPlainText(QStringLiteral("Kept on the card"));
    const QByteArray readable = *RichTextDocumentFormat::getData(words, 1.0);
    const QVariantMap unreadableSnapshot{{AutoSaveController::kProjectIdKey, ProjectId},
                                         {AutoSaveController::kProjectItemIdKey, PersonId},
                                         {AutoSaveController::kTitleKey, QStringLiteral("Mara the Keeper")},
                                         {AutoSaveController::kContentKey, unreadableBytes()},
                                         {AutoSaveController::kItemTypeKey, ProjectItemTypes::Person},
                                         {AutoSaveController::kItemSaveDateKey, QDateTime::currentDateTime()}};
    // A snapshot no reader accepts over a readable card; then a card whose own body no reader accepts.
    for (const bool cardUnreadable : {false, true}) {
        SCOPED_TRACE(cardUnreadable ? "unreadable card" : "unreadable snapshot");
        // In the first pass the card is readable and only the snapshot is not; in the second the
        // card's own body is unreadable and no snapshot is given.
        const QByteArray body = cardUnreadable ? unreadableBytes() : readable;
        DbHelpers::getItem(context(), PersonId)->setContent(body);
        ASSERT_FALSE(context()->save());
        const QString snapshotPath = writeStandInSnapshot();
        // The snapshot file's bytes as written, compared at the end with what the editor moved
        // aside.
        const QByteArray handed = snapshotFileBytes();
        PvSummaryEditViewController* editor = openPopup(
            PersonId, ProjectItemTypes::Person, cardUnreadable ? std::nullopt : std::optional(unreadableSnapshot));
        Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(),
                  cardUnreadable ? PvBaseEditor::UnreadableMessage : PvBaseEditor::UnreadableSnapshotMessage);
        // Pressing the alert's first button lets the editor go on showing what it could read.
        ASSERT_TRUE(press(error, 0));
        // An unreadable card shows nothing and is read-only. An unreadable snapshot falls back to
        // the card's readable body, which stays editable.
        EXPECT_EQ(editor->editor()->toPlainText(), cardUnreadable ? QString() : QStringLiteral("Kept on the card"));
        EXPECT_EQ(editor->editor()->isReadOnly(), cardUnreadable);
        // The title comes from the stored card, not from the unreadable snapshot's "Mara the
        // Keeper".
        EXPECT_EQ(editor->viewTitle(), QStringLiteral("Mara"));
        EXPECT_FALSE(editor->cardChanged());
        EXPECT_FALSE(editor->saveButton()->isEnabled());
        if (cardUnreadable) {
            // Typing into the read-only view must neither mark the card changed nor enable Save.
            typeInto(editor, QStringLiteral("over it"));
            EXPECT_FALSE(editor->cardChanged());
            EXPECT_FALSE(editor->saveButton()->isEnabled());
        }
        // Save is disabled, so triggering it stores nothing. Cancel then closes without a discard
        // prompt because nothing changed.
        editor->saveButton()->trigger();
        editor->cancelButton()->trigger();
        ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
        // The card's stored bytes are exactly those written at the start, and no separate document
        // record was created for it.
        EXPECT_EQ(storedCardBytes(PersonId), body);
        EXPECT_TRUE(storedDocumentBytes(PersonId).isNull());
        // Another card's words, never handed to this editor, stay; the snapshot it could not show is kept aside.
        EXPECT_EQ(QFile::exists(snapshotPath), cardUnreadable);
        EXPECT_EQ(keptAside(), cardUnreadable ? QByteArray() : handed);
        // Removing the aside file and flushing deferred deletes lets the next pass start with no
        // aside copy and no old editor alive.
        QFile::remove(snapshotPath + AutoSaveController::AsideSuffix);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PvSummaryEditViewControllerTest, popupKeepsNoStretchSoOffersNoStatistics)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    QMenu* menu = editor->overflowButton()->menu();
    // Emitting aboutToShow runs whatever fills the menu on showing, without popping it up.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(EditorCommands::PrintRow));
    EXPECT_FALSE(titles.contains(EditorCommands::StatisticsRow));
}

TEST_F(PvSummaryEditViewControllerTest, newPersonCardWithNothingTypedTakesItsTypesTitleAndTheNextOrder)
{
    PvSummaryEditViewController* editor = openPopup(QString());
    EXPECT_EQ(editor->viewTitle(), QStringLiteral("Unnamed Person"));
    // Typing one character and deleting it leaves the body empty after an edit, and the save still
    // creates the card.
    typeInto(editor, QStringLiteral("x"));
    QTest::keyClick(editor->editor(), Qt::Key_Backspace);
    ASSERT_TRUE(save(editor));
    ASSERT_EQ(added.size(), 1);
    ProjectItem* card = added.first();
    // With nothing typed the new card takes its type's untitled form as its title.
    EXPECT_EQ(card->title(), QStringLiteral("Unnamed Person"));
    // Three cards are in the folder already.
    EXPECT_EQ(card->displayOrder(), 4);
    EXPECT_EQ(card->itemFormat(), ProjectItemFormats::Text);
    EXPECT_EQ(card->folderType(), ProjectFolderTypes::Card);
    EXPECT_EQ(card->parentItemId(), FolderId);
    // The save leaves nothing pending in the shared context, and only afterwards does the sheet
    // close with one modified report.
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(PvSummaryEditViewControllerTest, personTitleStaysWhileAnUntitledTitleGivesWayToTheText)
{
    PvSummaryEditViewController* editor = openPopup(QString());
    typeInto(editor, QStringLiteral("Keeper of the light"));
    ASSERT_TRUE(save(editor));
    // A person card keeps its type's title even when text was typed.
    EXPECT_EQ(added.first()->title(), QStringLiteral("Unnamed Person"));

    // A title of the untitled form is committed on another card, which is then opened as an idea.
    DbHelpers::getItem(context(), QStringLiteral("CARD-3"))->setTitle(QStringLiteral("Untitled 3"));
    ASSERT_FALSE(context()->save());
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    editor = openPopup(QStringLiteral("CARD-3"), ProjectItemTypes::Idea);
    // The card's type as the store has it now names its untitled form, also when it changed while open.
    DbHelpers::getItem(context(), QStringLiteral("CARD-3"))->setItemType(ProjectItemTypes::Person);
    EXPECT_EQ(editor->untitledTitle(), QStringLiteral("Unnamed Person"));
    DbHelpers::getItem(context(), QStringLiteral("CARD-3"))->setItemType(ProjectItemTypes::Idea);
    // The tab in the typed text shows up as a space in the stored title, "A storm in the night
    // with rain", which replaces the untitled form.
    typeInto(editor, QStringLiteral("A storm in the night\twith rain"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(storedTitle(QStringLiteral("CARD-3")), QStringLiteral("A storm in the night with rain"));
}

TEST_F(PvSummaryEditViewControllerTest, tagChangeAloneIsSavedNotLeftPending)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    editor->commands().applyTag(QStringLiteral("warning"));
    // A tag alone enables Save.
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    ASSERT_TRUE(save(editor));
    EXPECT_FALSE(context()->hasChanges()) << "a tag alone is a change worth saving";
    EXPECT_EQ(DbHelpers::getItem(context(), PersonId)->committedValue(QStringLiteral("tag")).toString(),
              QStringLiteral("warning"));
    // Exactly one modified report for the tag-only save.
    EXPECT_EQ(modified, 1);
}

TEST_F(PvSummaryEditViewControllerTest, titleBesideATagKeepsItsFirstLettersAndEndsInAnEllipsisOnlyWhereTheBarIsShort)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    editor->commands().applyTag(QStringLiteral("question"));
    NavigationBar* bar = navigation->navigationBar();
    // 39 characters, long enough that the popup's bar cannot show it beside a tag glyph; "Mara the
    // Keeper" must fit.
    const QString longTitle = QStringLiteral("A lighthouse keeper who cannot swim xyz");
    for (const QString& title : {longTitle, QStringLiteral("Mara the Keeper")}) {
        SCOPED_TRACE(title.toStdString());
        // Sets the shown title directly, as a rename would, without storing it.
        editor->cardDetailsChanged(title);
        QWidget* view = bar->findChild<QWidget*>(QStringLiteral("editorTitleView"));
        ASSERT_NE(view, nullptr);
        auto* icon = view->findChild<QLabel*>(QStringLiteral("titleIcon"));
        auto* name = view->findChild<ElidedButton*>();
        ASSERT_TRUE(icon && name);
        auto* cancelView = bar->findChild<QToolButton*>(QStringLiteral("cancelButton"));
        // Save stands outermost on the right, zoom inside it, beside the title.
        auto* zoomView = bar->findChild<QToolButton*>(QStringLiteral("zoomButton"));
        ASSERT_TRUE(cancelView && zoomView);
        // Laid out once the title stands between the two.
        ASSERT_TRUE(waitFor([&] {
            return view->isVisible() && view->geometry().left() > cancelView->geometry().right() &&
                   view->geometry().right() < zoomView->geometry().left();
        }));
        // The button keeps the full title as its text; any shortening only affects what is drawn.
        EXPECT_EQ(name->text(), title) << "forty units or fewer are not shortened";
        const QRect iconArea(icon->mapTo(bar, QPoint(0, 0)), icon->size());
        const QRect nameArea(name->mapTo(bar, QPoint(0, 0)), name->size());
        EXPECT_GT(nameArea.left(), iconArea.right()) << "the title stands beside its glyph, not under it";
        // The first letter is drawn whole: no ink at the title's left edge, where a cut letter would end; and what
        // is drawn is the title as shown, as wide as its letters.
        const QImage shown = name->grab().toImage();
        const QColor ground = shown.pixelColor(0, 0);
        // Scans every column for pixels more than 120 units from the corner ground colour,
        // recording the leftmost and rightmost inked columns.
        int firstInk = shown.width();
        int lastInk = -1;
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (colourDistance(shown.pixelColor(x, y), ground) > 120) {
                    firstInk = std::min(firstInk, x);
                    lastInk = std::max(lastInk, x);
                }
        // At least three blank columns on the left mean the first letter is not clipped.
        EXPECT_GE(firstInk, 3);
        EXPECT_TRUE(name->shownText().startsWith(title.left(3))) << name->shownText().toStdString();
        // The inked span must match the drawn text's advance within 4 pixels, so what is painted
        // is exactly shownText.
        EXPECT_NEAR(lastInk - firstInk + 1, name->fontMetrics().horizontalAdvance(name->shownText()), 4);
        const bool fits = name->fontMetrics().horizontalAdvance(title) <= nameArea.width();
        // Whether the title fits is measured against the name's actual width; only the long title
        // may fail to fit.
        ASSERT_EQ(fits, title != longTitle) << "the popup's bar holds the short title whole, the long one not";
        EXPECT_EQ(name->shownText() == title, fits);
        // U+2026 is the ellipsis, present exactly when the title does not fit.
        EXPECT_EQ(name->shownText().endsWith(QChar(0x2026)), !fits);
        if (!fits) {
            // Short of room, the title takes all there is between Cancel and the right items.
            EXPECT_LE(iconArea.left() - (cancelView->geometry().right() + 1), 12);
            EXPECT_LE(zoomView->geometry().left() - (nameArea.right() + 1), 12);
            // And it asks the bar for no more than its first letters, so the bar never needs its whole width.
            EXPECT_LT(bar->minimumSizeHint().width(), bar->sizeHint().width() - nameArea.width() / 2);
        }
    }
}

TEST_F(PvSummaryEditViewControllerTest, failedSaveKeepsThePopupOpenChangedAndReportsNothing)
{
    PvSummaryEditViewController* editor = openPopup(QString());
    typeInto(editor, QStringLiteral("Words that must survive"));
    // Refuses inserts into the card table, so saving the new card fails in the store.
    ASSERT_NO_FATAL_FAILURE(refuseWrites(QStringLiteral("INSERT ON ProjectItem")));
    ASSERT_FALSE(save(editor));
    // Gives any deferred close or report 50 milliseconds to happen before checking that none did.
    runEventsFor(50);
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(editor->cardChanged());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Words that must survive"));
    EXPECT_EQ(modified + cancelled, 0);
    EXPECT_TRUE(added.isEmpty());

    // Once the store takes it again, the retry makes exactly one card.
    ASSERT_NO_FATAL_FAILURE(dismissSaveError());
    ASSERT_NO_FATAL_FAILURE(allowWrites());
    ASSERT_TRUE(save(editor));
    // Exactly one card by that title: the failed attempt left no half-made card for the retry to
    // duplicate.
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Unnamed Person")}), 1);
    EXPECT_EQ(modified, 1);
}

TEST_F(PvSummaryEditViewControllerTest, discardAfterAFailedSaveLeavesNothingForTheNextSaveToWrite)
{
    PvSummaryEditViewController* editor = openPopup(QString());
    typeInto(editor, QStringLiteral("Never wanted"));
    // Fails the insert, then discards from the editor; the helper checks each step.
    ASSERT_NO_FATAL_FAILURE(failSaveThenDiscard(editor, QStringLiteral("INSERT ON ProjectItem")));
    // The discarded card must not linger as a pending insert in the shared context.
    EXPECT_TRUE(context()->insertedObjects().isEmpty());
    // Whatever saves next must not bring the discarded card or its writing record back.
    ASSERT_FALSE(context()->save());
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Unnamed Person")}), 0);
    // No document record belongs to any card other than CardId.
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId != %@"), {CardId}), 0);
    EXPECT_EQ(countOf<ProjectStat>(), 0);
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(PvSummaryEditViewControllerTest, discardAfterAFailedSaveOfAStoredCardPutsItsFieldsBack)
{
    // Concatenates six columns with '|' and writes '-' for nulls, so one string compares the whole
    // stored row before and after.
    const QString row = QStringLiteral("SELECT title || '|' || ifnull(summary, '-') || '|' || ifnull(tag, '-') || "
                                       "'|' || ifnull(wordCount, '-') || '|' || ifnull(terms, '-') || '|' || "
                                       "ifnull(lastModified, '-') FROM ProjectItem WHERE uniqueIdentifier = '%1'");
    // The person's and the folder's rows and the document count are taken before any edit, as the
    // values each pass must end with.
    const QByteArray stored = storedValue(row.arg(PersonId));
    const QByteArray folder = storedValue(row.arg(FolderId));
    const qint64 documents = countOf<ProjectItemDocument>();
    // Also when a save of the shared context stored the refused fields in between: the application on its way to
    // the background, through its hook or a window losing the keys.
    for (const std::optional<BackgroundMoment> moment :
         {std::optional<BackgroundMoment>(), std::optional(BackgroundMoment::Hook),
          std::optional(BackgroundMoment::FocusLost)}) {
        SCOPED_TRACE(!moment ? "no moment" : *moment == BackgroundMoment::Hook ? "hook" : "focus window lost");
        PvSummaryEditViewController* editor = openPopup(PersonId);
        typeInto(editor, QStringLiteral("Never kept"));
        editor->commands().applyTag(QStringLiteral("warning"));
        ASSERT_NO_FATAL_FAILURE(rename(editor, QStringLiteral("Never this name")));
        // Refuses updates to the card table, so the rename, tag and typed body all fail to store
        // together.
        ASSERT_NO_FATAL_FAILURE(failSaveThenDiscard(editor, QStringLiteral("UPDATE ON ProjectItem"), moment));
        EXPECT_EQ(storedValue(row.arg(PersonId)), stored);
        EXPECT_EQ(storedValue(row.arg(FolderId)), folder);
        EXPECT_EQ(countOf<ProjectItemDocument>(), documents) << "the discarded body was stored";
        EXPECT_FALSE(context()->hasChanges());
        ASSERT_FALSE(context()->save());
        // After the refresh, the in-memory card must carry the stored values again, not the
        // discarded ones.
        context()->refreshAllObjects();
        ProjectItem* person = DbHelpers::getItem(context(), PersonId);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->summary(), QString());
        EXPECT_EQ(person->tag(), QString());
        EXPECT_EQ(person->wordCount(), 0);
        EXPECT_EQ(person->title(), QStringLiteral("Mara"));
        // Flushes deferred deletes so this pass's editor is gone before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The card given back is an ordinary stored card again: edited once more, its Save stores it.
    PvSummaryEditViewController* editor = openPopup(PersonId);
    typeInto(editor, QStringLiteral("Kept this time"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(
        storedValue(QStringLiteral("SELECT summary FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(PersonId)),
        "Kept this time");
}

TEST_F(PvSummaryEditViewControllerTest, recoveredRenameIsSavedUnderTheNewTitle)
{
    QTextDocument body;
    body.setPlainText(QStringLiteral("Mara keeps the lamp"));
    // The snapshot carries a new title and body for the stored card, as a recovered autosave
    // would.
    const QVariantMap snapshot{{AutoSaveController::kProjectIdKey, ProjectId},
                               {AutoSaveController::kParentItemIdKey, FolderId},
                               {AutoSaveController::kProjectItemIdKey, PersonId},
                               {AutoSaveController::kTitleKey, QStringLiteral("Mara the Keeper")},
                               {AutoSaveController::kContentKey, *RichTextDocumentFormat::getData(body, 1.0)},
                               {AutoSaveController::kItemTypeKey, ProjectItemTypes::Person},
                               {AutoSaveController::kItemSaveDateKey, QDateTime::currentDateTime()}};
    PvSummaryEditViewController* editor = openPopup(PersonId, ProjectItemTypes::Person, snapshot);
    EXPECT_EQ(editor->viewTitle(), QStringLiteral("Mara the Keeper"));
    // A recovered snapshot counts as a change, so Save is what writes its title and body.
    EXPECT_TRUE(editor->cardChanged());
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(storedTitle(PersonId), QStringLiteral("Mara the Keeper"));
    EXPECT_EQ(DbHelpers::getItem(context(), PersonId)->summary(), QStringLiteral("Mara keeps the lamp"));
}

TEST_F(PvSummaryEditViewControllerTest, cancelOnAnUnchangedCardClosesOnceAndResetsTheCursor)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    // A remembered caret of 5 is committed, so any reset by Cancel shows as a pending change or a
    // new stored value.
    editor->saveCursorPosition(5);
    ASSERT_FALSE(context()->save());
    editor->cancelButton()->trigger();
    // The second Cancel must not report again: cancelled ends at 1.
    editor->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    runEventsFor(50);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(modified, 0);
    FetchRequest cursor = EditorState::fetchRequest();
    cursor.setPredicate(QStringLiteral("cardItemId == %@"), {PersonId});
    ASSERT_EQ(context()->count(cursor), 1);
    // Exactly one state record for the card, reset to 0. The clean context shows Cancel itself
    // stored the reset.
    EXPECT_EQ(static_cast<EditorState*>(context()->fetch(cursor).first())->cursorPosition(), 0);
    EXPECT_FALSE(context()->hasChanges());

    // Opened by an editor that saves for it, the popup leaves the reset for that editor's save.
    PvSummaryEditViewController* deferred =
        make(PersonId, ProjectItemTypes::Person, {}, true, PresentationStyle::FormSheet);
    navigation = new NavigationController(deferred);
    rootScreen()->present(navigation, false, {}, PresentationStyle::FormSheet);
    ASSERT_TRUE(waitFor([deferred] { return deferred->contentLoaded(); }));
    deferred->saveCursorPosition(5);
    ASSERT_FALSE(context()->save());
    deferred->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    runEventsFor(50);
    // The reset is left pending in the context, and the store still holds 5.
    EXPECT_TRUE(context()->hasChanges());
    EXPECT_EQ(
        storedValue(QStringLiteral("SELECT cursorPosition FROM EditorState WHERE cardItemId = '%1'").arg(PersonId)),
        "5");
}

TEST_F(PvSummaryEditViewControllerTest, discardAfterChangesClosesWithoutSavingAndRemovesTheSnapshot)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    typeInto(editor, QStringLiteral("never kept"));
    editor->cancelButton()->trigger();
    Alert* discard = alertTitled(EditorPrompts::DiscardChangesTitle);
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->message(),
              QStringLiteral("You have made changes to this card.  Are you sure you want to discard them?"));
    // The alert's first button discards.
    ASSERT_TRUE(press(discard, 0));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_EQ(DbHelpers::getItem(context(), PersonId)->summary(), QString());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(cancelled, 1);
    // Discarding removes the autosave for the project.
    EXPECT_FALSE(AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false));
}

// A card opened from inside another editor stores only its own records; with no such editor found under it,
// nothing tells another screen's pending changes from its own, so only its card's records go.
TEST_F(PvSummaryEditViewControllerTest, deferredSaveStoresWhatItWroteBeforeItReportsSaved)
{
    const auto stored = [this](const char* column, const QString& cardId) {
        return storedValue(QStringLiteral("SELECT %1 FROM ProjectItem WHERE uniqueIdentifier = '%2'")
                               .arg(QString::fromLatin1(column), cardId));
    };
    // The story card's stored terms before the test, which the Save must leave as they are.
    const QByteArray storyTerms = stored("terms", CardId);
    // In the order the project list keeps, so that it has nothing of its own to store meanwhile.
    DbHelpers::getProject(context(), ProjectId)->setDisplayOrder(1);
    ASSERT_FALSE(context()->save());
    PvSummaryEditViewController* editor =
        make(PersonId, ProjectItemTypes::Person, {}, true, PresentationStyle::FormSheet);
    // Marks the editor as a secondary card, opened from within another editor.
    editor->setIsSecondaryCard(true);
    navigation = new NavigationController(editor);
    rootScreen()->present(navigation, false, {}, PresentationStyle::FormSheet);
    ASSERT_TRUE(waitFor([editor] { return editor->contentLoaded(); }));
    // Another screen's rename, waiting in the shared context for that screen's own save.
    DbHelpers::getItem(context(), CardId)->setTitle(QStringLiteral("Not the popup's to store"));
    DbHelpers::getItem(context(), CardId)->setTerms(QStringLiteral(" not popup's"));
    typeInto(editor, QStringLiteral("Stored at once"));
    // The store file as the Save leaves it, before the sheet goes (the application may then save all it holds).
    QByteArray summary, body, storyTitle, storyTermsThen;
    // saveFinished fires before the sheet goes; reading the store there shows exactly what the
    // Save itself wrote.
    QObject::connect(editor, &PvSummaryEditViewController::saveFinished, editor, [&](bool) {
        summary = stored("summary", PersonId);
        body = storedDocumentBytes(PersonId);
        storyTitle = stored("title", CardId);
        storyTermsThen = stored("terms", CardId);
    });
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(summary, "Stored at once");
    const RichTextDocumentFormat::LoadResult text = RichTextDocumentFormat::loadFrom(body);
    ASSERT_TRUE(text.document);
    EXPECT_EQ(text.document->toPlainText(), QStringLiteral("Stored at once"));
    // The story card's title is still "Lighthouse", so the popup's save left the other screen's
    // pending rename unstored.
    EXPECT_EQ(storyTitle, "Lighthouse");
    EXPECT_EQ(storyTermsThen, storyTerms);
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_EQ(modified, 1);
}

TEST_F(PvSummaryEditViewControllerTest, zoomIsRememberedAndTheNormalSheetIs540By620)
{
    // Clearing the preference makes the sheet open unzoomed whatever an earlier test left.
    UserDefaults::standard().removeObject(PvSummaryEditViewController::PrefPreferZoom);
    PvSummaryEditViewController* editor = openPopup(PersonId);
    EXPECT_FALSE(editor->isZoomed());
    EXPECT_EQ(navigation->preferredContentSize(), QSize(540, 620));
    editor->toggleZoom();
    EXPECT_TRUE(editor->isZoomed());
    // Toggling zoom stores the preference at once, so the next opening starts zoomed.
    EXPECT_TRUE(UserDefaults::standard().boolForKey(PvSummaryEditViewController::PrefPreferZoom));
    editor->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    editor = openPopup(PersonId);
    EXPECT_TRUE(editor->isZoomed());
    UserDefaults::standard().removeObject(PvSummaryEditViewController::PrefPreferZoom);
}

TEST_F(PvSummaryEditViewControllerTest, zoomSizesTheSheetOnScreenAndBackTo540By620)
{
    UserDefaults::standard().removeObject(PvSummaryEditViewController::PrefPreferZoom);
    PvSummaryEditViewController* editor = openPopup(PersonId);
    QWidget* sheet = navigation->window();
    ASSERT_NE(sheet, app->window());
    const QSize before = sheet->size();
    // The sheet's minimum is the popup size and its maximum the largest popup size.
    EXPECT_EQ(sheet->minimumSize(), PvSummaryEditViewController::PopupSize);
    EXPECT_EQ(sheet->maximumSize(), PvSummaryEditViewController::PopupMaximumSize);
    // In a window with room for more, the zoomed sheet takes the screen up to its largest size and no further.
    app->window()->resize(1600, 1100);
    editor->zoomButton()->trigger();
    // boundedTo takes the smaller of each dimension, so the zoomed size is the screen's available
    // area capped by the maximum.
    const QSize zoomed =
        editor->screen()->availableGeometry().size().boundedTo(PvSummaryEditViewController::PopupMaximumSize);
    EXPECT_EQ(navigation->preferredContentSize(), zoomed);
    EXPECT_EQ(sheet->size(), zoomed);
    // A resize past the maximum is clamped to it in each dimension.
    sheet->resize(1400, 1000);
    EXPECT_EQ(sheet->size(), PvSummaryEditViewController::PopupMaximumSize.boundedTo(QSize(1400, 1000)));
    sheet->resize(zoomed);
    EXPECT_GT(sheet->height(), before.height());
    editor->zoomButton()->trigger();
    // Zooming out restores exactly the size the sheet had before.
    EXPECT_EQ(sheet->size(), before);
    UserDefaults::standard().removeObject(PvSummaryEditViewController::PrefPreferZoom);
}

TEST_F(PvSummaryEditViewControllerTest, fullWindowEditorsZoomSizesNothingAndCancelClosesIt)
{
    UserDefaults::standard().removeObject(PvSummaryEditViewController::PrefPreferZoom);
    const QSize windowSize = app->window()->size();
    PvSummaryEditViewController* editor =
        openPopup(PersonId, ProjectItemTypes::Person, {}, false, PresentationStyle::FullScreen);
    ASSERT_FALSE(editor->isPopup());
    const QSize screenSize = rootScreen()->size();
    editor->zoomButton()->trigger();
    EXPECT_TRUE(editor->isZoomed());
    // Zoom only changes the editor's state; neither the window nor the root screen changes size.
    EXPECT_EQ(app->window()->size(), windowSize);
    EXPECT_EQ(rootScreen()->size(), screenSize);
    // Alone in its stack, the editor has nothing to go back to: it closes.
    editor->cancelButton()->trigger();
    EXPECT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_EQ(cancelled, 1);
    UserDefaults::standard().removeObject(PvSummaryEditViewController::PrefPreferZoom);
}

TEST_F(PvSummaryEditViewControllerTest, editorPushedOverAnotherScreenGoesBackToItOnCancel)
{
    auto* below = new ViewController;
    navigation = new NavigationController(below);
    // A plain screen is presented first, and the editor is pushed over it in the same stack.
    rootScreen()->present(navigation, false, {}, PresentationStyle::FullScreen);
    PvSummaryEditViewController* editor =
        make(PersonId, ProjectItemTypes::Person, {}, false, PresentationStyle::FullScreen);
    navigation->pushViewController(editor, false);
    ASSERT_TRUE(waitFor([editor] { return editor->contentLoaded(); }));
    editor->cancelButton()->trigger();
    // Cancel pops back to the screen below instead of closing the presentation, and still reports
    // once.
    EXPECT_TRUE(waitFor([this, below] { return navigation->topViewController() == below; }));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(PvSummaryEditViewControllerTest, saveAsCopyShowsTheCardAsStoredAndUnchanged)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    typeInto(editor, QStringLiteral("Kept as a copy"));
    // Saves the typed text as a new card, reported through addedRecord.
    editor->saveAsCopy();
    ASSERT_TRUE(waitFor([this] { return added.size() == 1; }));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy(); }));
    // The editor then shows the original card as stored, whose summary is empty, with no change
    // and Save disabled.
    EXPECT_EQ(editor->editor()->toPlainText(), QString());
    EXPECT_FALSE(editor->cardChanged());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
}

TEST_F(PvSummaryEditViewControllerTest, popupIsFoundInItsSheetUnderItsStoryboardIdentifier)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    // The editor is found in its sheet's window under the object name "summaryEditor".
    EXPECT_EQ(navigation->window()->findChild<PvSummaryEditViewController*>(QStringLiteral("summaryEditor")), editor);
}

TEST_F(PvSummaryEditViewControllerTest, popupClosedDuringTheIndicatorsWaitIsNotWrittenAndNothingCrashes)
{
    // With the delay factor at 1 the save waits its full delay, leaving time to dismiss the sheet
    // before it writes.
    Delays::setFactor(1);
    PvSummaryEditViewController* editor = openPopup(PersonId);
    typeInto(editor, QStringLiteral("gone before the wait ended"));
    editor->saveButton()->trigger();
    // QPointer becomes null once the editor is deleted, which the wait uses to know the sheet is
    // gone.
    QPointer<PvSummaryEditViewController> guard(editor);
    rootScreen()->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
    // Runs events past the save delay, so a write still queued from the destroyed editor would
    // have happened by now.
    runEventsFor(EditorPrompts::SaveDelayMs + 200);
    EXPECT_EQ(DbHelpers::getItem(context(), PersonId)->summary(), QString());
    EXPECT_TRUE(waitFor([] { return !ProgressHud::isActive(); })) << "the indicator goes with the editor";
    EXPECT_EQ(modified, 0);
}

TEST_F(PvSummaryEditViewControllerTest, renamingAgainStartsFromTheRenameNotYetSaved)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    // Fills the rename alert: it must be the card-title alert and hold the keys. The lambda
    // replaces the whole field text and clicks the enabled first button.
    const auto renameTo = [](const QString& title) {
        Alert* alert = Alert::topmost();
        ASSERT_TRUE(alert && alert->title() == MacCardRename::CardTitle);
        ASSERT_TRUE(hasTheKeys(alert));
        QLineEdit* field = alert->textFields().first();
        field->selectAll();
        QTest::keyClicks(field, title);
        auto* ok = alert->findChild<QPushButton*>(QStringLiteral("alertAction0"));
        ASSERT_TRUE(ok && ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    editor->commands().renameCard();
    ASSERT_NO_FATAL_FAILURE(renameTo(QStringLiteral("Mara the Keeper")));
    ASSERT_TRUE(waitFor([] { return !Alert::topmost(); }));
    // The rename is held by the editor until its save, so the store still has "Mara".
    ASSERT_EQ(storedTitle(PersonId), QStringLiteral("Mara")) << "the editor stores the title with its save";
    editor->commands().renameCard();
    ASSERT_TRUE(Alert::topmost());
    EXPECT_EQ(Alert::topmost()->textFields().first()->text(), QStringLiteral("Mara the Keeper"));
    // The field starts from the unsaved rename, and its first button is disabled while the text is
    // unchanged.
    EXPECT_FALSE(Alert::topmost()->findChild<QPushButton*>(QStringLiteral("alertAction0"))->isEnabled());
    // Leaves through the alert's second button without renaming.
    ASSERT_TRUE(press(Alert::topmost(), 1));
    rootScreen()->dismiss(false);

    // A new card not named yet starts empty, not with its placeholder title; once named, with that name.
    PvSummaryEditViewController* fresh = openPopup(QString());
    fresh->commands().renameCard();
    ASSERT_TRUE(Alert::topmost());
    // A new unnamed card's field starts empty rather than with "Unnamed Person".
    EXPECT_EQ(Alert::topmost()->textFields().first()->text(), QString());
    ASSERT_NO_FATAL_FAILURE(renameTo(QStringLiteral("Old Tom")));
    fresh->commands().renameCard();
    ASSERT_TRUE(Alert::topmost());
    EXPECT_EQ(Alert::topmost()->textFields().first()->text(), QStringLiteral("Old Tom"));
    ASSERT_TRUE(press(Alert::topmost(), 1));
}

TEST_F(PvSummaryEditViewControllerTest, saveAsCopyAfterARenameGivesTheNameToTheCopyAndShowsTheCardUnderItsOwn)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    // Renames the shown card without saving, the name the copy should take.
    editor->cardDetailsChanged(QStringLiteral("Mara the Keeper"));
    ASSERT_EQ(editor->viewTitle(), QStringLiteral("Mara the Keeper"));
    editor->saveAsCopy();
    ASSERT_TRUE(waitFor([this] { return added.size() == 1; }));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy(); }));
    // The copy takes "Copy of " plus the pending name, and the editor goes back to the card's
    // stored title.
    EXPECT_EQ(added.first()->title(), QStringLiteral("Copy of Mara the Keeper"));
    EXPECT_EQ(editor->viewTitle(), QStringLiteral("Mara"));
    // Going on with the card it shows must not carry the copy's new name over to it.
    typeInto(editor, QStringLiteral("Still Mara"));
    ASSERT_TRUE(save(editor));
    // The later save keeps the card's own title, so the rename went to the copy only.
    EXPECT_EQ(storedTitle(PersonId), QStringLiteral("Mara"));
}

TEST_F(PvSummaryEditViewControllerTest, saveAsCopyAfterATagChangeGivesTheTagToTheCopyOnly)
{
    PvSummaryEditViewController* editor = openPopup(PersonId);
    editor->commands().applyTag(QStringLiteral("warning"));
    editor->saveAsCopy();
    ASSERT_TRUE(waitFor([this] { return added.size() == 1; }));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy(); }));
    // The copy carries the pending tag, while the card's stored tag stays empty after its own
    // later save.
    EXPECT_EQ(added.first()->tag(), QStringLiteral("warning"));
    typeInto(editor, QStringLiteral("Still Mara"));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(DbHelpers::getItem(context(), PersonId)->committedValue(QStringLiteral("tag")).toString(), QString());
}

TEST_F(PvSummaryEditViewControllerTest, fontSizeButtonIsHiddenOnlyWhenTheOpenerForbidsSizeChanges)
{
    PvSummaryEditViewController* free = openPopup(PersonId);
    EXPECT_TRUE(free->fontButton()->isVisible());
    rootScreen()->dismiss(false);
    PvSummaryEditViewController* fixed =
        make(PersonId, ProjectItemTypes::Person, {}, false, PresentationStyle::FormSheet);
    // Set before presentation, because the button's visibility is decided when the editor opens.
    fixed->setPreventFontSizeChange(true);
    navigation = new NavigationController(fixed);
    rootScreen()->present(navigation, false, {}, PresentationStyle::FormSheet);
    ASSERT_TRUE(waitFor([fixed] { return fixed->contentLoaded(); }));
    EXPECT_FALSE(fixed->fontButton()->isVisible());
}

} // namespace
