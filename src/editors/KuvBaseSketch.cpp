/*
 * The sketch card editor: it builds a title field, a scrollable ink canvas and a bottom toolbar,
 * and through the view lifecycle loads the card's drawing, lays any recovered snapshot over it and
 * tracks edits in m_changesMade, m_contentChanged and m_titleChanged. Saving goes through
 * EditorSaveFlow, which calls back into setSaving, writeCard, takeInsertedCard, markSaved and
 * leave. SketchSaveWriter does the writing, SketchCommands runs tags, notes and export, and
 * SketchSnapshot takes and applies recovery snapshots. A CloudUpdateWatcher reports changes made
 * elsewhere between viewDidAppear and viewDidDisappear, and markHistorySeen resets what it counts
 * as already seen after each load or save.
 */
#include "KuvBaseSketch.h"

#include "CloudUpdateWatcher.h"
#include "EditorPeek.h"
#include "EditorPrompts.h"
#include "SketchCommands.h"
#include "SketchSaveWriter.h"
#include "SketchSnapshot.h"
#include "core/AppDelegate.h"
#include "core/AutoSaveController.h"
#include "core/DbHelpers.h"
#include "core/Helpers.h"
#include "core/NavigationHelpers.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "core/ToolbarDelegate.h"
#include "dialogs/TagMenuController.h"
#include "platform/Alert.h"
#include "platform/BarButtonItem.h"
#include "platform/ColorScheme.h"
#include "platform/FormSheetDialog.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/SymbolIcons.h"
#include "platform/UserDefaults.h"
#include "platform/ink/InkCanvas.h"
#include "platform/ink/InkToolPicker.h"
#include "platform/store/ManagedObjectContext.h"
#include "richtext/PvTextView.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The zoom toggle's two icons; setZoomed swaps between them so the icon always shows the opposite
// of the current state.
const QString EnterFullScreenSymbol = QStringLiteral("arrow.up.left.and.arrow.down.right");
const QString ExitFullScreenSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");
// Fixed height of the title field in pixels, so the canvas below gets all remaining height.
constexpr int TitleHeight = 28;

} // namespace

// The watcher, writer and commands are built in the initializer list, before the body creates the
// save flow, which is handed this editor for each of its three references.
KuvBaseSketch::KuvBaseSketch(QWidget* parent)
    : CardEditorScreen(parent), m_watcher(std::make_unique<CloudUpdateWatcher>()),
      m_writer(std::make_unique<SketchSaveWriter>(*this)), m_commands(std::make_unique<SketchCommands>(*this))
{
    // The object name lets the screen be found by its storyboard identifier.
    setObjectName(StoryboardIdentifier);
    // An update that arrives while the panel covers the card is shown when it closes.
    makePeek(this, [this](bool peeking) { m_watcher->setHeld(peeking); });
    // The save flow is also handed TooLargeMessage, the text for a drawing too large to be stored.
    m_saveFlow = std::make_unique<EditorSaveFlow>(*this, *this, *this, TooLargeMessage);
    // Every widget pointer is set here, before viewDidLoad connects signals to them.
    buildViews();
}

KuvBaseSketch::~KuvBaseSketch()
{
    // The watcher is stopped before teardown. The auto-save controller may never have been
    // created, hence the null check.
    m_watcher->stop();
    if (m_autoSaveController)
        m_autoSaveController->teardown();
}

