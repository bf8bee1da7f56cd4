#pragma once

#include "model/Settings.h"
#include "model/tables/ParameterIds.h"

#include <optional>

// The track that a double-click or Return in a sound browser table loads into:
// "Settings_ActiveEditTrack" as stored when it names a track (0..11); empty
// when the settings hold no value or name the effects block (12), which has
// no sound. Message thread (the value is read under the object's lock).
inline std::optional<int> activeTrackToLoadInto (const Vantu::Settings& settings)
{
    int track = -1;
    if (! settings.getValue (Settings_ActiveEditTrack, track) || track < 0 || track > 11)
        return std::nullopt;
    return track;
}

// Double-click and Return in a sound browser table: a used row goes to
// load (track) for the active edit track, when there is one.
template <typename Load>
void loadIntoActiveTrack (const Vantu::Settings& settings, bool rowUsed, Load&& load)
{
    if (! rowUsed)
        return;
    if (const auto track = activeTrackToLoadInto (settings))
        load (*track);
}
