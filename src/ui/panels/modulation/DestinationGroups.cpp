/*
 * Answers three questions for a destination box by plain switches: which groups a kind offers,
 * what a group is called and which parameters it holds. The box feeds the groups from the first
 * answer into the other two. The functions keep no state and return by value, so a caller may
 * change what it gets.
 */
#include "ui/panels/modulation/DestinationGroups.h"

#include "model/tables/IdentifierLists.h"
#include "model/tables/MachineTables.h"

std::vector<int> getDestinationGroups (int kind)
{
    using namespace DestinationGroup;
    switch (kind)
    {
        case DestinationBoxKind::lfo1Digital: return { machine, filterBaseWidth, amp };
        // LFO2 may target LFO1, but the LFO1 kinds list no LFO group, here and on the effects
        // block.
        case DestinationBoxKind::lfo2Digital: return { lfo1, machine, filterBaseWidth, amp };
        case DestinationBoxKind::lfo1Analog: return { machine, filter, amp };
        case DestinationBoxKind::lfo2Analog: return { lfo1, machine, filter, amp };
        case DestinationBoxKind::midiSourceDigital: return { lfo1, lfo2, machine, filterBaseWidth, amp };
        case DestinationBoxKind::midiSourceAnalog: return { lfo1, lfo2, machine, filter, amp };
        case DestinationBoxKind::fxLfo1: return { delay, reverb, extIn, filter, amp };
        case DestinationBoxKind::fxLfo2: return { lfo1, delay, reverb, extIn, filter, amp };
        case DestinationBoxKind::all: return { lfo1, lfo2, delay, reverb, extIn, filter, amp };
        default: return {};
    }
}

juce::String getDestinationGroupName (int group, int machineType)
{
    using namespace DestinationGroup;
    switch (group)
    {
        case amp: return "Amp";
        case filter: return "Filter";
        // Same title as the plain filter group; a menu stays unambiguous because no kind lists
        // both.
        case filterBaseWidth: return "Filter";
        case machine:
            // The check must come first: cast to size_t, a type of -1 would become a huge index.
            return ModelTables::isMachineType (machineType) ? machineNames[(size_t) machineType]
                                                            : juce::String ("ERROR");
        case lfo1: return "Lfo1";
        case lfo2: return "Lfo2";
        case delay: return "Delay";
        case reverb: return "Reverb";
        case dist: return "Dist";
        case extIn: return "Ext-In";
        default: return "Error";
    }
}

std::vector<juce::Identifier> getDestinationGroupIds (int group, bool isFx, int machineType)
{
    using namespace DestinationGroup;
    switch (group)
    {
        case amp: return isFx ? fxAmpIdList : soundAmpIdList;
        case filter: return isFx ? fxFilterIdList : soundFilterIdList;
        case filterBaseWidth: return isFx ? IdentifierList() : soundFilterBaseWidthIdList;
        // machineType matters in this case alone and is ignored for the effects block, so the box
        // can pass 0 there.
        case machine: return isFx ? IdentifierList() : getMachineIdList (machineType);
        case lfo1: return isFx ? fxLfo1IdList : soundLfo1IdList;
        case lfo2: return isFx ? fxLfo2IdList : soundLfo2IdList;
        // From here down the groups have targets on the effects block only; a track sound gets an
        // empty list, which the box shows as a submenu without items.
        case delay: return isFx ? fxDelayIdList : IdentifierList();
        case reverb: return isFx ? fxReverbIdList : IdentifierList();
        case dist: return isFx ? fxDistIdList : IdentifierList();
        case extIn: return isFx ? fxExtInIdList : IdentifierList();
        default: return {};
    }
}
