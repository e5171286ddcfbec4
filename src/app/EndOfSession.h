#pragma once

#include <QObject>

class QGuiApplication;
class SignalWatcher;

// What the program does when the desktop ends it rather than the writer: a logout, a shutdown or `kill` sends
// SIGTERM (or SIGHUP, or the session manager's request to commit), a terminal's Ctrl-C sends SIGINT. Every open
// editor's unsaved words go to their snapshot files at once, and the program then ends as after a crash: nothing
// is stored that the writer did not ask for, and the next start offers the words back.
class EndOfSession : public QObject {
    Q_OBJECT

public:
    explicit EndOfSession(QGuiApplication& app, QObject* parent = nullptr);
    ~EndOfSession() override;

    // The signals are watched (false when they could not be).
    bool isWatching() const;

    // Writes every open editor's snapshot, and the preferences, then ends the process: by signalNumber's own
    // default action, or with status 0 for none (the session manager's request).
    [[noreturn]] static void keepWordsAndEnd(int signalNumber);

private:
    SignalWatcher* m_watcher;
};
