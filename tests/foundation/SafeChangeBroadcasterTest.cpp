/*
 * Checks that text messages posted to a broadcaster from any thread reach its listeners on JUCE's
 * message thread, one at a time and in order. The tests register listeners that write to one
 * shared log, post messages, and run the message loop by pumping it, since nothing is delivered
 * until it runs. They then compare the log with the exact lines expected. Most pump a little
 * longer before comparing, so that a surplus delivery would show up. Some listeners also change
 * the listener list or post again from inside their callback.
 */
#include "foundation/SafeChangeBroadcaster.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Records every delivery as "<listener name>:<message>" into a shared log.
struct RecordingListener : SafeChangeListener
{
    RecordingListener (juce::String nameToUse, juce::StringArray& logToUse)
        : name (std::move (nameToUse)), log (logToUse)
    {
    }

    void changeListenerCallback (SafeChangeBroadcaster* source) override
    {
        // Delivery on the message thread is also what lets all listeners write to one log without
        // a lock.
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        log.add (name + ":" + source->lastMessage);
        // Runs after the line is logged, so a listener that removes itself here has still recorded
        // the message it was called for.
        if (onCall)
            onCall (source);
    }

    juce::String name;
    // Refers to the fixture's log, so the lines of several listeners land in one list and show the
    // order between them.
    juce::StringArray& log;
    std::function<void (SafeChangeBroadcaster*)> onCall;
};

class SafeChangeBroadcasterTest : public fhtest::AppTest
{
protected:
    // Pumps the message loop until the log holds the expected number of lines.
    bool deliveredCount (int expected)
    {
        // Accepts more lines than expected, since one turn of the loop may deliver several; the
        // comparisons in the tests catch a surplus. Gives false if the count is not reached within
        // 10 s.
        return fhtest::pumpUntil ([&] { return log.size() >= expected; }, 10s);
    }

    // Listeners are locals of each test, so they are destroyed before this broadcaster and the
    // log.
    SafeChangeBroadcaster broadcaster;
    juce::StringArray log;
};
}   // namespace

TEST_F (SafeChangeBroadcasterTest, PostsFromOneThreadArriveInOrderWithTheirText)
{
    RecordingListener a ("a", log), b ("b", log);
    broadcaster.addChangeListener (&a);
    broadcaster.addChangeListener (&b);

    std::thread ([this] {
        broadcaster.sendChangeMessage ("A");
        broadcaster.sendChangeMessage ("B");
        broadcaster.sendChangeMessage ("C");
    }).join();

    // Posting alone must not change lastMessage: it is set on delivery, and the message loop has
    // not run yet.
    EXPECT_TRUE (broadcaster.lastMessage.isEmpty());
    // Three messages to two listeners make six lines.
    ASSERT_TRUE (deliveredCount (6));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "a:A", "b:A", "a:B", "b:B", "a:C", "b:C" }));
    EXPECT_EQ (broadcaster.lastMessage, "C");
}

TEST_F (SafeChangeBroadcasterTest, EqualMessagesAreNeverMerged)
{
    RecordingListener a ("a", log);
    broadcaster.addChangeListener (&a);
    // All five are posted before the loop runs, which is where a juce::ChangeBroadcaster would
    // merge them into one callback.
    for (int i = 0; i < 5; ++i)
        broadcaster.sendChangeMessage ("Same");

    ASSERT_TRUE (deliveredCount (5));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log.size(), 5);
}

TEST_F (SafeChangeBroadcasterTest, EveryPostOfManyThreadsIsDeliveredOnceAndEachThreadInOrder)
{
    RecordingListener a ("a", log);
    broadcaster.addChangeListener (&a);

    constexpr int threads = 4, perThread = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back ([this, t] {
            for (int i = 0; i < perThread; ++i)
                broadcaster.sendChangeMessage (juce::String (t) + "." + juce::String (i));
        });
    for (auto& p : posters)
        p.join();

    ASSERT_TRUE (deliveredCount (threads * perThread));
    fhtest::pumpFor (50ms);
    ASSERT_EQ (log.size(), threads * perThread);

    // The number expected next from each thread. How the threads interleave is left open; only the
    // order within each one is fixed.
    std::vector<int> next (threads, 0);
    for (const auto& line : log)
    {
        // A line such as "a:2.17" is cut to "2.17", giving thread 2 and post 17.
        const auto text = line.fromFirstOccurrenceOf (":", false, false);
        const int t = text.upToFirstOccurrenceOf (".", false, false).getIntValue();
        const int i = text.fromFirstOccurrenceOf (".", false, false).getIntValue();
        EXPECT_EQ (i, next[(size_t) t]++) << line;
    }
}

