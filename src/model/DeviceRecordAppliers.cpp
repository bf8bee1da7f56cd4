/*
 * Unpacks records received from the device into the values of a sound or the kit, going through
 * the objects' setters for values that come from the machine. A sound setup is applied field by
 * field: name first, then modes, modulation and portamento. A pattern's mute mask is spread over
 * one value per track.
 */
#include "model/DeviceRecordAppliers.h"

#include "model/MachineDataObject.h"
#include "model/Sound.h"
#include "model/storage/StorageIndexTables.h"

#include <string>

namespace Vantu
{
namespace
{
    int signedByte (std::uint8_t byte)
    {
        // The cast reads the top bit as a sign: 0x7F stays 127 and 0xFF becomes -1.
        return static_cast<std::int8_t> (byte);
    }

    void applyName (MachineDataObject& sound, const char (&name)[16])
    {
        // Reading ends at the first zero or after 16 bytes, so a name that fills the field needs
        // no terminator. A leading zero gives an empty name, which is stored like any other.
        std::string bytes;
        for (char c : name)
        {
            const auto b = static_cast<std::uint8_t> (c);
            if (b == 0)
                break;
            if (b >= 0x80)
                return;   // not a name the device's character set can hold: keep the current one
            bytes.push_back (c);
        }
        sound.setStringValueFromMachine ("Sound_Name", bytes);
    }
}   // namespace

juce::Identifier patternMuteIdOfTrack (int track)
{
    return juce::Identifier ("Kit_TrackPatternMute" + juce::String (track + 1));
}

void applySoundSetup (MachineDataObject& sound, const FhAsyncSoundSetupData& setupIn)
{
    const FhAsyncSoundSetupData setup = setupIn;   // packed record: work on an aligned copy of its fields
    applyName (sound, setup.name);

    auto set = [&] (const juce::Identifier& id, int value) { sound.setValueFromMachine (id, value, false); };

    set ("Sound_Tags", static_cast<int> (setup.tags));
    set ("Sound_MachineType", signedByte (setup.machineType));
    set ("Sound_VelocityVolMode", signedByte (setup.velocityVolMode));
    // Bit 1 alone counts: a mask of 0x02 gives 256, while 0x05 gives 0.
    set ("Sound_FilterEnvRestart", ((setup.envResetMask >> 1) & 1) != 0 ? 256 : 0);   // on/off as 256/0

    // Sources in the record's order (velocity, pitch bend, mod wheel, breath, aftertouch), entries A..D.
    for (int source = 0; source < 5; ++source)
    {
        for (int entry = 0; entry < 4; ++entry)
        {
            const FhAsyncSoundSetupModEntry mod = setup.modulation[source][entry];
            // Depths can be negative: the bits 0xFF00 are stored as -256.
            set (Sound::modulationDepthId (source, entry), static_cast<std::int16_t> (mod.depth));
            // The lookup takes the destination byte in the high half of a 16-bit value, so byte 3
            // is passed as 768.
            set (Sound::modulationDestinationId (source, entry),
                 indexTables::modelDestinationValue (indexTables::sound, mod.destination << 8));
        }
    }

    set ("Sound_Portamento_Amount", signedByte (setup.portamentoAmount));
    set ("Sound_Portamento_Gating", signedByte (setup.portamentoGating));
    set ("Sound_Portamento_Slope", signedByte (setup.portamentoSlope));
    set ("Sound_Portamento_Style", signedByte (setup.portamentoStyle));
    set ("Sound_Portamento_Type", signedByte (setup.portamentoType));
    set ("Sound_PitchBendDepth", signedByte (setup.pitchbendDepth));
    set ("Sound_Transpose", setup.transpose);
    set ("Sound_PlayMode", signedByte (setup.playMode));
    set ("Sound_MonoNotePriority", signedByte (setup.monoNotePriority));
    set ("Sound_FilterKeyTracking", signedByte (setup.filterKeyTracking));
}

void applyPatternMuteMask (MachineDataObject& kit, std::uint16_t mask)
{
    // Every track is written, so a clear bit also takes back an earlier mute. Mask 0x0005 sets
    // tracks 0 and 2 to 256 and the other ten to 0.
    for (int track = 0; track < 12; ++track)
        kit.setValueFromMachine (patternMuteIdOfTrack (track), ((mask >> track) & 1) != 0 ? 256 : 0, false);
}
}   // namespace Vantu
