// The multitrack recorder on its own: file names, real WAV files read back with the
// framework's reader, monitoring, overruns, the two restart cases and captures onto
// a disk that fills up, with the audio side driven block by block from the test
// thread marked as an audio thread.
#include "processor/AudioRecorderCollection.h"

#include "../standalone/WavHeader.h"
#include "support/AudioThreadChecks.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"
#include "support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace
{
constexpr int kDeviceChannels = 6;
constexpr int kBlock = 256;

// Milliseconds since 1970 of a local time.
juce::int64 localTimeMs (int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<juce::int64> (std::mktime (&t)) * 1000;
}

// Collects what a monitor subscription receives (writer thread).
class CollectingSubscriber final : public SampleSubscriberIfc
{
public:
    void newSamples (const float* samples, int numSamples) override
    {
        if (gate != nullptr)
            gate->wait();
        const std::lock_guard<std::mutex> lock (mutex);
        received += numSamples;
        last = samples[numSamples - 1];
    }
    int count() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    std::shared_future<void>* gate = nullptr;
    mutable std::mutex mutex;
    int received = 0;
    float last = 0.0f;
};

// Counts the change messages of a broadcaster (message thread).
class ChangeCounter final : public SafeChangeListener
{
public:
    void changeListenerCallback (SafeChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class AudioRecorderTest : public fhtest::AppTest
{
protected:
    AudioRecorderTest()
    {
        folder = tempHome.home().getChildFile ("captures");
        folder.createDirectory();
        collection = makeCollection();
        block.setSize (kDeviceChannels, 70000);
    }

    // Main (stereo, device 0-1), Track 1 (mono, 2), Delay/Reverb (stereo, 3-4), Input (stereo, 5-6:
    // one channel past the device block).
    static std::unique_ptr<AudioRecorderCollection> makeCollection()
    {
        return std::make_unique<AudioRecorderCollection> (
            juce::StringArray { "Main", "Track 1", "Delay/Reverb", "Input" },
            std::vector<BusChannelMapEntry> { { 0, true }, { 2, false }, { 3, true }, { 5, true } }, "Kolvane");
    }

    // Device channel c carries a sine of 100 * (c + 1) Hz at `level`, continuing from the last block.
    void pushBlocks (int count, float level = 0.5f, int size = kBlock)
    {
        for (int n = 0; n < count; ++n)
        {
            for (int c = 0; c < kDeviceChannels; ++c)
                for (int i = 0; i < size; ++i)
                    block.setSample (c, i, level * expectedSample (c, position + i));
            position += size;
            const auto calls = fhtest::callsOnAudioThread (
                [&] { collection->pushDeviceBlock (block.getArrayOfReadPointers(), kDeviceChannels, size); });
            EXPECT_EQ (calls.total(), 0u) << calls;
        }
    }

    static float expectedSample (int channel, juce::int64 index)
    {
        return static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 100.0 * (channel + 1)
                                             * static_cast<double> (index) / 48000.0));
    }

    AudioRecorder& recorder (int bus) { return *collection->getRecorder (bus); }

    bool startRecorder (int bus, juce::int64 timeMs, const juce::String& prefix = "Take")
    {
        recorder (bus).setPrefix (prefix);
        EXPECT_TRUE (recorder (bus).setOutputDirectory (folder.getFullPathName()));
        return recorder (bus).start (timeMs);
    }

    bool waitForFilesClosed()
    {
        return fhtest::pumpUntil (
            [&] {
                for (int bus = 0; bus < collection->getNumRecorders(); ++bus)
                    if (recorder (bus).hasFileWriters())
                        return false;
                return true;
            },
            10000ms);
    }

    struct Read
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::AudioBuffer<float> samples;
    };
    static Read readBack (const juce::File& file)
    {
        Read r;
        juce::WavAudioFormat wav;
        r.reader.reset (wav.createReaderFor (file.createInputStream().release(), true));
        if (r.reader != nullptr)
        {
            r.samples.setSize (static_cast<int> (r.reader->numChannels), static_cast<int> (r.reader->lengthInSamples));
            r.reader->read (&r.samples, 0, static_cast<int> (r.reader->lengthInSamples), 0, true, true);
        }
        return r;
    }

    // The largest difference between a channel of a file and device channel `device`
    // at `level`, from stream position `from`.
    static float deviation (const juce::AudioBuffer<float>& samples, int channel, int device, juce::int64 from,
                            float level)
    {
        float worst = 0.0f;
        for (int i = 0; i < samples.getNumSamples(); ++i)
            worst = std::max (worst,
                              std::abs (samples.getSample (channel, i) - level * expectedSample (device, from + i)));
        return worst;
    }

    juce::File folder;
    std::unique_ptr<AudioRecorderCollection> collection;
    juce::AudioBuffer<float> block;
    juce::int64 position = 0;
};
}   // namespace

