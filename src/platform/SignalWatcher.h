#pragma once

#include <QList>
#include <QObject>
#include <csignal>
#include <utility>

class QSocketNotifier;

// Turns the signals that ask a process to end (SIGTERM from a logout or `kill`, SIGHUP when the terminal or the
// session goes, SIGINT from Ctrl-C) into a Qt signal on the thread that made the watcher.
//
// The handler itself only writes the signal's number into a pipe, the one thing it may safely do; a socket notifier
// on the event loop reads it and emits received(). Only the first signal is reported: a second one arriving while
// the first is being answered writes one more byte that no one reads, so it can neither cut that answer short nor
// start it again. The default action that would have ended the process at once is replaced for as long as the
// watcher lives; the dispositions before it come back when it goes.
//
// Signal dispositions belong to the whole process, so one watcher at a time is watching; a second one made while
// the first lives watches nothing.
class SignalWatcher : public QObject {
    Q_OBJECT

public:
    explicit SignalWatcher(const QList<int>& signalNumbers = {SIGTERM, SIGHUP, SIGINT}, QObject* parent = nullptr);
    ~SignalWatcher() override;

    // False when the pipe or a handler could not be set up, or another watcher is watching.
    bool isWatching() const { return m_notifier != nullptr; }
    // A signal has been received and reported.
    bool hasReceived() const { return m_received != 0; }

    // Ends the process at once, as the signal's own default action would have: no destructors and no exit
    // handlers run, so nothing is written that was not written before. Signal 0 ends it with exit status 0.
    [[noreturn]] static void endProcess(int signalNumber);

signals:
    // The first watched signal has arrived; emitted once.
    void received(int signalNumber);

private:
    bool install(const QList<int>& signalNumbers);
    void restore();
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    int m_readFd = -1;
    int m_writeFd = -1;
    int m_received = 0;
    QList<std::pair<int, struct sigaction>> m_previous;
};
