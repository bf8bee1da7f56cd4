/*
 * Plans which values a round trip writes to the device, and in which round. The constructor sorts
 * the registered fields of the model's objects into four lists, each field with its values or with
 * a reason to leave it out, and plan() then deals those values out. The machine schedule comes
 * first in each round, because it decides which sound fields and destinations a track can take.
 * Along the way plan() notes what could be written and what was, and the difference becomes the
 * list of unwritten values. All describing has to precede the planning, since the lengths of the
 * value lists set the number of rounds.
 */
#include "RoundTripPlan.h"

#include "model/DestinationLookup.h"
#include "model/tables/IdentifierLists.h"
#include "model/tables/MachineTables.h"
#include "model/tables/ParameterTable.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace processortest
{
namespace
{
    // The longest range of a table parameter that valuesOf() writes out step by step; a field
    // outside the table has a lower limit there, 8.
    constexpr int maxListSteps = 32;

    // The value of a field with n values in round r: the rounds step through
    // them by a stride prime to n, so that every value comes and no value
    // follows the one before it in its list (the one a value of the list
    // shifted by one, read back as another, would give).
    std::size_t spread (std::size_t r, std::size_t offset, std::size_t n)
    {
        // With n = 10 the stride stays 7 and the rounds give 0, 7, 4, 1, 8, 5, 2, 9, 6, 3; with n
        // = 14 it moves on to 9. The offset only shifts the start, so any n rounds in a row cover
        // all n values.
        std::size_t stride = 7;
        // n must be at least 1: gcd (stride, 0) is the stride itself, so an empty list would never
        // end this loop.
        while (std::gcd (stride, n) != 1)
            ++stride;
        return (r * stride + offset) % n;
    }

    bool isSoundLfoDestination (const juce::Identifier& id)
    {
        return id.toString() == "Sound_Lfo1Dest" || id.toString() == "Sound_Lfo2Dest";
    }
    bool isFxLfoDestination (const juce::Identifier& id)
    {
        return id.toString() == "FX_Lfo1Dest" || id.toString() == "FX_Lfo2Dest";
    }
    bool isModulationDestination (const juce::Identifier& id)
    {
        // Compares with the identifiers the model builds for its 5 sources of 4 slots, 20 in all,
        // so no spelling of them is repeated here.
        for (int source = 0; source < 5; ++source)
            for (int slot = 0; slot < 4; ++slot)
                if (id == Vantu::Sound::modulationDestinationId (source, slot))
                    return true;
        return false;
    }

    bool isDigitalTrack (int track)
    {
        return track >= 0 && track < 8;
    }

    // The tracks of each group of machines, and the machines each runs in the
    // round trip (every machine a track of the group can run; the utility
    // machines, which T9 to T12 run, on T9 to T11).
    struct TrackGroup
    {
        std::vector<int> tracks;
        std::vector<int> machines;
    };
    std::vector<TrackGroup> trackGroups()
    {
        // The three groups together hold each of the 12 tracks once; scheduleMachines() relies on
        // this to fill every entry of a round.
        std::vector<TrackGroup> groups { { { 0, 1, 2, 3, 4, 5, 6, 7 }, {} }, { { 8, 9, 10 }, {} }, { { 11 }, {} } };
        for (int m = 0; m < ModelTables::machineTypeCount; ++m)
        {
            // One track stands for its group: 0, 8 or 11. The else-ifs put a machine into the
            // first group that fits, so one that both track 8 and track 11 can run is scheduled on
            // tracks 8 to 10 only, and the last group gets just what track 8 cannot run.
            if (machineAllowedOnTrack (m, 0))
                groups[0].machines.push_back (m);
            else if (machineAllowedOnTrack (m, 8))
                groups[1].machines.push_back (m);
            else if (machineAllowedOnTrack (m, 11))
                groups[2].machines.push_back (m);
        }
        return groups;
    }

    bool anyTrackRuns (int machine)
    {
        for (int t = 0; t < ModelTables::trackCount; ++t)
            if (machineAllowedOnTrack (machine, t))
                return true;
        return false;
    }

    void appendIds (std::vector<juce::Identifier>& into, const IdentifierList& ids)
    {
        into.insert (into.end(), ids.begin(), ids.end());
    }

    // A name as the editor's name field hands it on: upper case, of the device's
    // characters only (the accented capitals among them), at most 16 of them;
    // of one character, of sixteen, or of the accented ones.
    juce::String nameFor (int round, int place, int shape)
    {
        const auto number = juce::String (round) + " " + juce::String (place);
        switch (shape % 3)
        {
            // Round 1 on place 2 gives (13 + 2) % 26 = 15, the letter P. Neighbouring tracks in
            // one round get neighbouring letters.
            case 0: return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + (round * 13 + place) % 26));
            // The fixed tail has 15 characters and "R" with the number at least 4, so the cut
            // always leaves exactly 16. The number stands in front so that the cut cannot remove
            // it.
            case 1: return ("R" + number + " ~!@#$%^&()_+-=").substring (0, 16);
            default:
                return juce::String (juce::CharPointer_UTF8 (
                           "\xc3\x85\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f\xc3\x86\xc3\x98\xc3\x87\xc3\x91 "))
                    + number;
        }
    }
}   // namespace

