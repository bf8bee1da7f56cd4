// Writers of one parameter of a sound, on a virtual device of the engine
// emulator, against what the device received.
//
// Two writers (a host and the GUI, or two hosts): one is held at a step of its
// write (its round taken, its value stored in the model, its record
// queued) while the other's write goes out; whatever the held write does
// then, the device ends on the newest write (the later store in the model) and
// the control shows it.
//
// One writer held while its own device closes, opens again and reads the
// parameter: the write goes out in that open, after the read, and the control
// shows it; never at a later open. Held while another device opens and reads
// the parameter: it never reaches that device, and its drop is named at that
// open.
#include "HeldWrite.h"
#include "HeldWriteFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace writersofoneparameter
{
using Step = HostWriteSteps::Step;
using enginetest::HeldWrite;
using enginetest::Writer;

// A parameter of the sound of track 1 whose value an open reads.
const juce::Identifier readParameterId ("Sound_FilterFrequency");

enum class Who
{
    host,
    gui
};

const char* nameOf (Who who)
{
    return who == Who::host ? "Host" : "Gui";
}

class WritersOfOneParameter : public enginetest::HeldWriteFixture
{
protected:
    bool write (Who who, const juce::Identifier& parameter, int value)
    {
        return who == Who::host ? writeFromHost (parameter, value) : sound().setValueFromGui (parameter, value);
    }

    // The parameter's range, and two values of it that the control does not show.
    void pickValues (const juce::Identifier& parameter, int& first, int& second)
    {
        int min = 0, max = 0;
        ASSERT_TRUE (sound().getRange (parameter, min, max));
        ASSERT_GE (max - min, 4096);
        const auto shown = value (parameter);
        first = shown != min + 1024 ? min + 1024 : min + 1536;
        second = shown != max - 1024 ? max - 1024 : max - 1536;
    }

    // What the log names of a drop of `written` of the parameter.
    static std::string dropLine (const juce::Identifier& parameter, int written)
    {
        return "T1 " + parameter.toString().toStdString() + " = " + std::to_string (written);
    }
};

//==============================================================================
struct TwoWritersCase
{
    Who held, other;
    Step step;
    bool read = false;   // the sound is read while the first is held, and again after
};

std::string nameOf (const TwoWritersCase& c)
{
    return std::string (nameOf (c.held)) + "HeldWhen" + enginetest::stepName (c.step) + "While" + nameOf (c.other)
        + "Writes" + (c.read ? "AndTheSoundIsRead" : "");
}

void PrintTo (const TwoWritersCase& c, std::ostream* out)
{
    *out << nameOf (c);
}

class TwoWriters : public WritersOfOneParameter, public ::testing::WithParamInterface<TwoWritersCase>
{
};

TEST_P (TwoWriters, TheDeviceEndsOnTheNewestWriteAndTheControlShowsIt)
{
    const auto c = GetParam();
    // Written in the sound's record or not: a read carries the one and not the other.
    const auto& id = c.read ? readParameterId : enginetest::writtenLevelId;
    auto& opening = model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! sound().isEchoHeld (id); }, std::chrono::seconds (10)));
    int older = 0, newer = 0;
    pickValues (id, older, newer);
    const auto readTheSound = [&] {
        model.device.updateSound (0);
        return enginetest::waitUntil (
            [&] { return model.pool.getNumJobs() == 0 && model.link.worker.pendingRequestCount() == 0; },
            std::chrono::seconds (30));
    };

    HeldWrite held (c.step, id);
    sound().watchHostWrites (&held);
    Writer writer { held, std::thread ([&] { write (c.held, id, older); }) };
    ASSERT_TRUE (held.waitUntilHeld());

    // The other write goes out while the first waits.
    ASSERT_TRUE (write (c.other, id, newer));
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            const auto got = received (opening, id);
            return std::find (got.begin(), got.end(), newer) != got.end();
        },
        std::chrono::seconds (10)));
    if (c.read)
    {
        ASSERT_TRUE (readTheSound());
    }
    held.release();
    writer.thread.join();
    sound().watchHostWrites (nullptr);
    if (c.read)
    {
        ASSERT_TRUE (readTheSound());
        // A host write stored while a value read held its parameter goes out once the hold ends.
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! sound().isEchoHeld (id); }, std::chrono::seconds (10)));
    }

    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (markerReached (opening, 7000));
    // Held before its store, the first write is the newer one: it stores last.
    const int newest = c.step == Step::stamped ? older : newer;
    const auto got = received (opening, id);
    ASSERT_FALSE (got.empty());
    EXPECT_EQ (got.back(), newest) << "the device received " << ::testing::PrintToString (got);
    EXPECT_EQ (value (id), newest) << "what the control shows";
}