TEST_F (AudioRecorderTest, FileNamesJoinPrefixBusAndLocalStartTime)
{
    struct Case
    {
        const char* prefix;
        int bus;
        const char* expected;
    };
    const auto time = localTimeMs (2024, 3, 15, 14, 30, 5);
    const Case cases[] = {
        { "Take", 0, "Take - Main - 20240315T143005.wav" },
        { "", 1, " - Track 1 - 20240315T143005.wav" },
        { "Kolvane", 2, "Kolvane - Delay-Reverb - 20240315T143005.wav" },
    };
    for (const auto& c : cases)
    {
        recorder (c.bus).setPrefix (c.prefix);
        EXPECT_EQ (recorder (c.bus).fileNameFor (time + 999), c.expected);
    }
    recorder (0).setTrackName ({});
    recorder (0).setPrefix ("Take");
    EXPECT_EQ (recorder (0).fileNameFor (time), "Take - 20240315T143005.wav");

    // The collection names its recorders after the buses, with the processor's name.
    EXPECT_EQ (recorder (3).getPrefix(), "Kolvane");
    EXPECT_EQ (recorder (3).getTrackName(), "Input");
    EXPECT_EQ (recorder (1).getNumChannels(), 1);
    EXPECT_EQ (recorder (2).getNumChannels(), 2);
    EXPECT_EQ (recorder (0).getOutputDirectory(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName());
}

TEST_F (AudioRecorderTest, OutputDirectoryMustBeAnExistingFolder)
{
    const auto before = recorder (0).getOutputDirectory();
    EXPECT_FALSE (recorder (0).setOutputDirectory (folder.getChildFile ("missing").getFullPathName()));
    EXPECT_FALSE (recorder (0).setOutputDirectory ("relative/folder"));
    const auto file = folder.getChildFile ("a file");
    file.replaceWithText ("x");
    EXPECT_FALSE (recorder (0).setOutputDirectory (file.getFullPathName()));
    EXPECT_EQ (recorder (0).getOutputDirectory(), before);
    EXPECT_TRUE (recorder (0).setOutputDirectory (folder.getFullPathName()));

    // A start into a folder that went away fails and prepares nothing.
    EXPECT_TRUE (recorder (1).setOutputDirectory (folder.getFullPathName()));
    folder.getChildFile ("gone").createDirectory();
    EXPECT_TRUE (recorder (1).setOutputDirectory (folder.getChildFile ("gone").getFullPathName()));
    folder.getChildFile ("gone").deleteRecursively();
    EXPECT_FALSE (recorder (1).start (localTimeMs (2024, 3, 15, 14, 30, 5)));
    EXPECT_FALSE (recorder (1).hasFileWriters());
}

TEST_F (AudioRecorderTest, ACaptureWritesTheChosenBusesAs24BitWavFiles)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    const auto time = localTimeMs (2024, 3, 15, 14, 30, 5);
    pushBlocks (4);   // before any capture: nothing is written anywhere
    ASSERT_TRUE (startRecorder (0, time));
    ASSERT_TRUE (startRecorder (2, time));
    pushBlocks (2);   // prepared but not recording yet
    const auto from = position;
    collection->startRecording();
    EXPECT_TRUE (collection->isRecording());
    EXPECT_FALSE (collection->isCaptureStateApplied());
    pushBlocks (100);
    EXPECT_TRUE (collection->isCaptureStateApplied());
    EXPECT_TRUE (recorder (0).isWritingFile());
    EXPECT_FALSE (recorder (1).isWritingFile());
    collection->stopRecording();
    pushBlocks (3);
    ASSERT_TRUE (waitForFilesClosed());
    EXPECT_FALSE (collection->hasOverrun());

    const auto main = readBack (folder.getChildFile ("Take - Main - 20240315T143005.wav"));
    ASSERT_NE (main.reader, nullptr);
    EXPECT_EQ (main.reader->sampleRate, 48000.0);
    EXPECT_EQ (main.reader->bitsPerSample, 24u);
    EXPECT_EQ (main.reader->numChannels, 2u);
    EXPECT_EQ (main.reader->lengthInSamples, 100 * kBlock);
    EXPECT_LT (deviation (main.samples, 0, 0, from, 0.5f), 1.0e-5f);
    EXPECT_LT (deviation (main.samples, 1, 1, from, 0.5f), 1.0e-5f);

    const auto fx = readBack (folder.getChildFile ("Take - Delay-Reverb - 20240315T143005.wav"));
    ASSERT_NE (fx.reader, nullptr);
    EXPECT_EQ (fx.reader->lengthInSamples, 100 * kBlock);
    EXPECT_LT (deviation (fx.samples, 0, 3, from, 0.5f), 1.0e-5f);
    EXPECT_LT (deviation (fx.samples, 1, 4, from, 0.5f), 1.0e-5f);

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.wav").size(), 2);
}

