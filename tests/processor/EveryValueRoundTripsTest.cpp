// Every value the editor writes comes back as written: each parameter and
// record field of every data object, written as the editor writes it (through
// the data object's GUI writes, as the panels make them), is held by the device
// (its records, read back through the program's own storage readers, give it)
// and is what a new open of the same device reads. Each open is a processor
// from the plug-in factory against the engine emulator, over loopback sockets
// and shared memory; the open of round r+1 reads what round r wrote.
#include "DeviceRecordValues.h"
#include "ProcessorFixture.h"
#include "RoundTripPlan.h"

#include "model/tables/IdentifierLists.h"
#include "platform/Clock.h"
#include "support/WaitWhileMoving.h"

#include "DeviceParameterTable.h"

#include <chrono>
#include <iostream>
#include <map>
#include <set>

using namespace processortest;

namespace
{
// A step that stands still this long is taken for one that never ends.
constexpr auto still = 60s;

// The fields the round trip leaves out, each with its reason: none of them comes
// back from the device (NoFieldLeftOutComesBackFromTheDevice), and they are all
// the plan leaves out (TheFieldsLeftOutAreTheTablesWithTheirReasons). By name:
// the device's records lack them, which no rule of the plan finds.
const std::vector<LeftOutByName> leftOutByName = {
    { "Sound_ChromaticEnabledSynth", "no record of the device holds it" },
    { "Sound_ChromaticEnabledSample", "no record of the device holds it" },
    { "Sound_LegacyFxSend", "no record of the device holds it" },
    { "Sound_Velocity", "a modulation source's own value: no record of the device holds it" },
    { "Sound_PitchBend", "a modulation source's own value: no record of the device holds it" },
    { "Sound_ModWheel", "a modulation source's own value: no record of the device holds it" },
    { "Sound_Breath", "a modulation source's own value: no record of the device holds it" },
    { "Sound_Aftertouch", "a modulation source's own value: no record of the device holds it" },
    { "Kit_TrackMuteFromMainMask",
      "no row of the device's table, and the kit's name record its edits wait for carries none of it: no write "
      "reaches the device (the editor never writes it)" },
    { "Kit_TrackMuteFromFxMask",
      "no row of the device's table, and the kit's name record its edits wait for carries none of it: no write "
      "reaches the device (the editor never writes it)" },
    { "Kit_RetrigAlwaysActiveMask", "no record of the device holds it, and no write reaches the device" },
    { "Settings_ExternalInMonoStereoMode",
      "no row of the device's table: its write names object 0, which the device refuses (the editor only shows "
      "it)" },
};

// By the plan's rules, with the reason each gives.
constexpr const char* noRange = "a number without a range: the model takes no value of the device's";
constexpr const char* noSolo = "the settings record carries no solo: the reader leaves its mask 0";
constexpr const char* noTrackRuns21 = "a parameter of machine 21, which no track runs";
const std::vector<LeftOutByName> leftOutByRule = {
    { "FX_ExtInInputLevelMeta", "a row the device does not address (object id 0)" },
    { "Settings_GlobalSlot", noRange },
    { "Settings_GridMode", noRange },
    { "Sound_SampleFileHash", noRange },
    { "Sound_SampleFileSize", noRange },
    { "Settings_TrackSolo1", noSolo },
    { "Settings_TrackSolo2", noSolo },
    { "Settings_TrackSolo3", noSolo },
    { "Settings_TrackSolo4", noSolo },
    { "Settings_TrackSolo5", noSolo },
    { "Settings_TrackSolo6", noSolo },
    { "Settings_TrackSolo7", noSolo },
    { "Settings_TrackSolo8", noSolo },
    { "Settings_TrackSolo9", noSolo },
    { "Settings_TrackSolo10", noSolo },
    { "Settings_TrackSolo11", noSolo },
    { "Settings_TrackSolo12", noSolo },
    { "Sound_ClapClassicDecay", noTrackRuns21 },
    { "Sound_ClapClassicLevel", noTrackRuns21 },
    { "Sound_ClapClassicNoiseDecay", noTrackRuns21 },
    { "Sound_ClapClassicNoiseLevel", noTrackRuns21 },
    { "Sound_ClapClassicNoiseTone", noTrackRuns21 },
    { "Sound_ClapClassicNumber", noTrackRuns21 },
    { "Sound_ClapClassicRandom", noTrackRuns21 },
    { "Sound_ClapClassicRate", noTrackRuns21 },
};

std::string describe (const PlannedWrite& w)
{
    return (w.track >= 0 ? "T" + std::to_string (w.track + 1) + " " : std::string()) + w.id.toString().toStdString();
}

std::string valueText (const std::optional<int>& number, const std::optional<juce::String>& text)
{
    if (number)
        return std::to_string (*number);
    if (text)
        return "'" + text->toStdString() + "'";
    return "none";
}

// What a round wrote of one field, and what the editor showed of it.
struct Written
{
    PlannedWrite write;
    std::optional<int> number;
    std::optional<juce::String> text;
};

class EveryValueRoundTrips : public ProcessorTest
{
protected:
    ~EveryValueRoundTrips() override { closeProcessor(); }

