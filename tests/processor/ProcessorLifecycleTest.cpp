/*
 * Follows a processor from the plug-in factory through its whole life: opening and reading the
 * device, losing it and getting it back, running without an engine, and shutting down with jobs
 * pending. Further tests cover what depends on the wrapper or host type, and how stream changes
 * drive suspension and reported latency. Tests that need the device start the emulator first, then
 * make the processor, then wait for the model; from there they act on the engine and pump the
 * message loop until the processor has reacted. Host and wrapper type must be chosen before the
 * processor is made.
 */
#include "ProcessorFixture.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/Logger.h"
#include "processor/PluginLog.h"
#include "support/ForwardingDeviceListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace processortest;
using fhtest::ForwardingDeviceListener;
using fhtest::InClientsPlace;

namespace
{
using Project = fhemu::VirtualProject;

// The reads of a device open, in the order the processor asks for them.
std::vector<std::pair<int, int>> deviceOpenReads()
{
    // One kit, two reads for each of 12 tracks, two project-wide reads, eight sound banks and the
    // pattern settings: 1 + 24 + 2 + 8 + 1 = 36 reads.
    std::vector<std::pair<int, int>> reads { { Project::kit, 0 } };
    for (int track = 0; track < 12; ++track)
    {
        reads.emplace_back (Project::sound, track);
        reads.emplace_back (Project::soundSetup, track);
    }
    reads.emplace_back (Project::projectSettings, 0);
    reads.emplace_back (Project::soundPoolListing, 0);
    for (int bank = 0; bank < 8; ++bank)
        reads.emplace_back (Project::soundBankListing, bank);
    reads.emplace_back (Project::patternSettings, 0);
    return reads;
}

TEST_F (ProcessorTest, AFactoryBuiltProcessorOpensTheVirtualKolvaneAndReadsItInTheOpenOrder)
{
    startEngine();
    makeProcessor();
    ASSERT_TRUE (waitForWholeModel());
    auto& open = *engine->openDevice (kUid);

    std::vector<std::pair<int, int>> seen;
    for (const auto& read : reads (open))
        seen.emplace_back (read.header.subType, read.header.argument);
    const auto expected = deviceOpenReads();
    ASSERT_EQ (seen.size(), expected.size());
    // The set of reads is compared without its order; how far the order may differ is checked
    // separately below.
    auto sortedSeen = seen, sortedExpected = expected;
    std::sort (sortedSeen.begin(), sortedSeen.end());
    std::sort (sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ (sortedSeen, sortedExpected);
    // The jobs are queued in this order and started in it by eight pool threads,
    // and each holds its thread until its read is answered: when a job starts,
    // at most seven of those queued before it are still waiting to send. So a
    // read can overtake at most seven that were queued before it. (It can arrive
    // any number of places late: its thread may be descheduled before it sends.)
    std::vector<long> arrival (expected.size());
    // arrival[i] is the position at which the read queued as number i reached the device. A read
    // that never arrived gets seen.size(), which is later than any real position.
    for (std::size_t i = 0; i < expected.size(); ++i)
        arrival[i] = std::find (seen.begin(), seen.end(), expected[i]) - seen.begin();
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        // Counts the reads queued before i that arrived after it. If read 8 came in first, all of
        // reads 0 to 7 would count, giving 8, which is one more than eight threads can explain:
        // read 8 cannot start until one of those has been answered.
        const auto overtaken = std::count_if (arrival.begin(), arrival.begin() + static_cast<long> (i),
                                              [&] (long earlier) { return earlier > arrival[i]; });
        EXPECT_LE (overtaken, CommonAudioProcessor::kJobPoolThreads - 1)
            << "read " << i << " arrived as " << arrival[i];
    }

    auto& device = processor->getDeviceInterface();
    EXPECT_TRUE (device.getKit().isTransmitThreadRunning());
    EXPECT_TRUE (device.getKit().getFx().isTransmitThreadRunning());
    for (int track = 0; track < 12; ++track)
        EXPECT_TRUE (device.getKit().getSound (track)->isTransmitThreadRunning()) << track;
    EXPECT_TRUE (device.getSettings().isTransmitThreadRunning());
    EXPECT_TRUE (received (open, 0x10).empty());   // reading the device writes nothing back

    const auto& state = *processor->getPluginState();
    // Opening the device also selects it, so its id and name are stored in the plug-in's settings
    // without any action by the user.
    EXPECT_EQ (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0), static_cast<juce::int64> (kUid));
    EXPECT_EQ (state.getSelectedDeviceName ({}), "Kolvane");
}