TEST_F (AudioRecorderTest, TheOverrunFlagRisesWhenTheWriterFallsBehind)
{
    // A monitor subscriber that holds the writer thread: the FIFO fills up.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    struct OpenOnExit
    {
        std::promise<void>& promise;
        ~OpenOnExit()
        {
            try
            {
                promise.set_value();
            }
            catch (const std::future_error&)
            {
            }
        }
    } openOnExit { release };
    auto subscriber = std::make_shared<CollectingSubscriber>();
    subscriber->gate = &gate;
    recorder (0).addMonitorSubscriber (0, subscriber);

    // Stopped: a block that does not fit is dropped without an overrun.
    pushBlocks (1, 0.5f, 70000);
    EXPECT_FALSE (collection->hasOverrun());

    ASSERT_TRUE (startRecorder (0, localTimeMs (2024, 3, 15, 14, 30, 6)));
    collection->startRecording();
    pushBlocks (300);   // 76800 samples against a FIFO of 65536
    EXPECT_TRUE (collection->hasOverrun());
    release.set_value();
    collection->stopRecording();
    pushBlocks (1);
    ASSERT_TRUE (waitForFilesClosed());
    EXPECT_TRUE (collection->hasOverrun());   // until the next capture starts

    ASSERT_TRUE (startRecorder (0, localTimeMs (2024, 3, 15, 14, 30, 7)));
    collection->startRecording();
    EXPECT_FALSE (collection->hasOverrun());
    collection->stopRecording();
}

TEST_F (AudioRecorderTest, ACaptureStartedRightAfterAStopKeepsItsNewWriter)
{
    const auto first = localTimeMs (2024, 3, 15, 14, 30, 5);
    ASSERT_TRUE (startRecorder (0, first));
    collection->startRecording();
    pushBlocks (20);
    collection->stopRecording();
    pushBlocks (1);   // the audio thread leaves the first writer
    // At once, before the writer thread's next slice has released the first writer.
    ASSERT_TRUE (startRecorder (0, first + 1000));
    collection->startRecording();
    const auto from = position;
    pushBlocks (30, 0.25f);
    collection->stopRecording();
    pushBlocks (1);
    ASSERT_TRUE (waitForFilesClosed());

    const auto a = readBack (folder.getChildFile ("Take - Main - 20240315T143005.wav"));
    const auto b = readBack (folder.getChildFile ("Take - Main - 20240315T143006.wav"));
    ASSERT_NE (a.reader, nullptr);
    ASSERT_NE (b.reader, nullptr);
    EXPECT_EQ (a.reader->lengthInSamples, 20 * kBlock);
    EXPECT_EQ (b.reader->lengthInSamples, 30 * kBlock);
    EXPECT_LT (deviation (b.samples, 0, 0, from, 0.25f), 1.0e-5f);
}

