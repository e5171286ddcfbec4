/*
 * Builds the standard menu bar and the text context menu as trees of Menu and MenuCommand values,
 * made anew on each call. Commands come in three kinds. Plain ones have a handler that acts on the
 * active window or focus widget found when it runs. Edit commands route through
 * StandardEditActions and are offered only while the focus widget can perform them. Responder
 * commands carry only an action name, and ResponderChain's target in the window asked about gives
 * their availability and checked state. Groups are untitled menus given an identifier.
 */
#include "StandardMenus.h"

#include "Application.h"
#include "ApplicationDelegate.h"
#include "MenuBuilder.h"
#include "MenuIdentifier.h"
#include "ResponderChain.h"
#include "StandardEditActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace {

// Text widgets carry these as slots without arguments (undo, redo, cut, copy, paste, selectAll).
std::function<void()> toFocusWidget(const char* slot)
{
    // The slot name is kept as a raw pointer, so it must outlive the command; the only caller here
    // passes a string literal.
    return [slot] {
        if (QWidget* focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, slot);
    };
}

std::function<void()> keyToFocusWidget(Qt::Key key)
{
    // The press goes straight to the focus widget, with no text, no modifiers and no matching
    // release.
    return [key] {
        if (QWidget* focus = QApplication::focusWidget()) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
        }
    };
}

std::function<void()> toActiveWindow(std::function<void(QWidget*)> fn)
{
    // The active window is looked up when the command runs, not when the menu is built; with none
    // active, nothing happens.
    return [fn = std::move(fn)] {
        if (QWidget* window = QApplication::activeWindow())
            fn(window);
    };
}

MenuCommand command(const QString& title, std::function<void()> handler, const QString& input = {},
                    Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    MenuCommand result;
    result.title = title;
    result.handler = std::move(handler);
    result.input = input;
    // Modifiers are dropped when there is no key, so Delete, which has no input, carries
    // Qt::NoModifier.
    result.modifiers = input.isEmpty() ? Qt::NoModifier : modifiers;
    return result;
}

// An editing command of the focused widget, offered only while that widget can perform it.
MenuCommand editCommand(const QString& title, const QByteArray& action, const QString& input = {},
                        Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    MenuCommand result = command(
        title, [action] { StandardEditActions::perform(QApplication::focusWidget(), action); }, input, modifiers);
    // The window passed in is ignored; availability follows the focus widget at the moment of
    // asking, the same widget perform() will receive.
    result.canPerform = [action](QWidget*) {
        return StandardEditActions::canPerform(QApplication::focusWidget(), action);
    };
    return result;
}

// A command sent along the responder chain, offered only while something there answers it and shown checked while
// that answers it is on.
MenuCommand responderCommand(const QString& title, const QByteArray& action, const QString& input = {})
{
    // No handler is set; the action name is what canPerform and isOn look up along the responder
    // chain.
    MenuCommand result = command(title, {}, input);
    result.action = action;
    result.canPerform = [action](QWidget* window) {
        return ResponderChain::target(action, window) != nullptr;
    };
    result.isOn = [action](QWidget* window) {
        // With no target, isOn receives nullptr and answers false.
        return ResponderChain::isOn(ResponderChain::target(action, window), action);
    };
    return result;
}

std::shared_ptr<Menu> group(const QString& identifier, QList<Menu::Element> children)
{
    return Menu::make(QString(), identifier, std::move(children), true);
}

void toggleToolbars(QWidget* window)
{
    // Only direct toolbar children are toggled, each inverted on its own, so a mix of shown and
    // hidden bars stays mixed.
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    for (QToolBar* bar : bars)
        bar->setVisible(!bar->isVisible());
}

} // namespace

QList<std::shared_ptr<Menu>> StandardMenus::menuBar(const QString& appName)
{
    // The top-level menus come back in this order, each built anew.
    return {applicationMenu(appName), fileMenu(), editMenu(), formatMenu(), viewMenu(), windowMenu(),
            helpMenu(appName)};
}

std::shared_ptr<Menu> StandardMenus::applicationMenu(const QString& appName)
{
    MenuCommand about;
    about.title = QStringLiteral("About %1").arg(appName);
    // About has no handler of its own, only the action name and the applicationWide flag.
    about.action = AboutAction;
    about.applicationWide = true;
    return Menu::make(appName, MenuIdentifier::Application,
                      {group(MenuIdentifier::About, {about}), group(MenuIdentifier::Preferences, {}),
                       group(MenuIdentifier::Hide, {command(QStringLiteral("Hide %1").arg(appName),
                                                            toActiveWindow([](QWidget* w) { w->showMinimized(); }))}),
                       group(MenuIdentifier::Quit, {command(
                                                       QStringLiteral("Quit %1").arg(appName),
                                                       [] { QCoreApplication::quit(); }, QStringLiteral("q"))})});
}

std::shared_ptr<Menu> StandardMenus::fileMenu()
{
    return Menu::make(
        QStringLiteral("File"), MenuIdentifier::File,
        {group(MenuIdentifier::Close, {command(QStringLiteral("Close"), toActiveWindow([](QWidget* w) { w->close(); }),
                                               QStringLiteral("w"))})});
}

std::shared_ptr<Menu> StandardMenus::undoRedoGroup()
{
    const Qt::KeyboardModifiers shifted = Qt::ControlModifier | Qt::ShiftModifier;
    // Both commands use Z; Redo adds Shift, giving Ctrl+Shift+Z.
    return group(MenuIdentifier::UndoRedo,
                 {editCommand(QStringLiteral("Undo"), StandardEditActions::Undo, QStringLiteral("z")),
                  editCommand(QStringLiteral("Redo"), StandardEditActions::Redo, QStringLiteral("z"), shifted)});
}