    // A new processor opens the device (unlisted until the model's clock is the test's).
    ::testing::AssertionResult openProcessor()
    {
        makeProcessor();
        model().setClock (clock);
        engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);
        std::string seen;
        const bool read = fhtest::pumpWhileMoving (
            [&] {
                auto* open = engine->openDevice (kUid);
                return open != nullptr && processor->getEngineClient().isDeviceOpen() && processor->isDeviceModelRead()
                    && isIdle();
            },
            [&] { return seen = progress(); }, still);
        if (! read)
            return ::testing::AssertionFailure() << "the new open did not read the model: " << seen;
        return ::testing::AssertionSuccess();
    }

    void closeProcessor()
    {
        owner.reset();
        processor = nullptr;
        engine->removeDevice (kUid, false);
    }

    Vantu::VantuInterface& model() { return processor->getDeviceInterface(); }
    fhemu::VirtualProject& project() { return *engine->projectOf (kUid); }
    bool isIdle()
    {
        return processor->getNumDeviceJobs() == 0 && processor->getAsyncDataWorker().pendingRequestCount() == 0;
    }

    std::vector<MachineDataObject*> objects()
    {
        auto& kit = model().getKit();
        std::vector<MachineDataObject*> all { &kit, &kit.getFx(), &model().getSettings() };
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
            all.push_back (kit.getSound (t));
        return all;
    }

    MachineDataObject& objectOf (const PlannedWrite& w)
    {
        auto& kit = model().getKit();
        switch (w.kind)
        {
            case DataObjectKind::kit: return kit;
            case DataObjectKind::fx: return kit.getFx();
            case DataObjectKind::settings: return model().getSettings();
            case DataObjectKind::sound: break;
        }
        return *kit.getSound (w.track);
    }

    // What the steps towards the device are at: the program's queues, jobs and
    // reads, and what the device took up.
    std::string progress()
    {
        std::string text;
        if (auto* open = engine->openDevice (kUid))
            text += "device took " + std::to_string (open->dataServer.received().numTransactions()) + ", ";
        if (processor == nullptr)
            return text;
        text += "open " + std::to_string (processor->getEngineClient().isDeviceOpen()) + ", model read "
            + std::to_string (processor->isDeviceModelRead()) + ", jobs "
            + std::to_string (processor->getNumDeviceJobs()) + ", requests "
            + std::to_string (processor->getAsyncDataWorker().pendingRequestCount()) + ", edits queued "
            + std::to_string (model().hasQueuedEdits()) + ", changes to send "
            + std::to_string (processor->getAsyncDataWorker().getIoProcessor().hasChangesToSend());
        return text;
    }

    // Writes as the editor does, on the message thread; what the editor shows of each.
    std::vector<Written> write (const std::vector<PlannedWrite>& writes)
    {
        std::vector<Written> out;
        for (const auto& w : writes)
        {
            auto& object = objectOf (w);
            Written written { w, std::nullopt, std::nullopt };
            if (w.text)
            {
                EXPECT_TRUE (object.setValueFromGui2 (w.id, *w.text)) << describe (w);
                juce::String shown;
                if (object.getStringValue (w.id, shown))
                    written.text = shown;
                const auto expected = w.text->substring (0, MachineDataObject::maxStringLength).toUpperCase();
                if (shown != expected)
                    editorDiffers.push_back (describe (w) + ": wrote " + valueText ({}, w.text) + ", the editor shows "
                                             + valueText ({}, shown));
            }
            else
            {
                EXPECT_TRUE (object.setValueFromGui (w.id, *w.number)) << describe (w);
                int shown = 0;
                if (object.getValue (w.id, shown))
                    written.number = shown;
                if (shown != *w.number)
                    editorDiffers.push_back (describe (w) + ": wrote " + valueText (w.number, {})
                                             + ", the editor shows " + std::to_string (shown));
            }
            out.push_back (std::move (written));
        }
        return out;
    }

