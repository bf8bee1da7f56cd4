/*
 * Turns a restart reason, a count and the latest figures into one English sentence for the log.
 * The phrases that depend on the count are prepared first, then the reason picks the sentence and
 * which side, writer or reader, is its subject.
 */
#include "processor/RestartLine.h"

#include <fmt/format.h>

std::string restartLine (AudioRingSet::RestartReason reason, int count, const AudioRingSet::RestartRecord& latest,
                         const RestartSides& sides)
{
    using Reason = AudioRingSet::RestartReason;
    // A count of 1 gives "restarted", a count of 3 gives "restarted 3 times".
    const auto restarted = count == 1 ? std::string ("restarted") : fmt::format ("restarted {} times", count);
    // Several restarts share a line; its figures are those of the latest.
    const char* ofLatest = count == 1 ? "" : " (the latest)";
    // Each case returns, and there is no default; a value outside the cases falls through to the
    // empty string at the end.
    switch (reason)
    {
        // Speaks of gaps instead of restarts, so it does not use the prepared phrase. With a count
        // of 2, lateMs 12.34 and limitMs 10, it reads "had 2 gaps", then the writer "(the latest)
        // came 12.3 ms late, more than the 10.0 ms the latency covers".
        case Reason::writerGap:
            // The stream went on: the reader waited for the writer, in silence.
            return fmt::format ("{} {}: {}{} came {:.1f} ms late, more than the {:.1f} ms the latency covers",
                                sides.direction,
                                count == 1 ? std::string ("had a gap") : fmt::format ("had {} gaps", count),
                                sides.writer, ofLatest, latest.lateMs, latest.limitMs);
        case Reason::writerStayedLate:
            return fmt::format ("{} {}: {}{} kept coming {:.1f} ms late instead of catching up (its clock lost blocks "
                                "or time)",
                                sides.direction, restarted, sides.writer, ofLatest, latest.lateMs);
        case Reason::writerStampNotATime:
            return fmt::format ("{} {}: {}{} came with a time stamp that is not a time", sides.direction, restarted,
                                sides.writer, ofLatest);
        // Mirrors the late writer with the reader as subject; lateMs is here the reader's
        // lateness.
        case Reason::readerStayedLate:
            return fmt::format ("{} {}: {}{} kept coming {:.1f} ms late instead of catching up (its clock lost time; "
                                "as much audio was skipped)",
                                sides.direction, restarted, sides.reader, ofLatest, latest.lateMs);
        case Reason::readerStampNotATime:
            return fmt::format ("{} {}: {}{} came with a time stamp that is not a time", sides.direction, restarted,
                                sides.reader, ofLatest);
        // This reason and the two below quote nothing from the latest record, so they leave out
        // "(the latest)" even for several restarts.
        case Reason::underrun:
            return fmt::format ("{} {}: {} ran out of samples while {} kept time", sides.direction, restarted,
                                sides.reader, sides.writer);
        case Reason::positionNotFinite:
            return fmt::format ("{} {}: the position {} reads at was not a finite number", sides.direction, restarted,
                                sides.reader);
        case Reason::overrun:
            return fmt::format ("{} {}: {} fell more than the ring behind {}", sides.direction, restarted, sides.reader,
                                sides.writer);
    }
    return {};
}
