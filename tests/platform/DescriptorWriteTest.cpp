// Writes whose every result is looked at: cut short, interrupted by signals, or
// failing, a write reaches its reader whole or says why it did not.
#include "platform/DescriptorWrite.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
std::atomic<int> interruptions { 0 };

void countInterruption (int)
{
    interruptions.fetch_add (1, std::memory_order_relaxed);
}

// A handler for SIGURG that interrupts a blocking call (no SA_RESTART), for the object's lifetime.
class ScopedInterruptingSignal
{
public:
    ScopedInterruptingSignal()
    {
        struct sigaction action
        {
        };
        action.sa_handler = countInterruption;
        sigemptyset (&action.sa_mask);
        ::sigaction (SIGURG, &action, &previous);
    }
    ~ScopedInterruptingSignal() { ::sigaction (SIGURG, &previous, nullptr); }

private:
    struct sigaction previous
    {
    };
};
}   // namespace

// A pipe takes at most what it holds at once, and a signal ends a blocked write
// early (with part of the bytes written, or none): every byte still arrives, in order.
TEST (DescriptorWrite, EveryByteReachesAPipeThroughShortAndInterruptedWrites)
{
    int pipe[2];
    ASSERT_EQ (::pipe2 (pipe, O_CLOEXEC), 0);
    std::vector<char> sent (4 * 1024 * 1024);
    juce::Random (11).fillBitsRandomly (sent.data(), sent.size());

    const ScopedInterruptingSignal signal;
    interruptions = 0;
    std::atomic<bool> writing { true };
    std::atomic<pthread_t> writerThread {};
    std::atomic<bool> started { false };
    int result = -1;
    std::thread writer ([&] {
        writerThread = ::pthread_self();
        started = true;
        result = DescriptorWrite::all (pipe[1], sent.data(), sent.size());
        writing = false;
        ::close (pipe[1]);
    });
    while (! started)
        std::this_thread::yield();
    std::thread interrupter ([&] {
        while (writing)
        {
            ::pthread_kill (writerThread.load(), SIGURG);
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    // Read in small pieces, so that the writer waits on a full pipe most of the time.
    std::vector<char> received;
    char piece[3000];
    for (;;)
    {
        const auto got = ::read (pipe[0], piece, sizeof (piece));
        if (got < 0 && errno == EINTR)
            continue;
        ASSERT_GE (got, 0) << std::strerror (errno);
        if (got == 0)
            break;
        received.insert (received.end(), piece, piece + got);
    }
    interrupter.join();
    writer.join();
    ::close (pipe[0]);

    EXPECT_EQ (result, 0) << std::strerror (result);
    EXPECT_TRUE (received == sent) << received.size() << " of " << sent.size() << " bytes arrived";
    EXPECT_GT (interruptions.load(), 0);
}

// A write at an offset changes those bytes alone and leaves the descriptor's position.
TEST (DescriptorWrite, AWriteAtAnOffsetLeavesThePosition)
{
    const fhtest::ScopedTempHome home;
    const auto file = home.home().getChildFile ("header");
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (DescriptorWrite::all (fd, "RIFF....WAVE", 12), 0);
    EXPECT_EQ (DescriptorWrite::allAt (fd, "1234", 4, 4), 0);
    EXPECT_EQ (::lseek (fd, 0, SEEK_CUR), 12);
    EXPECT_EQ (DescriptorWrite::close (fd), 0);
    EXPECT_EQ (file.loadFileAsString(), "RIFF1234WAVE");
}

// A failing write, sync or close gives its error, never success.
TEST (DescriptorWrite, AFailureGivesItsError)
{
    const fhtest::ScopedTempHome home;
    const auto full = home.home().getChildFile ("full");
    ASSERT_TRUE (fhtest::makeFullFileAt (full));
    const int fd = ::open (full.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    const char bytes[] = "settings";
    EXPECT_EQ (DescriptorWrite::all (fd, bytes, sizeof (bytes)), ENOSPC);
    EXPECT_EQ (DescriptorWrite::allAt (fd, bytes, sizeof (bytes), 4096), ENOSPC);
    EXPECT_EQ (DescriptorWrite::close (fd), 0);

    const int readOnly = ::open (full.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (readOnly, 0);
    EXPECT_EQ (DescriptorWrite::all (readOnly, bytes, sizeof (bytes)), EBADF);
    EXPECT_EQ (DescriptorWrite::allAt (readOnly, bytes, sizeof (bytes), 0), EBADF);
    EXPECT_EQ (DescriptorWrite::close (readOnly), 0);

    int pipe[2];
    ASSERT_EQ (::pipe2 (pipe, O_CLOEXEC), 0);
    EXPECT_EQ (DescriptorWrite::sync (pipe[1]), EINVAL);   // a pipe cannot be synced
    EXPECT_EQ (DescriptorWrite::close (pipe[1]), 0);
    EXPECT_EQ (DescriptorWrite::close (pipe[0]), 0);
}