    // Until the device took up every write made: driven time ends the records'
    // intervals (a record waits a second after the last, and for the read of a
    // change the device announced), every transmit thread goes round twice after
    // each step of it, the I/O processor sends what it holds, and a read asked
    // for after all of them is answered (the device takes a connection's
    // transactions up in order), the reads the device's announcements started
    // with it. With `editsMayWait`, edits still queued after the driven time
    // (a field whose edits wait for a record no write of theirs reaches) are left
    // waiting.
    ::testing::AssertionResult settle (bool editsMayWait = false)
    {
        std::string seen;
        const auto moving = [&] { return seen = progress(); };
        constexpr int mostSeconds = 10;
        for (int second = 0;; ++second)
        {
            clock.advanceMs (1100);
            for (int pass = 0; pass < 2; ++pass)
            {
                std::vector<std::uint64_t> passes;
                for (auto* o : objects())
                    passes.push_back (o->transmitPasses());
                model().timePassed();
                const bool went = fhtest::pumpWhileMoving (
                    [&] {
                        const auto all = objects();
                        for (std::size_t i = 0; i < all.size(); ++i)
                            if (all[i]->transmitPasses() <= passes[i])
                                return false;
                        return true;
                    },
                    moving, still);
                if (! went)
                    return ::testing::AssertionFailure() << "the transmit threads did not go round: " << seen;
            }
            if (! fhtest::pumpWhileMoving ([&] { return isIdle(); }, moving, still))
                return ::testing::AssertionFailure() << "the reads did not end: " << seen;
            if (! model().hasQueuedEdits() || (editsMayWait && second == mostSeconds))
                break;
            if (second == mostSeconds)
                return ::testing::AssertionFailure()
                    << "edits still wait after " << mostSeconds << " s of driven time: " << seen;
        }
        auto& io = processor->getAsyncDataWorker().getIoProcessor();
        if (! fhtest::pumpWhileMoving ([&] { return ! io.hasChangesToSend(); }, moving, still))
            return ::testing::AssertionFailure() << "the parameter changes were not all sent: " << seen;

        auto& log = engine->openDevice (kUid)->dataServer.received();
        const auto before = log.numTransactions();
        model().updatePatternSettings();
        if (! fhtest::pumpWhileMoving ([&] { return log.numTransactions() > before && isIdle(); }, moving, still))
            return ::testing::AssertionFailure() << "the device did not answer a read after the writes: " << seen;
        return ::testing::AssertionSuccess();
    }

    // Each value written, against what `object` shows now (`who`) and what the
    // device's records hold (with records).
    void check (const std::vector<Written>& round, int roundNumber, const char* who, const DeviceRecordValues* records)
    {
        for (const auto& w : round)
        {
            auto& object = objectOf (w.write);
            std::optional<int> number;
            std::optional<juce::String> text;
            if (w.text)
            {
                juce::String shown;
                if (object.getStringValue (w.write.id, shown))
                    text = shown;
            }
            else
            {
                int shown = 0;
                if (object.getValue (w.write.id, shown))
                    number = shown;
            }
            std::string wrong;
            ++checks;
            if (number != w.number || text != w.text)
                wrong += std::string (", ") + who + " " + valueText (number, text);
            if (records != nullptr)
            {
                const auto held = records->valuesOf (w.write.kind, object, w.write.track, w.write.id);
                if (held.empty())
                    wrong += ", no record of the device holds it";
                for (const auto& h : held)
                {
                    ++checks;
                    if (h.number != w.number || h.text != w.text)
                        wrong += ", the device's " + h.record + " record " + valueText (h.number, h.text);
                }
            }
            const auto field = describe (w.write);
            const auto value = valueText (w.number, w.text);
            checked[field].insert (value);
            if (! wrong.empty())
            {
                differing[field].insert (value);
                differences.push_back ("round " + std::to_string (roundNumber) + " " + field + ": wrote " + value
                                       + wrong);
            }
        }
    }