std::shared_ptr<Menu> StandardMenus::standardEditGroup()
{
    // Select All is a plain command without canPerform, sent to whatever widget has focus.
    return group(MenuIdentifier::StandardEdit,
                 {editCommand(QStringLiteral("Cut"), StandardEditActions::Cut, QStringLiteral("x")),
                  editCommand(QStringLiteral("Copy"), StandardEditActions::Copy, QStringLiteral("c")),
                  editCommand(QStringLiteral("Paste"), StandardEditActions::Paste, QStringLiteral("v")),
                  editCommand(QStringLiteral("Delete"), StandardEditActions::Delete),
                  command(QStringLiteral("Select All"), toFocusWidget("selectAll"), QStringLiteral("a"))});
}

std::shared_ptr<Menu> StandardMenus::editMenu()
{
    // Find sends a Qt::Key_Find press to the focus widget rather than naming a slot; the spelling
    // submenus start empty.
    return Menu::make(
        QStringLiteral("Edit"), MenuIdentifier::Edit,
        {undoRedoGroup(), standardEditGroup(),
         Menu::make(QStringLiteral("Find"), MenuIdentifier::Find,
                    {command(QStringLiteral("Find…"), keyToFocusWidget(Qt::Key_Find), QStringLiteral("f"))}),
         Menu::make(QStringLiteral("Spelling and Grammar"), MenuIdentifier::Spelling,
                    {Menu::make(QStringLiteral("Spelling Options"), MenuIdentifier::SpellingOptions, {})})});
}

std::shared_ptr<Menu> StandardMenus::fontMenu()
{
    // Show Fonts has no shortcut; Bold, Italic and Underline are enabled and checked by whatever
    // the chain finds in the window asked about.
    return Menu::make(QStringLiteral("Font"), MenuIdentifier::Font,
                      {Menu::make(QStringLiteral("Text Style"), MenuIdentifier::TextStyle,
                                  {responderCommand(QStringLiteral("Show Fonts"), FontPanelAction),
                                   responderCommand(QStringLiteral("Bold"), BoldAction, QStringLiteral("b")),
                                   responderCommand(QStringLiteral("Italic"), ItalicAction, QStringLiteral("i")),
                                   responderCommand(QStringLiteral("Underline"), UnderlineAction, QStringLiteral("u"))},
                                  true),
                       Menu::make(QStringLiteral("Text Color"), MenuIdentifier::TextColor,
                                  {responderCommand(QStringLiteral("Show Colors"), ColorPanelAction)}, true)});
}

std::shared_ptr<Menu> StandardMenus::formatMenu()
{
    return Menu::make(QStringLiteral("Format"), MenuIdentifier::Format,
                      {fontMenu(), Menu::make(QStringLiteral("Text"), MenuIdentifier::Text, {})});
}

QList<std::shared_ptr<Menu>> StandardMenus::textContextMenu(bool withFont)
{
    // The context menu reuses freshly built Edit groups and adds the font menu only on request.
    QList<std::shared_ptr<Menu>> menus{undoRedoGroup(), standardEditGroup()};
    if (withFont)
        menus.append(fontMenu());
    return menus;
}

QMenu* StandardMenus::makeTextContextMenu(QWidget* text, bool withFont)
{
    // The delegate may change the builder before it fills the menu.
    MenuBuilder builder(textContextMenu(withFont));
    if (ApplicationDelegate* delegate = Application::delegate())
        delegate->buildMenu(builder);
    // The menu is a child of text and is deleted with it; text must not be null, since its window
    // is used next.
    auto* menu = new QMenu(text);
    // Commands are checked against text's window, so responder commands search that window's
    // chain.
    builder.populate(menu, text->window());
    return menu;
}

std::shared_ptr<Menu> StandardMenus::viewMenu()
{
    return Menu::make(
        QStringLiteral("View"), MenuIdentifier::View,
        {group(MenuIdentifier::Toolbar, {command(QStringLiteral("Show or Hide Toolbar"), toActiveWindow(toggleToolbars),
                                                 QStringLiteral("t"), Qt::ControlModifier | Qt::AltModifier)}),
         group(MenuIdentifier::Fullscreen, {command(QStringLiteral("Enter Full Screen"), toActiveWindow([](QWidget* w) {
                                                        // XOR flips only the full-screen bit and keeps the
                                                        // other state flags; the title stays the same either
                                                        // way.
                                                        w->setWindowState(w->windowState() ^ Qt::WindowFullScreen);
                                                    }),
                                                    QStringLiteral("F11"), Qt::NoModifier)})});
}

std::shared_ptr<Menu> StandardMenus::windowMenu()
{
    // Zoom toggles between maximized and normal and has no shortcut, while Minimize takes Ctrl+M.
    return Menu::make(
        QStringLiteral("Window"), MenuIdentifier::Window,
        {group(MenuIdentifier::MinimizeAndZoom,
               {command(QStringLiteral("Minimize"), toActiveWindow([](QWidget* w) { w->showMinimized(); }),
                        QStringLiteral("m")),
                command(QStringLiteral("Zoom"),
                        toActiveWindow([](QWidget* w) { w->isMaximized() ? w->showNormal() : w->showMaximized(); }))}),
         group(MenuIdentifier::BringAllToFront,
               {command(QStringLiteral("Bring All to Front"), toActiveWindow([](QWidget* w) { w->raise(); }))})});
}

std::shared_ptr<Menu> StandardMenus::helpMenu(const QString& appName)
{
    return Menu::make(QStringLiteral("Help"), MenuIdentifier::Help,
                      {command(QStringLiteral("%1 Help").arg(appName), {})});
}
