/*
 * Static helpers that build and present the card editors' alerts, set the quit guard's edit flags,
 * and run work after a progress indicator. Each alert is created on the heap and presented.
 * Callbacks are attached as actions and run only when their button is chosen. runAfterIndicator
 * shows the indicator, waits on a background queue, then hops to the main thread. There, a false
 * result from the work dismisses the indicator.
 */
#include "EditorPrompts.h"

#include "core/AppDelegate.h"
#include "core/SharedHelpers.h"
#include "platform/Alert.h"
#include "platform/Delays.h"
#include "platform/Dispatch.h"
#include "platform/ProgressHud.h"
#include "platform/ViewController.h"

void EditorPrompts::confirmDiscard(QWidget* editor, std::function<void()> discard)
{
    // Alerts are matched by title alone, so any presented alert with this title blocks a second
    // one.
    for (Alert* shown : Alert::presented()) {
        if (shown->title() == DiscardChangesTitle)
            return;
    }
    auto* alert = new Alert(DiscardChangesTitle, DiscardChangesMessage);
    alert->setAccessibleName(DiscardChangesAccessibility);
    alert->setObjectName(DiscardChangesAccessibility);
    alert->addAction(DiscardTitle, AlertActionStyle::Destructive, std::move(discard));
    alert->addAction(CancelTitle, AlertActionStyle::Cancel);
    alert->present(editor);
}

void EditorPrompts::showCardUpdated(QWidget* editor, bool hasChanges, std::function<void()> loadCard)
{
    // With no unsaved changes, %1 is filled with an empty string and the question ends after
    // "card".
    auto* alert = new Alert(UpdatedAlertTitle, UpdatedAlertFormat.arg(hasChanges ? UpdatedAlertCopyOffer : ""));
    alert->setObjectName(QStringLiteral("cardUpdatedAlert"));
    alert->addAction(IgnoreChangesTitle, AlertActionStyle::Destructive);
    alert->addAction(LoadCardTitle, AlertActionStyle::Default, std::move(loadCard));
    ViewController* top = SharedHelpers::getTopmostViewController();
    alert->present(top ? static_cast<QWidget*>(top) : editor);
}

void EditorPrompts::showUnreadable(QWidget* editor, const QString& message)
{
    auto* alert = new Alert(UnreadableTitle, message);
    alert->addAction(OkTitle);
    alert->present(editor);
}

void EditorPrompts::showPicturesLeftOut(QWidget* editor, int count)
{
    auto* alert =
        new Alert(PicturesLeftOutTitle,
                  PicturesLeftOutMessage.arg(count).arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    alert->addAction(OkTitle);
    alert->present(editor);
}

void EditorPrompts::setCardEdits(bool isSecondaryCard, bool changed)
{
    AppDelegate* app = AppDelegate::shared();
    // With no shared app delegate the flag is silently not set.
    if (!app)
        return;
    if (isSecondaryCard)
        app->hasSecondaryCardEdits = changed;
    else
        app->hasPrimaryCardEdits = changed;
}

void EditorPrompts::runAfterIndicator(std::function<bool()> work)
{
    ProgressHud::show();
    // work is copied into both closures so it outlives this call.
    Dispatch::globalAfter(Delays::scaled(SaveDelayMs), [work] {
        Dispatch::main([work] {
            if (!work())
                ProgressHud::dismiss();
        });
    });
}
