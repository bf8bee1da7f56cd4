// A GUI edit of a field of a record the device takes whole (a sound's setup),
// its thread held up at one step of its way (its round taken, its value stored
// in the model, its record queued) while its device closes and
// the next device opens and has its model read. Device events come on the
// device client's job threads and GUI edits on the message thread, so nothing
// keeps them apart. An edit made for one device never goes out with another
// device's record, and no control keeps showing it there: its drop is named
// once and the control shows the device's value; made for the device that
// opens again, it goes out with that device's next record. Against two virtual
// devices of the engine emulator; the records each open received are read from
// the emulator.
#include "HeldWrite.h"
#include "HeldWriteFixture.h"

#include "EmulatorRecords.h"

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace heldguirecordedit
{
using Step = HostWriteSteps::Step;
using enginetest::HeldWrite;
using enginetest::Writer;

constexpr std::uint8_t soundSetupType = 6;

// A field of the sound setup record the GUI edits, its values as text: a number
// field is edited with setValueFromGui, a text field with setValueFromGui2,
// which decides the text as it is made.
struct Field
{
    juce::Identifier id;
    bool isText;
    juce::String edit, otherEdit;   // the edit made; the other when the control shows the first already
    juce::String (*inRecord) (const fhemu::records::SoundSetup&);
};

const Field transposeField { "Sound_Transpose", false, "-12", "-11",
                             [] (const fhemu::records::SoundSetup& r) { return juce::String ((int) r.transpose); } };
const Field nameField { "Sound_Name", true, "HELD EDIT", "HELD EDIT 2",
                        [] (const fhemu::records::SoundSetup& r) { return juce::String (r.name).trimEnd(); } };

// Another field of the same record, whose edit sends the record.
const juce::Identifier playModeId ("Sound_PlayMode");

struct Case
{
    Step step;
    bool sameDevice;   // the device that closed opens again
};

std::string nameOf (const Case& c)
{
    return std::string ("HeldWhen") + enginetest::stepName (c.step)
        + (c.sameDevice ? "ThenItsDeviceReopens" : "ThenAnotherDeviceOpens");
}

void PrintTo (const Case& c, std::ostream* out)
{
    *out << nameOf (c);
}

class HeldGuiRecordEdit : public enginetest::HeldWriteFixture, public ::testing::WithParamInterface<Case>
{
protected:
    // The last setup record of track 1 the device received with the given play mode.
    std::optional<fhemu::records::SoundSetup> setupWithPlayMode (enginetest::DeviceOpening& opening, int playMode)
    {
        std::optional<fhemu::records::SoundSetup> found;
        for (const auto& w : opening.writes())
        {
            fhemu::records::SoundSetup setup;
            if (w.header.subType == soundSetupType && fhemu::records::decodeSoundSetup (w.payload, setup)
                && setup.track == 0 && setup.playMode == playMode)
                found = setup;
        }
        return found;
    }

    // Whether a setup record of track 1 the device received carries `written` in the field.
    bool recordCarries (enginetest::DeviceOpening& opening, const Field& field, const juce::String& written)
    {
        for (const auto& w : opening.writes())
        {
            fhemu::records::SoundSetup setup;
            if (w.header.subType == soundSetupType && fhemu::records::decodeSoundSetup (w.payload, setup)
                && setup.track == 0 && field.inRecord (setup) == written)
                return true;
        }
        return false;
    }

    // What the control of the field shows.
    juce::String shown (const Field& field)
    {
        if (! field.isText)
            return juce::String (value (field.id));
        juce::String t;
        sound().getStringValue (field.id, t);
        return t;
    }

    bool editFromGui (const Field& field, const juce::String& edit)
    {
        return field.isText ? sound().setValueFromGui2 (field.id, edit)
                            : sound().setValueFromGui (field.id, edit.getIntValue());
    }

    // The field edited on the GUI's thread, held at the case's step while its
    // device closes and the next opens and has its model read; then another
    // field's edit sends the record to the device opened next.
    void editGoesOutOnlyWithItsOwnDevicesRecord (const Field& field)
    {
        const auto c = GetParam();
        fhtest::ScopedLogCapture log;
        model.open (deviceA, projectA);
        ASSERT_TRUE (model.readModel());
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        const auto shownBefore = shown (field);
        const auto written = shownBefore != field.edit ? field.edit : field.otherEdit;
        const int playMode = value (playModeId) != 3 ? 3 : 2;

        HeldWrite held (c.step, field.id);
        sound().watchHostWrites (&held);
        Writer writer { held, std::thread ([&] { editFromGui (field, written); }) };
        ASSERT_TRUE (held.waitUntilHeld());

        model.close();
        auto& next = openNext (c.sameDevice);
        const bool read = model.readModel();
        held.release();
        writer.thread.join();
        sound().watchHostWrites (nullptr);
        ASSERT_TRUE (read);
        const auto shownByNext = c.sameDevice ? written : shownBefore;   // both projects hold the same sound

        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        // Its own device reopened: the edit goes out there by itself, with no later
        // edit to carry it.
        if (c.sameDevice)
        {
            EXPECT_TRUE (
                fhtest::pumpUntil ([&] { return recordCarries (next, field, written); }, std::chrono::seconds (10)))
                << "no record carried the edit by itself";
        }
        // The next record of the setup goes out: an edit of another of its fields.
        ASSERT_TRUE (sound().setValueFromGui (playModeId, playMode));
        std::optional<fhemu::records::SoundSetup> record;
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return (record = setupWithPlayMode (next, playMode)).has_value(); },
                                        std::chrono::seconds (10)));

        const auto quote = field.isText ? "'" : "";
        const auto named = log.count ("T1 " + field.id.toString().toStdString() + " = " + quote + written.toStdString()
                                      + quote);
        EXPECT_EQ (field.inRecord (*record), shownByNext) << "the record the device opened next received";
        EXPECT_EQ (shown (field), shownByNext) << "what the control shows";
        EXPECT_EQ (named, c.sameDevice ? 0 : 1) << "its drop is named once, and only when it is dropped";
    }
};