void KuvBaseSketch::buildViews()
{
    m_titleView = new QLineEdit(this);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setFixedHeight(TitleHeight);
    m_titleView->setFrame(false);
    m_titleView->setPlaceholderText(QStringLiteral("Title"));
    // Created without a parent; setWidget below makes the scroll area its owner.
    m_canvas = new InkCanvas;
    m_canvas->setObjectName(QStringLiteral("canvasView"));
    m_container = new QScrollArea(this);
    m_container->setObjectName(QStringLiteral("sketchViewContainer"));
    m_container->setFrameShape(QFrame::NoFrame);
    m_container->setWidget(m_canvas);
    // Not resizable, so the canvas keeps the size updateContentSize gives it and can grow past the
    // viewport to scroll.
    m_container->setWidgetResizable(false);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    // The picker drives the tools of this canvas and sits inside the toolbar.
    m_toolPicker = new InkToolPicker(m_canvas, m_toolBar);
    m_toolBar->addWidget(m_toolPicker);
    // An expanding spacer pushes the actions that follow to the toolbar's far end.
    auto* spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    // A card in a sheet has the window toolbar behind it: its own bar leads to New Card and the peek panel.
    m_newCardButton = m_toolBar->addAction(SymbolIcons::icon(QStringLiteral("plus.circle")), NewCardTitle);
    m_newCardButton->setObjectName(QStringLiteral("newCardButton"));
    m_peekButton = m_toolBar->addAction(SymbolIcons::icon(QStringLiteral("book")), PeekTitle);
    m_peekButton->setObjectName(QStringLiteral("peekButton"));
    m_zoomButton = m_toolBar->addAction(SymbolIcons::icon(EnterFullScreenSymbol), QStringLiteral("Zoom"));
    m_zoomButton->setObjectName(QStringLiteral("zoomButton"));
    m_overflowButton =
        m_toolBar->addAction(SymbolIcons::icon(QStringLiteral("ellipsis.circle")), QStringLiteral("More"));
    m_overflowButton->setObjectName(QStringLiteral("overflowButton"));

    // Vertical stack: padded title row, the scroll area with stretch 1 taking all spare height,
    // then the toolbar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(12, 6, 12, 6);
    titleRow->addWidget(m_titleView);
    layout->addLayout(titleRow);
    layout->addWidget(m_container, 1);
    layout->addWidget(m_toolBar);
    setAutoFillBackground(true);
}

// --- Lifecycle

void KuvBaseSketch::viewDidLoad()
{
    // A new card has no object, so its tag starts empty.
    m_tag = m_currentObject ? m_currentObject->tag() : QString();
    m_cancelButton = new BarButtonItem(CancelTitle, this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QAction::triggered, this, &KuvBaseSketch::confirmCancel);
    m_saveButton = new BarButtonItem(SaveTitle, this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QAction::triggered, this, [this] { save(); });
    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    navigationItem()->setRightBarButtonItems({m_saveButton});
    // The zoom toggle sizes the popup's sheet; a full-window editor has nothing to size.
    m_zoomButton->setVisible(m_isPopup && m_currentItemType != ProjectItemTypes::Story);
    connect(m_zoomButton, &QAction::triggered, this, &KuvBaseSketch::zoomClicked);
    // Only the primary card offers them: a third card would have no snapshot of its own.
    m_newCardButton->setVisible(m_isPopup && !m_isSecondaryCard);
    m_peekButton->setVisible(m_isPopup && !m_isSecondaryCard);
    connect(m_newCardButton, &QAction::triggered, this, [this] { peek().newCard(); });
    connect(m_peekButton, &QAction::triggered, this, [this] { peek().showPeek(); });
    buildOverflowMenu();
    // The finger-drawing preference is read once here; a later change of it shows only on the next
    // load.
    m_canvas->setAllowsFingerDrawing(UserDefaults::standard().boolForKey(FingerDrawingKey));
    // prepareSession disables m_saveButton, so it must run after the button is created above.
    prepareSession();

    connect(m_titleView, &QLineEdit::textEdited, this, &KuvBaseSketch::titleDidChange);
    // Finishing the title moves keyboard focus back to drawing.
    connect(m_titleView, &QLineEdit::editingFinished, m_canvas, qOverload<>(&QWidget::setFocus));
    connect(m_canvas, &InkCanvas::drawingChanged, this, &KuvBaseSketch::drawingDidChange);
    connect(m_canvas, &InkCanvas::inkLimitReached, this, [this] {
        auto* alert = new Alert(InkLimitTitle, InkLimitMessage);
        alert->addAction(EditorPrompts::OkTitle);
        alert->present(this);
    });
    // Scoped to this editor and its children, so Escape elsewhere in the window does not cancel
    // this card.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &KuvBaseSketch::confirmCancel);
    connect(ColorScheme::instance(), &ColorScheme::changed, this, [this](bool) { setupColors(); });
    // The watcher and the alert's button can call back after the editor is destroyed; each
    // callback checks the guarded pointer first.
    QPointer<KuvBaseSketch> self(this);
    m_watcher->changed = [self](CloudUpdateWatcher::Change change) {
        if (!self)
            return;
        // A deletion elsewhere keeps the editor open and marks it changed. Any other change brings
        // up the updated-card alert, told whether there are unsaved edits, whose Load Card choice
        // calls loadUpdatedCard.
        if (change == CloudUpdateWatcher::Change::Deleted)
            self->onCardDeletedElsewhere();
        else
            EditorPrompts::showCardUpdated(self, self->m_changesMade, [self] {
                if (self)
                    self->loadUpdatedCard();
            });
    };
}