    // Of a field's destinations written on the given tracks (all: none given), how many, and how many differ.
    std::pair<int, int> destinationsChecked (const std::string& id, const std::vector<int>& values,
                                             const std::vector<int>& tracks)
    {
        std::set<int> written, wrong;
        for (const auto& [field, seen] : checked)
        {
            bool onTrack = tracks.empty() ? field == id : false;
            for (int t : tracks)
                onTrack = onTrack || field == "T" + std::to_string (t + 1) + " " + id;
            if (! onTrack)
                continue;
            for (int v : values)
            {
                if (seen.count (std::to_string (v)) != 0)
                    written.insert (v);
                if (differing.count (field) != 0 && differing[field].count (std::to_string (v)) != 0)
                    wrong.insert (v);
            }
        }
        return { static_cast<int> (written.size()), static_cast<int> (wrong.size()) };
    }

    DrivenClock clock { 1000.0 };
    std::vector<std::string> editorDiffers, differences;
    std::map<std::string, std::set<std::string>> checked, differing;
    long checks = 0;
};

std::vector<int> slotsOf (const MachineDataObject& object, const std::vector<const IdentifierList*>& lists)
{
    std::vector<int> values;
    for (const auto* list : lists)
        for (const auto& id : *list)
            if (const auto* info = object.getParameterInfos().find (id); info != nullptr && info->slot >= 0)
                values.push_back (info->slot * 256);
    return values;
}
}   // namespace

