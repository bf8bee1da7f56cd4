#pragma once

// What the tests of writes held up across a change of device share: the device
// model on two virtual devices of the engine emulator (a and b, each with a
// project that outlives its opens), and the sound of track 1, which they write
// and whose writes they read back from what an open of a device received.
#include "ModelOnADevice.h"

#include "platform/Clock.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace enginetest
{
// A sound's levels of machines its track does not run: their values are not
// read at an open, so no echo hold keeps a host's write back. The first is the
// one written; the second fills queues and marks how far the writes have gone.
inline const juce::Identifier writtenLevelId ("Sound_NoiseGenLevel");
inline const juce::Identifier fillerLevelId ("Sound_OhClassicLevel");

class HeldWriteFixture : public fhtest::AppTest
{
protected:
    static constexpr std::uint64_t deviceA = 0xa1, deviceB = 0xb2;

    ~HeldWriteFixture() override { sound().watchHostWrites (nullptr); }

    MachineDataObject& sound() { return *model.device.getKit().getSound (0); }

    // Opens the device that closed again (a), or the other one (b).
    DeviceOpening& openNext (bool sameDevice)
    {
        return model.open (sameDevice ? deviceA : deviceB, sameDevice ? projectA : projectB);
    }

    // The sound's value of the parameter; -1000 (which none of the written
    // parameters holds) when it has none.
    int value (const juce::Identifier& parameter)
    {
        int v = -1000;
        sound().getValue (parameter, v);
        return v;
    }

    bool writeFromHost (const juce::Identifier& parameter, int value)
    {
        int min = 0, max = 0;
        EXPECT_TRUE (sound().getRange (parameter, min, max));
        return sound().setValueFromHost (parameter, (float) (value - min) / (float) (max - min));
    }

    // What the device received of the parameter: its values, in order.
    std::vector<int> received (DeviceOpening& opening, const juce::Identifier& parameter)
    {
        const auto objectId = sound().getParameterInfos().find (parameter)->objectId;
        std::vector<int> out;
        for (const auto& w : opening.writes())
            if (const auto data = FhAsyncParamData::fromWire (w.payload.data()); data.objectId == objectId)
                out.push_back (data.value);
        return out;
    }

    // The transmit thread stopped, the update queue filled with writes of the
    // filler (values from `first` on), so that the next record finds it full.
    void fillTheQueue (int first)
    {
        sound().stopTransmitThread();
        for (int i = 0; writeFromHost (fillerLevelId, first + i % 4096); ++i)
            ASSERT_LT (i, 100000) << "the queue never filled";
    }

    // The filler written from the host with the value `marker` has reached the
    // device: whatever went out before it has been taken.
    ::testing::AssertionResult markerReached (DeviceOpening& opening, int marker)
    {
        if (! writeFromHost (fillerLevelId, marker))
            return ::testing::AssertionFailure() << "the marker " << marker << " was not written";
        const auto reached = [&] {
            const auto filler = received (opening, fillerLevelId);
            return std::find (filler.begin(), filler.end(), marker) != filler.end();
        };
        if (! fhtest::pumpUntil (reached, std::chrono::seconds (10)))
            return ::testing::AssertionFailure() << "the marker " << marker << " never reached the device";
        return ::testing::AssertionSuccess();
    }

    // The clock of the model's decisions (the echo hold, the records' turns), for
    // the tests that drive it: before the first open. Moved on, it tells the model.
    void driveTheClock() { model.device.setClock (clock); }
    void advanceClock (double ms)
    {
        clock.advanceMs (ms);
        model.device.timePassed();
    }

    DrivenClock clock;   // before the model, which may read it until it stops
    std::shared_ptr<fhemu::VirtualProject> projectA = std::make_shared<fhemu::VirtualProject>();
    std::shared_ptr<fhemu::VirtualProject> projectB = std::make_shared<fhemu::VirtualProject>();
    ModelOnADevice model;
};
}   // namespace enginetest