void KuvBaseSketch::buildOverflowMenu()
{
    m_overflowMenu = new QMenu(this);
    m_overflowMenu->setObjectName(QStringLiteral("overflowMenu"));
    connect(m_overflowMenu->addAction(SymbolIcons::icon(QStringLiteral("tag")), TagsRow), &QAction::triggered, this,
            &KuvBaseSketch::showTagMenu);
    connect(m_overflowMenu->addAction(SymbolIcons::icon(QStringLiteral("text.bubble")), CardNotesRow),
            &QAction::triggered, this, &KuvBaseSketch::showCardNotes);
    connect(m_overflowMenu->addAction(SymbolIcons::icon(QStringLiteral("square.and.arrow.up")), ExportRow),
            &QAction::triggered, this, &KuvBaseSketch::exportPNG);
    m_overflowButton->setMenu(m_overflowMenu);
    // Instant popup opens the menu on a single click of the button instead of needing a press and
    // hold.
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_overflowButton)))
        button->setPopupMode(QToolButton::InstantPopup);
}

void KuvBaseSketch::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Escape and the sheet's close button come to confirmCancel(), which asks before anything is lost.
    if (NavigationController* navigation = navigationController())
        navigation->setModalInPresentation(true);
    // The editor and its navigation controller are both made modal, so dismissing the sheet is
    // routed to presentationDidAttemptToDismiss and through confirmCancel.
    setModalInPresentation(true);
    // A sketch in a sheet leaves the window toolbar to the screen behind it.
    if (!m_isPopup)
        peek().installToolbarItems({ToolbarDelegate::sketchNewCard, ToolbarDelegate::sketchPeek});
    // The last zoom choice, stored by zoomClicked, is restored each time a zoomable popup appears.
    if (m_isPopup && m_currentItemType != ProjectItemTypes::Story)
        setZoomed(UserDefaults::standard().boolForKey(PreferZoomKey));
    setupColors();
    // Recovered strokes are unsaved strokes: the first tick writes them again.
    m_saveFlow->startSnapshots(
        m_autoSaveController, [this] { return autoSaveSnapshot(); }, m_changesMade);
    // The progress indicator stays up until loadDrawing dismisses it.
    if (!m_contentLoaded)
        ProgressHud::show();
}

void KuvBaseSketch::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // applySheetLimits acts only when window() is a FormSheetDialog, and otherwise returns without
    // change.
    applySheetLimits();
    // m_contentLoaded keeps a reappearing editor from reloading and losing the strokes on screen.
    if (!m_contentLoaded)
        loadDrawing();
    AppDelegate* app = AppDelegate::shared();
    // The context is set before start so the watcher listens to the same store the card came from.
    m_watcher->setContext(m_context);
    m_watcher->start(app ? app->persistentContainer() : nullptr);
    m_canvas->setFocus();
    peek().reopenSecondaryCard();
}

void KuvBaseSketch::viewWillDisappear(bool animated)
{
    // The snapshot stays: only a successful save or an explicit Discard removes it.
    if (m_autoSaveController)
        m_autoSaveController->stopSaveTimer();
    peek().removeToolbarItems();
    ViewController::viewWillDisappear(animated);
}

void KuvBaseSketch::viewDidDisappear(bool animated)
{
    // Stopping here matches the start in viewDidAppear, so a hidden editor receives no update
    // alerts.
    m_watcher->stop();
    ViewController::viewDidDisappear(animated);
}

