#pragma once

#include "Menu.h"

#include <QList>
#include <QString>
#include <memory>

class QMenu;
class QWidget;

// The menus every desktop window starts with, before an application trims them: the application
// menu (About, Preferences, Hide, Quit), File, Edit (with Find and Spelling), Format (with the Font
// menu), View, Window and Help; and the context menu of a text. Editing commands go to the focused
// widget and are offered only where it can perform them; window commands go to the active window;
// the text styles go along the responder chain to the text that has the keys.
class StandardMenus {
public:
    static QList<std::shared_ptr<Menu>> menuBar(const QString& appName);
    // The context menu of a text: Undo and Redo, the standard editing commands and, for a text whose styles
    // the writer may change, the Font menu.
    static QList<std::shared_ptr<Menu>> textContextMenu(bool withFont);
    // That menu for text, edited by the application delegate as every menu system is, ready to pop up.
    static QMenu* makeTextContextMenu(QWidget* text, bool withFont);

    // Sent along the responder chain by About; the application delegate answers it.
    static inline const QByteArray AboutAction = QByteArrayLiteral("orderFrontStandardAboutPanel");
    // Sent along the responder chain by the Font menu's commands.
    static inline const QByteArray FontPanelAction = QByteArrayLiteral("orderFrontFontPanel");
    static inline const QByteArray BoldAction = QByteArrayLiteral("toggleBoldface");
    static inline const QByteArray ItalicAction = QByteArrayLiteral("toggleItalics");
    static inline const QByteArray UnderlineAction = QByteArrayLiteral("toggleUnderline");
    static inline const QByteArray ColorPanelAction = QByteArrayLiteral("orderFrontColorPanel");

private:
    static std::shared_ptr<Menu> applicationMenu(const QString& appName);
    static std::shared_ptr<Menu> fileMenu();
    static std::shared_ptr<Menu> undoRedoGroup();
    static std::shared_ptr<Menu> standardEditGroup();
    static std::shared_ptr<Menu> editMenu();
    static std::shared_ptr<Menu> fontMenu();
    static std::shared_ptr<Menu> formatMenu();
    static std::shared_ptr<Menu> viewMenu();
    static std::shared_ptr<Menu> windowMenu();
    static std::shared_ptr<Menu> helpMenu(const QString& appName);
};