// The kit reference is used before the removal, after it and after the reopening: losing the
// device stops the threads but keeps the same model objects.
TEST_F (ProcessorTest, AClosedDeviceStopsTheTransmitThreadsAndLeavesTheModelAsItIs)
{
    startEngine();
    makeProcessor();
    ASSERT_TRUE (waitForWholeModel());
    auto& kit = processor->getDeviceInterface().getKit();
    juce::String name;
    ASSERT_TRUE (kit.getStringValue ("Kit_Name", name));

    engine->removeDevice (kUid);
    // Every thread is asked to stop before any is waited for, so they end in no set order.
    auto& settings = processor->getDeviceInterface().getSettings();
    // Covers the 15 transmit threads together: kit, FX, settings and the 12 sounds.
    const auto anyRunning = [&] {
        bool running = kit.isTransmitThreadRunning() || kit.getFx().isTransmitThreadRunning()
            || settings.isTransmitThreadRunning();
        for (int track = 0; track < 12; ++track)
            running = running || kit.getSound (track)->isTransmitThreadRunning();
        return running;
    };
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! anyRunning(); }, 10s));
    EXPECT_FALSE (kit.isTransmitThreadRunning());
    EXPECT_FALSE (settings.isTransmitThreadRunning());
    juce::String after;
    EXPECT_TRUE (kit.getStringValue ("Kit_Name", after));
    // The name read from the model is compared with its earlier value and then with the emulator's
    // project, so a model cleared on closing would fail here.
    EXPECT_EQ (after, name);
    EXPECT_EQ (name, juce::String (engine->projectOf (kUid)->getKit().name));

    // The device comes back: it is opened and read again.
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid));
    ASSERT_TRUE (waitForWholeModel());
    EXPECT_TRUE (kit.isTransmitThreadRunning());
}

TEST_F (ProcessorTest, WithoutAnEngineItRunsSilentAndIsDestroyedWithinTheJobWait)
{
    fhtest::ScopedLogCapture log;
    makeProcessor();
    // Gives the client time to try the port, so the processor is used and destroyed while
    // connecting has already been attempted.
    fhtest::pumpFor (300ms);
    EXPECT_FALSE (processor->getEngineClient().isDeviceOpen());

    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    // Filled with a non-zero level first, so the silence checked after processBlock must have been
    // written by the processor.
    juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), 512);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.75f, buffer.getNumSamples());
    juce::MidiBuffer midi;
    // Notes and controllers have to be accepted as well when there is no device to send them to.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 100), 10);
    processor->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
    processor->releaseResources();

    // Its jobs end when asked: the pool's wait for them never runs out.
    owner.reset();
    EXPECT_FALSE (log.contains ("jobs still running after"));
    EXPECT_TRUE (log.contains ("About to shutdown. Goodbye!"));
}

// Destroying the processor must stop its pool in an order that lets no new work in: running jobs
// are told to exit, a job they try to add is refused, and a job still in the queue is dropped.
TEST_F (ProcessorTest, AJobAddedAfterTheGateClosedIsRefusedAndNeverRuns)
{
    makeProcessor();
    std::atomic<bool> running { false }, lateRan { false }, queuedRan { false };
    // -1 means the late job was never attempted, 0 that it was refused and 1 that it was accepted,
    // so the final check also proves that the attempt took place.
    std::atomic<int> lateAccepted { -1 };
    auto* executor = static_cast<JobExecutor*> (processor);

    // One job waits for the pool to stop it, then tries to add another; the pool's
    // other threads are kept busy so that one more job stays queued.
    ASSERT_TRUE (executor->addJob ("Waiting", [&] (juce::ThreadPoolJob* job) {
        running = true;
        while (! job->shouldExit())
            std::this_thread::sleep_for (1ms);
        // Reached once shouldExit is true, which happens when the pool is being stopped; at that
        // moment adding must already fail.
        lateAccepted = executor->addJob ("Late", [&] (juce::ThreadPoolJob*) { lateRan = true; }) ? 1 : 0;
    }));
    // Starts at 1 because the waiting job already takes one thread.
    for (int i = 1; i < CommonAudioProcessor::kJobPoolThreads; ++i)
        ASSERT_TRUE (executor->addJob ("Busy", [] (juce::ThreadPoolJob* job) {
            while (! job->shouldExit())
                std::this_thread::sleep_for (1ms);
        }));
    ASSERT_TRUE (executor->addJob ("Queued", [&] (juce::ThreadPoolJob*) { queuedRan = true; }));
    // The waiting job must really have started; if it were still queued, it would be dropped at
    // shutdown and never try to add the late one.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return running.load(); }, 10s));

    // The destructor has to wait for the running jobs, because they refer to the atomics and the
    // executor by reference.
    owner.reset();
    // The raw pointer would otherwise still refer to the destroyed processor.
    processor = nullptr;
    EXPECT_EQ (lateAccepted.load(), 0);
    EXPECT_FALSE (lateRan.load());
    EXPECT_FALSE (queuedRan.load());
}