void KuvBaseSketch::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // A new viewport size can change the canvas's minimum size, so it is recomputed.
    updateContentSize();
}

// --- Loading

void KuvBaseSketch::prepareSession()
{
    if (m_currentObject) {
        // A null title leaves the field as it is, so a new card shows the placeholder.
        if (!m_currentObject->title().isNull())
            m_titleView->setText(m_currentObject->title());
        m_tag = m_currentObject->tag();
        m_notes = m_currentObject->notes();
    }
    // All three change flags and the Save button start clean for each loaded card, including after
    // reloadCard.
    m_titleChanged = false;
    m_contentChanged = false;
    m_changesMade = false;
    EditorPrompts::setCardEdits(m_isSecondaryCard, false);
    m_saveButton->setEnabled(false);
    updateTitle();
}

void KuvBaseSketch::loadDrawing()
{
    // From here m_document holds both the drawing and its readability; drawingUnreadable reads it.
    m_document = SketchDrawingDocument::fromCard(m_context, m_currentObject);
    m_canvas->setDrawing(m_document.drawing());
    // A drawing that cannot be read is shown as an error, never as an empty canvas a save could write over.
    m_canvas->setEnabled(m_document.isReadable());
    m_toolPicker->setEnabled(m_document.isReadable());
    m_contentLoaded = true;
    updateContentSize();
    // The watcher's baseline is set to what was just loaded, before any prompt, so the load is not
    // reported as a change from elsewhere.
    markHistorySeen();
    ProgressHud::dismiss();
    const bool unreadable = !m_document.isReadable();
    // Three cases. An unreadable drawing with no readable snapshot shows an error and keeps the
    // snapshot aside. An unreadable drawing with a readable snapshot applies it with
    // overUnreadable true. A readable drawing applies any snapshot with overUnreadable false.
    if (unreadable && !(m_autoSaveData && SketchSnapshot::hasReadableDrawing(*m_autoSaveData))) {
        // TooMuchInk gets its own message; every other decode error gets the generic one.
        EditorPrompts::showUnreadable(this, m_document.error() == InkDecodeError::TooMuchInk ? TooMuchInkMessage
                                                                                             : UnreadableMessage);
        if (m_autoSaveData)
            m_saveFlow->recoveredSnapshotNotShown();
        return;
    }
    if (m_autoSaveData)
        applyRecovered(*m_autoSaveData, unreadable);
    updateSaveButton();
}

void KuvBaseSketch::applyRecovered(const QVariantMap& snapshot, bool overUnreadable)
{
    // A recovered drawing of a card whose own cannot be read is all the writer has of it: it is shown, and saved
    // as a card of its own rather than over bytes no one has seen.
    if (!SketchSnapshot::apply(*this, snapshot, overUnreadable)) {
        // A snapshot that could not be applied is reported to the flow, which keeps it rather than
        // letting it be lost.
        m_saveFlow->recoveredSnapshotNotShown();
        return;
    }
    if (m_autoSaveController)
        m_autoSaveController->adoptSnapshot();
    // Shown once: a later reload of the card (Load Card after a change elsewhere) shows what is stored.
    setAutoSaveData(std::nullopt);
    if (overUnreadable) {
        // The recovered drawing replaced the unreadable one, so the canvas and tools that
        // loadDrawing disabled are enabled again.
        m_canvas->setEnabled(true);
        m_toolPicker->setEnabled(true);
        EditorPrompts::showUnreadable(this, UnreadableRecoveredMessage);
    }
    // Recovered work counts as unsaved in both title and drawing, so Save is offered and closing
    // asks first.
    m_titleChanged = true;
    m_contentChanged = true;
    markChanged();
    updateTitle();
}

