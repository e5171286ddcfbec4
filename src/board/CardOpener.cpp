/*
 * Creates a board's new cards and folders and opens the editors that show cards. newCard offers a
 * picker of formats: a positive tag goes to createItem as an item type, a tag of zero asks for a
 * title and makes a folder, and a negative tag does nothing. Every editor comes from the
 * storyboard by identifier and is filled in from an EditorSetup, so the full, popup and sketch
 * editors see the same store, project, folder, cards and card properties. The primary editors pin
 * the store's query generation while they are shown. Secondary cards, opened directly or recovered
 * from an auto-save snapshot, use secondarySetup, are always popups that defer saving, and take no
 * pin.
 */
#include "CardOpener.h"

#include "BoardRecovery.h"
#include "NewCardFormats.h"
#include "QueryGenerationPin.h"
#include "core/AutoSaveController.h"
#include "core/DbHelpers.h"
#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "dialogs/FolderCreate.h"
#include "editors/KuvBaseSketch.h"
#include "editors/PvEditViewController.h"
#include "editors/PvSummaryEditViewController.h"
#include "export/KUVDocPickerViewController.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

// Holds what each editor it opens is set up with: the board's screen, its store, project and
// folder, the card properties and the listed cards.
CardOpener::CardOpener(ViewController* parentViewController, ManagedObjectContext* context,
                       const QString& currentProjectId, const QString& currentFolderId, const CardProps& cardProps,
                       const QList<ProjectItem*>& cards)
    : m_parent(parentViewController), m_context(context), m_projectId(currentProjectId), m_folderId(currentFolderId),
      m_cardProps(cardProps), m_cards(cards)
{
}

QList<QList<KUVDocFormat>> CardOpener::cardPropsToPickerArray(const CardProps& cardProps)
{
    return NewCardFormats::cardPropsToPickerArray(cardProps);
}

// --- The chooser

void CardOpener::newCard(qint64 displayOrder, bool deferSave, bool preventFontSizeChange, bool isSecondary, Done done)
{
    // Without a screen to present from, the picker is never made and done is never called.
    if (!m_parent)
        return;
    auto* picker = new KUVDocPickerViewController;
    picker->setFormTitle(ChooserTitle);
    picker->setSegments({RichTextSegmentTitle});
    picker->setSelectedSegment(NewCardRichTextSegment);
    const QList<QList<KUVDocFormat>> formats = cardPropsToPickerArray(m_cardProps);
    picker->setFormats(formats);
    // The picker's handler keeps the opener for as long as the picker lives.
    auto self = std::make_shared<CardOpener>(*this);
    picker->setSelection(
        [self, formats, displayOrder, deferSave, preventFontSizeChange, isSecondary, done](int section, int row, int) {
            if (section < 0 || section >= formats.size() || row < 0 || row >= formats.at(section).size())
                return;
            // A tag below zero is a row that creates nothing; above zero it is the item type to
            // create; zero means a folder, made only after a title is given.
            const qint64 tag = formats.at(section).at(row).cardTag;
            if (tag < 0)
                return;
            if (tag > 0) {
                self->createItem(tag, ProjectFolderTypes::Card, std::nullopt, displayOrder, deferSave,
                                 preventFontSizeChange, isSecondary, done);
                return;
            }
            if (!self->m_parent)
                return;
            // The title prompt is presented from the same screen; the folder it makes is never
            // deferred or secondary, whatever newCard was asked for.
            FolderCreate::create()->createFolder(self->m_parent, [self, displayOrder, done](const QString& title) {
                self->createItem(ProjectItemTypes::Folder, ProjectFolderTypes::Card, title, displayOrder, false, false,
                                 false, done);
            });
        });
    picker->presentFrom(m_parent);
}

void CardOpener::createItem(qint64 itemType, qint64 folderType, const std::optional<QString>& title,
                            qint64 displayOrder, bool deferSave, bool preventFontSizeChange, bool isSecondary,
                            Done done)
{
    // A story opens in the full editor and done is never called for it; a folder is made at once
    // and handed to done; any other type opens the popup editor, whose card is not yet stored.
    if (itemType == ProjectItemTypes::Story) {
        openFullEditor(itemType, isSecondary);
        return;
    }
    if (itemType != ProjectItemTypes::Folder) {
        openPopupEditor(itemType, deferSave, preventFontSizeChange, isSecondary, std::move(done));
        return;
    }
    ProjectItem* folder = createFolder(title, folderType, displayOrder);
    // createFolder gives null when there is no store, and then done is not called.
    if (folder && done)
        done(folder);
}