RoundTripPlan::RoundTripPlan (std::vector<LeftOutByName> byName) : leftOutByName (std::move (byName))
{
    // As the processor does before any record is read.
    if (! parameterMapsBuilt())
        buildParameterMaps();
    describe (DataObjectKind::kit, kit);
    describe (DataObjectKind::fx, kit.getFx());
    describe (DataObjectKind::settings, settings);
    // Every sound is described, not just the first, because the tracks do not all hold the same
    // fields; describe() skips those already listed.
    for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        describe (DataObjectKind::sound, *kit.getSound (t));
    // Needs all four field lists complete: it takes the number of rounds from them.
    plan();
}

// Gives the reason a field is left out, or nothing if the plan should write it. The first rule
// that matches wins, so a reason given by name goes before the rules found here.
std::optional<std::string> RoundTripPlan::whyLeftOut (DataObjectKind kind, const MachineDataObject& object,
                                                      const juce::Identifier& id) const
{
    const auto text = id.toString();
    for (const auto& r : leftOutByName)
        if (text == r.id)
            return std::string (r.why);
    if (text.startsWith ("Settings_TrackSolo"))
        return "the settings record carries no solo: the reader leaves its mask 0";

    const bool isText = object.getStringValues().contains (id);
    // This also guards valuesOf(), which asks for a number's range without checking that there is
    // one.
    if (! isText && ! object.getRanges().contains (id))
        return "a number without a range: the model takes no value of the device's";
    // No table row means the field travels inside a record, so the row rules below do not apply
    // and it is kept. describe() uses the same test to choose the way of writing.
    const auto* info = object.getParameterInfos().find (id);
    if (info == nullptr || info->tableIndex <= 0)
        return std::nullopt;
    const auto& row = getParameterRow (info->tableIndex);
    if (row.objectId == 0)
        return "a row the device does not address (object id 0)";
    // The slot has to lead back to the same row; otherwise a value written for this field would be
    // compared with another parameter's place in the record.
    if (kind == DataObjectKind::fx && getFxSlotParameter (info->slot) != info->tableIndex)
        return "the effects record's slot " + std::to_string (info->slot) + " holds another row ("
            + std::to_string (getFxSlotParameter (info->slot)) + ")";
    // A group outside 0 to lastMachineType belongs to no machine, so such a row passes.
    if (kind == DataObjectKind::sound && row.group >= 0 && row.group <= ParameterGroup::lastMachineType
        && ! anyTrackRuns (row.group))
        return "a parameter of machine " + std::to_string (row.group) + ", which no track runs";
    return std::nullopt;
}

std::vector<int> RoundTripPlan::valuesOf (const MachineDataObject& object, const juce::Identifier& id) const
{
    const auto text = id.toString();
    // As the editor writes them: the active track as its index (12 the effects
    // block), the global mode as a mask of its eight sections, the pitch bend's
    // depth up to 60.
    if (text == "Settings_ActiveEditTrack")
    {
        std::vector<int> tracks;
        for (int t = 0; t <= 12; ++t)
            tracks.push_back (t);
        return tracks;
    }
    if (text == "Settings_GlobalModeMask")
        return { 0, 0xFF, 0x5A };
    // Its knob goes to 60, the most the device holds.
    if (text == "Sound_PitchBendDepth")
        return { 0, 60, 30 };

    // From here the range decides: a short one is written in full, a long one by its two ends and
    // a middle value.
    int min = 0, max = 0;
    object.getRange (id, min, max);
    const auto* info = object.getParameterInfos().find (id);
    const bool tableRow = info != nullptr && info->tableIndex > 0;
    // A row without a fine part moves in steps of 256, so only multiples of 256 above the minimum
    // count as its values.
    const bool coarse = tableRow && getParameterRow (info->tableIndex).fine == 0;
    const int step = coarse ? 256 : 1;
    // Counts both ends: a coarse range of 0 to 7680 has 7680 / 256 + 1 = 31 steps and is listed,
    // one of 0 to 32512 has 128 and is not. The difference is taken in 64 bits because max - min
    // can exceed an int.
    const auto steps = (static_cast<std::int64_t> (max) - min) / step + 1;
    if (steps <= (tableRow ? maxListSteps : 8))
    {
        std::vector<int> all;
        // The counter is 64 bits wide so that stepping past a max near the int limit cannot
        // overflow before the loop ends.
        for (std::int64_t v = min; v <= max; v += step)
            all.push_back (static_cast<int> (v));
        return all;
    }
    // Halves the number of steps, not the range, so the middle stays on the step grid: for 0 to
    // 32512 by 256 it is 63 * 256 = 16128.
    const auto middle = static_cast<int> (min + ((static_cast<std::int64_t> (max) - min) / (2 * step)) * step);
    return { min, max, middle };
}