TEST_F (AudioRecorderTest, ARestartWithinTheSameSecondOverwritesTheFileOnceTheFirstWriterClosedIt)
{
    const auto time = localTimeMs (2024, 3, 15, 14, 30, 5);
    ASSERT_TRUE (startRecorder (0, time));
    collection->startRecording();
    pushBlocks (200);   // enough that the first writer likely still drains when the restart comes
    collection->stopRecording();
    pushBlocks (1);
    ASSERT_TRUE (startRecorder (0, time + 500));   // the same name: waits for the first writer
    collection->startRecording();
    const auto from = position;
    pushBlocks (10, 0.25f);
    collection->stopRecording();
    pushBlocks (1);
    ASSERT_TRUE (waitForFilesClosed());

    const auto file = readBack (folder.getChildFile ("Take - Main - 20240315T143005.wav"));
    ASSERT_NE (file.reader, nullptr);
    EXPECT_EQ (file.reader->lengthInSamples, 10 * kBlock);
    EXPECT_LT (deviation (file.samples, 0, 0, from, 0.25f), 1.0e-5f);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.wav").size(), 1);

    // Starting twice without a capture in between: the second start's file replaces the first's.
    ASSERT_TRUE (startRecorder (1, time));
    ASSERT_TRUE (startRecorder (1, time));
    recorder (1).activateIdleWriter();
    ASSERT_TRUE (waitForFilesClosed());
    const auto empty = readBack (folder.getChildFile ("Take - Track 1 - 20240315T143005.wav"));
    ASSERT_NE (empty.reader, nullptr);
    EXPECT_EQ (empty.reader->lengthInSamples, 0);
}

TEST_F (AudioRecorderTest, MonitorSubscribersHearTheBusWithoutACapture)
{
    auto left = std::make_shared<CollectingSubscriber>();
    auto right = std::make_shared<CollectingSubscriber>();
    auto beyond = std::make_shared<CollectingSubscriber>();
    EXPECT_FALSE (recorder (2).hasMonitorSubscribers());
    recorder (2).addMonitorSubscriber (1, right);
    EXPECT_TRUE (recorder (2).hasMonitorSubscribers());
    recorder (3).addMonitorSubscriber (0, beyond);   // its bus reaches past the device block

    pushBlocks (8);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return right->count() == 8 * kBlock; }, 10s));
    EXPECT_FLOAT_EQ (right->last, 0.5f * expectedSample (4, position - 1));
    EXPECT_EQ (beyond->count(), 0);

    // The left channel joins later; removing an expired entry leaves the live ones.
    recorder (2).addMonitorSubscriber (0, left);
    {
        auto gone = std::make_shared<CollectingSubscriber>();
        recorder (2).addMonitorSubscriber (0, gone);
    }
    recorder (2).removeMonitorSubscriber (std::weak_ptr<SampleSubscriberIfc>());
    EXPECT_TRUE (recorder (2).hasMonitorSubscribers());
    pushBlocks (4);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return left->count() == 4 * kBlock && right->count() == 12 * kBlock; }, 10s));

    recorder (2).removeMonitorSubscriber (left);
    recorder (2).removeMonitorSubscriber (right);
    EXPECT_FALSE (recorder (2).hasMonitorSubscribers());
    pushBlocks (4);
    fhtest::pumpFor (50ms);
    EXPECT_EQ (right->count(), 12 * kBlock);
    EXPECT_EQ (beyond->count(), 0);
}