std::vector<TwoWritersCase> everyTwoWritersCase()
{
    std::vector<TwoWritersCase> out;
    for (const auto& [held, other] :
         { std::pair { Who::host, Who::gui }, std::pair { Who::gui, Who::host }, std::pair { Who::host, Who::host } })
        for (const auto step : { Step::stamped, Step::stored, Step::queued })
            for (const bool read : { false, true })
                out.push_back ({ held, other, step, read });
    return out;
}

INSTANTIATE_TEST_SUITE_P (EachStep, TwoWriters, ::testing::ValuesIn (everyTwoWritersCase()),
                          [] (const auto& info) { return nameOf (info.param); });

// A host and the GUI writing one parameter with no pause, with the device's
// sound read meanwhile or not: once both stop (and the reads with them), the
// device's last value is the control's, run after run. A read asked for before
// a write goes out and answered after it holds the value the device had before.
struct NoPauseCase
{
    const char* name;
    bool read;   // the sound is read every millisecond while they write
};

class WritingWithNoPause : public WritersOfOneParameter, public ::testing::WithParamInterface<NoPauseCase>
{
protected:
    // No read of the model is on its way, and none waits to be applied.
    bool readsEnded()
    {
        return enginetest::waitUntil (
            [&] { return model.pool.getNumJobs() == 0 && model.link.worker.pendingRequestCount() == 0; },
            std::chrono::seconds (30));
    }
};

TEST_P (WritingWithNoPause, AHostAndTheGuiEndOnTheControlsValue)
{
    const auto c = GetParam();
    // Written in the sound's record or not: a read carries the one and not the other.
    const auto& id = c.read ? readParameterId : enginetest::writtenLevelId;
    auto& opening = model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    int min = 0, max = 0;
    ASSERT_TRUE (sound().getRange (id, min, max));
    ASSERT_GE (min, 0) << "the device's values are compared as written on the wire";
    const auto span = static_cast<unsigned> ((max - min) / 2);
    for (int run = 0; run < 40; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        std::atomic<bool> writing { true };
        std::thread reader ([&] {
            while (c.read && writing.load())
            {
                model.device.updateSound (0);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
        std::thread host ([&, run] {
            std::minstd_rand random (static_cast<unsigned> (run));
            for (int i = 0; i < 200; ++i)
                writeFromHost (id, min + static_cast<int> (random() % span));
        });
        std::minstd_rand random (static_cast<unsigned> (run + 1000));
        for (int i = 0; i < 200; ++i)
            sound().setValueFromGui (id, min + static_cast<int> (span + random() % span));
        host.join();
        writing.store (false);
        reader.join();
        ASSERT_TRUE (readsEnded());
        // A host's write stored while a value read held its parameter goes out once the hold ends.
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! sound().isEchoHeld (id); }, std::chrono::seconds (10)));
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        ASSERT_TRUE (markerReached (opening, 3000 + run));
        const auto got = received (opening, id);
        ASSERT_FALSE (got.empty());
        EXPECT_EQ (got.back(), value (id)) << "the device's last value and the control's";
    }
}