void RoundTripPlan::describe (DataObjectKind kind, const MachineDataObject& object)
{
    auto& into = kind == DataObjectKind::sound ? soundFields
        : kind == DataObjectKind::fx           ? fxFields
        : kind == DataObjectKind::kit          ? kitFields
                                               : settingsFields;
    for (const auto& id : object.getRegistrationOrder())
    {
        // Counted before the duplicates are skipped, so a field that all twelve sounds register
        // adds twelve to numFields().
        ++fields;
        if (std::any_of (into.begin(), into.end(), [&] (const Field& f) { return f.id == id; }))
            continue;   // another track's sound described it
        if (const auto why = whyLeftOut (kind, object, id))
        {
            // A left-out field never enters the list checked above, so each further sound comes by
            // here again; its reason is kept once.
            if (std::none_of (left.begin(), left.end(), [&] (const LeftOut& l) { return l.id == id; }))
                left.push_back ({ kind, id, *why });
            continue;
        }
        Field field { kind, id, Way::parameter, -1, false, false, {} };
        const auto* info = object.getParameterInfos().find (id);
        const bool table = info != nullptr && info->tableIndex > 0;
        field.way = table ? Way::parameter : Way::record;
        field.name = object.getStringValues().contains (id);
        field.destination = isSoundLfoDestination (id) || isFxLfoDestination (id) || isModulationDestination (id);
        if (table)
        {
            // A row in a machine's group ties the field to that machine: holdsOnMachine() then
            // admits it only where that machine runs. Other rows keep -1.
            const int group = getParameterRow (info->tableIndex).group;
            if (group >= 0 && group <= ParameterGroup::lastMachineType)
                field.machine = group;
        }
        // These three kinds keep an empty value list, because plan() works out their values
        // itself: names from nameFor(), destinations by track and machine, the machine type from
        // the schedule.
        if (! field.name && ! field.destination && id.toString() != "Sound_MachineType")
            field.values = valuesOf (object, id);
        into.push_back (std::move (field));
    }
}

// The result depends on the machine and the kind of track, so it has to be asked for anew in every
// round. A sound's field needs a real track; -1 is only for the effects block.
std::vector<int> RoundTripPlan::destinations (const juce::Identifier& id, int track, int machine)
{
    std::vector<juce::Identifier> offered;
    const MachineDataObject* object = nullptr;
    if (isFxLfoDestination (id))
    {
        object = &kit.getFx();
        // The second LFO can also modulate the first, but not the other way round.
        if (id.toString() == "FX_Lfo2Dest")
            appendIds (offered, fxLfo1IdList);
        for (const auto* list : { &fxDelayIdList, &fxReverbIdList, &fxExtInIdList, &fxFilterIdList, &fxAmpIdList })
            appendIds (offered, *list);
    }
    else
    {
        object = kit.getSound (track);
        const bool lfo1 = id.toString() == "Sound_Lfo1Dest";
        const bool lfo2 = id.toString() == "Sound_Lfo2Dest";
        // The same order among a sound's modulators: LFO 1 is offered no LFO, LFO 2 is offered LFO
        // 1, and the modulation destinations are offered both.
        if (! lfo1)
            appendIds (offered, soundLfo1IdList);
        if (! lfo1 && ! lfo2)
            appendIds (offered, soundLfo2IdList);
        appendIds (offered, machineIdList (machine));
        appendIds (offered, isDigitalTrack (track) ? soundFilterBaseWidthIdList : soundFilterIdList);
        appendIds (offered, soundAmpIdList);
    }
    std::vector<int> values { 0 };   // "none": the none parameter's slot, 0
    // An identifier without a destination slot is skipped, and a slot that comes twice is kept
    // once, since plan() spreads its choices over the length of this list. Slot 3 becomes 768.
    for (const auto& offeredId : offered)
        if (const auto slot = DestinationLookup::destinationIndexOf (*object, offeredId))
            if (std::find (values.begin(), values.end(), *slot * 256) == values.end())
                values.push_back (*slot * 256);
    return values;
}

