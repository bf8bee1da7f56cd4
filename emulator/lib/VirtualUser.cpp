/*
 * Draws random but seed-repeatable changes for a VirtualProject and runs a caller's tick on a
 * timed thread. The step counter picks the kind of change, the generator picks the track and
 * value, and the project's notifications go back to the caller. The two halves meet only in the
 * caller's tick: the lock here guards just the stop flag, not the counter or the generator.
 */
#include "VirtualUser.h"
#include "EmuThreadName.h"

#include "DeviceParameterTable.h"

namespace fhemu
{
namespace
{
    constexpr int filterFrequencyObject = 60;
    const char* const renames[] = { "NEW IDEA", "LATE NIGHT", "WARM TAPE", "DUSTY GROOVE", "SHARP EDGE", "SOFT FOCUS" };
}   // namespace

VirtualUser::VirtualUser (unsigned seed) : random (seed)
{
}

VirtualUser::~VirtualUser()
{
    // A std::thread destroyed while still joinable would terminate the program.
    stop();
}

std::vector<DeviceNotification> VirtualUser::step (VirtualProject& project, std::string& description)
{
    const int n = steps++;
    const int track = std::uniform_int_distribution<int> (0, VirtualProject::numTracks - 1) (random);
    const std::string trackName = "T" + std::to_string (track + 1);

    // Steps 9, 29, 49 rename a sound; steps 19, 39, 59 change a machine.
    if (n % 10 == 9)
    {
        // Now and then a whole record: a new name, or another machine the track can run.
        if ((n / 10) % 2 == 0)
        {
            const std::string name = renames[std::uniform_int_distribution<int> (0, 5) (random)];
            description = trackName + " renamed to " + name;
            return project.renameSound (track, name);
        }
        const int current = project.getSound (track).setup.machineType;
        std::vector<int> allowed;
        for (int m = 0; m < params::numMachineTypes; ++m)
            if (m != current && m != 34 && m != 35 && params::machineAllowedOnTrack (m, track))
                allowed.push_back (m);
        const int machine = allowed[std::uniform_int_distribution<std::size_t> (0, allowed.size() - 1) (random)];
        description = trackName + " now runs " + params::machineDisplayName (machine);
        return project.setMachineType (track, machine);
    }

    // The tenth steps use up their turn: 8 moves the filter, 9 renames, 10 mutes.
    switch (n % 3)
    {
        case 0:
        {
            // The value sits in the high byte: 100 is sent as 25600, and the description divides
            // it back.
            const int level = std::uniform_int_distribution<int> (64, 127) (random) * 256;
            description = trackName + " level " + std::to_string (level / 256);
            return project.setTrackLevel (track, level);
        }
        case 1:
        {
            const bool muted = ! project.isMuted (track);
            description = trackName + (muted ? " muted" : " unmuted");
            return project.setMute (track, muted);
        }
        default:
        {
            const int value = std::uniform_int_distribution<int> (40, 127) (random) * 256;
            description = trackName + " filter frequency " + std::to_string (value / 256);
            return project.setSoundParameter (track, filterFrequencyObject, value);
        }
    }
}

void VirtualUser::start (std::function<void()> tick, std::chrono::milliseconds interval)
{
    // Assigning to a thread that is still joinable would terminate, so an earlier run ends first.
    stop();
    {
        std::lock_guard<std::mutex> sl (lock);
        // stop() leaves the flag set; without this reset the new thread would end at its first
        // wait.
        stopping = false;
    }
    thread = std::thread ([this, tick = std::move (tick), interval] {
        nameThisThread ("emu user");
        std::unique_lock<std::mutex> sl (lock);
        // False means the interval passed without a stop; spurious wakes don't tick.
        while (! wake.wait_for (sl, interval, [this] { return stopping; }))
        {
            // Unlocked so that stop() can set the flag during a tick; its join still waits for
            // that tick to return.
            sl.unlock();
            tick();
            sl.lock();
        }
    });
}

void VirtualUser::stop()
{
    {
        std::lock_guard<std::mutex> sl (lock);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}
}   // namespace fhemu