void KuvBaseSketch::updateContentSize()
{
    const QSize viewport = m_container->viewport()->size();
    const QRectF bounds = m_canvas->drawing().bounds();
    // An empty drawing has null bounds, so the canvas just fills the viewport.
    if (bounds.isNull()) {
        m_canvas->resize(viewport);
        return;
    }
    const qreal zoom = m_canvas->zoomScale();
    // Example: a 800×600 viewport with bounds right 300, bottom 1000 at zoom 2 gives width
    // max(800, (300+500)×2) = 1600 and height max(600, (1000+500)×2) = 3000.
    const int width = std::max(viewport.width(), int((bounds.right() + ContentMargin) * zoom));
    const int height = std::max(viewport.height(), int((bounds.bottom() + ContentMargin) * zoom));
    m_canvas->resize(width, height);
}

// --- Changes

void KuvBaseSketch::markChanged()
{
    m_changesMade = true;
    EditorPrompts::setCardEdits(m_isSecondaryCard, true);
    // The first edit switches auto-save snapshots on, if a controller exists.
    if (m_autoSaveController)
        m_autoSaveController->setAutoSave(true);
}

void KuvBaseSketch::updateSaveButton()
{
    // An empty title keeps Save disabled even with changes, and Save is also disabled during a
    // save or close.
    m_saveButton->setEnabled(!m_saving && !m_closing && !m_titleView->text().isEmpty() && m_changesMade);
}

void KuvBaseSketch::titleDidChange()
{
    // Clearing the title still counts as a change but does not set m_titleChanged; Save stays
    // disabled until the title is non-empty.
    if (!m_titleView->text().isEmpty())
        m_titleChanged = true;
    markChanged();
    updateSaveButton();
}

void KuvBaseSketch::drawingDidChange()
{
    m_contentChanged = true;
    markChanged();
    updateSaveButton();
    updateContentSize();
}

void KuvBaseSketch::tagSelected(const QString& tagId)
{
    m_tag = tagId;
    // On an unchanged new card, picking a tag updates only the title bar and does not by itself
    // make the card savable.
    if (m_currentObject || m_changesMade) {
        markChanged();
        updateSaveButton();
    }
    updateTitle();
}

void KuvBaseSketch::notesModified(const QString& notes)
{
    m_notes = notes;
    markChanged();
    updateSaveButton();
}

void KuvBaseSketch::onCardDeletedElsewhere()
{
    // What is on screen is now the only copy: closing asks before it goes, and Save keeps it as a new card.
    m_contentChanged = true;
    markChanged();
    updateSaveButton();
}

// --- Title and colours

void KuvBaseSketch::refreshItemType()
{
    // A deleted object keeps the type last read, so the title and colours do not change under the
    // user.
    if (m_currentObject && !m_currentObject->isDeleted())
        m_currentItemType = m_currentObject->itemType();
}

QString KuvBaseSketch::typeWord(qint64 itemType)
{
    static const QStringList words{QStringLiteral("Story Card"),    QStringLiteral("Reminder Card"),
                                   QStringLiteral("Question Card"), QStringLiteral("Idea Card"),
                                   QStringLiteral("Person Card"),   QStringLiteral("Thing Card"),
                                   QStringLiteral("Location Card")};
    // The item type is 1-based: 5 gives "Person Card"; 0, negatives and anything past 7 give
    // "Card".
    return itemType >= 1 && itemType <= words.size() ? words.at(int(itemType - 1)) : QStringLiteral("Card");
}

QString KuvBaseSketch::navigationTitle() const
{
    return (m_currentObject ? QStringLiteral("Edit ") : QStringLiteral("New ")) + typeWord(m_currentItemType);
}

void KuvBaseSketch::updateTitle()
{
    refreshItemType();
    const QString title = navigationTitle();
    setTitle(title);
    // No tag, or the clear-tag value, means a plain text title with no icon view.
    if (m_tag.isEmpty() || m_tag == TagMenuController::ClearTag) {
        navigationItem()->setTitleView(nullptr);
        return;
    }
    const CardProp& prop = m_cardProps.propForIntCardType(m_currentItemType);
    // In a popup the icon takes the card's text colour, since the bar there is painted in the card
    // colour.
    const QColor tint = m_isPopup ? prop.textColor() : prop.cardColor();
    QWidget* view =
        Helpers::getTitleAndIconView(title, SymbolIcons::icon(TagMenuController::getTag(m_tag)), tint, false);
    view->setObjectName(QStringLiteral("sketchTitleView"));
    navigationItem()->setTitleView(view);
}

