#pragma once

#include "TestWait.h"
#include "platform/Alert.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

// The keyboard and the alerts as a writer meets them: keys go to the window the platform last made the focus
// window, and an alert is answered once it is there to be seen, after the platform has given it the keyboard.

// Presses key into the focus window; with no window of the program taking keys, the test fails.
inline void pressOnTheKeyboard(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, nullptr) << "no window of the program takes the keys";
    QTest::sendKeyEvent(QTest::Click, focus, key, text, modifiers);
}

inline void typeOnTheKeyboard(const QString& letters)
{
    for (const QChar letter : letters)
        ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key(letter.toUpper().unicode()), {}, letter));
}

// Waits until window (a dialog, or the window of a screen) is the one the keyboard types into.
[[nodiscard]] inline bool hasTheKeys(const QWidget* window)
{
    return waitFor(
        [window] { return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle(); });
}

// Waits until the platform has given the keys to window or to a dialog standing on it (an alert it raised as it
// opened): up as a writer meets it, rather than a moment after it was asked to show.
[[nodiscard]] inline bool hasTheKeysAtOrAbove(const QWidget* window)
{
    return waitFor([window] {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || !focus->isVisible())
            return false;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != focus)
                continue;
            for (const QWidget* at = top; at; at = at->parentWidget() ? at->parentWidget()->window() : nullptr) {
                if (at == window)
                    return true;
            }
        }
        return false;
    });
}

// A test's own window (a stand-in host or a second window beside the program's) goes with the test; before it
// does, window (the program's) takes the keys back, as the desktop would never leave it on screen without them.
[[nodiscard]] inline bool giveTheKeysBack(QWidget* window)
{
    window->activateWindow();
    return hasTheKeys(window);
}

// Presses button index of alert with the mouse once the alert has the keyboard.
[[nodiscard]] inline bool press(Alert* alert, int index)
{
    auto* button = alert ? alert->findChild<QPushButton*>(QStringLiteral("alertAction%1").arg(index)) : nullptr;
    if (!button || !hasTheKeys(alert))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Counts the moments the application spends without a focus window of its own. It takes each for going to the
// background and saves the whole store context then, whatever a refused save left pending in it; a test that
// allows one (an alert or a sheet closed before the platform had activated it) stores that whenever the timing of
// a busy machine lets it.
//
// On a desktop such a moment also comes when the window that has the keys hides or goes while another window of
// the program stays on screen and no other is activated: the keyboard goes nowhere. The offscreen platform says
// nothing then (the hidden window stays the focus window, or none is left once it is destroyed, and the state
// stays active), so after every batch of events the watch looks where the keys are, as a desktop keeps them:
// - a window takes them when the platform reports it activated while it is on screen; a report that comes after
//   the window has hidden again (it was closed before the platform got to it) is one a desktop never makes;
// - a menu never takes them: they stay with the window it came from;
// - they are lost when a window of the program is on screen and the window holding them is hidden or gone.
// The platform hands the keys on one batch after it was asked to (a dialog closing activates the one under it), so
// a loss counts once it has outlasted the next batch with no activation in between; the test's end is looked at
// once the batches it left have run.
class BackgroundWatch {
public:
    BackgroundWatch()
    {
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &m_receiver,
                         [this](Qt::ApplicationState state) {
                             if (state != Qt::ApplicationActive)
                                 note(QStringLiteral("the application left the active state"));
                         });
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &m_receiver, [this](QWindow* focus) {
            if (focus && focus->isVisible() && focus->type() != Qt::Popup) {
                m_keys = focus;
                m_batchesWithoutKeys = 0;
            }
        });
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &m_receiver,
                         [this] { lookAtTheKeyboard(); });
    }
    // The moments so far, the test's end included.
    int moments()
    {
        for (int batch = 0; batch < 2; ++batch) {
            QCoreApplication::processEvents();
            lookAtTheKeyboard();
        }
        return m_moments;
    }
    // What the first moment was, for the failure's message.
    QString firstMoment() const { return m_first; }

private:
    // A window of the program on screen that could take the keys.
    static QWindow* shownWindow()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->type() != Qt::ToolTip && window->type() != Qt::Popup)
                return window;
        }
        return nullptr;
    }
    void lookAtTheKeyboard()
    {
        QWindow* shown = shownWindow();
        if (!shown) {
            // Nothing on screen: the next window shown takes the keys afresh.
            m_hadKeys = false;
            m_batchesWithoutKeys = 0;
            return;
        }
        if (m_keys && m_keys->isVisible()) {
            m_hadKeys = true;
            m_batchesWithoutKeys = 0;
            return;
        }
        // A window just shown has not had them yet: the platform is still to activate it.
        if (!m_hadKeys || ++m_batchesWithoutKeys != 2)
            return;
        note(QStringLiteral("%1 is shown while the keys went to %2")
                 .arg(describe(shown), m_keys ? QStringLiteral("the hidden ") + describe(m_keys)
                                              : QStringLiteral("a window that is gone")));
    }
    static QString describe(const QWindow* window)
    {
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                return QStringLiteral("%1 \"%2\" \"%3\"")
                    .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                         widget->windowTitle());
        }
        return QString::fromLatin1(window->metaObject()->className());
    }
    void note(const QString& what)
    {
        if (m_moments++ == 0)
            m_first = what;
    }

    QObject m_receiver;
    QPointer<QWindow> m_keys;
    bool m_hadKeys = false;
    int m_batchesWithoutKeys = 0;
    int m_moments = 0;
    QString m_first;
};
