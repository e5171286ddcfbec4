/*
 * Tests that SignalWatcher reports a watched signal later on the Qt event loop rather than inside
 * the handler, and only the first such signal; that it takes over only the signals it is given and
 * puts their earlier handlers back when destroyed; that a second watcher watches nothing while the
 * first lives; and that endProcess ends the process by the signal itself, or exits without running
 * exit handlers. The tests that end a process run in forked children, so the test process survives
 * them.
 */
#include "platform/SignalWatcher.h"
#include "TestWait.h"

#include <QList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts calls to the test's own handler; it is atomic because the handler writes it in signal
// context.
std::atomic<int> ownHandlerCalls{0};

extern "C" void countingHandler(int)
{
    ownHandlerCalls.fetch_add(1);
}

// Passing a null new action only reads the current disposition, leaving it unchanged.
void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

// The status a forked child ends with after running ending; the child does nothing else.
template <class Ending> int statusOfChildThat(Ending ending)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ending();
        // Reached only if ending returns; status 99 then tells the parent the child did not end
        // itself, and _Exit skips the test framework's exit handlers.
        std::_Exit(99);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return status;
}

TEST(SignalWatcherTest, reportsTheFirstSignalOnTheEventLoopOnceAndOnlyOnce)
{
    SignalWatcher watcher;
    ASSERT_TRUE(watcher.isWatching());
    QList<int> received;
    QObject::connect(&watcher, &SignalWatcher::received, [&received](int number) { received.append(number); });
    ASSERT_EQ(::raise(SIGHUP), 0);
    // raise delivers the signal to this thread before it returns, so an empty list here shows the
    // handler only defers the report.
    EXPECT_TRUE(received.isEmpty()) << "nothing is done inside the handler";
    ASSERT_TRUE(waitFor([&received] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<int>{SIGHUP});
    EXPECT_TRUE(watcher.hasReceived());
    // The answer to the first is under way: later ones neither end the process nor start it again.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);
    runEventsFor(100);
    EXPECT_EQ(received, QList<int>{SIGHUP});
}

TEST(SignalWatcherTest, watchesOnlyItsSignalsAndGivesTheirHandlersBackWhenItGoes)
{
    struct sigaction own = {};
    own.sa_handler = countingHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &own, &before), 0);
    ASSERT_EQ(::sigaction(SIGUSR2, &own, nullptr), 0);
    // Reset after installing, so only raises made inside this test are counted.
    ownHandlerCalls = 0;
    {
        SignalWatcher watcher({SIGUSR1});
        ASSERT_TRUE(watcher.isWatching());
        QList<int> received;
        QObject::connect(&watcher, &SignalWatcher::received, [&received](int number) { received.append(number); });
        EXPECT_NE(handlerOf(SIGUSR1), &countingHandler);
        EXPECT_EQ(handlerOf(SIGUSR2), &countingHandler) << "a signal it was not given stays as it was";
        ASSERT_EQ(::raise(SIGUSR2), 0);
        runEventsFor(50);
        EXPECT_TRUE(received.isEmpty());
        // SIGUSR2 still reached the test's own handler, not the watcher.
        EXPECT_EQ(ownHandlerCalls.load(), 1);
        ASSERT_EQ(::raise(SIGUSR1), 0);
        ASSERT_TRUE(waitFor([&received] { return !received.isEmpty(); }));
        EXPECT_EQ(received, QList<int>{SIGUSR1});
        EXPECT_EQ(ownHandlerCalls.load(), 1);
    }
    EXPECT_EQ(handlerOf(SIGUSR1), &countingHandler);
    ASSERT_EQ(::raise(SIGUSR1), 0);
    // With the watcher gone, SIGUSR1 reaches countingHandler directly again.
    EXPECT_EQ(ownHandlerCalls.load(), 2);
    ::sigaction(SIGUSR1, &before, nullptr);
    ::sigaction(SIGUSR2, &before, nullptr);
}

TEST(SignalWatcherTest, secondWatcherWatchesNothingWhileTheFirstLivesAndTheNextOneDoesAgain)
{
    auto first = std::make_unique<SignalWatcher>(QList<int>{SIGUSR1});
    ASSERT_TRUE(first->isWatching());
    {
        SignalWatcher second({SIGUSR1});
        EXPECT_FALSE(second.isWatching());
    }
    // The second going took nothing of the first with it.
    QList<int> received;
    QObject::connect(first.get(), &SignalWatcher::received, [&received](int number) { received.append(number); });
    ASSERT_EQ(::raise(SIGUSR1), 0);
    ASSERT_TRUE(waitFor([&received] { return !received.isEmpty(); }));
    // The first watcher must be destroyed before the next one is built, or the next would not
    // watch.
    first.reset();
    SignalWatcher next({SIGUSR1});
    EXPECT_TRUE(next.isWatching());
}

TEST(SignalWatcherTest, endProcessEndsByTheSignalItselfEvenWhileItIsHandledAndRunsNoExitHandlers)
{
    const int bySignal = statusOfChildThat([] {
        struct sigaction handled = {};
        handled.sa_handler = countingHandler;
        sigemptyset(&handled.sa_mask);
        ::sigaction(SIGTERM, &handled, nullptr);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        // SIGTERM is both handled and blocked here, yet the child's status must still show death
        // by SIGTERM.
        SignalWatcher::endProcess(SIGTERM);
    });
    ASSERT_TRUE(WIFSIGNALED(bySignal)) << "status " << bySignal;
    EXPECT_EQ(WTERMSIG(bySignal), SIGTERM);

    const int byRequest = statusOfChildThat([] {
        // Were exit handlers run, this one would end the child with status 98 instead of 0.
        std::atexit([] { std::_Exit(98); });
        SignalWatcher::endProcess(0);
    });
    ASSERT_TRUE(WIFEXITED(byRequest)) << "status " << byRequest;
    EXPECT_EQ(WEXITSTATUS(byRequest), 0) << "exit handlers would have ended it with 98";
}

} // namespace
