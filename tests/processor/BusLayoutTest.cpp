/*
 * Checks how the output buses share out the device's channels, which layout a bus gets under a
 * given host, how many sidechain inputs a host is offered, and which proposed layouts are
 * accepted. One bus map, built from the processor's own names and stereo list, is shared by the
 * tests and never changed. The host rules are tables of cases run in a loop, and the final test
 * builds its proposals with makeBusLayout, whose results the earlier ones check.
 */
#include "processor/BusLayouts.h"
#include "processor/VantuAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Host = juce::PluginHostType;
using Processor = juce::AudioProcessor;
using Set = juce::AudioChannelSet;

// The order of these three matters: globals in one source file are initialised from top to bottom,
// and the map is computed from the two above it.
const auto names = VantuAudioProcessor::outputBusNames();
const auto stereo = VantuAudioProcessor::stereoOutputBuses();
const auto map = makeBusChannelMap (names.size(), stereo);

TEST (BusChannelMap, TheKolvanesBusesTakeTheDeviceChannelsInOrder)
{
    ASSERT_EQ (names.size(), 16);
    EXPECT_EQ (names[0], "Main");
    EXPECT_EQ (names[1], "Track 1");
    EXPECT_EQ (names[12], "Track 12");
    EXPECT_EQ (names[13], "FX track");
    EXPECT_EQ (names[14], "Delay/Reverb");
    EXPECT_EQ (names[15], "Input");

    // An entry holds the first device channel and whether the bus is stereo. Main takes channels 0
    // and 1, the twelve tracks take one channel each from 2 to 13, and the last three buses take
    // pairs from 14, 16 and 18.
    std::vector<BusChannelMapEntry> expected { { 0, true } };
    for (int track = 0; track < 12; ++track)
        expected.push_back ({ 2 + track, false });
    expected.insert (expected.end(), { { 14, true }, { 16, true }, { 18, true } });
    EXPECT_EQ (map, expected);
    // The last bus is stereo and starts at 18, so 18 + 2 = 20 must equal the device's channel
    // count: the map leaves no channel over and claims none too many.
    EXPECT_EQ (map.back().firstDeviceChannel + 2, kNumDeviceChannels);

    EXPECT_TRUE (makeBusChannelMap (0, {}).empty());
    // The second argument lists bus indices. Bus 1 is stereo and takes channels 1 and 2, which
    // pushes bus 2 to channel 3.
    EXPECT_EQ (makeBusChannelMap (3, { 1 }),
               (std::vector<BusChannelMapEntry> { { 0, false }, { 1, true }, { 3, false } }));
}

struct BusLayoutCase
{
    const char* name;
    Host::HostType host;
    int bus;
    Set expected;
};

