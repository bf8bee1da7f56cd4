// The engine emulator as a program: the engine's message channel with one virtual
// Kolvane that streams a test tone on every device channel once a client opens it,
// and serves its project (kit, sounds, settings, sound pool, library, total recall)
// to the client, taking the client's changes.
//
//   fernhollow-engine-emulator [--port N] [--data-port N] [--fast] [--animate] [--quiet]
//                              [--drift-ppm X] [--jitter-ms X] [--silent-image-reads]
//                              [--stall-ms MS|MIN-MAX] [--stall-every S]
//
// --port: the message channel's port (46000 unless given; 0 picks a free one, printed
// on the first line). --fast: blocks as fast as the client answers them instead of
// one every block / 48000 s. --data-port: also serve a device data channel on its
// own on that port (0: a free one, printed), logging every transaction received.
// --animate: every two seconds a virtual user changes something on the opened
// device (a level, a mute, a knob; now and then a sound's name or machine), and
// the device tells the client. --drift-ppm: the device's clock runs this many parts
// per million fast (negative: slow) against the monotonic clock. --jitter-ms: each
// block's time stamp scatters uniformly within +- this. --silent-image-reads: the
// device never answers a read of its total-recall image. --stall-ms: the audio stream
// stops for MS milliseconds (or a time drawn from MIN to MAX) every --stall-every
// seconds (5 unless given), as an engine held off by a busy machine, and then delivers
// the blocks it held at once.
//
// With real-time pacing the stream thread runs first-in-first-out where the system
// allows it (otherwise a line says so). At its start the emulator removes the shared
// files and semaphores that emulators which no longer run left behind.
#include "AsyncDataServer.h"
#include "EmulatorSession.h"
#include "SharedFolder.h"
#include "StallSwitches.h"
#include "VirtualUser.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
std::atomic<bool> quitRequested { false };

void onSignal (int)
{
    quitRequested = true;
}
}   // namespace

int main (int argc, char** argv)
{
    // A write to a client that has gone, or one past the file-size limit, fails
    // with its error instead of ending the emulator.
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGXFSZ, SIG_IGN);
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    fhemu::EmulatorSession::Settings settings;
    bool quiet = false;
    bool animate = false;
    int dataPort = -1;
    bool silentImageReads = false;
    bool stallEveryGiven = false;
    const char* usage = "usage: fernhollow-engine-emulator [--port N] [--data-port N] [--fast] [--animate] [--quiet]"
                        " [--drift-ppm X] [--jitter-ms X] [--silent-image-reads] [--stall-ms MS|MIN-MAX]"
                        " [--stall-every S]\n";
    for (int i = 1; i < argc; ++i)
    {
        std::string error;
        if (std::strcmp (argv[i], "--stall-ms") == 0 && i + 1 < argc)
        {
            const auto range = fhemu::parseStallMs (argv[++i], error);
            if (! range)
            {
                std::fprintf (stderr, "%s\n%s", error.c_str(), usage);
                return 2;
            }
            settings.audio.stallMinMs = range->minMs;
            settings.audio.stallMaxMs = range->maxMs;
            continue;
        }
        if (std::strcmp (argv[i], "--stall-every") == 0 && i + 1 < argc)
        {
            const auto seconds = fhemu::parseStallEvery (argv[++i], error);
            if (! seconds)
            {
                std::fprintf (stderr, "%s\n%s", error.c_str(), usage);
                return 2;
            }
            settings.audio.stallEverySeconds = *seconds;
            stallEveryGiven = true;
            continue;
        }
        if (std::strcmp (argv[i], "--port") == 0 && i + 1 < argc)
            settings.messagePort = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--data-port") == 0 && i + 1 < argc)
            dataPort = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--fast") == 0)
            settings.audio.pacing = fhemu::EmulatorAudioStream::Pacing::asFastAsAnswered;
        else if (std::strcmp (argv[i], "--drift-ppm") == 0 && i + 1 < argc)
            settings.audio.clockDriftPpm = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--jitter-ms") == 0 && i + 1 < argc)
            settings.audio.stampJitterMs = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--quiet") == 0)
            quiet = true;
        else if (std::strcmp (argv[i], "--animate") == 0)
            animate = true;
        else if (std::strcmp (argv[i], "--silent-image-reads") == 0)
            silentImageReads = true;
        else
        {
            std::fprintf (stderr, "%s", usage);
            return 2;
        }
    }
    if (stallEveryGiven && settings.audio.stallMaxMs <= 0.0)
    {
        std::fprintf (stderr, "--stall-every needs --stall-ms\n%s", usage);
        return 2;
    }

    if (const auto folder = fhemu::sharedFolder(); ! folder.empty())
    {
        const auto removed = fhemu::removeStaleStreams (folder);
        if (removed.files + removed.semaphores > 0)
            std::printf ("removed %d shared files and %d semaphores of emulators that no longer run\n", removed.files,
                         removed.semaphores);
    }

    fhemu::EmulatorSession session (settings);
    if (! session.start())
    {
        std::fprintf (stderr, "Could not listen on port %d\n", settings.messagePort);
        return 1;
    }
    session.addDevice (fhemu::EmulatorSession::virtualKolvane(), false);
    if (silentImageReads)
        session.projectOf (fhemu::EmulatorSession::virtualKolvane().uid)->setImageReadsAnswered (false);
    std::printf ("message port %d\n", session.getMessagePort());

    fhemu::AsyncDataServer dataChannel;
    if (dataPort >= 0)
    {
        if (! dataChannel.start (dataPort))
        {
            std::fprintf (stderr, "Could not listen on port %d\n", dataPort);
            return 1;
        }
        dataChannel.setTransactionHandler ([quiet] (const fhemu::RecordedTransaction& t) {
            if (! quiet)
            {
                std::printf ("data: %s, %zu payload bytes%s\n", t.header.describe().c_str(), t.payload.size(),
                             t.checksumOk ? "" : " (checksum mismatch)");
                std::fflush (stdout);
            }
            return fhemu::AsyncDataServer::Reply {};
        });
        std::printf ("data port %d\n", dataChannel.getPort());
    }
    std::fflush (stdout);

    fhemu::VirtualUser user;
    if (animate)
        user.start (
            [&] {
                for (const auto& device : session.devices())
                    if (auto* open = session.openDevice (device.uid);
                        open != nullptr && open->dataServer.isClientConnected())
                    {
                        std::string what;
                        const auto notifications = user.step (open->device->getProject(), what);
                        open->device->announce (notifications);
                        if (! quiet)
                        {
                            std::printf ("%s: %s\n", device.name.c_str(), what.c_str());
                            std::fflush (stdout);
                        }
                    }
            },
            std::chrono::seconds (2));

    std::uint64_t lastPosted = 0;
    while (! quitRequested.load())
    {
        std::this_thread::sleep_for (std::chrono::seconds (1));
        if (quiet)
            continue;
        for (const auto& device : session.devices())
            if (auto* open = session.openDevice (device.uid))
            {
                const auto s = open->audio->statistics();
                std::printf (
                    "%s: %llu blocks posted (+%llu), %llu answered, %llu unanswered, client %s, stream thread %s\n",
                    device.name.c_str(), static_cast<unsigned long long> (s.posted),
                    static_cast<unsigned long long> (s.posted - lastPosted),
                    static_cast<unsigned long long> (s.answered), static_cast<unsigned long long> (s.unanswered),
                    s.clientAttached ? "attached" : "detached",
                    s.realtime ? "first-in-first-out" : "at normal priority");
                lastPosted = s.posted;
            }
        std::fflush (stdout);
    }

    user.stop();
    session.stop();
    return 0;
}