TEST_F (EveryValueRoundTrips, WhatTheEditorWritesTheDeviceHoldsAndANewOpenReads)
{
    const auto began = std::chrono::steady_clock::now();
    RoundTripPlan plan (leftOutByName);
    EXPECT_TRUE (plan.unwritten().empty()) << fhtest::joined (plan.unwritten());
    ASSERT_TRUE (engine->start());

    std::vector<Written> previous;
    long written = 0;
    const auto& rounds = plan.rounds();
    for (std::size_t r = 0; r <= rounds.size(); ++r)
    {
        SCOPED_TRACE ("open " + std::to_string (r));
        ASSERT_TRUE (openProcessor());
        if (r > 0)
            check (previous, static_cast<int> (r) - 1, "the new open reads", nullptr);
        if (r == rounds.size())
            break;

        auto round = write (rounds[r].records);
        ASSERT_TRUE (settle());
        auto parameters = write (rounds[r].parameters);
        ASSERT_TRUE (settle());
        round.insert (round.end(), parameters.begin(), parameters.end());
        for (int t = 0; t < 12; ++t)
            ASSERT_EQ (project().getSound (t).setup.machineType, rounds[r].machines[static_cast<std::size_t> (t)])
                << "T" << t + 1;

        const DeviceRecordValues records (project());
        EXPECT_TRUE (records.failures().empty()) << fhtest::joined (records.failures());
        check (round, static_cast<int> (r), "the editor shows", &records);
        written += static_cast<long> (round.size());
        previous = std::move (round);
        closeProcessor();
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
    std::set<std::string> values;
    for (const auto& [field, seen] : checked)
        for (const auto& v : seen)
            values.insert (field + "=" + v);
    std::cout << "round trip: " << written << " writes of " << values.size() << " values to " << checked.size()
              << " fields (a sound's counted on each track that holds it; of " << plan.numFields() << " registered, "
              << plan.leftOut().size() << " identifiers left out) over " << rounds.size() + 1 << " opens, " << checks
              << " values checked (the editor, the device's records, the new open), " << differences.size()
              << " differ; " << seconds << " s\n";

    // The LFO destinations of a sound on T9..T12 (its amp and filter) and of the effects block.
    Vantu::Kit kit { nullptr };
    const auto soundLfo = destinationsChecked (
        "Sound_Lfo1Dest", slotsOf (*kit.getSound (8), { &soundAmpIdList, &soundFilterIdList }), { 8, 9, 10, 11 });
    const auto fxLfo = destinationsChecked (
        "FX_Lfo1Dest",
        slotsOf (kit.getFx(), { &fxDelayIdList, &fxReverbIdList, &fxExtInIdList, &fxFilterIdList, &fxAmpIdList }), {});
    std::cout << "  a sound's LFO1 amp and filter destinations (T9..T12): " << soundLfo.second << " of "
              << soundLfo.first << " differ; the effects block's LFO1 destinations: " << fxLfo.second << " of "
              << fxLfo.first << " differ\n";
    EXPECT_EQ (soundLfo.first, 21);
    EXPECT_EQ (fxLfo.first, 39);

    EXPECT_TRUE (editorDiffers.empty()) << editorDiffers.size() << " writes the editor shows as another value:\n"
                                        << fhtest::joined (editorDiffers);
    std::vector<std::string> first (differences.begin(),
                                    differences.begin()
                                        + static_cast<std::ptrdiff_t> (std::min<std::size_t> (60, differences.size())));
    std::string byField;
    for (const auto& [field, wrong] : differing)
        byField += field + " (" + std::to_string (wrong.size()) + " of " + std::to_string (checked[field].size())
            + " values), ";
    EXPECT_TRUE (differences.empty()) << differences.size() << " values differ, in " << byField << "\nthe first:\n"
                                      << fhtest::joined (first);
}

// The fields the plan leaves out are the tables', each for the reason its entry
// gives: a field the round trip cannot cover that no entry lists fails, and so
// does an entry whose field the plan covers, or no longer has.
TEST_F (EveryValueRoundTrips, TheFieldsLeftOutAreTheTablesWithTheirReasons)
{
    const RoundTripPlan plan (leftOutByName);
    std::map<std::string, std::string> listed, found;
    std::vector<std::string> wrong;
    for (const auto* table : { &leftOutByName, &leftOutByRule })
        for (const auto& entry : *table)
            if (! listed.emplace (entry.id, entry.why).second)
                wrong.push_back (std::string (entry.id) + ": listed twice");
    for (const auto& l : plan.leftOut())
        found.emplace (l.id.toString().toStdString(), l.why);
    for (const auto& [id, why] : found)
    {
        const auto entry = listed.find (id);
        if (entry == listed.end())
            wrong.push_back (id + ": left out (" + why + "), and no entry lists it");
        else if (entry->second != why)
            wrong.push_back (id + ": left out because " + why + ", listed because " + entry->second);
    }
    for (const auto& [id, why] : listed)
        if (found.count (id) == 0)
            wrong.push_back (id + ": listed (" + why + "), and the plan does not leave it out");
    EXPECT_TRUE (wrong.empty()) << fhtest::joined (wrong);
}

// No field left out comes back from the device, whatever the reason its entry
// gives: written as the editor writes it (on every track whose sound has it),
// with a value other than the one the open shows, no record of the device gives
// it back and a new open does not read it.
TEST_F (EveryValueRoundTrips, NoFieldLeftOutComesBackFromTheDevice)
{
    const RoundTripPlan plan (leftOutByName);
    ASSERT_TRUE (engine->start());
    ASSERT_TRUE (openProcessor());

    std::vector<Written> writes;
    std::map<std::string, std::string> reasons;
    for (const auto& l : plan.leftOut())
    {
        reasons[l.id.toString().toStdString()] = l.why;
        std::vector<int> tracks { -1 };
        if (l.kind == DataObjectKind::sound)
        {
            tracks.clear();
            for (int t = 0; t < Vantu::Kit::numTracks; ++t)
                if (const auto& sound = *model().getKit().getSound (t);
                    sound.getValues().contains (l.id) || sound.getStringValues().contains (l.id))
                    tracks.push_back (t);
        }
        for (const int track : tracks)
        {
            Written w { { l.kind, track, l.id, std::nullopt, std::nullopt }, std::nullopt, std::nullopt };
            auto& object = objectOf (w.write);
            if (object.getStringValues().contains (l.id))
            {
                juce::String shown;
                object.getStringValue (l.id, shown);
                w.text = shown == "LEFT OUT" ? "OUT" : "LEFT OUT";
                object.setValueFromGui2 (l.id, *w.text);
            }
            else
            {
                int shown = 0, min = 0, max = 0;
                object.getValue (l.id, shown);
                w.number = object.getRange (l.id, min, max) && max > min ? (shown != max ? max : min) : shown + 1;
                object.setValueFromGui (l.id, *w.number);
            }
            writes.push_back (std::move (w));
        }
    }
    // Edits of a field whose record no write reaches wait for it for ever.
    ASSERT_TRUE (settle (true));

    std::vector<std::string> back;
    const auto comesBack = [&] (const Written& w, const std::string& how) {
        back.push_back (describe (w.write) + " = " + valueText (w.number, w.text) + ": " + how + ", though "
                        + reasons[w.write.id.toString().toStdString()]);
    };
    const DeviceRecordValues records (project());
    for (const auto& w : writes)
        for (const auto& h : records.valuesOf (w.write.kind, objectOf (w.write), w.write.track, w.write.id))
            if (h.number == w.number && h.text == w.text)
                comesBack (w, "the device's " + h.record + " record gives it back");
    closeProcessor();
    ASSERT_TRUE (openProcessor());
    for (const auto& w : writes)
    {
        auto& object = objectOf (w.write);
        int number = 0;
        juce::String text;
        if ((w.number && object.getValue (w.write.id, number) && number == *w.number)
            || (w.text && object.getStringValue (w.write.id, text) && text == *w.text))
            comesBack (w, "a new open reads it");
    }
    std::cout << "left out: " << writes.size() << " writes of " << plan.leftOut().size() << " fields, " << back.size()
              << " come back\n";
    EXPECT_FALSE (writes.empty());
    EXPECT_TRUE (back.empty()) << fhtest::joined (back);
}

// The device changes an LFO's destination itself, to each destination a box
// offers: the model shows it as the box writes it (the runtime slot of the
// parameter modulated × 256), whatever the device numbers it. The device's
// numbering is its own (the emulator's tables), not the program's.
TEST_F (EveryValueRoundTrips, ADestinationTheDeviceChangesIsShownAsTheBoxWritesIt)
{
    RoundTripPlan plan (leftOutByName);
    ASSERT_TRUE (engine->start());
    ASSERT_TRUE (openProcessor());
    auto* open = engine->openDevice (kUid);

    struct Case
    {
        const char* id;
        int track;   // -1: the effects block's
        int slot;    // the destination's runtime slot on the device
    };
    const Case cases[] = {
        { "Sound_Lfo1Dest", 8, 4 }, { "Sound_Lfo2Dest", 0, 12 }, { "FX_Lfo1Dest", -1, 4 }, { "FX_Lfo2Dest", -1, 12 }
    };
    int marker = 1000, shown = 0;
    std::vector<std::string> wrong;
    for (const auto& c : cases)
    {
        const juce::Identifier id (c.id);
        const bool fx = c.track < 0;
        MachineDataObject& object = fx ? static_cast<MachineDataObject&> (model().getKit().getFx())
                                       : *model().getKit().getSound (c.track);
        const int machine = fx ? 0 : project().getSound (c.track).setup.machineType;
        const int objectId = fx ? object.getParameterInfos().find (id)->objectId
                                : fhemu::params::objectOfSoundSlot (c.slot, machine);
        ASSERT_EQ (fx ? fhemu::params::fxSlotOfObject (objectId) : fhemu::params::soundSlotOfObject (objectId, machine),
                   c.slot)
            << c.id;
        for (const int value : plan.destinations (id, c.track, machine))
        {
            const int slot = value / 256;
            const auto word = fx ? fhemu::params::fxWordOfSlot (slot) : fhemu::params::soundWordOfSlot (slot);
            ASSERT_TRUE (word.has_value()) << c.id << " " << value;
            const int onDevice = *word * 256;
            ASSERT_TRUE (open->device->announce (fx ? project().setFxParameter (objectId, onDevice)
                                                    : project().setSoundParameter (c.track, objectId, onDevice)));
            // A change announced after it has been taken up once the model shows it.
            ++marker;
            ASSERT_TRUE (open->device->announce (project().setTrackLevel (0, marker)));
            std::string seen;
            ASSERT_TRUE (fhtest::pumpWhileMoving (
                [&] {
                    int level = 0;
                    return model().getKit().getValue (Vantu::Kit::trackLevelId (0), level) && level == marker;
                },
                [&] { return seen = progress(); }, still))
                << seen;
            int inModel = -1;
            object.getValue (id, inModel);
            ++shown;
            if (inModel != value)
                wrong.push_back (std::string (c.id) + ": the device's " + std::to_string (onDevice) + " for "
                                 + std::to_string (value) + ", the model shows " + std::to_string (inModel));
        }
    }
    std::cout << "the device's own LFO destinations: " << wrong.size() << " of " << shown << " shown as another\n";
    EXPECT_GT (shown, 150);
    EXPECT_TRUE (wrong.empty()) << fhtest::joined (wrong);
}
