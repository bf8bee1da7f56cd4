/*
 * Sends one MIDI message at a time into a processor connected to the emulated engine and compares
 * what the virtual device's data server records with a table of expected outcomes. The table pairs
 * a message with the realtime controllers and notes it should cause; two empty lists mean that the
 * device must receive nothing for it. The records are sent from another thread, so marker notes on
 * channel 16 tell the test when a message's effects have arrived. A last step sends one controller
 * through processBlock instead of handleMidiMessage.
 */
#include "ProcessorFixture.h"

#include "PerformanceRecords.h"

using namespace processortest;

namespace
{
namespace perf = fhemu::performance;

struct MidiCase
{
    const char* name;
    juce::MidiMessage message;
    std::vector<fhemu::RealtimeController> controllers;   // what the device receives
    std::vector<std::uint8_t> notes;
};

// Builds an expected record. The conditional chain yields a reference to one member, so the
// assignment stores the value in the field that matches kind; a kind that is none of the first
// three lands in breath. The other value fields keep their defaults.
fhemu::RealtimeController controller (int track, std::uint16_t kind, std::uint16_t value)
{
    fhemu::RealtimeController c;
    c.track = track;
    c.kind = kind;
    (kind == perf::channelPressure       ? c.channelPressure
         : kind == perf::modulationWheel ? c.modulationWheel
         : kind == perf::pitchBend       ? c.pitchBend
                                         : c.breath)
        = value;
    return c;
}

// Channels 1 to 12 address tracks 0 to 11. Seven-bit values are multiplied by 256, so 127 becomes
// 32512 (0x7F00) and 64 becomes 16384. Fourteen-bit pitch bend is doubled, so 8192 becomes 16384
// (0x4000) and 16383 becomes 32766. Channel 16 yields notes, not controllers, and since MIDI
// treats a note-on with velocity 0 as a note-off, that case yields none.
std::vector<MidiCase> midiCases()
{
    // The body alone: createSysExMessage adds the 0xF0 and 0xF7 framing bytes itself.
    const juce::uint8 sysex[] { 0x7e, 0x00, 0x06, 0x01 };
    return {
        { "pressure 127 on channel 1",
          juce::MidiMessage::channelPressureChange (1, 127),
          { controller (0, perf::channelPressure, 0x7F00) },
          {} },
        { "mod wheel 64 on channel 12",
          juce::MidiMessage::controllerEvent (12, 1, 64),
          { controller (11, perf::modulationWheel, 16384) },
          {} },
        { "pitch bend at rest on channel 3",
          juce::MidiMessage::pitchWheel (3, 8192),
          { controller (2, perf::pitchBend, 0x4000) },
          {} },
        { "pitch bend full up on channel 3",
          juce::MidiMessage::pitchWheel (3, 16383),
          { controller (2, perf::pitchBend, 32766) },
          {} },
        { "pitch bend full down on channel 7",
          juce::MidiMessage::pitchWheel (7, 0),
          { controller (6, perf::pitchBend, 0) },
          {} },
        { "breath 100 on channel 5",
          juce::MidiMessage::controllerEvent (5, 2, 100),
          { controller (4, perf::breath, 25600) },
          {} },
        { "note-on with velocity 1 on channel 16", juce::MidiMessage::noteOn (16, 60, (juce::uint8) 1), {}, { 60 } },
        { "note-on with velocity 0 on channel 16", juce::MidiMessage::noteOn (16, 61, (juce::uint8) 0), {}, {} },
        { "note-off on channel 16", juce::MidiMessage::noteOff (16, 62), {}, {} },
        { "mod wheel on channel 16", juce::MidiMessage::controllerEvent (16, 1, 64), {}, {} },
        { "pressure on channel 13", juce::MidiMessage::channelPressureChange (13, 50), {}, {} },
        { "pitch bend on channel 14", juce::MidiMessage::pitchWheel (14, 0), {}, {} },
        { "breath on channel 15", juce::MidiMessage::controllerEvent (15, 2, 10), {}, {} },
        { "note-on on channel 15", juce::MidiMessage::noteOn (15, 60, (juce::uint8) 100), {}, {} },
        { "volume controller on channel 1", juce::MidiMessage::controllerEvent (1, 7, 100), {}, {} },
        { "note-on on channel 1", juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), {}, {} },
        { "polyphonic pressure on channel 2", juce::MidiMessage::aftertouchChange (2, 60, 90), {}, {} },
        { "program change on channel 2", juce::MidiMessage::programChange (2, 5), {}, {} },
        { "clock", juce::MidiMessage::midiClock(), {}, {} },
        { "system exclusive", juce::MidiMessage::createSysExMessage (sysex, sizeof (sysex)), {}, {} },
    };
}

TEST_F (ProcessorTest, MidiReachesTheDeviceAsRealtimeControllersAndChannel16Notes)
{
    startEngine();
    makeProcessor();
    // The device has to be open before the next line, which dereferences it to reach its log.
    ASSERT_TRUE (waitForWholeModel());
    auto& log = engine->openDevice (kUid)->dataServer.received();

    std::vector<fhemu::RealtimeController> expectedControllers;
    std::vector<std::uint8_t> expectedNotes;
    for (const auto& c : midiCases())
    {
        // The log grows over the whole table, so a case is judged by what was added after these
        // two sizes.
        const auto controllersBefore = log.realtimeControllers().size();
        const auto notesBefore = log.channel16Notes().size();
        processor->handleMidiMessage (c.message);

        // The I/O thread sends one controller record, then one note, per round: a
        // record queued before a marker note has gone out once a second marker,
        // queued after the first arrived, has arrived too.
        for (std::size_t marker = 1; marker <= 2; ++marker)
        {
            processor->handleMidiMessage (juce::MidiMessage::noteOn (16, 127, (juce::uint8) 100));
            // The target counts the case's own notes before the markers: with one expected note,
            // the two waits end at notesBefore + 2 and notesBefore + 3.
            ASSERT_TRUE (fhtest::pumpUntil (
                [&] { return log.channel16Notes().size() == notesBefore + c.notes.size() + marker; }, 10s))
                << c.name;
        }
        const auto controllers = log.realtimeControllers();
        const auto notes = log.channel16Notes();
        EXPECT_EQ (std::vector<fhemu::RealtimeController> (controllers.begin() + static_cast<long> (controllersBefore),
                                                           controllers.end()),
                   c.controllers)
            << c.name;
        // The last two entries are the markers, so they are cut off before the comparison.
        EXPECT_EQ (std::vector<std::uint8_t> (notes.begin() + static_cast<long> (notesBefore), notes.end() - 2), c.notes)
            << c.name;
    }
    // Every realtime record names one track.
    for (const auto& t : log.transactions())
    {
        if (auto decoded = fhemu::decodeRealtimeControllers (t))
        {
            EXPECT_EQ (decoded->size(), 1u);
        }
    }

    // The host's MIDI reaches the same path through the audio callback.
    juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), 64);
    juce::MidiBuffer midi;
    // Channel 9 is track 8 and value 1 becomes 256. That differs from the table's last controller
    // record, breath 25600 on track 4, so an old entry cannot satisfy the wait below.
    midi.addEvent (juce::MidiMessage::controllerEvent (9, 2, 1), 3);
    processor->processBlock (buffer, midi);
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            return ! log.realtimeControllers().empty()
                && log.realtimeControllers().back() == controller (8, perf::breath, 256);
        },
        10s));
}
}   // namespace