INSTANTIATE_TEST_SUITE_P (ReadOrNot, WritingWithNoPause,
                          ::testing::Values (NoPauseCase { "WithoutReads", false },
                                             NoPauseCase { "WhileTheSoundIsRead", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A host write made right after a read of its sound, with a second read of the
// sound after it: a read's answer holds nothing back, so the write goes out at
// once, the second read shows it, and the device and the control end on it, run
// after run.
struct SecondReadCase
{
    const char* name;
    int afterMs;   // the second read, after the write
};

class SecondReadOfTheSound : public WritersOfOneParameter, public ::testing::WithParamInterface<SecondReadCase>
{
};

TEST_P (SecondReadOfTheSound, AHostWriteBetweenTwoReadsGoesOutAtOnceAndIsShown)
{
    const auto c = GetParam();
    auto& opening = model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    const auto readEnded = [&] {
        return enginetest::waitUntil (
            [&] { return model.pool.getNumJobs() == 0 && model.link.worker.pendingRequestCount() == 0; },
            std::chrono::seconds (30));
    };
    for (int run = 0; run < 5; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        int written = 0, unused = 0;
        pickValues (readParameterId, written, unused);
        model.device.updateSound (0);
        ASSERT_TRUE (readEnded());
        ASSERT_FALSE (sound().isEchoHeld (readParameterId)) << "a read's answer holds nothing";
        ASSERT_TRUE (writeFromHost (readParameterId, written));
        fhtest::pumpFor (std::chrono::milliseconds (c.afterMs));
        model.device.updateSound (0);
        ASSERT_TRUE (readEnded());
        EXPECT_EQ (value (readParameterId), written) << "what the second read shows";
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        ASSERT_TRUE (markerReached (opening, 6000 + run));
        const auto got = received (opening, readParameterId);
        ASSERT_FALSE (got.empty());
        EXPECT_EQ (got.back(), written) << "the device received " << ::testing::PrintToString (got);
        EXPECT_EQ (value (readParameterId), written) << "what the control shows";
    }
}

INSTANTIATE_TEST_SUITE_P (After, SecondReadOfTheSound,
                          ::testing::Values (SecondReadCase { "FiftyMs", 50 }, SecondReadCase { "FourHundredMs", 400 },
                                             SecondReadCase { "EightHundredMs", 800 }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A host write held before it took its number while its device closes and
// another opens; an edit made for the device opened, held after it took its
// number until the first has taken the next one, stored nothing (it is the other
// device's) and been named. Run after run, the devices in turn: the edit reaches
// the device it was made for once that open has read the model, and is shown; the
// held write reaches no device.
TEST_F (WritersOfOneParameter, AnEditForTheDeviceOpenedGoesOutThereWhateverNumberAWriteOfTheEndedRoundTakes)
{
    fhtest::ScopedLogCapture log;
    const auto& id = enginetest::writtenLevelId;
    enginetest::StepsOfEachThread steps;
    sound().watchHostWrites (&steps);
    auto* opening = &model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    bool onA = true;
    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        const int ended = 100 + run, edit = 3000 + run;
        HeldWrite heldEnded (Step::stamped, id), heldEdit (Step::stored, id);
        Writer endedWriter { heldEnded, std::thread ([&] {
                                 enginetest::StepsOfEachThread::mine (&heldEnded);
                                 writeFromHost (id, ended);
                             }) };
        ASSERT_TRUE (heldEnded.waitUntilHeld());

        model.close();
        onA = ! onA;
        opening = &openNext (onA);
        Writer editWriter { heldEdit, std::thread ([&] {
                                enginetest::StepsOfEachThread::mine (&heldEdit);
                                writeFromHost (id, edit);
                            }) };
        ASSERT_TRUE (heldEdit.waitUntilHeld());
        heldEnded.release();
        endedWriter.thread.join();
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));   // the ended round's write taken up: named
        heldEdit.release();
        editWriter.thread.join();

        ASSERT_TRUE (model.readModel());
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        ASSERT_TRUE (markerReached (*opening, 7000 + run));
        EXPECT_EQ (received (*opening, id), std::vector<int> { edit })
            << "what the device opened received of the parameter";
        EXPECT_EQ (value (id), edit) << "what the control shows";
        EXPECT_EQ (log.count (dropLine (id, ended)), 1) << fhtest::joined (log.lines());
    }
    sound().watchHostWrites (nullptr);
}

//==============================================================================
struct OverAnOpenCase
{
    Who who;
    Step step;
    bool sameDevice;   // the device that closed opens again
    bool queueFull;    // the update queue is full when the write is queued
};

std::string nameOf (const OverAnOpenCase& c)
{
    return std::string (nameOf (c.who)) + "HeldWhen" + enginetest::stepName (c.step) + (c.queueFull ? "QueueFull" : "")
        + (c.sameDevice ? "WhileItsDeviceReopensAndReadsIt" : "WhileAnotherDeviceOpensAndReadsIt");
}

void PrintTo (const OverAnOpenCase& c, std::ostream* out)
{
    *out << nameOf (c);
}

class WriteHeldOverAnOpen : public WritersOfOneParameter, public ::testing::WithParamInterface<OverAnOpenCase>
{
};

TEST_P (WriteHeldOverAnOpen, GoesOutInTheReopenOfItsDeviceAndIsShownOrIsNamedAtAnotherDevicesOpen)
{
    const auto c = GetParam();
    fhtest::ScopedLogCapture log;
    model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    int written = 0, unused = 0;
    pickValues (readParameterId, written, unused);

    HeldWrite held (c.step, readParameterId);
    sound().watchHostWrites (&held);
    // Queued last, its record finds the queue full as it is made before the close.
    if (c.queueFull && c.step == Step::queued)
        fillTheQueue (1);
    Writer writer { held, std::thread ([&] { write (c.who, readParameterId, written); }) };
    ASSERT_TRUE (held.waitUntilHeld());

    model.close();
    auto& next = openNext (c.sameDevice);
    ASSERT_TRUE (model.readModel());
    if (c.queueFull && c.step != Step::queued)
        fillTheQueue (1);
    // Kept before the close, the edit went out over the value read as the read ended.
    const auto readByNext = value (readParameterId);
    if (! c.sameDevice)
    {
        ASSERT_NE (readByNext, written) << "the open read the device's value";
    }
    held.release();
    writer.thread.join();
    sound().watchHostWrites (nullptr);
    if (! sound().isTransmitThreadRunning())
        sound().startTransmitThread();

    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (markerReached (next, 5000));
    const auto got = received (next, readParameterId);
    const auto named = log.count (dropLine (readParameterId, written));
    if (c.sameDevice)
    {
        EXPECT_EQ (got, std::vector<int> { written }) << "sent in the reopen, after the read";
        EXPECT_EQ (value (readParameterId), written) << "and shown";
        EXPECT_EQ (named, 0);
    }
    else
    {
        EXPECT_TRUE (got.empty()) << "the device opened next received " << ::testing::PrintToString (got);
        EXPECT_EQ (value (readParameterId), readByNext) << "the control shows the device's value";
        EXPECT_EQ (named, 1) << "its drop is named at that open, once";
    }

    // Never at a later open of its device.
    model.close();
    auto& later = model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (markerReached (later, 5001));
    EXPECT_TRUE (received (later, readParameterId).empty())
        << "a later open received " << ::testing::PrintToString (received (later, readParameterId));
    EXPECT_EQ (log.count (dropLine (readParameterId, written)), named) << "named no more";
}

std::vector<OverAnOpenCase> everyOverAnOpenCase()
{
    std::vector<OverAnOpenCase> out;
    for (const auto who : { Who::host, Who::gui })
        for (const auto step : { Step::stamped, Step::stored, Step::queued })
            for (const bool sameDevice : { true, false })
                for (const bool queueFull : { false, true })
                    out.push_back ({ who, step, sameDevice, queueFull });
    return out;
}

INSTANTIATE_TEST_SUITE_P (EachStep, WriteHeldOverAnOpen, ::testing::ValuesIn (everyOverAnOpenCase()),
                          [] (const auto& info) { return nameOf (info.param); });
}   // namespace writersofoneparameter
