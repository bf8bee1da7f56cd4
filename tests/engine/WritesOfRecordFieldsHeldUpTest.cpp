// A GUI edit of a field of a record the device takes whole (a sound's setup),
// its thread held up at one step of its way (its round taken, its value stored
// in the model, its edit kept, its record queued) while its device closes and
// the next device opens and has its model read. Device events come on the
// device client's job threads and GUI edits on the message thread, so nothing
// keeps them apart. An edit made for one device never goes out with another
// device's record, and no control keeps showing it there: its drop is named
// once and the control shows the device's value; made for the device that
// opens again, it goes out with that device's next record. Against two virtual
// devices of the engine emulator; the records each open received are read from
// the emulator.
#include "HeldWrite.h"
#include "ModelOnADevice.h"

#include "EmulatorRecords.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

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

constexpr std::uint64_t deviceA = 0xa1, deviceB = 0xb2;
constexpr std::uint8_t soundSetupType = 6;

// Two fields of the sound setup record, which the GUI edits.
const juce::Identifier transposeId ("Sound_Transpose");
const juce::Identifier playModeId ("Sound_PlayMode");
// A text field of the same record.
const juce::Identifier nameId ("Sound_Name");

struct Case
{
    Step step;
    bool sameDevice;   // the device that closed opens again
};

std::string nameOf (const Case& c)
{
    static const char* const steps[] = { "Stamped", "Stored", "Kept", "Queued" };
    return std::string ("HeldWhen") + steps[static_cast<int> (c.step)]
        + (c.sameDevice ? "ThenItsDeviceReopens" : "ThenAnotherDeviceOpens");
}

void PrintTo (const Case& c, std::ostream* out)
{
    *out << nameOf (c);
}

class HeldGuiRecordEdit : public fhtest::AppTest, public ::testing::WithParamInterface<Case>
{
protected:
    ~HeldGuiRecordEdit() override { sound().watchHostWrites (nullptr); }

    MachineDataObject& sound() { return *model.device.getKit().getSound (0); }

    int value (const juce::Identifier& id)
    {
        int v = -1000;
        sound().getValue (id, v);
        return v;
    }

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

    juce::String text (const juce::Identifier& id)
    {
        juce::String t;
        sound().getStringValue (id, t);
        return t;
    }

    std::shared_ptr<fhemu::VirtualProject> projectA = std::make_shared<fhemu::VirtualProject>();
    std::shared_ptr<fhemu::VirtualProject> projectB = std::make_shared<fhemu::VirtualProject>();
    enginetest::ModelOnADevice model;
};

TEST_P (HeldGuiRecordEdit, AnEditGoesOutOnlyWithItsOwnDevicesRecordAndNoControlShowsItOnAnother)
{
    const auto c = GetParam();
    fhtest::ScopedLogCapture log;
    model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    const int shownBefore = value (transposeId);
    const int written = shownBefore != -12 ? -12 : -11;
    const int playMode = value (playModeId) != 3 ? 3 : 2;

    HeldWrite held (c.step, transposeId);
    sound().watchHostWrites (&held);
    Writer writer { held, std::thread ([&] { sound().setValueFromGui (transposeId, written); }) };
    ASSERT_TRUE (held.waitUntilHeld());

    model.close();
    auto& next = model.open (c.sameDevice ? deviceA : deviceB, c.sameDevice ? projectA : projectB);
    const bool read = model.readModel();
    held.release();
    writer.thread.join();
    sound().watchHostWrites (nullptr);
    ASSERT_TRUE (read);
    const int shownByNext = c.sameDevice ? written : shownBefore;   // both projects hold the same sound

    // The next record of the setup goes out: an edit of another of its fields.
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (sound().setValueFromGui (playModeId, playMode));
    std::optional<fhemu::records::SoundSetup> record;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return (record = setupWithPlayMode (next, playMode)).has_value(); },
                                    std::chrono::seconds (10)));

    const auto named = log.count ("T1 " + transposeId.toString().toStdString() + " = " + std::to_string (written));
    EXPECT_EQ (record->transpose, shownByNext) << "the record the device opened next received";
    EXPECT_EQ (value (transposeId), shownByNext) << "what the control shows";
    EXPECT_EQ (named, c.sameDevice ? 0 : 1) << "its drop is named once, and only when it is dropped";
}

// Each step before another device; before the same one, each step but the
// store: a write held there while its own device reopens has its value put
// over by that open's read of the record, and what becomes of it then is not
// what this test is about.
std::vector<Case> everyCase()
{
    std::vector<Case> out;
    for (const auto step : { Step::stamped, Step::stored, Step::kept, Step::queued })
        out.push_back ({ step, false });
    for (const auto step : { Step::stamped, Step::kept, Step::queued })
        out.push_back ({ step, true });
    return out;
}

// The same for a text edit (the sound's name), which is handed on as it is
// stored: held after taking its round, or after storing its text.
class HeldGuiRecordTextEdit : public HeldGuiRecordEdit
{
};

TEST_P (HeldGuiRecordTextEdit, AnEditGoesOutOnlyWithItsOwnDevicesRecordAndNoControlShowsItOnAnother)
{
    const auto c = GetParam();
    fhtest::ScopedLogCapture log;
    model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    const auto shownBefore = text (nameId);
    const juce::String written (shownBefore != "HELD EDIT" ? "HELD EDIT" : "HELD EDIT 2");
    const int playMode = value (playModeId) != 3 ? 3 : 2;

    HeldWrite held (c.step, nameId);
    sound().watchHostWrites (&held);
    Writer writer { held, std::thread ([&] { sound().setValueFromGui2 (nameId, written); }) };
    ASSERT_TRUE (held.waitUntilHeld());

    model.close();
    auto& next = model.open (c.sameDevice ? deviceA : deviceB, c.sameDevice ? projectA : projectB);
    const bool read = model.readModel();
    held.release();
    writer.thread.join();
    sound().watchHostWrites (nullptr);
    ASSERT_TRUE (read);
    const auto shownByNext = c.sameDevice ? written : shownBefore;   // both projects hold the same sound

    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (sound().setValueFromGui (playModeId, playMode));
    std::optional<fhemu::records::SoundSetup> record;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return (record = setupWithPlayMode (next, playMode)).has_value(); },
                                    std::chrono::seconds (10)));

    const auto named = log.count ("T1 " + nameId.toString().toStdString() + " = '" + written.toStdString() + "'");
    EXPECT_EQ (juce::String (record->name).trimEnd(), shownByNext) << "the record the device opened next received";
    EXPECT_EQ (text (nameId), shownByNext) << "what the control shows";
    EXPECT_EQ (named, c.sameDevice ? 0 : 1) << "its drop is named once, and only when it is dropped";
}

// Before another device, each step; before the same one, the step before the
// store (held after it, its text is put over by that open's read).
std::vector<Case> everyTextCase()
{
    return { { Step::stamped, false }, { Step::stored, false }, { Step::stamped, true } };
}

INSTANTIATE_TEST_SUITE_P (EachStep, HeldGuiRecordTextEdit, ::testing::ValuesIn (everyTextCase()),
                          [] (const auto& info) { return nameOf (info.param); });

INSTANTIATE_TEST_SUITE_P (EachStep, HeldGuiRecordEdit, ::testing::ValuesIn (everyCase()),
                          [] (const auto& info) { return nameOf (info.param); });
}   // namespace heldguirecordedit