ProjectItem* CardOpener::createFolder(const std::optional<QString>& title, qint64 folderType, qint64 displayOrder)
{
    if (!m_context)
        return nullptr;
    // The folder is inserted, filled in and saved in one step, so it exists in the store before
    // done sees it.
    auto* folder = m_context->insertNew<ProjectItem>();
    folder->setUniqueIdentifier(Uuid::uuidString());
    folder->setProjectId(m_projectId);
    folder->setParentItemId(m_folderId);
    // Without a title the display order fills the untitled format, so a folder at display order 3
    // gets that format with 3 in it.
    folder->setTitle(title ? *title : UntitledFolderFormat.arg(displayOrder));
    DbHelpers::updateModDatePath(m_context, folder);
    folder->setItemType(ProjectItemTypes::Folder);
    folder->setItemFormat(ProjectItemFormats::Text);
    folder->setFolderType(folderType);
    folder->setDisplayOrder(displayOrder);
    DbHelpers::updateProjectModDate(m_context, folder->projectId());
    // The parent screen goes along with the save, and the folder is returned even when the save
    // reports a failure.
    DbHelpers::saveManagedObjectContext(m_context, m_parent);
    return folder;
}

CardOpener::EditorSetup CardOpener::newCardSetup(qint64 itemType, bool deferSave, bool preventFontSizeChange,
                                                 bool isSecondary) const
{
    // The item is left unset because the card does not exist yet; the callers set isPopup
    // themselves.
    EditorSetup setup;
    setup.cvController = m_parent;
    setup.context = m_context;
    setup.projectId = m_projectId;
    setup.folderId = m_folderId;
    setup.itemType = itemType;
    setup.cards = m_cards;
    setup.cardProps = m_cardProps;
    setup.deferSave = deferSave;
    setup.preventFontSizeChange = preventFontSizeChange;
    setup.isSecondary = isSecondary;
    return setup;
}

void CardOpener::openFullEditor(qint64 itemType, bool isSecondary)
{
    NavigationController* navigation = m_parent ? m_parent->navigationController() : nullptr;
    if (!navigation)
        return;
    // Two false arguments: the full editor neither defers its save nor locks the font size.
    PvEditViewController* editor = makeFullEditor(newCardSetup(itemType, false, false, isSecondary));
    if (!editor)
        return;
    // The pin is taken only after the push, and it lasts as long as the editor is shown.
    navigation->pushViewController(editor, true);
    QueryGenerationPin::pinWhileShown(m_context, editor);
}

void CardOpener::openPopupEditor(qint64 itemType, bool deferSave, bool preventFontSizeChange, bool isSecondary,
                                 Done done)
{
    if (!m_parent)
        return;
    EditorSetup setup = newCardSetup(itemType, deferSave, preventFontSizeChange, isSecondary);
    setup.isPopup = true;
    if (done)
        setup.cardModified = [done] {
            done(nullptr);
        };
    PvSummaryEditViewController* editor = makePopupEditor(setup);
    // Shown as a form sheet, with the board's store pinned while it is up.
    if (editor)
        presentInNavigation(m_parent, editor, true, m_context);
}

// --- Making and showing editors

void CardOpener::configure(PvBaseEditor* editor, const EditorSetup& setup)
{
    // Shared by the full and popup editors; setup.item is null for a new card, which tells the
    // editor it is creating one.
    editor->setManagedObjectContext(setup.context);
    editor->setCurrentObject(setup.item);
    editor->setCurrentProjectId(setup.projectId);
    editor->setCurrentFolderId(setup.folderId);
    editor->setCurrentItemType(setup.itemType);
    editor->setFetchedResults(setup.cards);
    editor->setCardProps(setup.cardProps);
    editor->setRegexQuery(setup.regexQuery);
    editor->setAutoSaveData(setup.autoSaveData);
    editor->setIsSecondaryCard(setup.isSecondary);
    editor->setPreventFontSizeChange(setup.preventFontSizeChange);
}

