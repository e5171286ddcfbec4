#pragma once

#include "SketchFixture.h"

#include "board/PeekListModel.h"
#include "board/PeekTableViewController.h"
#include "core/ToolbarDelegate.h"
#include "editors/EditorPeek.h"
#include "editors/PvSummaryEditViewController.h"
#include "export/KUVDocPickerViewController.h"
#include "platform/SerialQueue.h"
#include "platform/SideMenuNavigationController.h"
#include "platform/Toolbar.h"
#include "platform/ToolbarItem.h"
#include "richtext/RichTextDocumentFormat.h"

#include <QListView>
#include <QMenu>

// A Story card with cards opened over it from its peek panel: what they show, store and snapshot, looked at as the
// next start or another program would.
class PeekedCardFixture : public SketchFixture {
protected:
    static inline const QString MaraId = QStringLiteral("CARD-2");
    static inline const QString StormId = QStringLiteral("CARD-3");

    ~PeekedCardFixture() override { AutoSaveController::deleteAutoSaveWithProjectId(ProjectId, true); }

    QString storedTitle(const QString& cardId) const
    {
        return QString::fromUtf8(
            storedValue(QStringLiteral("SELECT title FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(cardId)));
    }
    QString storedSummary(const QString& cardId) const
    {
        return QString::fromUtf8(
            storedValue(QStringLiteral("SELECT summary FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(cardId)));
    }
    qint64 storedCardsSummarised(const QString& summary) const
    {
        return storedValue(QStringLiteral("SELECT count(*) FROM ProjectItem WHERE summary = '%1'").arg(summary))
            .toLongLong();
    }
    QString storedBody(const QString& cardId) const
    {
        const QByteArray bytes = storedDocumentBytes(cardId);
        RichTextDocumentFormat::LoadResult text = RichTextDocumentFormat::loadFrom(bytes);
        return text.document ? text.document->toPlainText() : QString();
    }
    qsizetype storedStrokes(const QString& cardId) const
    {
        const InkDecodeResult drawing = InkReader::decode(storedDocumentBytes(cardId));
        return drawing.ok() ? qsizetype(drawing.drawing->strokeCount()) : -1;
    }
    // The words the secondary card's snapshot holds, as the next start would read them.
    QString secondarySnapshotText() const
    {
        const std::optional<QVariantMap> snapshot = AutoSaveController::hasAutoSaveWithProjectId(ProjectId, true);
        if (!snapshot)
            return {};
        RichTextDocumentFormat::LoadResult text =
            RichTextDocumentFormat::loadFrom(snapshot->value(AutoSaveController::kContentKey).toByteArray());
        return text.document ? text.document->toPlainText() : QString();
    }

    // Whether the secondary card's snapshot file is there once every write and removal asked for has run: the
    // look itself waits on the snapshot worker behind them, however long a busy disk takes to answer.
    static bool secondarySnapshotOnDisk() { return AutoSaveController::autoSaveExists(ProjectId, true); }

    bool clickToolbar(const QString& identifier) const
    {
        for (ToolbarItem* item : app->toolbar()->items()) {
            if (item->itemIdentifier() == identifier)
                return item->sendAction(app->window());
        }
        return false;
    }
    // The peek panel of editor, slid in through the toolbar item.
    template <class Editor> PeekTableViewController* openPanel(Editor* editor, const QString& identifier)
    {
        EXPECT_TRUE(clickToolbar(identifier));
        EXPECT_TRUE(waitFor([editor] {
            SideMenuNavigationController* menu = editor->peek().sideMenu();
            return menu && menu->isMenuPresented() && menu->isVisible();
        }));
        return required(qobject_cast<PeekTableViewController*>(editor->peek().peekTable()), "the peek panel");
    }
    // Clicks cardId's row in the panel.
    static void clickRow(PeekTableViewController* panel, const QString& cardId)
    {
        PeekListModel* model = panel->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            ProjectItem* item = model->itemAt(index);
            if (!item || item->uniqueIdentifier() != cardId)
                continue;
            panel->tableView()->scrollTo(index);
            QTest::mouseClick(panel->tableView()->viewport(), Qt::LeftButton, {},
                              panel->tableView()->visualRect(index).center());
            return;
        }
        ADD_FAILURE() << "no row for " << cardId.toStdString();
    }
    // Clicks cardId in the panel and answers the editor that opened over it, loaded.
    template <class T> T* openFromPanel(PeekTableViewController* panel, const QString& cardId)
    {
        clickRow(panel, cardId);
        T* opened = nullptr;
        EXPECT_TRUE(waitFor([&] {
            opened = shownOver<T>(panel);
            return opened && opened->contentLoaded();
        }));
        return opened;
    }
    template <class T> static T* shownOver(ViewController* presenter)
    {
        auto* navigation = qobject_cast<NavigationController*>(presenter->presentedViewController());
        return navigation ? qobject_cast<T*>(navigation->topViewController()) : nullptr;
    }
    // "New Card" of editor through the toolbar item, a Person picked: the popup editor over it, loaded.
    PvSummaryEditViewController* newPersonOver(ViewController* editor, const QString& identifier)
    {
        EXPECT_TRUE(clickToolbar(identifier));
        KUVDocPickerViewController* picker = nullptr;
        EXPECT_TRUE(waitFor([&] { return (picker = shownOver<KUVDocPickerViewController>(editor)) != nullptr; }));
        if (!picker)
            return nullptr;
        for (int section = 0; section < picker->formats().size(); ++section) {
            for (int row = 0; row < picker->formats().at(section).size(); ++row) {
                if (picker->formats().at(section).at(row).formatTitle == QStringLiteral("Person"))
                    picker->choose(section, row);
            }
        }
        PvSummaryEditViewController* popup = nullptr;
        EXPECT_TRUE(waitFor([&] {
            popup = shownOver<PvSummaryEditViewController>(editor);
            return popup && popup->contentLoaded();
        }));
        return popup;
    }
    static void typeInto(PvSummaryEditViewController* popup, const QString& words)
    {
        popup->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(popup->editor(), words);
    }
    // Saves a secondary card and waits until it has closed.
    template <class Editor> void saveAndClose(Editor* secondary)
    {
        QPointer<Editor> guard(secondary);
        ASSERT_TRUE(save(secondary));
        ASSERT_TRUE(waitFor([&guard] { return !guard || !guard->isVisible(); }));
    }
};
