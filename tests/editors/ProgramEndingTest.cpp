#include "PeekedCardFixture.h"

#include "editors/CardNotesViewController.h"
#include "editors/EditorCommands.h"
#include "editors/OpenEditorSnapshots.h"

#include <QApplication>

namespace {

// The program told to end while the writer is in the middle of things: every open editor's words go to their
// snapshots at once, and nothing goes to the store.
class ProgramEndingTest : public PeekedCardFixture {
protected:
    // The Story card, a card peeked from it (text or sketch) and that card's notes sheet, each typed in a moment ago;
    // then the program is told to end.
    void endingWhileTyping(bool sketchOnTop)
    {
        app->window()->show();
        const QString maraStored = storedSummary(MaraId);
        const qsizetype strokesStored = storedStrokes(SketchId);
        PvEditViewController* story = open();
        type(story, QStringLiteral(" The storm broke."));
        PeekTableViewController* panel = openPanel(story, ToolbarDelegate::editorPeek);
        if (sketchOnTop) {
            auto* sketch = openFromPanel<KuvBaseSketch>(panel, SketchId);
            ASSERT_NE(sketch, nullptr);
            draw(sketch, {{60, 200}, {140, 240}, {220, 260}});
            sketch->showCardNotes();
        } else {
            auto* popup = openFromPanel<PvSummaryEditViewController>(panel, MaraId);
            ASSERT_NE(popup, nullptr);
            typeInto(popup, QStringLiteral("Mara bailed all night"));
            QMenu* menu = popup->overflowButton()->menu();
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->text() == EditorCommands::CardNotesRow)
                    action->trigger();
            }
        }
        CardNotesViewController* notes = nullptr;
        ASSERT_TRUE(waitFor([&notes] {
            for (QWidget* widget : QApplication::allWidgets()) {
                if ((notes = qobject_cast<CardNotesViewController*>(widget)) && notes->isVisible())
                    return true;
            }
            return false;
        }));
        QTest::keyClicks(notes->editor(), QStringLiteral("Her oars split"));
        // Typed a moment ago: the timers would look only in ten seconds.
        ASSERT_FALSE(AutoSaveController::autoSaveExists(ProjectId, false));
        ASSERT_FALSE(AutoSaveController::autoSaveExists(ProjectId, true));

        EXPECT_EQ(OpenEditorSnapshots::writeAll(), 2);
        const std::optional<QVariantMap> primary = AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false);
        ASSERT_TRUE(primary);
        const RichTextDocumentFormat::LoadResult storyWords =
            RichTextDocumentFormat::loadFrom(primary->value(AutoSaveController::kContentKey).toByteArray());
        ASSERT_TRUE(storyWords.document);
        EXPECT_EQ(storyWords.document->toPlainText(), CardText + QStringLiteral(" The storm broke."));
        const std::optional<QVariantMap> secondary = AutoSaveController::hasAutoSaveWithProjectId(ProjectId, true);
        ASSERT_TRUE(secondary);
        EXPECT_EQ(secondary->value(AutoSaveController::kNotesKey).toString(), QStringLiteral("Her oars split"));
        if (sketchOnTop) {
            const InkDecodeResult drawing =
                InkReader::decode(secondary->value(AutoSaveController::kContentKey).toByteArray());
            ASSERT_TRUE(drawing.ok());
            EXPECT_EQ(qsizetype(drawing.drawing->strokeCount()), strokesStored + 1);
        } else {
            EXPECT_EQ(secondarySnapshotText(), QStringLiteral("Mara bailed all night"));
        }
        // Nothing the writer did not save reached the store; a second request finds nothing new to write.
        EXPECT_EQ(storedBody(CardId), CardText);
        EXPECT_EQ(storedSummary(MaraId), maraStored);
        EXPECT_EQ(storedStrokes(SketchId), strokesStored);
        EXPECT_EQ(OpenEditorSnapshots::writeAll(), 0);
    }
};

TEST_F(ProgramEndingTest, writesEveryOpenEditorsWordsNowNotesBeingTypedIncludedAndStoresNothing)
{
    endingWhileTyping(false);
}

TEST_F(ProgramEndingTest, writesThePeekedSketchAndItsNotesNowAndStoresNothing)
{
    endingWhileTyping(true);
}

} // namespace
