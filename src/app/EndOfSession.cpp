#include "EndOfSession.h"

#include "editors/OpenEditorSnapshots.h"
#include "platform/SignalWatcher.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QGuiApplication>
#include <QSessionManager>

EndOfSession::EndOfSession(QGuiApplication& app, QObject* parent)
    : QObject(parent), m_watcher(new SignalWatcher({SIGTERM, SIGHUP, SIGINT}, this))
{
    connect(m_watcher, &SignalWatcher::received, this, [](int signalNumber) { keepWordsAndEnd(signalNumber); });
    // The session is ending: the manager may end the program any moment after this returns, so the words are
    // written before it does.
    connect(
        &app, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) { keepWordsAndEnd(0); },
        Qt::DirectConnection);
}

EndOfSession::~EndOfSession() = default;

bool EndOfSession::isWatching() const
{
    return m_watcher->isWatching();
}

void EndOfSession::keepWordsAndEnd(int signalNumber)
{
    const int written = OpenEditorSnapshots::writeAll();
    UserDefaults::standard().sync();
    qInfo().noquote() << "Ending on request:" << written << "editor snapshot(s) written";
    SignalWatcher::endProcess(signalNumber);
}
