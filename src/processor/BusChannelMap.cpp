/*
 * Lays the buses end to end over the device channels by counting the channels used so far.
 */
#include "processor/BusChannelMap.h"

#include "foundation/StandaloneSettingsFile.h"

static_assert (StandaloneSettingsFile::numBuses == numOutputBuses,
               "the standalone settings file counts a key of each output bus as the program's own");

std::vector<BusChannelMapEntry> makeBusChannelMap (int busCount, const std::set<int>& stereoBuses)
{
    std::vector<BusChannelMapEntry> map;
    // Three buses with only bus 0 stereo start at channels 0, 2 and 3.
    int next = 0;
    for (int bus = 0; bus < busCount; ++bus)
    {
        const bool stereo = stereoBuses.count (bus) > 0;
        map.push_back ({ next, stereo });
        next += stereo ? 2 : 1;
    }
    return map;
}
