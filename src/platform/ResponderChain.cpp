/*
 * Delivers a named action through Qt's meta-object lookup of an invokable member action(QObject*).
 * target() tries these in turn: the focused widget of a modal sheet over window (or of window
 * itself) and its parents, then the visible widgets under a QMainWindow's central widget, breadth
 * first, then the window, then the application delegate. Each candidate must pass responds(),
 * which also asks canPerformAction(QByteArray) when the object has one. invoke() checks responds()
 * again before calling the member synchronously, so send() is target() followed by invoke(), and
 * nothing is kept between calls.
 */
#include "ResponderChain.h"

#include "Application.h"
#include "ApplicationDelegate.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaMethod>
#include <QQueue>
#include <QWidget>

namespace {

// An action name becomes the signature looked up in the meta-object, "bold" giving
// "bold(QObject*)"; members with other arguments never match.
QByteArray signature(const QByteArray& action)
{
    return action + QByteArrayLiteral("(QObject*)");
}

QObject* firstAncestorResponding(QWidget* start, const QByteArray& action)
{
    // Walks from start up to its top-level parent; a null start gives nullptr at once.
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        if (ResponderChain::responds(widget, action))
            return widget;
    }
    return nullptr;
}

// Breadth first, so an outer screen answers before the widgets inside it.
QObject* firstVisibleDescendantResponding(QWidget* root, const QByteArray& action)
{
    QQueue<QWidget*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        QWidget* widget = queue.dequeue();
        // A widget hidden relative to root is skipped with everything under it, since its children
        // are never queued; root itself is always tested.
        if (!widget->isVisibleTo(root) && widget != root)
            continue;
        if (ResponderChain::responds(widget, action))
            return widget;
        for (QObject* child : widget->children()) {
            if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow())
                queue.enqueue(childWidget);
        }
    }
    return nullptr;
}

QWidget* sheetOver(QWidget* window)
{
    // With no window any modal widget counts; otherwise only one with an ancestor in window, so a
    // modal over another window gives nullptr.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !window)
        return modal;
    for (QWidget* parent = modal->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent->window() == window)
            return modal;
    }
    return nullptr;
}

} // namespace

bool ResponderChain::responds(const QObject* receiver, const QByteArray& action)
{
    if (!receiver || receiver->metaObject()->indexOfMethod(signature(action).constData()) < 0)
        return false;
    // A responder may narrow what it answers; the action then goes on to the next one.
    return agrees(receiver, action);
}

bool ResponderChain::agrees(const QObject* receiver, const QByteArray& action)
{
    if (!receiver)
        return false;
    if (receiver->metaObject()->indexOfMethod("canPerformAction(QByteArray)") < 0)
        return true;
    bool can = false;
    // invokeMethod needs a non-const object; the call runs synchronously, and can stays false when
    // it fails.
    QMetaObject::invokeMethod(const_cast<QObject*>(receiver), "canPerformAction", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, can), Q_ARG(QByteArray, action));
    return can;
}

bool ResponderChain::isOn(const QObject* receiver, const QByteArray& action)
{
    if (!receiver || receiver->metaObject()->indexOfMethod("actionIsOn(QByteArray)") < 0)
        return false;
    bool on = false;
    QMetaObject::invokeMethod(const_cast<QObject*>(receiver), "actionIsOn", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, on), Q_ARG(QByteArray, action));
    return on;
}

bool ResponderChain::invoke(QObject* receiver, const QByteArray& action, QObject* sender)
{
    if (!responds(receiver, action))
        return false;
    return QMetaObject::invokeMethod(receiver, action.constData(), Qt::DirectConnection, Q_ARG(QObject*, sender));
}

QObject* ResponderChain::target(const QByteArray& action, QWidget* window)
{
    QWidget* front = sheetOver(window);
    // Starts from the sheet's focused widget, else the window's; a sheet without a focus widget
    // starts the search at the sheet itself.
    QWidget* start = front ? front->focusWidget() : (window ? window->focusWidget() : nullptr);
    if (QObject* found = firstAncestorResponding(start ? start : front, action))
        return found;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window); mainWindow && mainWindow->centralWidget()) {
        if (QObject* found = firstVisibleDescendantResponding(mainWindow->centralWidget(), action))
            return found;
    }
    if (responds(window, action))
        return window;
    // The delegate counts only when it is also a QObject; otherwise dynamic_cast gives nullptr,
    // which responds() rejects.
    if (auto* delegate = dynamic_cast<QObject*>(Application::delegate()); responds(delegate, action))
        return delegate;
    return nullptr;
}

bool ResponderChain::send(const QByteArray& action, QObject* sender, QWidget* window)
{
    return invoke(target(action, window), action, sender);
}
