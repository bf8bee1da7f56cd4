/*
 * Registers the project-wide settings as parameters in the constructor and fills them from a
 * device record in applyStorage(). Most of them are rows of the parameter table; three are added
 * outside it. Both paths take the per-track identifiers from the same static lookups, so a value
 * read from the device lands on the parameter registered for that track. The destructor stops
 * sending before it drops and logs the edits still held.
 */
#include "model/Settings.h"

#include "engine/AsyncDataType.h"
#include "model/DroppedEdits.h"
#include "model/NumberedIds.h"

#include <array>

namespace Vantu
{
namespace
{
    const juce::Identifier idActiveEditTrack ("Settings_ActiveEditTrack"), idGridMode ("Settings_GridMode"),
        idGlobalSlot ("Settings_GlobalSlot"), idExternalInMode ("Settings_ExternalInMonoStereoMode"),
        idGlobalModeMask ("Settings_GlobalModeMask");

    template <std::size_t N>
    const juce::Identifier& pick (const std::array<juce::Identifier, N>& ids, int track)
    {
        // A negative track becomes a huge unsigned number, so one comparison covers both ends: -1
        // and N alike give noIdentifier.
        return static_cast<unsigned> (track) < N ? ids[static_cast<std::size_t> (track)] : noIdentifier;
    }
}   // namespace

const juce::Identifier& Settings::trackMuteId (int track)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const auto ids = numberedIds<12> ("Settings_TrackMute");
    return pick (ids, track);
}

const juce::Identifier& Settings::trackSoloId (int track)
{
    static const auto ids = numberedIds<12> ("Settings_TrackSolo");
    return pick (ids, track);
}

const juce::Identifier& Settings::trackLevelId (int track)
{
    static const auto ids = numberedIds<13> ("Settings_TrackLevel", "Settings_TrackLevelFX");
    return pick (ids, track);
}

Settings::Settings (ParameterSink* sink) : VantuDataObject (sink, { AsyncDataType::settingsParameter, 0, 0, true })
{
    addTableParameterByIndex (idActiveEditTrack, 15, false);
    addParameter (idGridMode);
    addParameter (idGlobalSlot);
    for (int t = 0; t < 12; ++t)
        addTableParameterByIndex (trackMuteId (t), 8, true, t, 0);
    for (int t = 0; t < 12; ++t)
        addTableParameterByIndex (trackSoloId (t), 7, true, t, 0);
    VantuDataObject::addParameter (idExternalInMode, 1, { 0, 1 }, -1, -1, 0);
    for (int t = 0; t <= 12; ++t)
        addTableParameterByIndex (trackLevelId (t), 10, false, t, 1);
    addTableParameterByIndex (idGlobalModeMask, 16, false, std::nullopt, 2);
}

Settings::~Settings()
{
    // Sending ends before dropAll() collects the held edits.
    stopTransmitThread();
    DroppedEdits dropped;
    addNamed (dropped, dropAll());
    dropped.log (DroppedEdits::becauseTheProgramEnds());
}

bool Settings::applyStorage (const projectSettingsData_t& s)
{
    // Of these only the identifiers held with a range take the value.
    setValueFromMachine (juce::Identifier ("Settings_Tempo"), s.tempo, false);
    setValueFromMachine (idActiveEditTrack, s.activeEditTrack, false);
    setValueFromMachine (juce::Identifier ("Settings_ActivePlayTrack"), s.activePlayTrack, false);
    setValueFromMachine (juce::Identifier ("Settings_ActiveSynthParamPage"), s.activeParamPage, false);
    setValueFromMachine (juce::Identifier ("Settings_ActiveScalePage"), s.activeScalePage, false);
    setValueFromMachine (juce::Identifier ("Settings_ActiveBankGroup"), s.activeBank, false);

    for (int t = 0; t < 12; ++t)
    {
        // Bit t belongs to track t: a mask of 5 gives tracks 0 and 2 the value 256 and the others
        // 0.
        setValueFromMachine (trackMuteId (t), (s.trackMuteMask >> t) & 1 ? 256 : 0, false);
        setValueFromMachine (trackSoloId (t), (s.trackSoloMask >> t) & 1 ? 256 : 0, false);
    }

    setValueFromMachine (juce::Identifier ("Settings_MidiTurboSpeed"), s.midiTurboSpeed, false);
    setValueFromMachine (idGridMode, s.stepRecordMode, false);
    setValueFromMachine (idExternalInMode, s.dualMono, false);
    // A value with bit 15 set is stored as negative: 0x8000 becomes -32768.
    setValueFromMachine (idGlobalModeMask, static_cast<std::int16_t> (s.globalLevels), false);
    for (int t = 0; t <= 12; ++t)   // T1..T12, then the effects track's
        setValueFromMachine (trackLevelId (t), s.trackLevel[t], false);

    // Sent after the last value, so a listener finds the whole record applied.
    sendChangeMessage ("settings");
    return true;
}
}   // namespace Vantu