// The sound's transpose.
TEST_P (HeldGuiRecordEdit, AnEditGoesOutOnlyWithItsOwnDevicesRecordAndNoControlShowsItOnAnother)
{
    editGoesOutOnlyWithItsOwnDevicesRecord (transposeField);
}

// Each step, before another device and before the same one (held after its
// store, the edit finds its value put over by that open's read of the record,
// and goes out over it all the same).
std::vector<Case> everyCase()
{
    std::vector<Case> out;
    for (const bool sameDevice : { false, true })
        for (const auto step : { Step::stamped, Step::stored, Step::queued })
            out.push_back ({ step, sameDevice });
    return out;
}

// The same for a text edit (the sound's name), which is decided as it is made:
// held after taking its round, before its decision.
class HeldGuiRecordTextEdit : public HeldGuiRecordEdit
{
};

// The sound's name.
TEST_P (HeldGuiRecordTextEdit, AnEditGoesOutOnlyWithItsOwnDevicesRecordAndNoControlShowsItOnAnother)
{
    editGoesOutOnlyWithItsOwnDevicesRecord (nameField);
}

// Each step, before another device and before the same one.
std::vector<Case> everyTextCase()
{
    return { { Step::stamped, false }, { Step::stamped, true } };
}

INSTANTIATE_TEST_SUITE_P (EachStep, HeldGuiRecordTextEdit, ::testing::ValuesIn (everyTextCase()),
                          [] (const auto& info) { return nameOf (info.param); });

INSTANTIATE_TEST_SUITE_P (EachStep, HeldGuiRecordEdit, ::testing::ValuesIn (everyCase()),
                          [] (const auto& info) { return nameOf (info.param); });
}   // namespace heldguirecordedit
