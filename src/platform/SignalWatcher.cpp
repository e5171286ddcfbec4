#include "SignalWatcher.h"

#include <QDebug>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The one thing the handler reaches: the pipe's writing end, or -1 while no watcher is watching. A handler can
// reach nothing but process-wide state.
std::atomic<int> pipeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

extern "C" void onSignal(int signalNumber)
{
    // write() is async-signal-safe; errno is the interrupted code's and goes back as it was. A full pipe drops the
    // byte: one is enough to wake the reader.
    const int savedErrno = errno;
    const int fd = pipeWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool makePipe(int& readFd, int& writeFd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readFd = fds[0];
    writeFd = fds[1];
    return true;
}

} // namespace

SignalWatcher::SignalWatcher(const QList<int>& signalNumbers, QObject* parent) : QObject(parent)
{
    if (!makePipe(m_readFd, m_writeFd)) {
        qWarning().noquote() << "Could not watch for the signals that end the program:" << qt_error_string(errno);
        return;
    }
    int none = -1;
    if (!pipeWriteEnd.compare_exchange_strong(none, m_writeFd)) {
        qWarning() << "Another signal watcher is watching already";
        return;
    }
    if (!install(signalNumbers)) {
        qWarning().noquote() << "Could not watch for the signals that end the program:" << qt_error_string(errno);
        restore();
        return;
    }
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
}

SignalWatcher::~SignalWatcher()
{
    restore();
    if (m_readFd >= 0)
        ::close(m_readFd);
    if (m_writeFd >= 0)
        ::close(m_writeFd);
}

bool SignalWatcher::install(const QList<int>& signalNumbers)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    // An interrupted read or write of the answer goes on where it was rather than failing with EINTR; while the
    // handler runs, the other watched signals wait.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : signalNumbers)
        sigaddset(&action.sa_mask, number);
    for (const int number : signalNumbers) {
        struct sigaction previous = {};
        if (::sigaction(number, &action, &previous) != 0)
            return false;
        m_previous.append({number, previous});
    }
    return true;
}

void SignalWatcher::restore()
{
    for (const auto& [number, previous] : std::as_const(m_previous))
        ::sigaction(number, &previous, nullptr);
    m_previous.clear();
    int mine = m_writeFd;
    pipeWriteEnd.compare_exchange_strong(mine, -1);
}

void SignalWatcher::readPipe()
{
    unsigned char byte = 0;
    ssize_t got = 0;
    int first = 0;
    // Everything waiting is read, so the notifier quiets; only the first signal counts.
    while ((got = ::read(m_readFd, &byte, 1)) == 1) {
        if (first == 0)
            first = byte;
    }
    if (first == 0 || m_received != 0)
        return;
    m_received = first;
    emit received(first);
}

void SignalWatcher::endProcess(int signalNumber)
{
    if (signalNumber > 0) {
        // The signal's own default action ends the process, so whoever started it sees it end by that signal.
        struct sigaction defaultAction = {};
        defaultAction.sa_handler = SIG_DFL;
        sigemptyset(&defaultAction.sa_mask);
        ::sigaction(signalNumber, &defaultAction, nullptr);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigaddset(&unblocked, signalNumber);
        ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
        ::raise(signalNumber);
    }
    // A signal whose default action would not end the process, or none: ended with the status that signal gives.
    std::_Exit(signalNumber > 0 ? 128 + signalNumber : EXIT_SUCCESS);
}