TEST_F (AudioRecorderTest, TheWriterThreadSleepsUnlessACaptureOrAListenerNeedsIt)
{
    const auto tid = fhtest::findThreadByName ("AudioRecorderCollection");
    ASSERT_TRUE (tid.has_value());
    // No wake-up in 200 ms, and then in its wait: a thread kept off the processor
    // also passes 200 ms without one, and the sleep it goes to next would be counted.
    const auto asleep = [&] {
        return fhtest::pumpUntil ([&] { return fhtest::wakeUpsDuring (*tid, 200ms) == 0; }, 10000ms)
            && fhtest::waitUntilAsleep (*tid);
    };
    ASSERT_TRUE (asleep());
    pushBlocks (20);   // audio flows, nobody records or listens
    EXPECT_EQ (fhtest::wakeUpsDuring (*tid, 300ms), 0);

    // A capture wakes it, and its file is written and closed.
    ASSERT_TRUE (startRecorder (0, localTimeMs (2024, 3, 15, 14, 30, 5)));
    collection->startRecording();
    pushBlocks (50);
    EXPECT_GT (fhtest::wakeUpsDuring (*tid, 100ms), 0);   // it polls the writer's FIFO
    collection->stopRecording();
    pushBlocks (2);
    ASSERT_TRUE (waitForFilesClosed());
    const auto take = readBack (folder.getChildFile ("Take - Main - 20240315T143005.wav"));
    ASSERT_NE (take.reader, nullptr);
    EXPECT_EQ (take.reader->lengthInSamples, 50 * kBlock);
    EXPECT_TRUE (asleep());

    // A listener wakes it too, until it leaves.
    auto listener = std::make_shared<CollectingSubscriber>();
    recorder (1).addMonitorSubscriber (0, listener);
    pushBlocks (4);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener->count() == 4 * kBlock; }, 10s));
    recorder (1).removeMonitorSubscriber (listener);
    EXPECT_TRUE (asleep());
}

namespace
{
// Captures onto a small memory file system mounted in the captures folder, which
// the tests fill up.
class AudioRecorderOnFullDisk : public AudioRecorderTest
{
protected:
    AudioRecorderOnFullDisk() : disk (folder.getChildFile ("disk"), 4 * 1024 * 1024)
    {
        folder = folder.getChildFile ("disk");
        collection->addChangeListener (&changes);
    }
    ~AudioRecorderOnFullDisk() override { collection->removeChangeListener (&changes); }

    juce::File take (const char* bus, int second) const
    {
        return folder.getChildFile (juce::String ("Take - ") + bus + " - 20240315T1430" + (second < 10 ? "0" : "")
                                    + juce::String (second) + ".wav");
    }

