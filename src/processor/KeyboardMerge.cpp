/*
 * Passes notes between an on-screen keyboard and the host's MIDI through two queues. Keyboard
 * callbacks fill one, which merge drains into its output; merge fills the other, which
 * showHostNotes replays into the keyboard state. The replay fires the same callbacks, so a flag
 * and a thread id keep host notes from coming back as played ones.
 */
#include "processor/KeyboardMerge.h"

namespace
{
// juce::MidiBuffer stores a 32-bit position and a 16-bit size before each event's bytes, so a
// three-byte note takes 9 bytes.
constexpr int kEventHeaderBytes = static_cast<int> (sizeof (std::int32_t) + sizeof (std::uint16_t));
}   // namespace

KeyboardMerge::KeyboardMerge (juce::MidiKeyboardState& keyboardState) : state (keyboardState)
{
    merged.ensureSize (kMergedBytes);
    shown.ensureSize (kQueueSize * 8);
    state.addListener (this);
}

KeyboardMerge::~KeyboardMerge()
{
    state.removeListener (this);
}

bool KeyboardMerge::add (const std::uint8_t* bytes, int numBytes, int samplePosition) noexcept
{
    // Checked first because addEvent would otherwise grow the storage, allocating on the audio
    // thread.
    if (merged.data.size() + kEventHeaderBytes + numBytes > static_cast<int> (kMergedBytes))   // the room reserved
        return false;
    return merged.addEvent (bytes, numBytes, samplePosition);
}

const juce::MidiBuffer& KeyboardMerge::merge (const juce::MidiBuffer& hostMidi) noexcept
{
    merged.clear();
    for (const auto metadata : hostMidi)
    {
        if (metadata.numBytes > 3 || metadata.numBytes < 1)
            continue;   // system exclusive: not for the device
        add (metadata.data, metadata.numBytes, metadata.samplePosition);
        // Masking off the channel lets notes on all 16 channels match: 0x93 becomes 0x90.
        const auto status = metadata.data[0] & 0xF0;
        if ((status == 0x80 || status == 0x90) && metadata.numBytes == 3)
            hostNotes.push (Event { { metadata.data[0], metadata.data[1], metadata.data[2] } });
    }
    Event event;
    while (played.pop (event))
        add (event.bytes.data(), 3, 0);
    return merged;
}

void KeyboardMerge::showHostNotes()
{
    shown.clear();
    Event event;
    while (hostNotes.pop (event))
        shown.addEvent (event.bytes.data(), 3, 0);
    if (shown.isEmpty())
        return;
    // Under the keyboard state's own lock, as the editor's keyboard and pads change it
    // and add or remove its listeners on the message thread at the same time.
    showingThread = std::this_thread::get_id();
    // Set after the thread id, so a callback that sees the flag also sees the matching id.
    showing = true;
    state.processNextMidiBuffer (shown, 0, 1, false);
    showing = false;
}

bool KeyboardMerge::isShowingHostNotes() const noexcept
{
    // The flag alone would also drop notes played on another thread during the replay; comparing
    // threads lets those through.
    return showing.load() && std::this_thread::get_id() == showingThread;
}

void KeyboardMerge::queuePlayed (const juce::MidiMessage& message) noexcept
{
    if (isShowingHostNotes())
        return;
    const auto* raw = message.getRawData();
    played.push (Event { { raw[0], raw[1], raw[2] } });
}

void KeyboardMerge::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    queuePlayed (juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, velocity));
}

void KeyboardMerge::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    queuePlayed (juce::MidiMessage::noteOff (midiChannel, midiNoteNumber, velocity));
}