TEST_F (SafeChangeBroadcasterTest, ListenerDestroyedWithoutRemovingIsSkippedAndDropped)
{
    RecordingListener first ("first", log), last ("last", log);
    auto gone = std::make_unique<RecordingListener> ("gone", log);
    broadcaster.addChangeListener (&first);
    broadcaster.addChangeListener (gone.get());
    broadcaster.addChangeListener (&last);
    // Destroyed while still registered, and placed between two live listeners so that a delivery
    // has to get past it.
    gone.reset();

    broadcaster.sendChangeMessage ("M");
    ASSERT_TRUE (deliveredCount (2));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "first:M", "last:M" }));

    // Later deliveries reach the live listeners, and a newcomer added twice once.
    RecordingListener again ("again", log);
    broadcaster.addChangeListener (&again);
    broadcaster.addChangeListener (&again);
    // Cleared so that the count below starts from zero again.
    log.clear();
    broadcaster.sendChangeMessage ("N");
    ASSERT_TRUE (deliveredCount (3));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "first:N", "last:N", "again:N" }));
}

TEST_F (SafeChangeBroadcasterTest, DuplicateAddKeepsOneEntryAndUnknownRemoveChangesNothing)
{
    RecordingListener a ("a", log), stranger ("stranger", log);
    broadcaster.addChangeListener (&a);
    broadcaster.addChangeListener (&a);
    // Removing a listener that was never added, and passing null to either call, must leave the
    // one entry for a in place.
    broadcaster.removeChangeListener (&stranger);
    broadcaster.removeChangeListener (nullptr);
    broadcaster.addChangeListener (nullptr);

    broadcaster.sendChangeMessage ("X");
    ASSERT_TRUE (deliveredCount (1));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "a:X" }));

    broadcaster.removeChangeListener (&a);
    broadcaster.sendChangeMessage ("Y");
    // No delivery is expected, so there is no count to wait for and the loop runs for a fixed
    // time.
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "a:X" }));
}

TEST_F (SafeChangeBroadcasterTest, ListenerRemovingItselfGetsNoLaterMessagesAndNeighbourIsNotSkipped)
{
    RecordingListener quitter ("quitter", log), next ("next", log);
    // The list shrinks while it is being walked. A plain forward index would then step over the
    // next listener, and "next:1" would be missing.
    quitter.onCall = [&] (SafeChangeBroadcaster* source) { source->removeChangeListener (&quitter); };
    broadcaster.addChangeListener (&quitter);
    broadcaster.addChangeListener (&next);

    broadcaster.sendChangeMessage ("1");
    broadcaster.sendChangeMessage ("2");
    ASSERT_TRUE (deliveredCount (3));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "quitter:1", "next:1", "next:2" }));
}

TEST_F (SafeChangeBroadcasterTest, ListenerAddedInCallbackReceivesTheCurrentMessage)
{
    RecordingListener adder ("adder", log), newcomer ("newcomer", log);
    // Runs for both messages, so the second call adds a listener that is already there; newcomer
    // still gets each message once, which makes four lines.
    adder.onCall = [&] (SafeChangeBroadcaster* source) { source->addChangeListener (&newcomer); };
    broadcaster.addChangeListener (&adder);

    broadcaster.sendChangeMessage ("1");
    broadcaster.sendChangeMessage ("2");
    ASSERT_TRUE (deliveredCount (4));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "adder:1", "newcomer:1", "adder:2", "newcomer:2" }));
}

TEST_F (SafeChangeBroadcasterTest, MessagePostedDuringDeliveryIsDeliveredAfterTheCurrentOne)
{
    RecordingListener a ("a", log);
    a.onCall = [&] (SafeChangeBroadcaster* source) {
        // Only the first message triggers another post; without this check each delivery would
        // post again without end.
        if (source->lastMessage == "first")
            source->sendChangeMessage ("second");
    };
    broadcaster.addChangeListener (&a);

    broadcaster.sendChangeMessage ("first");
    ASSERT_TRUE (deliveredCount (2));
    fhtest::pumpFor (50ms);
    EXPECT_EQ (log, juce::StringArray ({ "a:first", "a:second" }));
}

TEST_F (SafeChangeBroadcasterTest, DestroyedBroadcasterDeliversNoQueuedMessage)
{
    RecordingListener a ("a", log);
    {
        SafeChangeBroadcaster doomed;
        doomed.addChangeListener (&a);
        // Joined inside the scope, so both messages are posted before the broadcaster is
        // destroyed, and the loop has had no chance to deliver them. The listener outlives the
        // broadcaster, so a late delivery would show in the log.
        std::thread ([&] {
            doomed.sendChangeMessage ("lost 1");
            doomed.sendChangeMessage ("lost 2");
        }).join();
    }
    fhtest::pumpFor (100ms);
    EXPECT_TRUE (log.isEmpty());
}