    // A block every two milliseconds (the writer keeps up) until the capture stops by
    // itself, at most ten seconds' worth. Whenever the failure is known the capture
    // has stopped already.
    void pushUntilStopped()
    {
        for (int n = 0; n < 2000 && collection->isRecording(); ++n)
        {
            pushBlocks (1);
            if (collection->getWriteError() != 0)
            {
                EXPECT_FALSE (collection->isRecording()) << "a failure known while the capture still records";
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    // A file closed after a failed write: its header counts exactly the whole frames
    // it holds, which are device channels from `device` on, from stream position `from`.
    static void expectWhole (const juce::File& file, int device, juce::int64 from)
    {
        SCOPED_TRACE (file.getFileName());
        const auto header = standalonetest::WavHeader::read (file);
        ASSERT_TRUE (header.has_value());
        EXPECT_TRUE (header->agreesWithLength()) << header->dataSize << " of " << header->fileLength;
        EXPECT_TRUE (header->holdsWholeFrames());
        const auto read = readBack (file);
        ASSERT_NE (read.reader, nullptr);
        EXPECT_EQ (read.reader->lengthInSamples, header->dataSize / static_cast<std::uint32_t> (header->frameBytes()));
        EXPECT_GT (read.reader->lengthInSamples, 0);
        for (int c = 0; c < read.samples.getNumChannels(); ++c)
            EXPECT_LT (deviation (read.samples, c, device + c, from, 0.5f), 1.0e-5f);
    }

    fhtest::ScopedSmallFileSystem disk;
    ChangeCounter changes;
};
}   // namespace

TEST_F (AudioRecorderOnFullDisk, AFailedWriteStopsTheCaptureAndEveryFileEndsWholeAndTheNextCaptureRecords)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    const auto time = localTimeMs (2024, 3, 15, 14, 30, 5);
    for (const int bus : { 0, 1, 2 })
        ASSERT_TRUE (startRecorder (bus, time));
    // The headers are on the disk; then it fills up, leaving each file the rest of its first block.
    ASSERT_TRUE (disk.fillUp());
    fhtest::ScopedLogCapture log;
    collection->startRecording();
    const auto from = position;
    pushUntilStopped();
    ASSERT_FALSE (collection->isRecording());
    EXPECT_EQ (collection->getWriteError(), ENOSPC);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return changes.count >= 2; }, 10000ms)) << "the start's and the failure's";
    pushBlocks (10);   // the audio thread follows the stop, and blocks go on
    ASSERT_TRUE (waitForFilesClosed());

    const std::pair<const char*, int> buses[] = { { "Main", 0 }, { "Track 1", 2 }, { "Delay-Reverb", 3 } };
    // One line names every file of the stopped capture, and one more each file whose write failed.
    const auto stops = [&] {
        std::vector<std::string> found;
        for (const auto& line : log.linesFrom (spdlog::level::warn))
            if (line.find ("each of its 3 audio files keeps") != std::string::npos)
                found.push_back (line);
        return found;
    }();
    ASSERT_EQ (stops.size(), 1u);
    int named = 0;
    for (const auto& [bus, device] : buses)
    {
        expectWhole (take (bus, 5), device, from);
        const auto path = take (bus, 5).getFullPathName().toStdString();
        EXPECT_NE (stops.front().find (path), std::string::npos) << bus;
        // A file whose last blocks still fitted ends without a failure of its own.
        const int lines = log.count (path + " could not be written");
        EXPECT_LE (lines, 1) << bus;
        named += lines;
    }
    EXPECT_GE (named, 1);
    EXPECT_EQ (static_cast<int> (log.linesFrom (spdlog::level::warn).size()), named + 1);

    // With room again the next capture records whole, and the failure is forgotten.
    ASSERT_TRUE (disk.makeRoom());
    for (const int bus : { 0, 1, 2 })
        ASSERT_TRUE (startRecorder (bus, time + 1000));
    collection->startRecording();
    EXPECT_EQ (collection->getWriteError(), 0);
    const auto again = position;
    pushBlocks (20);
    collection->stopRecording();
    pushBlocks (1);
    ASSERT_TRUE (waitForFilesClosed());
    EXPECT_EQ (collection->getWriteError(), 0);
    for (const auto& [bus, device] : buses)
    {
        const auto read = readBack (take (bus, 6));
        ASSERT_NE (read.reader, nullptr) << bus;
        EXPECT_EQ (read.reader->lengthInSamples, 20 * kBlock) << bus;
        EXPECT_LT (deviation (read.samples, 0, device, again, 0.5f), 1.0e-5f) << bus;
    }
}

// Sixteen files stopped at once: the program's own log, at level "off" and with its
// flood summary, names every one of them, and every failed file in a line of its own.
TEST_F (AudioRecorderOnFullDisk, EverySixteenFilesOfACaptureStoppedByAFullDiskAreNamedAtLevelOff)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    collection->removeChangeListener (&changes);
    juce::StringArray names;
    std::vector<BusChannelMapEntry> buses;
    for (int bus = 0; bus < 16; ++bus)
    {
        names.add ("Bus " + juce::String (bus + 1));
        buses.push_back ({ bus % kDeviceChannels, false });
    }
    collection = std::make_unique<AudioRecorderCollection> (names, buses, "Kolvane");
    collection->addChangeListener (&changes);
    const auto time = localTimeMs (2024, 3, 15, 14, 30, 5);
    for (int bus = 0; bus < 16; ++bus)
        ASSERT_TRUE (startRecorder (bus, time));
    ASSERT_TRUE (disk.fillUp());

    fhtest::ScopedProgramLog programLog;
    collection->startRecording();
    pushUntilStopped();
    ASSERT_FALSE (collection->isRecording());
    pushBlocks (10);
    ASSERT_TRUE (waitForFilesClosed());
    const auto log = juce::StringArray::fromLines (programLog.finish().trimEnd());

    juce::StringArray stops, failures;
    for (const auto& line : log)
        (line.contains ("each of its 16 audio files keeps") ? stops : failures).add (line);
    ASSERT_EQ (stops.size(), 1) << log.joinIntoString ("\n");
    for (int bus = 0; bus < 16; ++bus)
    {
        const auto path = take (names[bus].toRawUTF8(), 5).getFullPathName();
        EXPECT_TRUE (stops[0].contains (path)) << path;
        int lines = 0;
        for (const auto& line : failures)
            lines += line.contains (path + " could not be written") ? 1 : 0;
        EXPECT_LE (lines, 1) << path;
    }
    // Each of the other lines names one failed file: none is folded into a count.
    EXPECT_GT (failures.size(), 3) << log.joinIntoString ("\n");
    for (const auto& line : failures)
        EXPECT_TRUE (line.contains (" could not be written (")) << line;
}