struct PluginLogCase
{
    const char* name;
    juce::AudioProcessor::WrapperType wrapper;
    bool logged;
};

// The VST3 case opens its own file when the processor is made, and its last line is written during
// destruction. The file is therefore read after both the processor and the logger are gone.
TEST_F (ProcessorTest, APluginLogIsOpenedOnlyOutsideTheStandaloneWrapper)
{
    GlobalPreferences (true, false).setLogLevel ("info");
    CorvanelLogger::shutdown();   // the test program's own logger
    const std::vector<PluginLogCase> cases {
        { "standalone", juce::AudioProcessor::wrapperType_Standalone, false },
        { "VST3", juce::AudioProcessor::wrapperType_VST3, true },
    };
    for (const auto& c : cases)
    {
        // Set before the processor is made, because the log is looked up right after construction.
        // The fixture's destructor sets it back to undefined.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = c.wrapper;
        makeProcessor (juce::PluginHostType::Reason);
        // Noted while the logger is still open; the path is needed after the shutdown below.
        const auto file = CorvanelLogger::currentLogFile();
        owner.reset();
        CorvanelLogger::shutdown();   // writes out what the logger's thread still holds
        // A default-constructed File stands for no log, which is what the standalone case expects.
        EXPECT_EQ (file != juce::File(), c.logged) << c.name;
        if (! c.logged)
            continue;
        // The logger puts a number before the extension: a base name of the form Kolvane_N.log is
        // found on disk as Kolvane_N_1.log.
        EXPECT_EQ (file.getFileName(),
                   pluginLogFileName ("Kolvane", juce::PluginHostType::Reason).upToLastOccurrenceOf (".", false, false)
                       + "_1.log");
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.contains ("Logger created for Kolvane VST3 plugin. Fernhollow version: 2.1.5.4")) << text;
        EXPECT_TRUE (text.contains ("About to shutdown. Goodbye!")) << text;
    }
}

TEST (PluginLog, TheFileNameIsTheProcessorAndTheHostTypeNumberWithoutBlanks)
{
    EXPECT_EQ (pluginLogFileName ("Kolvane", juce::PluginHostType::UnknownHost), "Kolvane_0.log");
    // The blank in the name becomes an underscore, and the host type is written as its
    // enumerator's number.
    EXPECT_EQ (pluginLogFileName ("My Synth", juce::PluginHostType::Reason),
               "My_Synth_" + juce::String (static_cast<int> (juce::PluginHostType::Reason)) + ".log");
}

// A standalone program leaves the host's block and its own settings untouched, while as a plug-in
// the same two calls save and load.
TEST_F (ProcessorTest, TheStateStreamIsWrittenAndReadOnlyOutsideTheStandaloneWrapper)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
        makeProcessor();
        auto& state = *processor->getPluginState();
        state.setIntProperty (PluginStateIds::uiScale, 150);

        // Four known bytes show whether the call wrote to the block or left it alone.
        juce::MemoryBlock block ("kept", 4);
        processor->getStateInformation (block);
        EXPECT_EQ (block == juce::MemoryBlock ("kept", 4), standalone);

        SynthPluginState other;
        other.upgradeAndSetDefaults();
        other.setIntProperty (PluginStateIds::uiScale, 75);
        juce::MemoryBlock stream;
        juce::MemoryOutputStream out (stream, false);
        other.writeToStream (out);
        // The stream may have grown the block beyond what was written; flushing trims it to the
        // real length before its size is used, while the stream object still exists.
        out.flush();
        processor->setStateInformation (stream.getData(), static_cast<int> (stream.getSize()));
        // Started at 150, with 75 in the stream: the result shows directly whether the stream was
        // applied.
        EXPECT_EQ (state.getIntProperty (PluginStateIds::uiScale, 0), standalone ? 150 : 75);
        owner.reset();
    }
}

