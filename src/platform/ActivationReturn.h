#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Gives the keyboard back when one of our window-modal dialogs (a sheet, an alert) closes. A window manager would
// activate the window under the dialog; without one nothing does, and keys go nowhere until a click. So when a
// dialog hides while it, or a dialog above it, has the keyboard, the nearest window below it that is still shown
// is activated, and the keys go back to the widget of that window that held them when the dialog showed, with its
// caret and selection as they were.
//
// What a dialog did meanwhile (a new title view, a rebuilt bar) may have taken that widget away, or moved the
// window's focus: the keys then go to the widget of that window that held them last before it and is still there
// to take them. Whatever a dialog's own handler does with the focus once the dialog has closed comes after, and
// stands.
//
// The platform activates a window some time after it is asked to, so an alert whose button closes the sheet
// under it hides that sheet while the alert still counts as the active window. The window asked for is therefore
// remembered as the keyboard's holder until the platform reports an activation: one rule, whatever order a
// chain of dialogs closes in.
class ActivationReturn : public QObject {
    Q_OBJECT

public:
    // Starts following where the keys go; the application does as it starts, and the first dialog shown otherwise.
    static void start();
    // Call as showing is about to show over its window, for the keys to come back where they are now.
    static void beforeShowing(const QWidget* showing);
    // Call while closing is still shown, just before it hides: the application then never passes through a
    // moment without an active window, which would count as going to the background.
    static void beforeClosing(const QWidget* closing);

    // How many of the widgets that last held the keys are kept to fall back on.
    static constexpr qsizetype RecentHolders = 16;

private:
    ActivationReturn();
    static ActivationReturn& instance();

    void remember(const QWidget* showing);
    void handOn(const QWidget* closing);
    QWidget* keyboardHolder() const;
    QWidget* keysGoBackTo(const QWidget* under, QWidget* heldBefore) const;
    void onFocusWindowChanged(QWindow* focus);
    void onFocusChanged(QWidget* now);

    // The window asked to take the keyboard, until the platform reports where the keyboard went.
    QPointer<QWidget> m_asked;
    // For each dialog shown, the widget of the window under it that held the keys as it showed.
    QHash<const QWidget*, QPointer<QWidget>> m_heldBefore;
    // The widgets that last held the keys, the latest last.
    QList<QPointer<QWidget>> m_recent;
};
