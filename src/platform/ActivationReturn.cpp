#include "ActivationReturn.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {

// The window a dialog belongs to: the main window, or the sheet it was shown from.
QWidget* windowUnder(const QWidget* window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// Whether window is base or a dialog shown, directly or through others, over it.
bool standsOn(const QWidget* window, const QWidget* base)
{
    for (const QWidget* at = window; at; at = windowUnder(at)) {
        if (at == base)
            return true;
    }
    return false;
}

// Whether widget, of window, can take the keys again: still there, shown, enabled and taking focus at all.
bool canTakeKeysIn(const QWidget* widget, const QWidget* window)
{
    return widget && widget->window() == window && widget->isVisible() && widget->isEnabled() &&
           widget->focusPolicy() != Qt::NoFocus;
}

} // namespace

ActivationReturn::ActivationReturn() : QObject(QCoreApplication::instance())
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActivationReturn::onFocusWindowChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    onFocusChanged(QApplication::focusWidget());
}

ActivationReturn& ActivationReturn::instance()
{
    // Made as the application starts, or with the first dialog, and gone with the application.
    static QPointer<ActivationReturn> only;
    if (!only)
        only = new ActivationReturn;
    return *only;
}

void ActivationReturn::start()
{
    instance();
}

void ActivationReturn::beforeShowing(const QWidget* showing)
{
    if (showing)
        instance().remember(showing);
}

void ActivationReturn::beforeClosing(const QWidget* closing)
{
    if (closing)
        instance().handOn(closing);
}

void ActivationReturn::remember(const QWidget* showing)
{
    QWidget* under = windowUnder(showing);
    if (!under)
        return;
    if (!m_heldBefore.contains(showing))
        connect(showing, &QObject::destroyed, this, [this, showing] { m_heldBefore.remove(showing); });
    m_heldBefore.insert(showing, under->focusWidget());
}

void ActivationReturn::handOn(const QWidget* closing)
{
    const QPointer<QWidget> heldBefore = m_heldBefore.value(closing);
    // Only a dialog that has the keyboard, or has it above it, hands it on; one closing behind another window's
    // back leaves it there.
    const QWidget* holder = keyboardHolder();
    if (!holder || !standsOn(holder, closing))
        return;
    QWidget* under = windowUnder(closing);
    while (under && !under->isVisible())
        under = windowUnder(under);
    if (!under)
        return;
    m_asked = under;
    // Set before the window is active, the widget takes the keys as the window becomes so.
    QWidget* keys = keysGoBackTo(under, heldBefore);
    if (keys && under->focusWidget() != keys)
        keys->setFocus(Qt::ActiveWindowFocusReason);
    under->activateWindow();
}

QWidget* ActivationReturn::keysGoBackTo(const QWidget* under, QWidget* heldBefore) const
{
    if (canTakeKeysIn(heldBefore, under))
        return heldBefore;
    for (auto recent = m_recent.crbegin(); recent != m_recent.crend(); ++recent) {
        if (canTakeKeysIn(*recent, under))
            return *recent;
    }
    return nullptr;
}

QWidget* ActivationReturn::keyboardHolder() const
{
    // A window that hides stops being the active one at once, before the window it handed the keyboard to has
    // been told; until then that window holds it.
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    return m_asked;
}

void ActivationReturn::onFocusWindowChanged(QWindow* focus)
{
    // A report for a window that has hidden since is an old request coming in late; any other says where the
    // keyboard is now.
    if (!focus || focus->isVisible())
        m_asked = nullptr;
}

void ActivationReturn::onFocusChanged(QWidget* now)
{
    m_recent.removeIf([now](const QPointer<QWidget>& held) { return !held || held == now; });
    if (now)
        m_recent.append(now);
    if (m_recent.size() > RecentHolders)
        m_recent.remove(0, m_recent.size() - RecentHolders);
}
