// Host writes made after their device's round has ended as designed (the end
// began, or a close began and the data objects have not entered its round yet)
// go nowhere, and are no failure: no error is logged for them, the edit they
// leave waits for its device as the round's entry has it wait, and when it is
// dropped it is named once, with the last value written. Against a virtual
// device of the engine emulator.
#include "ModelOnADevice.h"

#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <functional>
#include <string>

namespace writesaftertheirround
{

constexpr std::uint64_t deviceA = 0xa1, deviceB = 0xb2;
// A row of the device parameter table whose value is not read at an open (no echo hold).
const juce::Identifier levelId ("Sound_NoiseGenLevel");
constexpr int numWrites = 500;

using WritesAfterTheirRound = fhtest::AppTest;

TEST_F (WritesAfterTheirRound, AreNoErrorsAndTheirEditIsNamedOnceWhenDropped)
{
    struct Case
    {
        const char* what;
        std::function<void (enginetest::ModelOnADevice&)> roundEnds;   // then the writes are made
        std::function<void (enginetest::ModelOnADevice&)> editDropped;
        std::string why;
    };
    const Case cases[] = {
        { "the end began", [] (enginetest::ModelOnADevice& m) { m.device.programEnds(); },
          [] (enginetest::ModelOnADevice& m) { m.device.dropUnsentEdits(); }, "the program ends" },
        { "a close began, before the data objects entered its round",
          [] (enginetest::ModelOnADevice& m) { m.device.getKit().writeRound().closed(); },
          [] (enginetest::ModelOnADevice& m) {
              m.close();
              m.open (deviceB, std::make_shared<fhemu::VirtualProject>());
          },
          "device b2 is opened in its place" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        enginetest::ModelOnADevice model;
        auto& opening = model.open (deviceA, std::make_shared<fhemu::VirtualProject>());
        ASSERT_TRUE (model.readModel());
        auto& sound = *model.device.getKit().getSound (0);
        int min = 0, max = 0;
        ASSERT_TRUE (sound.getRange (levelId, min, max));

        c.roundEnds (model);
        for (int i = 1; i <= numWrites; ++i)
        {
            sound.setValueFromHost (levelId, (float) i / (float) (max - min));
            if (i % 50 == 0)   // the transmit thread takes them in many drains
            {
                ASSERT_TRUE (fhtest::transmitLoopWentRound (sound));
            }
        }
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound));
        EXPECT_EQ (log.count ("transmitToMachine failed"), 0) << "of " << numWrites << " writes";
        EXPECT_EQ (opening.numWrites(), 0u);

        c.editDropped (model);
        EXPECT_EQ (log.count ("Edits never sent are dropped (" + c.why
                              + "): device a1: T1 Sound_NoiseGenLevel = " + std::to_string (min + numWrites)),
                   1);
        EXPECT_EQ (log.count ("Sound_NoiseGenLevel ="), 1) << "named once";
        const auto errors = log.linesFrom (spdlog::level::err);
        EXPECT_TRUE (errors.empty()) << errors.size() << " errors, the first: " << ::testing::PrintToString (errors);
    }
}
}   // namespace writesaftertheirround