TEST_F (ProcessorTest, TheProcessorPresentsTheKolvanesBusesProgramAndNames)
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    makeProcessor();
    EXPECT_EQ (processor->getName(), "Kolvane");
    EXPECT_EQ (processor->getDeviceName(), "Kolvane");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Empty");
    // An index beyond the single program gives the same name.
    EXPECT_EQ (processor->getProgramName (7), "Empty");
    // An infinite tail tells the host that sound may go on after its input ends, as it does when a
    // device plays by itself.
    EXPECT_TRUE (std::isinf (processor->getTailLengthSeconds()));
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getMainChannelNames(), juce::StringArray ({ "Main L", "Main R", "Pre FX L", "Pre FX R" }));
    EXPECT_EQ (processor->getNoteChannelFirst(), 1);
    // The end is exclusive: channels 1 to 12, one for each track.
    EXPECT_EQ (processor->getNoteChannelEnd(), 13);
    EXPECT_EQ (processor->getSyncMode(), 0);
    for (int input = 0; input < 12; ++input)
        EXPECT_EQ (processor->getInputRouting (input), input);

    EXPECT_EQ (processor->getBusCount (true), 4);
    // Four stereo inputs make 8 channels, as the 16 outputs make 32 further down.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 8);
    ASSERT_EQ (processor->getBusCount (false), 16);
    EXPECT_EQ (processor->getBus (false, 13)->getName(), "FX track");
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 32);   // mono buses are offered as stereo
    EXPECT_FALSE (processor->isHostCubaseFamily());
    EXPECT_EQ (processor->getVolatileState().getSelectedTrack(), 0);
    EXPECT_NE (processor->getMachineDataUpdateTimer(), nullptr);
}

TEST_F (ProcessorTest, UnderRenoiseThereAreNoSidechainInputsAndCubaseIsOneFamily)
{
    makeProcessor (juce::PluginHostType::Renoise);
    EXPECT_EQ (processor->getBusCount (true), 0);
    // The first processor is destroyed before the next is made, so two of them never compete for
    // the same port.
    owner.reset();
    makeProcessor (juce::PluginHostType::SteinbergCubase9_5);
    EXPECT_TRUE (processor->isHostCubaseFamily());
    EXPECT_EQ (processor->getBusCount (true), 4);
}
}   // namespace

namespace
{
TEST_F (ProcessorTest, ASafetyMarginChangeIsLoggedOnceAndTheSameValueChangesNothing)
{
    fhtest::ScopedLogCapture log;
    makeProcessor();
    EXPECT_EQ (processor->getBufferSafetyMargin(), 100);
    EXPECT_TRUE (log.contains ("Resampler buffer safety margin is 100"));

    auto& preferences = *processor->getGlobalPreferences();
    preferences.setBufferSafetyMargin (100);
    // 100 is already the value in use, so setting it must not count as a change.
    EXPECT_FALSE (log.contains ("Resampler safety margin scale was changed"));
    preferences.setBufferSafetyMargin (150);
    preferences.setBufferSafetyMargin (150);
    EXPECT_EQ (log.count ("Resampler safety margin scale was changed from 100 to 150"), 1);
    // The shorter text matches a change line with any numbers, so one match here means that
    // neither the initial 100 nor the repeated 150 added a line.
    EXPECT_EQ (log.count ("Resampler safety margin scale was changed"), 1);
    EXPECT_EQ (processor->getBufferSafetyMargin(), 150);
}

TEST_F (ProcessorTest, StreamCharacteristicsWithoutAnOpenDeviceLeaveProcessingSuspended)
{
    fhtest::ScopedLogCapture log;
    makeProcessor();
    // Shows that a new processor is not suspended, so the suspension seen below comes from the
    // call.
    EXPECT_FALSE (isSuspended());
    // Called directly, as the client would when the stream changes; without an open device nothing
    // lifts the suspension that it applies.
    processor->streamCharacteristicsChanged();
    EXPECT_TRUE (log.contains ("Device is not open."));
    EXPECT_TRUE (isSuspended());
}

// Keeps the characteristics change back, as a characteristics thread that runs late does.
class HeldCharacteristicsListener : public ForwardingDeviceListener
{
public:
    using ForwardingDeviceListener::ForwardingDeviceListener;