TEST_F (AudioRecorderOnFullDisk, ACaptureWhoseLastBlocksFailAfterTheStopReportsTheFailureToo)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    ASSERT_TRUE (startRecorder (0, localTimeMs (2024, 3, 15, 14, 30, 5)));
    collection->startRecording();
    const auto from = position;
    pushBlocks (1);
    // The first block goes out with a header rewrite at once; the next ones wait in
    // the file's buffer (the next rewrite is a second of audio away) while the disk
    // fills up, and go out only when the file is closed.
    const auto file = take ("Main", 5);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return file.getSize() > kBlock * 6; }, 10000ms));
    ASSERT_TRUE (disk.fillUp());
    pushBlocks (8);
    collection->stopRecording();
    EXPECT_EQ (collection->getWriteError(), 0);
    pushBlocks (1);
    ASSERT_TRUE (waitForFilesClosed());
    EXPECT_EQ (collection->getWriteError(), ENOSPC);
    EXPECT_FALSE (collection->isRecording());
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return changes.count >= 3; }, 10000ms)) << "start, stop and failure";
    expectWhole (file, 0, from);
    EXPECT_LT (readBack (file).reader->lengthInSamples, 9 * kBlock);
}

TEST_F (AudioRecorderOnFullDisk, AStartOntoAFullDiskFailsAndLeavesNoFile)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    ASSERT_TRUE (disk.fillUp());
    fhtest::ScopedLogCapture log;
    EXPECT_FALSE (startRecorder (0, localTimeMs (2024, 3, 15, 14, 30, 5)));
    EXPECT_FALSE (recorder (0).hasFileWriters());
    EXPECT_FALSE (take ("Main", 5).exists());
    EXPECT_EQ (log.count (take ("Main", 5).getFullPathName().toStdString() + " cannot be written"), 1);
}

// The collection goes while its writer thread meets the failed write that stops
// the capture (a program that quits as the disk fills): the writer thread, which
// names every recorder's file in the stop's log line, ends before any recorder is
// let go, and each file is left whole. (A thread sanitizer build shows the order.)
TEST_F (AudioRecorderOnFullDisk, ACollectionDestroyedAsAFailedWriteStopsTheCaptureOutlivesItsWriterThread)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    collection->removeChangeListener (&changes);
    fhtest::ScopedLogCapture log;
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (disk.makeRoom());
        const auto time = localTimeMs (2024, 3, 15, 14, 30, round);
        for (const int bus : { 0, 1, 2 })
            ASSERT_TRUE (startRecorder (bus, time));
        ASSERT_TRUE (disk.fillUp());
        collection->startRecording();
        const auto from = position;
        for (int n = 0; n < 2000 && collection->getWriteError() == 0; ++n)
        {
            pushBlocks (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        ASSERT_EQ (collection->getWriteError(), ENOSPC);
        collection.reset();

        const std::pair<const char*, int> buses[] = { { "Main", 0 }, { "Track 1", 2 }, { "Delay-Reverb", 3 } };
        for (const auto& [bus, device] : buses)
            expectWhole (take (bus, round), device, from);
        collection = makeCollection();
    }
}
