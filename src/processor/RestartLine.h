#pragma once

#include "realtime/AudioRingSet.h"

#include <string>

// How the log names one direction of device audio and the two sides of its rings.
struct RestartSides
{
    const char* direction;   // "Device audio towards the host"
    const char* writer;      // the side that writes the rings
    const char* reader;      // the side that reads them
};

// The log line for count restarts of one reason since the last line, with the
// figures of the latest of them: it says what the rings found, in words that agree
// with its figures. Any thread (it only formats).
std::string restartLine (AudioRingSet::RestartReason reason, int count, const AudioRingSet::RestartRecord& latest,
                         const RestartSides& sides);