bool RoundTripPlan::holdsOnMachine (const Field& field, int track, int machine) const
{
    const auto& sound = *kit.getSound (track);
    if (! sound.getValues().contains (field.id) && ! sound.getStringValues().contains (field.id))
        return false;   // the other tracks' filter type
    if (field.machine >= 0 && field.machine != machine)
        return false;
    const auto* info = sound.getParameterInfos().find (field.id);
    if (info == nullptr || info->tableIndex <= 0)
        return true;   // the setup's own fields
    // Machines share the sound's slots, so a parameter counts only if its slot holds this very row
    // while the machine runs.
    return getSoundSlotParameter (info->slot, machine) == info->tableIndex;
}

std::vector<std::array<std::pair<int, int>, 12>> RoundTripPlan::scheduleMachines (std::size_t least) const
{
    // Each machine runs as many times as its parameters have values (at least
    // once), spread over its group's tracks; each time with the next values.
    std::map<int, int> need;
    // The field with the longest value list sets the count: a machine with fields of 3 and 32
    // values needs 32 runs.
    for (const auto& f : soundFields)
        if (f.machine >= 0)
            need[f.machine] = std::max (need[f.machine], static_cast<int> (f.values.size()));

    // The runs of each group, then as many rounds as the group that needs most;
    // the others go round their runs again.
    const auto groups = trackGroups();
    std::vector<std::vector<std::pair<int, int>>> runs (groups.size());
    std::size_t rounds = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        // A machine without parameters of its own has a need of 0 and still gets one run, so that
        // its type is written at least once.
        for (int m : groups[g].machines)
            for (int k = 0; k < std::max (1, need[m]); ++k)
                runs[g].emplace_back (m, k);
        const auto size = groups[g].tracks.size();
        // Rounds up: 7 runs on 3 tracks take (7 + 2) / 3 = 3 rounds.
        rounds = std::max (rounds, (runs[g].size() + size - 1) / size);
    }
    rounds = std::max (rounds, least);
    std::vector<std::array<std::pair<int, int>, 12>> schedule (rounds);
    // Deals the runs out in order, track by track. With 7 runs on 3 tracks, round 2 asks for runs
    // 6, 7 and 8 and gets 6, 0 and 1. Each group needs at least one machine, as the index is taken
    // modulo its number of runs.
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t r = 0; r < rounds; ++r)
            for (std::size_t j = 0; j < groups[g].tracks.size(); ++j)
                schedule[r][static_cast<std::size_t> (groups[g].tracks[j])]
                    = runs[g][(r * groups[g].tracks.size() + j) % runs[g].size()];
    return schedule;
}