namespace {

// The screen the storyboard makes for identifier, when it is an Editor; anything else opens nothing.
template <class Editor> Editor* instantiateEditor(const QString& identifier)
{
    // Checking first keeps an unknown identifier from being instantiated at all; a screen of the
    // wrong class is deleted so that nothing is left unowned.
    if (!Storyboard::contains(identifier))
        return nullptr;
    ViewController* made = Storyboard::instantiate(identifier);
    auto* editor = qobject_cast<Editor*>(made);
    if (!editor)
        delete made;
    return editor;
}

} // namespace

PvEditViewController* CardOpener::makeFullEditor(const EditorSetup& setup)
{
    auto* editor = instantiateEditor<PvEditViewController>(FullEditorIdentifier);
    if (!editor)
        return nullptr;
    configure(editor, setup);
    editor->setCvController(setup.cvController);
    return editor;
}

PvSummaryEditViewController* CardOpener::makePopupEditor(const EditorSetup& setup)
{
    auto* editor = instantiateEditor<PvSummaryEditViewController>(PopupEditorIdentifier);
    if (!editor)
        return nullptr;
    configure(editor, setup);
    editor->setCvController(setup.cvController);
    editor->setIsPopup(true);
    editor->setDeferSave(setup.deferSave);
    editor->cardModified = setup.cardModified;
    editor->cardCancelled = setup.cardCancelled;
    // presentInNavigation copies this flag onto the navigation controller wrapping the editor, so
    // the whole sheet is modal.
    editor->setModalInPresentation(true);
    return editor;
}

bool CardOpener::configureSketch(ViewController* screen, const EditorSetup& setup)
{
    // False for a screen that is no sketch, which makes makeSketchEditor delete it and open
    // nothing.
    auto* sketch = qobject_cast<KuvBaseSketch*>(screen);
    if (!sketch)
        return false;
    sketch->setManagedObjectContext(setup.context);
    sketch->setCurrentObject(setup.item);
    sketch->setCurrentProjectId(setup.projectId);
    sketch->setCurrentFolderId(setup.folderId);
    sketch->setCurrentItemType(setup.itemType);
    sketch->setFetchedResults(setup.cards);
    sketch->setCardProps(setup.cardProps);
    sketch->setAutoSaveData(setup.autoSaveData);
    sketch->setIsSecondaryCard(setup.isSecondary);
    sketch->setCvController(setup.cvController);
    sketch->setIsPopup(setup.isPopup);
    sketch->setDeferSave(setup.deferSave);
    // Only set when given, so an empty callback leaves the sketch's own handler in place.
    if (setup.cardModified)
        sketch->setCardModified(setup.cardModified);
    return true;
}

ViewController* CardOpener::makeSketchEditor(const EditorSetup& setup, const SketchSetup& sketchSetup)
{
    if (!Storyboard::contains(SketchEditorIdentifier))
        return nullptr;
    ViewController* sketch = Storyboard::instantiate(SketchEditorIdentifier);
    // An empty sketchSetup falls back to configureSketch; a caller may pass another filler to set
    // the sketch up differently.
    const SketchSetup& fill = sketchSetup ? sketchSetup : SketchSetup(&CardOpener::configureSketch);
    // A screen the filler refuses is deleted here; deleting a null screen does nothing.
    if (!sketch || !fill(sketch, setup)) {
        delete sketch;
        return nullptr;
    }
    // Only a popup sketch is modal.
    sketch->setModalInPresentation(setup.isPopup);
    return sketch;
}

void CardOpener::presentInNavigation(ViewController* presenter, ViewController* screen, bool formSheet,
                                     ManagedObjectContext* pinned)
{
    // The navigation controller takes on the screen's modality, since it is the one actually
    // presented.
    auto* navigation = new NavigationController(screen);
    navigation->setModalInPresentation(screen->isModalInPresentation());
    presenter->present(navigation, true, {}, formSheet ? PresentationStyle::FormSheet : PresentationStyle::FullScreen);
    // Pinned only once the editor is really up, and for exactly as long as it is.
    QueryGenerationPin::pinWhileShown(pinned, screen);
}

// --- Secondary cards

