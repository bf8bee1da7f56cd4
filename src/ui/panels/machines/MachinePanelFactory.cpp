/*
 * Maps a machine type number to the function that builds its panel. The functions sit in one array
 * indexed by type, built on first use and only read afterwards. hasMachinePanel checks the number
 * and the entry, and createMachinePanel goes through it before indexing, so both give the same
 * answer about which types have a panel.
 */
#include "ui/panels/machines/MachinePanelFactory.h"

#include "model/tables/MachineTables.h"
#include "ui/panels/machines/AnalogMachinePanels.h"
#include "ui/panels/machines/DigitalMachinePanels.h"
#include "ui/panels/machines/MidiMachinePanel.h"

#include <array>
#include <functional>

namespace
{
using Maker = std::shared_ptr<corvanel::Panel> (*) (PanelContextIfc&, int);

// Gives each panel class a plain function of one signature, so that its address fits in the array.
// The class needs a constructor taking the context and the track index.
template <typename PanelClass>
std::shared_ptr<corvanel::Panel> make (PanelContextIfc& context, int trackIndex)
{
    return std::make_shared<PanelClass> (context, trackIndex);
}

// The MIDI panel's constructor takes no arguments, so context and track are dropped here to match
// the Maker signature.
std::shared_ptr<corvanel::Panel> makeMidi (PanelContextIfc&, int)
{
    return std::make_shared<MidiMachinePanel>();
}

// By machine type; null where the type has no panel yet.
const std::array<Maker, ModelTables::machineTypeCount>& makers()
{
    // A function-local static is initialised once, on the first call, and later calls return the
    // same array.
    static const auto table = [] {
        // The empty braces set every entry to null, so a type that is not assigned below reads as
        // having no panel.
        std::array<Maker, ModelTables::machineTypeCount> t {};
        t[0] = make<DigitalKickPanel>;
        t[1] = make<DigitalSnarePanel>;
        t[2] = make<DigitalMetalPanel>;
        t[3] = make<DigitalPercPanel>;
        t[4] = make<DigitalTonePanel>;
        t[5] = make<DigitalChordPanel>;
        t[6] = make<DigitalSnare2Panel>;
        t[7] = make<DigitalClapPanel>;
        t[8] = make<BassDrumHardPanel>;
        t[9] = make<BassDrumClassicPanel>;
        t[10] = make<BassDrumFMPanel>;
        t[11] = make<BassDrumPlasticPanel>;
        t[12] = make<BassDrumSilkyPanel>;
        t[13] = make<BassDrumSharpPanel>;
        t[14] = make<SnareDrumHardPanel>;
        t[15] = make<SnareDrumClassicPanel>;
        t[16] = make<SnareDrumFMPanel>;
        t[17] = make<SnareDrumNaturalPanel>;
        t[18] = make<RimshotHardPanel>;
        t[19] = make<RimshotClassicPanel>;
        t[20] = make<DualVCOPanel>;
        t[21] = make<HandClapClassicPanel>;
        t[22] = make<ClosedHihatClassicPanel>;
        t[23] = make<OpenHihatClassicPanel>;
        t[24] = make<CymbalClassicPanel>;
        t[25] = make<CowbellClassicPanel>;
        t[26] = make<ClosedHihatMetallicPanel>;
        t[27] = make<OpenHihatMetallicPanel>;
        t[28] = make<CymbalMetallicPanel>;
        t[29] = make<CowbellMetallicPanel>;
        t[30] = make<CymbalRidePanel>;
        t[31] = make<HihatBasicPanel>;
        t[32] = make<NoiseGenPanel>;
        t[33] = make<ImpulsePanel>;
        t[36] = make<DigitalToyPanel>;
        t[37] = make<DigitalBitsPanel>;
        t[38] = make<DigitalSuperSawPanel>;
        t[39] = make<VCOPanel>;
        // These two positions come from named constants, which must be below machineTypeCount
        // because the array's index operator does not check.
        t[ModelTables::disabledMachineType] = make<NoMachinePanel>;
        t[ModelTables::midiMachineType] = makeMidi;
        return t;
    }();
    return table;
}
}   // namespace

bool hasMachinePanel (int machineType)
{
    // The range test has to come first: the cast would turn -1 into a huge index.
    return ModelTables::isMachineType (machineType) && makers()[static_cast<size_t> (machineType)] != nullptr;
}

std::shared_ptr<corvanel::Panel> createMachinePanel (int machineType, PanelContextIfc& context, int trackIndex)
{
    // Calling a null function pointer is undefined, so such types return early.
    if (! hasMachinePanel (machineType))
        return nullptr;
    return makers()[static_cast<size_t> (machineType)](context, trackIndex);
}
