/*
 * Carries notes and song positions from the host's audio blocks to the records sent to the device.
 * pushHostBlock() stamps each item with its place on the reader's time line and queues it;
 * fillRecord() takes out what is due in one device block and packs it into bytes. Each item also
 * carries the reset generation and the reader line it was made under, so that the consuming side
 * can tell stale ones. Problems met on the way are only counted or queued, and logWarnings()
 * reports them later.
 */
#include "processor/TransportSync.h"

#include "foundation/Logger.h"
#include "realtime/AudioRingSet.h"

#include <algorithm>
#include <cmath>

// Channels count from 1 and end is exclusive: 1 and 5 let channels 1 to 4 through, and equal
// values let none through.
void TransportSync::setNoteChannelRange (int first, int end) noexcept
{
    firstChannel.store (first);
    endChannel.store (end);
}

void TransportSync::pushHostBlock (std::int64_t hostWritePosition, int numSamples, const juce::MidiBuffer& midi,
                                   const HostPosition& info, AudioRingSet& hostToDevice) noexcept
{
    // Read once, so that all notes and the position of this block carry the same generation.
    const auto generation = resetRequested.load (std::memory_order_acquire);
    // If the reader's line changes while positions are being mapped, the notes carry the older
    // number and fillRecord() plays them at once without relying on their position.
    const auto readerLine = hostToDevice.getReaderLine();   // before any position is mapped
    const double target = hostToDevice.getTargetLatency();
    const int first = firstChannel.load (std::memory_order_relaxed);
    const int end = endChannel.load (std::memory_order_relaxed);
    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 1)
            continue;
        const std::uint8_t status = metadata.data[0];
        const int channel = (status & 0x0F) + 1;
        // Only note-off (0x80 to 0x8F) and note-on (0x90 to 0x9F) pass. Status 0x93 is a note-on
        // for channel 4.
        if (status < 0x80 || status > 0x9F || channel < first || channel >= end)
            continue;
        Note note;
        // The target latency moves the note to where the reader will be when it is heard: 1000 +
        // 64 + 480.4 rounds to 1544, which is then mapped to the reader's positions.
        note.position = hostToDevice.toReaderPosition (
            std::llround (static_cast<double> (hostWritePosition + metadata.samplePosition) + target));
        note.status = status;
        note.data1 = metadata.numBytes > 1 ? metadata.data[1] : 0;
        note.data2 = metadata.numBytes > 2 ? metadata.data[2] : 0;
        note.generation = generation;
        note.readerLine = readerLine;
        notes.push (note);   // dropped when full
    }

    SongPositionSync::Entry entry;
    // Queued for every block, with or without notes, and placed at the block's first sample.
    entry.devicePosition = hostToDevice.toReaderPosition (
        std::llround (static_cast<double> (hostWritePosition) + target));
    entry.info = info;
    entry.hostBlockSize = numSamples;
    entry.generation = generation;
    positions.push (entry);   // dropped when full
}

void TransportSync::applyResetRequest() noexcept
{
    const auto requested = resetRequested.load (std::memory_order_acquire);
    // Several requests made between two records are handled as one reset, on the thread that fills
    // the records.
    if (requested == resetApplied)
        return;
    resetApplied = requested;
    notes.setGeneration (resetApplied);
    positions.reset (resetApplied);
    counter = 0;
}

void TransportSync::fillRecord (PluginDataRecord& out, std::int64_t blockStart, int numFrames,
                                std::uint32_t readerLine) noexcept
{
    applyResetRequest();
    out.clear();
    auto* bytes = out.bytes.data();
    // Inclusive: a block of 64 frames from 1000 ends at 1063, and a note at 1064 waits for the
    // next one.
    const std::int64_t blockEnd = blockStart + numFrames - 1;
    if (positions.fillTransport (blockStart, blockEnd, bytes + 2))
        bytes[PluginDataRecord::kFlags] |= PluginDataRecord::kHasPosition;

    int used = 0;
    Note note;
    while (used < PluginDataRecord::kNoteSlots && notes.peek (note))
    {
        // A note from another reader line, or one too far ahead, would hold up all the notes
        // queued behind it, so it is moved to this block.
        if (note.readerLine != readerLine || note.position - blockEnd > kNoteHorizon)
        {
            note.position = blockStart;   // off the reader's time line: plays now
            notesOffTimeLine.fetch_add (1, std::memory_order_relaxed);
        }
        else if (note.position > blockEnd)
        {
            break;   // stays queued for a later sub-block
        }
        notes.pop();
        auto* slot = bytes + PluginDataRecord::kFirstNoteByte + used * 4;
        // A note-on with velocity 0 is a note-off in MIDI, and both are written with velocity 0; a
        // note-off's release velocity is not passed on.
        const bool noteOn = (note.status & 0xF0) == 0x90 && note.data2 != 0;
        slot[0] = note.data1;
        slot[1] = noteOn ? note.data2 : 0;
        // A late note gets offset 0. The offset has 12 bits, so a block may have at most 4096
        // frames.
        const auto offset = static_cast<std::uint16_t> (std::max<std::int64_t> (note.position - blockStart, 0) & 0xFFF);
        // The channel takes the upper 4 bits: status 0x92 at offset 100 gives 0x2064.
        PluginDataRecord::putU16 (slot + 2, static_cast<std::uint16_t> (((note.status & 0x0F) << 12) | offset));
        ++used;
    }
    // The count is stored less one, so three notes give 2; kHasNotes tells one note from none.
    if (used > 0)
        bytes[PluginDataRecord::kFlags] |= static_cast<std::uint8_t> (PluginDataRecord::kHasNotes
                                                                      | ((used - 1) & 0x0F));

    // Written before it is raised, so the first record after a reset carries 0.
    PluginDataRecord::putU16 (bytes + PluginDataRecord::kCounter, counter);
    ++counter;
}

void TransportSync::logWarnings()
{
    // Reading and clearing in one step keeps notes that are counted at the same moment for the
    // next call.
    if (const auto early = notesOffTimeLine.exchange (0, std::memory_order_relaxed); early > 0)
        FH_LOG (spdlog::level::warn, "{} host notes lay off the device stream's time line and were sent at once",
                early);
    SongPositionSync::Warning warning;
    while (positions.takeWarning (warning))
    {
        if (warning.kind == SongPositionSync::WarningKind::unexpectedPosition)
            FH_LOG (spdlog::level::warn, "Unexpected pos. Was at SPP={}, , now at SPP={}.", warning.a, warning.b);
        else
            FH_LOG (spdlog::level::warn, "Warning: ppqDiffInt < 0");
    }
}