void KuvBaseSketch::setupColors()
{
    refreshItemType();
    const bool dark = ColorScheme::isDark();
    const CardProp& prop = m_cardProps.propForIntCardType(m_currentItemType);
    NavigationController* navigation = navigationController();
    NavigationBar* bar = navigation ? navigation->navigationBar() : nullptr;
    const QColor background(dark ? PvTextView::kEditorDarkBackground : PvTextView::kEditorBackground);
    const QColor foreground(dark ? PvTextView::kEditorDarkForeground : PvTextView::kEditorForeground);
    // A popup's bar uses the card's own colours. A full-window editor uses the page background
    // with the card colour as accent, or the foreground colour for All Cards.
    if (m_isPopup) {
        NavigationHelpers::setupCustomNavbar(bar, prop.textColor(), prop.cardColor());
    } else {
        const QColor accent = m_currentItemType == ProjectItemTypes::AllCards ? foreground : prop.cardColor();
        NavigationHelpers::setupCustomNavbar(bar, accent, background);
    }
    // Every visible area gets the same page colours, so no widget keeps a default background.
    for (QWidget* area : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_container),
                          static_cast<QWidget*>(m_container->viewport()), static_cast<QWidget*>(m_canvas),
                          static_cast<QWidget*>(m_toolBar), static_cast<QWidget*>(m_titleView)})
        NavigationHelpers::paintArea(area, foreground, background);
    // Dark ink is shown light on the dark page; what is stored keeps its true colour.
    m_canvas->setDark(dark);
}

// --- Zoom

void KuvBaseSketch::setZoomed(bool zoomed)
{
    m_zoomed = zoomed;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Example: zoomed on a 1440×900 available screen asks for 1440×900; unzoomed, or with no
    // primary screen, asks for PopupSize 540×620.
    const QSize size = zoomed && screen ? screen->availableSize() : PopupSize;
    if (NavigationController* navigation = navigationController())
        navigation->setPreferredContentSize(size);
    else
        setPreferredContentSize(size);
    m_zoomButton->setIcon(SymbolIcons::icon(zoomed ? ExitFullScreenSymbol : EnterFullScreenSymbol));
    applySheetLimits();
}

void KuvBaseSketch::zoomClicked()
{
    setZoomed(!m_zoomed);
    // The choice is stored so viewWillAppear can restore it next time.
    UserDefaults::standard().setValue(PreferZoomKey, m_zoomed);
}

void KuvBaseSketch::applySheetLimits()
{
    // Only the popup's own sheet is limited; the main window keeps its own minimum.
    auto* sheet = qobject_cast<FormSheetDialog*>(window());
    if (!m_isPopup || !sheet)
        return;
    sheet->setMinimumSize(PopupMinimumSize);
    sheet->setMaximumSize(PopupMaximumSize);
    const ViewController* sized = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    // resize is clamped by the limits just set, so a zoomed request of 1440×900 yields a 1000×800
    // sheet; an unset preferred size falls back to PopupSize.
    sheet->resize(sized->preferredContentSize().isEmpty() ? PopupSize : sized->preferredContentSize());
}

// --- Saving

void KuvBaseSketch::setSaving(bool saving)
{
    // While saving, every control that could start another action is disabled; updateSaveButton
    // disables Save too.
    m_saving = saving;
    m_cancelButton->setEnabled(!saving);
    m_overflowButton->setEnabled(!saving);
    m_newCardButton->setEnabled(!saving);
    m_peekButton->setEnabled(!saving);
    updateSaveButton();
}

void KuvBaseSketch::save(const std::optional<QString>& copyTitle, std::function<void()> completion)
{
    m_saveFlow->save(copyTitle, std::move(completion));
}

bool KuvBaseSketch::writeCard(const std::optional<QString>& copyTitle)
{
    // Any writer result other than Written counts as a failure for the save flow.
    return m_writer->write(copyTitle) == SketchSaveWriter::Result::Written;
}

