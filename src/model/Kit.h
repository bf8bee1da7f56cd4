#pragma once

#include "model/DroppedEdits.h"
#include "model/EditOwners.h"
#include "model/Fx.h"
#include "model/Sound.h"
#include "model/VantuDataObject.h"
#include "model/storage/StorageData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParameterSink;

namespace Vantu
{
// The device's current kit: the kit-wide values (name, per-track levels and
// pattern mutes, mute masks), the twelve track sounds and the effects block.
// Level changes go out as parameter writes of data type 14, pattern mutes as
// 36; the kit name as its 16-byte record (data type 15), sent at once while the
// kit's values are the device's (an edit of the name or of a mask waits until
// then, as a sound's setup edits do).
class Kit : public VantuDataObject
{
public:
    static constexpr int numTracks = 12;

    // sink: the way to the device (may be null: nothing is sent).
    explicit Kit (ParameterSink* sink);
    ~Kit() override;

    // The sound of a track; the index is clamped to 0..11.
    Sound* getSound (int index) const;
    Fx& getFx() { return fx; }

    // "TRK 1".."TRK 12", "FX" for 12; empty outside 0..12.
    static juce::String trackName (int index);
    // "Kit_TrackLevel1".."Kit_TrackLevel12", "Kit_TrackLevelFx"; empty outside 0..12.
    static const juce::Identifier& trackLevelId (int track);
    // "Kit_TrackPatternMute1".."12"; empty outside 0..11.
    static const juce::Identifier& trackPatternMuteId (int track);

    // The track name, for T1..T12 followed by " - " and the sound's name.
    juce::String getTrackDisplayName (int track) const;

    // A kit read from the device, stored without echo; always true. Job thread.
    bool applyStorage (const kitData_t& kit);

    // A read of the kit failed for good after the open: the kit's and every
    // sound's record values are not the device's until a read of the kit, or of
    // the sound, succeeds. Any thread.
    void kitNotRead();

    // The kit, its effects and its sounds, as the owners of their edits walk them
    // for each event of the device (the device interface, with the settings).
    const EditOwners& editOwners() const { return owners; }

    // Transmit thread: the name record of the name the order carries.
    RecordAnswer sendRecordOrder (const WriteRule::Order& order) override;

private:
    int nameRecord = -1;
    Fx fx;
    std::vector<std::unique_ptr<Sound>> sounds;
    EditOwners owners;
};
}   // namespace Vantu
