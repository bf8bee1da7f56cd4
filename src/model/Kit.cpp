/*
 * Builds the current kit from its own values, an effects block and twelve sounds, and spreads a
 * kit read from the device over them. The constructor registers the parameters and lists all these
 * objects for the walks of device events. applyStorage() stores a read in the kit, the sounds and
 * the effects, then marks the name record as read; kitNotRead() is its counterpart for a failed
 * read. Edits of the name leave through sendRecordOrder().
 */
#include "model/Kit.h"

#include "engine/AsyncDataType.h"
#include "foundation/Logger.h"
#include "model/DeviceText.h"
#include "model/NumberedIds.h"
#include "model/tables/ParameterTable.h"

#include <array>
#include <cstring>

namespace Vantu
{
namespace
{
    constexpr int trackLevelRow = 10;
    constexpr int patternMuteRow = 9;
    const juce::Identifier idName ("Kit_Name"), idMainMask ("Kit_TrackMuteFromMainMask"),
        idFxMask ("Kit_TrackMuteFromFxMask"), idRetrigMask ("Kit_RetrigAlwaysActiveMask");
}   // namespace

const juce::Identifier& Kit::trackLevelId (int track)
{
    static const auto ids = [] {
        std::array<juce::Identifier, 13> a;
        const auto numbered = numberedIds<12> ("Kit_TrackLevel");
        std::copy (numbered.begin(), numbered.end(), a.begin());
        a[12] = juce::Identifier ("Kit_TrackLevelFx");
        return a;
    }();
    // The cast turns a negative track into a huge number, so one comparison rejects both ends: -1
    // and 13 give noIdentifier, while 12 gives the effects track's level.
    return static_cast<unsigned> (track) < ids.size() ? ids[static_cast<std::size_t> (track)] : noIdentifier;
}

const juce::Identifier& Kit::trackPatternMuteId (int track)
{
    static const auto ids = numberedIds<12> ("Kit_TrackPatternMute");
    return static_cast<unsigned> (track) < ids.size() ? ids[static_cast<std::size_t> (track)] : noIdentifier;
}

juce::String Kit::trackName (int index)
{
    if (static_cast<unsigned> (index) > 12u)
        return {};
    return index == 12 ? juce::String ("FX") : "TRK " + juce::String (index + 1);
}

Kit::Kit (ParameterSink* sink) : VantuDataObject (sink, { AsyncDataType::kitParameter, 0, 0, true }), fx (sink)
{
    std::vector<VantuDataObject*> objects { this, &fx };
    for (int t = 0; t < numTracks; ++t)
    {
        sounds.push_back (std::make_unique<Sound> (sink, t));
        // The list keeps plain pointers. They stay valid while the vector of sounds grows, because
        // each sound is a heap object of its own.
        objects.push_back (sounds.back().get());
    }
    owners = EditOwners (std::move (objects));

    addStringParameter (idName, "NEW KIT");
    VantuDataObject::addParameter (idMainMask, -1, { -1, 4095 }, -1, -1, 0);
    VantuDataObject::addParameter (idFxMask, -1, { -1, 4095 }, -1, -1, 0);
    VantuDataObject::addParameter (idRetrigMask, -1, { -1, 14 }, -1, -1, 0);
    // All thirteen levels share one table row; the track number t tells them apart.
    for (int t = 0; t <= 12; ++t)
        addTableParameterByIndex (trackLevelId (t), trackLevelRow, true, t, 0);
    for (int t = 0; t < numTracks; ++t)
    {
        addTableParameterByIndex (trackPatternMuteId (t), patternMuteRow, true, t, 0);
        useDataType (trackPatternMuteId (t), AsyncDataType::kitPatternMute);
    }
    // The name (and the masks, which the record does not carry) wait for the kit's read.
    nameRecord = addRecord (0);
    for (const auto& id : { idName, idMainMask, idFxMask, idRetrigMask })
        putInRecord (id, nameRecord);
}

Kit::~Kit()
{
    // No object holds an edit after the drop: their threads have stopped first.
    stopTransmitThread();
    fx.stopTransmitThread();
    for (auto& sound : sounds)
        sound->stopTransmitThread();
    // Walks this object, the effects and the sounds, so it has to run here, before the members are
    // destroyed.
    owners.dropAll().log (DroppedEdits::becauseTheProgramEnds());
}

Sound* Kit::getSound (int index) const
{
    return sounds[static_cast<std::size_t> (juce::jlimit (0, numTracks - 1, index))].get();
}

juce::String Kit::getTrackDisplayName (int track) const
{
    auto name = trackName (track);
    // getSound() clamps its index, so without this test the effects track (12) would be shown with
    // the name of the twelfth track's sound.
    if (track >= 0 && track < numTracks)
    {
        juce::String soundName;
        if (getSound (track)->getStringValue (juce::Identifier ("Sound_Name"), soundName))
            name << " - " << soundName;
    }
    return name;
}

void Kit::kitNotRead()
{
    recordNotRead (nameRecord);
    for (auto& sound : sounds)
        sound->setupNotRead();
}

MachineDataObject::RecordAnswer Kit::sendRecordOrder (const WriteRule::Order& order)
{
    for (const auto& c : order.carried)
        if (idOfField (c.field) == idName && c.value.isText())
        {
            char bytes[16];
            writeDeviceName (c.value.asText(), bytes);
            return sendRecord (order, AsyncDataType::kitName, 0, std::vector<std::uint8_t> (bytes, bytes + 16));
        }
    return {};
}

bool Kit::applyStorage (const kitData_t& kit)
{
    // A name that fills all 16 bytes has no terminator; the search then stops at the end and gives
    // length 16. A zero at index 3 gives length 3.
    const auto nameLength = static_cast<std::size_t> (std::find (kit.name, kit.name + 16, '\0') - kit.name);
    setStringValueFromMachine (idName, std::string (kit.name, nameLength));

    for (int t = 0; t <= numTracks; ++t)   // T1..T12, then the effects track's
        setValueFromMachine (trackLevelId (t), kit.trackLevel[t], false);

    for (int t = 0; t < numTracks; ++t)
        sounds[static_cast<std::size_t> (t)]->applyStorage (kit.sounds[t]);

    setValueFromMachine (idMainMask, kit.trackMuteFromMainMask, false);
    setValueFromMachine (idFxMask, kit.trackMuteFromFxMask, false);

    // Each slot goes to the parameter of the row the effects track's slot stands
    // for (of the two sharing the input level's slot, the one the device addresses).
    for (int slot = 0; slot < kRuntimeSlots; ++slot)
        if (const auto id = fx.getIdForTableIndex (getFxSlotParameter (slot)); id.isValid())
            fx.setValueFromMachine (id, kit.fxParams[slot], false);
    // Comes after the name and the masks are stored, so the record counts as read only once they
    // hold the device's values.
    recordRead (nameRecord);
    return true;
}
}   // namespace Vantu