ProjectItem* KuvBaseSketch::takeInsertedCard()
{
    // The writer forgets the card after handing it over, so it is given out once.
    ProjectItem* inserted = m_writer->insertedCard();
    m_writer->forget();
    return inserted;
}

void KuvBaseSketch::markSaved()
{
    markUnchanged();
    markHistorySeen();
}

void KuvBaseSketch::markUnchanged()
{
    m_changesMade = false;
    EditorPrompts::setCardEdits(m_isSecondaryCard, false);
}

void KuvBaseSketch::leave(bool saved)
{
    // The opener's callback runs only after a successful save, and before the editor closes.
    if (saved && m_cardModified)
        m_cardModified();
    closeEditor();
}

QList<ManagedObject*> KuvBaseSketch::cardRecords() const
{
    return {m_currentObject, m_document.record()};
}

void KuvBaseSketch::discardPendingChanges()
{
    // Checked before discard, which drops the pending records; a new card's pointer is then
    // cleared instead of left pointing at a discarded record.
    const bool cardWasNew = m_pending.contains(m_currentObject);
    m_pending.discard(m_context, cardRecords(), this);
    if (cardWasNew)
        m_currentObject = nullptr;
    m_writer->forget();
}

void KuvBaseSketch::closeEditor()
{
    // m_closing makes isBusy true, which blocks a second cancel or an update reload while the
    // dismissal runs.
    m_closing = true;
    updateSaveButton();
    m_cancelButton->setEnabled(false);
    ViewController* host = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    host->dismiss(true, [] { ProgressHud::dismiss(); });
}

void KuvBaseSketch::confirmCancel()
{
    // Nothing is asked while a save or close is running. With no changes the editor just closes;
    // with changes the save flow asks whether to discard.
    if (isBusy())
        return;
    if (!m_changesMade) {
        closeEditor();
        return;
    }
    m_saveFlow->confirmDiscard();
}

// --- Changes from elsewhere

void KuvBaseSketch::markHistorySeen()
{
    m_watcher->setContext(m_context);
    // A new card has no identifier, so the watcher is given an empty one.
    m_watcher->setItemId(m_currentObject ? m_currentObject->uniqueIdentifier() : QString());
    m_watcher->markSeen();
}

void KuvBaseSketch::loadUpdatedCard()
{
    if (isBusy())
        return;
    // The copy title is taken before anything is cleared; a title "Map" gives "Copy of Map".
    const QString copyTitle = CopyPrefix + m_titleView->text();
    const QString itemId = m_currentObject ? m_currentObject->uniqueIdentifier() : QString();
    // With the card and document cleared, the save below writes a new card instead of over the
    // stored one.
    m_currentObject = nullptr;
    m_document = SketchDrawingDocument();
    m_copySaved = true;
    // Without unsaved edits there is nothing to copy, so the stored card is reloaded at once.
    if (!m_changesMade) {
        reloadCard(itemId);
        return;
    }
    QPointer<KuvBaseSketch> self(this);
    save(copyTitle, [self, itemId] {
        if (self)
            self->reloadCard(itemId);
    });
}

void KuvBaseSketch::reloadCard(const QString& itemId)
{
    m_watcher->reloadLatest(m_context, [this, itemId] {
        // An empty identifier, from a card that was new, reloads as a blank new card.
        m_currentObject = itemId.isEmpty() ? nullptr : DbHelpers::getItem(m_context, itemId);
        prepareSession();
        // Cleared so loadDrawing treats the card as unloaded and loads its drawing afresh.
        m_contentLoaded = false;
        loadDrawing();
    });
    markHistorySeen();
}

// --- Tags, notes, export, snapshot

void KuvBaseSketch::showTagMenu()
{
    // The three overflow actions forward to SketchCommands, built with this editor in the
    // constructor.
    m_commands->showTagMenu();
}

void KuvBaseSketch::showCardNotes()
{
    m_commands->showCardNotes();
}

void KuvBaseSketch::exportPNG()
{
    m_commands->exportPNG();
}

QVariantMap KuvBaseSketch::autoSaveSnapshot() const
{
    // SketchSnapshot is a friend of this class, so it can read the editor's private state
    // directly.
    return SketchSnapshot::take(*this);
}