    // Characteristics thread.
    void streamCharacteristicsChanged() override { held = true; }

    // Atomic because it is set on the characteristics thread and polled by the test's thread.
    std::atomic<bool> held { false };
};

// The engine doubles the device's block size and the device goes before the change
// reaches the processor: the change still gives the host the latency of the new
// block size, though no device is open to stream with it.
TEST_F (ProcessorTest, ACharacteristicsChangeWithNoDeviceOpenUpdatesTheLatency)
{
    startEngine();
    makeProcessor();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (waitForWholeModel());
    // Waits for a real latency, so that the value noted next is one computed for a running stream.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->getLatencySamples() > 0; }, 10s));
    const int before = processor->getLatencySamples();
    auto& client = processor->getEngineClient();
    const int blockBefore = client.getBlockSize();

    // Must be in place before the block size changes; otherwise the processor would update its
    // latency while the device is still open and the case under test would not arise.
    InClientsPlace<HeldCharacteristicsListener> listener (client, *processor);
    engine->openDevice (kUid)->audio->setBlockSize (2 * blockBefore);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.held.load(); }, 10s));
    // The client already knows the new size although the processor has not been told, which is the
    // gap this test depends on.
    ASSERT_EQ (client.getBlockSize(), 2 * blockBefore);
    engine->removeDevice (kUid);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! client.isDeviceOpen() && isSuspended(); }, 10s));

    // Captures from here on, so the message checked below comes from this call and not from the
    // closing of the device.
    fhtest::ScopedLogCapture log;
    processor->streamCharacteristicsChanged();
    EXPECT_TRUE (log.contains ("Device is not open."));
    EXPECT_TRUE (isSuspended());
    const auto& exchange = processor->getAudioExchange();
    // The reported latency adds both rings' targets and the client's stream value, rounded to
    // whole samples. With a 256-sample host block, 48000 Hz on both sides and margin 100, a device
    // block going from 64 to 128 raises each ring's target from (256 + 64) * 2 = 640 to 768.
    const auto expected = std::lround (exchange.hostToDevice.getTargetLatency() + client.getStreamValue2()
                                       + exchange.deviceToHost.getTargetLatency());
    EXPECT_NE (processor->getLatencySamples(), before);
    EXPECT_EQ (processor->getLatencySamples(), expected);
    // The same figure is published as setting 0, so the two must be updated together.
    EXPECT_EQ (processor->getSamplePublisher().getSetting (0), expected);
}

TEST_F (ProcessorTest, AnOpenDeviceStreamResumesProcessingAndAClosedOneSuspendsIt)
{
    startEngine();
    makeProcessor();
    ASSERT_TRUE (waitForWholeModel());
    engine->removeDevice (kUid);
    // The suspension has to be seen before the device returns; otherwise the wait for its end
    // could succeed at once on the earlier state.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return isSuspended(); }, 10s));

    // Opened again, the device's first audio block reports the stream's characteristics.
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! isSuspended(); }, 10s));
    EXPECT_TRUE (processor->getEngineClient().isDeviceOpen());
}
}   // namespace

TEST_F (ProcessorTest, NotificationTimeFollowsTheClockTheAudioPathRunsOn)
{
    makeProcessor();
    auto& source = processor->getNotificationSource();
    // Starts far from zero, so a source that reported the clock's raw reading would give 50000
    // instead of 0. After the advance the clock stands at 54500 and the difference is 4500.
    DrivenClock clock (50000.0);
    processor->setClock (clock);
    EXPECT_EQ (source.getMillisecondsSinceStart(), 0.0);   // counts from the clock's arrival
    clock.advanceMs (4500.0);
    EXPECT_EQ (source.getMillisecondsSinceStart(), 4500.0);
}