ViewController* CardOpener::openCard(ViewController* controller, ManagedObjectContext* context, ProjectItem* item,
                                     const QList<ProjectItem*>& cards, const CardProps& cardProps, bool filtering,
                                     const QString& regexQuery, const std::optional<QVariantMap>& autoSaveData,
                                     std::function<void(const QString& folderId)> cardModified,
                                     const SketchSetup& sketchSetup)
{
    // filtering has no effect on what opens.
    Q_UNUSED(filtering)
    if (!controller || !item)
        return nullptr;
    // The project, folder and type come from the item itself, not from the board that asks.
    EditorSetup setup = secondarySetup(controller, context, cards, cardProps, autoSaveData);
    setup.item = item;
    setup.projectId = item->projectId();
    setup.folderId = item->parentItemId();
    setup.itemType = item->itemType();
    setup.regexQuery = regexQuery;
    if (cardModified) {
        // The folder is read once, on opening, so the callback reports the folder the card was in
        // then.
        const QString folderId = item->parentItemId();
        setup.cardModified = [cardModified, folderId] {
            cardModified(folderId);
        };
    }
    // Only text and sketch cards open; any other format gives null.
    return presentSecondary(controller, setup, item->itemFormat(), sketchSetup);
}

ViewController* CardOpener::openSecondaryCardFromAutoSaveWithController(ViewController* controller,
                                                                        ManagedObjectContext* context,
                                                                        const QString& projectId,
                                                                        const QList<ProjectItem*>& cards,
                                                                        const CardProps& cardProps)
{
    const std::optional<QVariantMap> snapshot = AutoSaveController::hasAutoSaveWithProjectId(projectId, true);
    // Nothing opens without a screen, a snapshot stored for the project, or a store.
    if (!controller || !snapshot || !context)
        return nullptr;
    // The resolved card carries either an existing item to reopen or the project, folder, type and
    // format to create it again.
    const CardOpening::RecoveredCard card = BoardRecovery::resolve(context, projectId, *snapshot);
    if (card.item) {
        ViewController* shown =
            openCard(controller, context, card.item, cards, cardProps, false, {}, card.snapshot, {});
        // A stored card of a format this build has no editor for: left on disk, its words would wait for an answer
        // no one is asked, and keep every card opened over this editor from being snapshotted.
        if (!shown)
            AutoSaveController::keepSnapshotAside(projectId, true);
        return shown;
    }
    // The card was never stored, or it was deleted since: its words come back as a card of their own, in a folder
    // that exists, for the same reason. A format this build does not know (a newer version's) opens as text, as the
    // board's own recovery opens it; words the text editor cannot show are kept aside there.
    EditorSetup setup = secondarySetup(controller, context, cards, cardProps, card.snapshot);
    setup.projectId = card.projectId;
    setup.folderId = card.folderId;
    setup.itemType = card.itemType;
    // Any format other than a sketch opens in the text editor: a sketch stays a sketch, and every
    // other value, known or not, becomes text.
    const qint64 format =
        card.itemFormat == ProjectItemFormats::Sketch ? ProjectItemFormats::Sketch : ProjectItemFormats::Text;
    return presentSecondary(controller, setup, format, {});
}

CardOpener::EditorSetup CardOpener::secondarySetup(ViewController* controller, ManagedObjectContext* context,
                                                   const QList<ProjectItem*>& cards, const CardProps& cardProps,
                                                   const std::optional<QVariantMap>& autoSaveData)
{
    EditorSetup setup;
    setup.cvController = controller;
    setup.context = context;
    setup.cards = cards;
    setup.cardProps = cardProps;
    setup.autoSaveData = autoSaveData;
    // Defaults shared by every secondary card: a popup, marked secondary, saving only when asked.
    setup.isPopup = true;
    setup.isSecondary = true;
    setup.deferSave = true;
    return setup;
}

ViewController* CardOpener::presentSecondary(ViewController* controller, EditorSetup setup, qint64 itemFormat,
                                             const SketchSetup& sketchSetup)
{
    ViewController* screen = nullptr;
    if (itemFormat == ProjectItemFormats::Text) {
        // A secondary text card always locks its font size, whatever the setup said.
        setup.preventFontSizeChange = true;
        screen = makePopupEditor(setup);
    } else if (itemFormat == ProjectItemFormats::Sketch) {
        screen = makeSketchEditor(setup, sketchSetup);
    }
    if (!screen)
        return nullptr;
    // Every secondary screen is modal, whether it is a popup editor or a sketch.
    screen->setModalInPresentation(true);
    // The primary editor below already holds the store's generation; a secondary card takes no pin of its own.
    presentInNavigation(controller, screen, true, nullptr);
    return screen;
}
