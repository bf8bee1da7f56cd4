// The editor while another process holds the global preferences' lock: the
// message thread keeps its pace, and a preference changed in the editor
// meanwhile is saved once the lock is free.
#include "EditorTestSupport.h"

#include "foundation/GlobalPreferences.h"
#include "platform/AppDataPaths.h"
#include "support/SanitizerBuild.h"

#include <atomic>
#include <chrono>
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

    // Ticks of a 100 ms timer on the message thread.
    struct Ticks : public juce::Timer
    {
        Ticks() { startTimer (100); }
        ~Ticks() override { stopTimer(); }

        void timerCallback() override { ++count; }   // message thread

        int count = 0;
    };

    // Another process holding the lock until the test makes `letGo` (it prints
    // "locked", then "released").
    struct LockHolder
    {
        bool start()
        {
            if (! process.start (
                    juce::StringArray { fhtest::helperProgram ("global_preferences_lock_holder").getFullPathName(),
                                        letGo.getFullPathName() },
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

        const juce::File letGo = juce::File::createTempFile ("let-go");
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

        LockHolder holder;
        ASSERT_TRUE (holder.start());
        ASSERT_TRUE (h.pumpUntil ([&] { return holder.locked.load(); }, 30s));

        Ticks ticks;
        h.pumpUntil ([&] { return ticks.count >= 3; }, 10s);
        h.click (screen->getReadToggle());   // sets "ShowWelcomeScreen" off
        EXPECT_FALSE (preferences.getShowWelcomeScreen()) << "at once in memory";

        // A message thread that waited for the lock would tick again only once the
        // other process let go, which it does when told (or after two minutes, should
        // this wait end first): the ticks after the click must all come while it holds on.
        const bool ticked = h.pumpUntil ([&] { return ticks.count >= 50; }, fhtest::stretchedForSanitizer (60s));
        const bool heldThroughout = ! holder.released.load();
        EXPECT_EQ (storedValue ("ShowWelcomeScreen"), "1") << "not saved without the lock";
        ASSERT_TRUE (holder.letGo.create());

        const bool releasedInTime = h.pumpUntil ([&] { return holder.released.load(); }, 30s);
        const bool savedAfterwards = h.pumpUntil ([] { return storedValue ("ShowWelcomeScreen") == "0"; }, 15s);

        ASSERT_TRUE (releasedInTime);
        EXPECT_TRUE (savedAfterwards);
        EXPECT_TRUE (ticked);
        EXPECT_TRUE (heldThroughout) << "the message thread waited for the other process";
    }
}   // namespace
}   // namespace editortest