void RoundTripPlan::plan()
{
    // As many rounds as a field has values (a sound's destinations are spread
    // over the tracks), and as the machines need.
    std::size_t least = 0;
    // A machine's own fields count as 0 here, because scheduleMachines() makes room for them
    // through the runs.
    for (const auto& f : soundFields)
        least = std::max (least, f.machine < 0 ? f.values.size() : 0);
    for (const auto* objectFields : { &fxFields, &kitFields, &settingsFields })
        for (const auto& f : *objectFields)
            least = std::max (least, f.destination ? destinations (f.id, -1, 0).size() : f.values.size());
    const auto schedule = scheduleMachines (least);
    const auto rounds = schedule.size();

    // Every machine some track runs.
    std::vector<int> runnable;
    for (int m = 0; m < ModelTables::machineTypeCount; ++m)
        if (anyTrackRuns (m))
            runnable.push_back (m);

    const auto write = [] (std::vector<PlannedWrite>& into, DataObjectKind kind, int track, const juce::Identifier& id,
                           int value) {
        into.push_back ({ kind, track, id, value, std::nullopt });
    };

    // What each field could be written with (by the destinations' kind of track)
    // and what it is written with.
    std::map<std::string, std::pair<std::set<int>, std::set<int>>> values;
    std::set<std::string> written;
    // Unites the offers of all rounds, since a destination list changes with the machine. A value
    // counts as possible once any round offered it, and is reported at the end if no round wrote
    // it.
    const auto note = [&] (const Field& f, const std::string& where, const std::vector<int>& offered, int value) {
        auto& [could, did] = values[f.id.toString().toStdString() + where];
        could.insert (offered.begin(), offered.end());
        did.insert (value);
        written.insert (f.id.toString().toStdString());
    };

    for (std::size_t r = 0; r < rounds; ++r)
    {
        PlannedRound round;
        const int ri = static_cast<int> (r);
        for (int t = 0; t < 12; ++t)
        {
            const auto [machine, run] = schedule[r][static_cast<std::size_t> (t)];
            round.machines[static_cast<std::size_t> (t)] = machine;
            // Numbers the destination fields of one track, so that they start 7 places apart and
            // do not all write the same destination in a round.
            int destinationField = 0;
            for (const auto& f : soundFields)
            {
                if (! holdsOnMachine (f, t, machine))
                    continue;
                auto& into = f.way == Way::record ? round.records : round.parameters;
                if (f.id.toString() == "Sound_MachineType")
                {
                    write (into, DataObjectKind::sound, t, f.id, machine);
                    note (f, {}, runnable, machine);
                }
                else if (f.name)
                {
                    into.push_back ({ DataObjectKind::sound, t, f.id, std::nullopt, nameFor (ri, t, ri + t) });
                    written.insert (f.id.toString().toStdString());
                }
                else if (f.destination)
                {
                    // Spread over the rounds, the tracks and the sound's destination fields,
                    // a destination not yet written first (a machine's own are offered
                    // only while a track runs it).
                    const auto offered = destinations (f.id, t, machine);
                    const std::string where = isDigitalTrack (t) ? " on T1..T8" : " on T9..T12";
                    // Shared by all tracks of the same kind: what one track has written, the next
                    // no longer looks for. The first access creates an empty entry, so at the
                    // start everything is still open.
                    const auto& done = values[f.id.toString().toStdString() + where].second;
                    auto at = spread (
                        r, 5u * static_cast<std::size_t> (t) + 7u * static_cast<std::size_t> (destinationField++),
                        offered.size());
                    // Searches forward from the spread position, wrapping round, for a destination
                    // not yet written. Starting at 5 of 10 with 5 and 6 done, it takes 7. If all
                    // are done, the spread position stands.
                    for (std::size_t k = 0; k < offered.size(); ++k)
                        if (const auto next = (at + k) % offered.size(); done.count (offered[next]) == 0)
                        {
                            at = next;
                            break;
                        }
                    write (into, DataObjectKind::sound, t, f.id, offered[at]);
                    note (f, where, offered, offered[at]);
                }
                else
                {
                    // A machine's own field follows the run number, as the machine is not there in
                    // every round: in run 5 a field of 3 values writes number 2. Other fields are
                    // there regardless of the machine, so the round drives them, shifted by 5 per
                    // track.
                    const auto at = f.machine >= 0 ? static_cast<std::size_t> (run) % f.values.size()
                                                   : spread (r, 5u * static_cast<std::size_t> (t), f.values.size());
                    write (into, DataObjectKind::sound, t, f.id, f.values[at]);
                    note (f, {}, f.values, f.values[at]);
                }
            }
        }
        for (const auto* objectFields : { &fxFields, &kitFields, &settingsFields })
            for (const auto& f : *objectFields)
            {
                auto& into = f.way == Way::record ? round.records : round.parameters;
                if (f.name)
                {
                    // Place 12 lies after the tracks' 0 to 11, which keeps the number in this name
                    // apart from the sounds'.
                    into.push_back ({ f.kind, -1, f.id, std::nullopt, nameFor (ri, 12, ri) });
                    written.insert (f.id.toString().toStdString());
                    continue;
                }
                const auto offered = f.destination ? destinations (f.id, -1, 0) : f.values;
                // The offset is the field's position in its list, so neighbouring fields with
                // equally many values, if more than one, write different ones in the same round.
                const auto value
                    = offered[spread (r, static_cast<std::size_t> (&f - objectFields->data()), offered.size())];
                write (into, f.kind, -1, f.id, value);
                note (f, {}, offered, value);
            }
        planned.push_back (std::move (round));
    }

    // Catches fields that never came up, names included; these have no entry in the map of values,
    // so the check below cannot see them.
    for (const auto* objectFields : { &soundFields, &fxFields, &kitFields, &settingsFields })
        for (const auto& f : *objectFields)
            if (written.count (f.id.toString().toStdString()) == 0)
                missing.push_back (f.id.toString().toStdString() + ": never written");
    for (const auto& [field, could] : values)
        for (int v : could.first)
            if (could.second.count (v) == 0)
                missing.push_back (field + ": " + std::to_string (v) + " never written");
}
}   // namespace processortest