TEST (BusChannelMap, TrackBusesAreMonoUnderReasonAndStereoEverywhereElse)
{
    // The map marks tracks as mono, yet only Reason gets them as mono; main and input stay stereo
    // there. The last two rows use the indices just outside the map, numOutputBuses and -1, which
    // must give a disabled layout instead of a read out of bounds.
    const std::vector<BusLayoutCase> cases {
        { "Reason, main", Host::Reason, mainBus, Set::stereo() },
        { "Reason, track", Host::Reason, firstTrackBus + 4, Set::mono() },
        { "Reason, input", Host::Reason, inputBus, Set::stereo() },
        { "Logic, track", Host::AppleLogic, firstTrackBus, Set::stereo() },
        { "unknown host, track", Host::UnknownHost, firstTrackBus + 11, Set::stereo() },
        { "Reaper, FX track", Host::Reaper, fxTrackBus, Set::stereo() },
        { "beyond the map", Host::UnknownHost, numOutputBuses, Set::disabled() },
        { "before the map", Host::Reason, -1, Set::disabled() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeBusLayout (c.bus, map, c.host), c.expected) << c.name;
}

struct SidechainCase
{
    const char* name;
    Host::HostType host;
    Processor::WrapperType wrapper;
    bool validation;
    // Counted in channels, not buses: 8 means four stereo inputs.
    int expected;
};

TEST (BusLayouts, SidechainInputsFollowTheHostRules)
{
    // Host and wrapper decide together: Studio One gets 0 as VST but 8 as VST3, while Renoise gets
    // 0 both as VST3 and standalone.
    const std::vector<SidechainCase> cases {
        { "standalone", Host::UnknownHost, Processor::wrapperType_Standalone, false, 8 },
        { "Renoise as VST3", Host::Renoise, Processor::wrapperType_VST3, false, 0 },
        { "Renoise as standalone", Host::Renoise, Processor::wrapperType_Standalone, false, 0 },
        { "Reaper as Audio Unit", Host::Reaper, Processor::wrapperType_AudioUnit, false, 0 },
        { "Reaper as VST3", Host::Reaper, Processor::wrapperType_VST3, false, 8 },
        { "Studio One as VST", Host::StudioOne, Processor::wrapperType_VST, false, 0 },
        { "Studio One as VST3", Host::StudioOne, Processor::wrapperType_VST3, false, 8 },
        { "Logic as Audio Unit", Host::AppleLogic, Processor::wrapperType_AudioUnit, false, 0 },
        { "a validation host as Audio Unit", Host::UnknownHost, Processor::wrapperType_AudioUnit, true, 0 },
        { "a validation host as VST3", Host::UnknownHost, Processor::wrapperType_VST3, true, 8 },
        { "Cubase as VST3", Host::SteinbergCubase10_5, Processor::wrapperType_VST3, false, 8 },
    };
    for (const auto& c : cases)
    {
        const HostContext context { c.host, c.wrapper, c.validation };
        EXPECT_EQ (sidechainInputChannels (context), c.expected) << c.name;

        const auto buses = makeBusSet (names, stereo, context);
        // An assertion that ends the test, because the loop below indexes the sidechain names by
        // the number of inputs and a surplus bus could run past them.
        ASSERT_EQ (static_cast<int> (buses.inputs.size()), c.expected / 2) << c.name;
        for (std::size_t i = 0; i < buses.inputs.size(); ++i)
        {
            EXPECT_EQ (buses.inputs[i].name, kSidechainBusNames[static_cast<int> (i)]) << c.name;
            EXPECT_EQ (buses.inputs[i].layout, Set::stereo()) << c.name;
        }
        // The loop below reads numOutputBuses entries, so a shorter list must stop the test first.
        ASSERT_EQ (static_cast<int> (buses.outputs.size()), static_cast<int> (numOutputBuses)) << c.name;
        for (int bus = 0; bus < numOutputBuses; ++bus)
        {
            EXPECT_EQ (buses.outputs[static_cast<std::size_t> (bus)].name, names[bus]) << c.name;
            // makeBusSet is given the names and the stereo list but not the map, so this checks
            // that it arrives at the same layouts as the shared map.
            EXPECT_EQ (buses.outputs[static_cast<std::size_t> (bus)].layout, makeBusLayout (bus, map, c.host))
                << c.name;
        }
    }
}

// A layout as a host proposes it: the default, with one bus changed.
struct LayoutCheckCase
{
    const char* name;
    Host::HostType host;
    Processor::WrapperType wrapper;
    bool validation;
    bool input;   // the changed bus is an input (else an output)
    // Counted within the inputs or the outputs, as the flag above says; for an input it must be 0
    // to 3 to replace one of the four the test adds.
    int bus;
    Set layout;
    bool expected;
};

TEST (BusLayouts, AHostsLayoutIsCheckedByTheBusMapAndTheRelaxedHosts)
{
    const auto vst3 = Processor::wrapperType_VST3, standalone = Processor::wrapperType_Standalone,
               au = Processor::wrapperType_AudioUnit;
    // Mono in place of stereo passes for the main output in Logic as Audio Unit, in a validation
    // host and standalone, but relaxed hosts still refuse 5.1 and quadraphonic. Reason's tracks
    // work the other way round: mono is required and stereo refused. A disabled bus is accepted
    // even by a strict host.
    const std::vector<LayoutCheckCase> cases {
        { "the default", Host::UnknownHost, vst3, false, false, mainBus, Set::stereo(), true },
        { "a mono main output", Host::UnknownHost, vst3, false, false, mainBus, Set::mono(), false },
        { "a mono main output in Logic", Host::AppleLogic, au, false, false, mainBus, Set::mono(), true },
        { "a mono main output in a validation host", Host::UnknownHost, vst3, true, false, mainBus, Set::mono(), true },
        { "a mono main output standalone", Host::UnknownHost, standalone, false, false, mainBus, Set::mono(), true },
        { "a mono track outside Reason", Host::UnknownHost, vst3, false, false, firstTrackBus, Set::mono(), false },
        { "a mono track in Reason", Host::Reason, vst3, false, false, firstTrackBus, Set::mono(), true },
        { "a stereo track in Reason", Host::Reason, vst3, false, false, firstTrackBus, Set::stereo(), false },
        { "a 5.1 main output", Host::AppleLogic, au, false, false, mainBus, Set::create5point1(), false },
        { "a disabled output", Host::UnknownHost, vst3, false, false, inputBus, Set::disabled(), true },
        { "a disabled input", Host::UnknownHost, vst3, false, true, 2, Set::disabled(), true },
        { "a mono input", Host::UnknownHost, vst3, false, true, 0, Set::mono(), false },
        { "a mono input standalone", Host::UnknownHost, standalone, false, true, 0, Set::mono(), true },
        { "a mono input in Logic", Host::AppleLogic, vst3, false, true, 0, Set::mono(), false },
        { "a quadraphonic input", Host::UnknownHost, standalone, false, true, 1, Set::quadraphonic(), false },
    };
    for (const auto& c : cases)
    {
        const HostContext context { c.host, c.wrapper, c.validation };
        Processor::BusesLayout layout;
        // Four inputs are proposed whatever the host, even for Logic as Audio Unit, which is
        // offered none; its mono main output must still be accepted.
        for (int i = 0; i < 4; ++i)
            layout.inputBuses.add (Set::stereo());
        // The outputs start from the host's own layouts, so in Reason the mono track row leaves
        // the default as it was, and the stereo one really changes it.
        for (int bus = 0; bus < numOutputBuses; ++bus)
            layout.outputBuses.add (makeBusLayout (bus, map, c.host));
        (c.input ? layout.inputBuses : layout.outputBuses).set (c.bus, c.layout);
        EXPECT_EQ (isBusesLayoutSupported (layout, map, context), c.expected) << c.name;
    }
}
}   // namespace
