// The editor while another process holds the global preferences' lock: the
// message thread keeps its pace, and a preference changed in the editor
// meanwhile is saved once the lock is free.
#include "EditorTestSupport.h"

#include "foundation/GlobalPreferences.h"
#include "platform/AppDataPaths.h"

#include <atomic>
#include <thread>

namespace editortest
{
namespace
{
    juce::String storedValue (const juce::String& key)
    {
        if (auto doc = juce::parseXMLIfTagMatches (AppDataPaths::globalSettingsFile(), "PROPERTIES"))
            for (auto* e : doc->getChildWithTagNameIterator ("VALUE"))
                if (e->getStringAttribute ("name") == key)
                    return e->getStringAttribute ("val");
        return {};
    }

    // The longest time between two ticks of a 100 ms timer on the message thread.
    struct TickGaps : public juce::Timer
    {
        TickGaps() { startTimer (100); }
        ~TickGaps() override { stopTimer(); }

        void timerCallback() override   // message thread
        {
            const auto now = std::chrono::steady_clock::now();
            if (ticks++ > 0)
                longest = std::max (longest, std::chrono::duration_cast<std::chrono::milliseconds> (now - last));
            last = now;
        }

        int ticks = 0;
        std::chrono::steady_clock::time_point last;
        std::chrono::milliseconds longest { 0 };
    };

    // Another process holding the lock for a while (it prints "locked", then "released").
    struct LockHolder
    {
        bool start (const juce::String& milliseconds)
        {
            if (! process.start (
                    juce::StringArray { fhtest::helperProgram ("global_preferences_lock_holder").getFullPathName(),
                                        milliseconds },
                    juce::ChildProcess::wantStdOut))
                return false;

            reader = std::thread ([this] {
                juce::String out;
                char c = 0;
                while (process.readProcessOutput (&c, 1) == 1)
                {
                    out += c;
                    locked = out.contains ("locked\n");
                    released = out.contains ("released\n");
                }
            });
            return true;
        }

        ~LockHolder()
        {
            process.kill();
            if (reader.joinable())
                reader.join();
        }

        juce::ChildProcess process;
        std::thread reader;
        std::atomic<bool> locked { false }, released { false };
    };

    TEST_F (EditorTest, AnotherProcessHoldingThePreferencesLockNeitherStopsTheEditorNorLosesAChange)
    {
        fhtest::EditorHarness::Options options;
        options.wrapper = plugin;
        options.showWelcomeScreen = true;
        auto& h = make (options);
        auto* screen = h.content().getWelcomeScreen();
        ASSERT_NE (screen, nullptr);
        auto& preferences = *h.processor().getGlobalPreferences();
        ASSERT_EQ (storedValue ("ShowWelcomeScreen"), "1");

        // The other process holds the lock ten times as long as the longest gap allowed;
        // a sanitizer's slowness stretches both alike.
        LockHolder holder;
        ASSERT_TRUE (holder.start (juce::String (fhtest::stretchedForSanitizer (10000ms).count())));
        ASSERT_TRUE (h.pumpUntil ([&] { return holder.locked.load(); }, 30s));

        TickGaps gaps;
        h.pumpUntil ([&] { return gaps.ticks >= 3; }, 5s);
        h.click (screen->getReadToggle());   // sets "ShowWelcomeScreen" off
        EXPECT_FALSE (preferences.getShowWelcomeScreen()) << "at once in memory";
        h.pumpFor (2s);
        EXPECT_EQ (storedValue ("ShowWelcomeScreen"), "1") << "not saved without the lock";

        const bool releasedInTime = h.pumpUntil ([&] { return holder.released.load(); }, 30s);
        const bool savedAfterwards = h.pumpUntil ([] { return storedValue ("ShowWelcomeScreen") == "0"; }, 15s);
        const auto longest = gaps.longest;
        const auto ticks = gaps.ticks;

        ASSERT_TRUE (releasedInTime);
        EXPECT_TRUE (savedAfterwards);
        EXPECT_GE (ticks, 50);
        EXPECT_LT (longest, fhtest::stretchedForSanitizer (1000ms))
            << "the message thread waited for the other process";
    }
}   // namespace
}   // namespace editortest
