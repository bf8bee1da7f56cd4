/*
 * Drives a NotificationManager the way an application would and checks what a listening GUI gets
 * to see. A note's state changes at once, while its message travels through the manager to the
 * recorder by asynchronous steps, so tests read state directly but pump before they look at
 * recorded texts. Calling timerCallback by hand runs one tick, which asks timer functions, drops
 * hidden notes that are not kept and sorts the rest by severity. Other tests answer a note and
 * follow the future a worker waits on, or add notes from several threads at once.
 */
#include "foundation/NotificationManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

using namespace std::chrono_literals;
using Response = Notification::Response;

namespace
{
// Stands in for the GUI: records every text the manager relays.
struct RelayRecorder : SafeChangeListener
{
    // Takes the message out of the source while the callback runs; the text is kept, not the
    // source.
    void changeListenerCallback (SafeChangeBroadcaster* source) override { texts.add (source->lastMessage); }
    // Holds repeats in order of arrival, which lets tests count a message or compare the whole
    // sequence.
    juce::StringArray texts;
};

// Builds a note with Ok and Cancel buttons. With the default arguments it has no timer function
// and no handler, and a tick removes it while it is hidden.
std::shared_ptr<Notification> makeNote (const juce::String& text, int severity, bool keep = false,
                                        Notification::TimerFunction timer = {},
                                        Notification::ResponseHandler handler = {})
{
    // The text is captured by value because the note calls this function long after makeNote has
    // returned.
    return std::make_shared<Notification> ([text] { return text; }, severity,
                                           std::vector<Response> { Response::Ok, Response::Cancel }, keep,
                                           std::move (timer), std::move (handler));
}

// Calls the text function of the listed notes anew, so a text that counts its calls moves on
// whenever this is used.
juce::StringArray textsOf (const std::vector<std::shared_ptr<Notification>>& list)
{
    juce::StringArray texts;
    for (const auto& n : list)
        texts.add (n->textFunction());
    return texts;
}

class NotificationTest : public fhtest::AppTest
{
protected:
    // Listening starts before the test body runs, so no message of a test is missed.
    NotificationTest() { manager.addChangeListener (&gui); }

    // Lets both hops of the relay (notification -> manager -> GUI) run.
    void settle() { fhtest::pumpFor (60ms); }

    bool guiReceived (const juce::Identifier& id, int times = 1)
    {
        // Ends as soon as enough messages are there and gives up after 10 s. That proves arrival
        // but says nothing about extra messages; a test that needs their absence calls settle
        // first and then compares the exact count.
        return fhtest::pumpUntil ([&] { return count (id) >= times; }, 10s);
    }

    int count (const juce::Identifier& id) const
    {
        int n = 0;
        // The comparison binds tighter than the conditional, so a matching text adds 1 and another
        // adds 0.
        for (const auto& t : gui.texts)
            n += t == id.toString() ? 1 : 0;
        return n;
    }

    // GoogleTest builds a new fixture for each test, so the list and the recorded texts start
    // empty.
    NotificationManager manager;
    RelayRecorder gui;
};
}   // namespace

TEST (NotificationCaptions, SeverityAndResponseCaptions)
{
    EXPECT_EQ (Notification::severityCaption (Notification::Error), "Error");
    EXPECT_EQ (Notification::severityCaption (Notification::Question), "Question");
    EXPECT_EQ (Notification::severityCaption (Notification::Warning), "Warning");
    EXPECT_EQ (Notification::severityCaption (Notification::Info), "Info");
    // A number outside the named severities gives an empty caption instead of failing.
    EXPECT_EQ (Notification::severityCaption (7), "");

    const std::pair<Response, const char*> buttons[] = {
        { Response::Ok, "Ok" },
        { Response::Cancel, "Cancel" },
        { Response::Yes, "Yes" },
        { Response::No, "No" },
        { Response::Close, "Close" },
        { Response::Dismiss, "Dismiss" },
        { Response::PluginState, "Plugin State" },
        { Response::DeviceState, "Device State" },
    };
    for (const auto& [response, caption] : buttons)
        EXPECT_EQ (Notification::responseCaption (response), caption);
}

TEST_F (NotificationTest, TickSortsBySeverityAndKeepsInsertionOrderOfEquals)
{
    manager.addNotification (makeNote ("info", Notification::Info), true);
    manager.addNotification (makeNote ("warning 1", Notification::Warning), true);
    manager.addNotification (makeNote ("error", Notification::Error), true);
    manager.addNotification (makeNote ("warning 2", Notification::Warning), true);
    manager.addNotification (makeNote ("question", Notification::Question), true);

    // Until the tick, newly added ones stay at the end in the order added.
    EXPECT_EQ (textsOf (manager.getNotifications()),
               juce::StringArray ({ "info", "warning 1", "error", "warning 2", "question" }));

    manager.timerCallback();
    // Severity sorts in ascending order with Error lowest. The two warnings compare equal, so a
    // sort that is not stable could swap them.
    EXPECT_EQ (textsOf (manager.getNotifications()),
               juce::StringArray ({ "error", "question", "warning 1", "warning 2", "info" }));
}

TEST_F (NotificationTest, HiddenNotificationsLeaveAtTheTickUnlessKept)
{
    // Three ways to be hidden at the tick: not shown at all, not shown but kept, and shown then
    // hidden again. Just the kept one may stay.
    auto neverShown = makeNote ("never shown", Notification::Info);
    auto kept = makeNote ("kept", Notification::Info, true);
    auto hidden = makeNote ("hidden", Notification::Warning);
    manager.addNotification (neverShown, false);
    manager.addNotification (kept, false);
    manager.addNotification (hidden, true);
    // Must come before the tick, since a note still shown would stay listed.
    hidden->deactivate();

    manager.timerCallback();
    settle();

    EXPECT_EQ (textsOf (manager.getNotifications()), juce::StringArray ({ "kept" }));
    EXPECT_FALSE (neverShown->isActive());
    EXPECT_EQ (count (NotificationMessages::activate), 1);   // only "hidden" was ever shown
    // This one belongs to "hidden"; removing "never shown" posts nothing, as it was not active.
    EXPECT_EQ (count (NotificationMessages::deactivate), 1);
}

TEST_F (NotificationTest, TimerFunctionShowsHidesAndUpdates)
{
    // Shared with the timer function, so the test changes what the next tick is told by writing
    // through this pointer.
    auto result = std::make_shared<Notification::TimerFunctionResult> (Notification::NoChange);
    int texts = 0;
    auto note = std::make_shared<Notification> ([&texts] { return "text " + juce::String (++texts); },
                                                Notification::Warning, std::vector<Response> {}, true,
                                                [result] { return *result; });
    manager.addNotification (note, false);

    // NoChange leaves the note hidden, and settle gives a wrongly sent message time to arrive
    // before the list is found empty.
    manager.timerCallback();
    settle();
    EXPECT_FALSE (note->isActive());
    EXPECT_TRUE (gui.texts.isEmpty());

    *result = Notification::Activate;
    manager.timerCallback();
    // The state has changed when timerCallback returns; the GUI's message still has to be pumped
    // through.
    EXPECT_TRUE (note->isActive());
    ASSERT_TRUE (guiReceived (NotificationMessages::activate));
    // Only the size is compared, because the text function returns a new text on each call.
    EXPECT_EQ (textsOf (manager.getActiveNotifications()).size(), 1);

    // Activate while shown posts nothing more.
    manager.timerCallback();
    settle();
    EXPECT_EQ (count (NotificationMessages::activate), 1);

    *result = Notification::Deactivate;
    manager.timerCallback();
    EXPECT_FALSE (note->isActive());
    ASSERT_TRUE (guiReceived (NotificationMessages::deactivate));
    EXPECT_EQ (manager.getNotifications().size(), 1u);   // kept while hidden
    EXPECT_TRUE (manager.getActiveNotifications().empty());

    // An update reaches the GUI even while the notification is hidden.
    *result = Notification::Update;
    // Update changes no state, so the note stays hidden although its message goes out.
    manager.timerCallback();
    ASSERT_TRUE (guiReceived (NotificationMessages::update));
    EXPECT_FALSE (note->isActive());
}

TEST_F (NotificationTest, RunningTimerTicksTheTimerFunction)
{
    std::atomic<bool> condition { false };
    // Nothing here calls timerCallback, so this function is reached only if the manager ticks by
    // itself while guiReceived pumps.
    auto note = makeNote ("condition", Notification::Warning, true,
                          [&condition] { return condition ? Notification::Activate : Notification::Deactivate; });
    manager.addNotification (note, false);

    condition = true;
    ASSERT_TRUE (guiReceived (NotificationMessages::activate));
    EXPECT_TRUE (note->isActive());

    condition = false;
    ASSERT_TRUE (guiReceived (NotificationMessages::deactivate));
    EXPECT_FALSE (note->isActive());
}

TEST_F (NotificationTest, AddingTwiceListsTwiceButRelaysOnce)
{
    auto note = makeNote ("twice", Notification::Info);
    manager.addNotification (note, false);
    // addNotification does not look for duplicates, unlike addNotificationWithResponse, which
    // refuses a listed note.
    manager.addNotification (note, false);
    EXPECT_EQ (manager.getNotifications().size(), 2u);

    note->activate();
    ASSERT_TRUE (guiReceived (NotificationMessages::activate));
    // Gives a second relay time to arrive. The comparison with a list of one text then fails on
    // any further message, whatever its kind.
    settle();
    EXPECT_EQ (gui.texts, juce::StringArray ({ NotificationMessages::activate.toString() }));
}

TEST_F (NotificationTest, AnswerReachesHandlerAndWaitingWorkerOnce)
{
    std::vector<Response> handled;
    auto note = makeNote ("question", Notification::Question, false, {},
                          [&handled] (Response r) { handled.push_back (r); });

    // Shows the note right away; no separate activate is needed.
    auto future = manager.addNotificationWithResponse (note);
    ASSERT_NE (future, nullptr);
    EXPECT_TRUE (note->isActive());

    std::atomic<int> answer { -1 };
    // Blocks in get as a calling thread would until setResponse fulfils the promise.
    std::thread worker ([future, &answer] { answer = future->get(); });

    fhtest::ScopedLogCapture log;
    // Yes is not among the note's buttons, Ok and Cancel; setResponse takes it all the same. The
    // No that follows changes nothing and is only logged.
    note->setResponse (Response::Yes);
    note->setResponse (Response::No);
    // Without the join, answer could still be -1 when it is compared.
    worker.join();

    EXPECT_EQ (answer, Response::Yes);
    EXPECT_EQ (handled, std::vector<Response> { Response::Yes });
    EXPECT_EQ (log.count ("Response already given"), 1);
    EXPECT_TRUE (note->isActive());   // answering does not hide it; the GUI does
    EXPECT_TRUE (note->isResponseGiven());
}

TEST_F (NotificationTest, AddingAListedNotificationWithResponseGivesNoFuture)
{
    auto note = makeNote ("question", Notification::Question);
    auto first = manager.addNotificationWithResponse (note);
    ASSERT_NE (first, nullptr);

    // The note is listed already, so no second promise is made and the caller has to expect a null
    // pointer.
    EXPECT_EQ (manager.addNotificationWithResponse (note), nullptr);
    EXPECT_EQ (manager.getNotifications().size(), 1u);

    // The first future is untouched and still gets the answer.
    note->setResponse (Response::Ok);
    // A bounded wait first, so a lost answer fails the test instead of blocking it in get.
    ASSERT_EQ (first->wait_for (10s), std::future_status::ready);
    EXPECT_EQ (first->get(), Response::Ok);
}

TEST_F (NotificationTest, AddingAgainBreaksTheOldPromiseAndTheNewFutureGetsTheNextAnswer)
{
    auto note = makeNote ("question", Notification::Question);
    auto old = manager.addNotificationWithResponse (note);
    ASSERT_NE (old, nullptr);
    note->deactivate();
    manager.timerCallback();   // hidden and not kept: leaves the list

    // Listing the note again gives it a new promise. The old one goes away unanswered, which the
    // standard library reports to its future as broken_promise.
    auto renewed = manager.addNotificationWithResponse (note);
    ASSERT_NE (renewed, nullptr);

    try
    {
        // Has to throw; the line after it runs only if a value came back.
        old->get();
        ADD_FAILURE() << "the old future should report a broken promise";
    }
    catch (const std::future_error& e)
    {
        EXPECT_EQ (e.code(), std::future_errc::broken_promise);
    }

    note->setResponse (Response::Cancel);
    ASSERT_EQ (renewed->wait_for (10s), std::future_status::ready);
    EXPECT_EQ (renewed->get(), Response::Cancel);
}

TEST_F (NotificationTest, NotificationDroppedUnansweredBreaksItsPromise)
{
    auto note = makeNote ("question", Notification::Question);
    auto future = manager.addNotificationWithResponse (note);
    ASSERT_NE (future, nullptr);

    // The worker reports through a second promise, so the test can wait for it with a time limit
    // rather than join a thread that may still be blocked.
    std::promise<bool> broken;
    // Captures the future but not the note: a reference held here would keep the note, and with it
    // the promise, alive.
    std::thread worker ([future, &broken] {
        try
        {
            future->get();
            broken.set_value (false);
        }
        catch (const std::future_error& e)
        {
            broken.set_value (e.code() == std::future_errc::broken_promise);
        }
    });

    // A shown note would survive the tick, and its promise with it.
    note->deactivate();
    note.reset();              // the manager holds the last reference
    manager.timerCallback();   // and releases it here

    // May be called after the worker has set the value; the result is stored until it is fetched.
    auto result = broken.get_future();
    ASSERT_EQ (result.wait_for (10s), std::future_status::ready);
    EXPECT_TRUE (result.get());
    worker.join();
    EXPECT_TRUE (manager.getNotifications().empty());
}

TEST_F (NotificationTest, ShowingAgainAllowsAnAnswerButThePromiseIsSpent)
{
    auto note = makeNote ("plain", Notification::Info);
    manager.addNotification (note, true);

    fhtest::ScopedLogCapture log;
    // Uses up the promise, which exists although addNotification handed out no future.
    note->setResponse (Response::Ok);
    note->deactivate();
    // Showing the note clears its answered state but does not renew the promise. The second answer
    // therefore passes the "already given" check, then fails on the used promise, which is caught
    // and logged, and still counts as given.
    note->activate();
    EXPECT_FALSE (note->isResponseGiven());
    note->setResponse (Response::Ok);

    EXPECT_EQ (log.count ("Response already given"), 0);
    EXPECT_EQ (log.count ("Exception when trying to set promise: "), 1);
    EXPECT_TRUE (note->isResponseGiven());
}

TEST_F (NotificationTest, ConcurrentAddsOfTheSameNotificationListItOnce)
{
    constexpr int threads = 8, rounds = 50;

    for (int round = 0; round < rounds; ++round)
    {
        // A new note per round makes each round a fresh race. The threads use it by reference, so
        // they are joined before the round ends.
        auto note = makeNote ("race " + juce::String (round), Notification::Question);
        std::barrier start (threads);
        std::atomic<int> futures { 0 };
        std::vector<std::thread> adders;

        for (int t = 0; t < threads; ++t)
            adders.emplace_back ([&] {
                // Holds the threads until the eighth arrives, so that their calls overlap as much
                // as possible.
                start.arrive_and_wait();
                if (manager.addNotificationWithResponse (note) != nullptr)
                    ++futures;
            });
        for (auto& a : adders)
            a.join();

        // One caller lists the note and gets its future; the other seven find it listed and get
        // null.
        ASSERT_EQ (futures, 1) << "round " << round;
        const auto listed = manager.getNotifications();
        ASSERT_EQ (std::count (listed.begin(), listed.end(), note), 1) << "round " << round;
    }
    // 8 threads times 50 rounds make 400 calls, but one entry per round remains.
    EXPECT_EQ (manager.getNotifications().size(), (size_t) rounds);
}

TEST_F (NotificationTest, ConcurrentAddsFromManyThreadsAreAllListed)
{
    constexpr int threads = 6, perThread = 40;
    std::vector<std::thread> adders;
    // The lambda copies t, because the loop changes it while the threads run.
    for (int t = 0; t < threads; ++t)
        adders.emplace_back ([this, t] {
            // Severities run through 0 to 3, and even i are shown at once: 20 of 40 per thread,
            // 120 of 240 in all. The hidden ones may fall to a tick, depending on timing.
            for (int i = 0; i < perThread; ++i)
                manager.addNotification (makeNote (juce::String (t) + "/" + juce::String (i), i % 4), i % 2 == 0);
        });

    // The tick runs meanwhile on this (the message) thread.
    for (int i = 0; i < 20; ++i)
        manager.timerCallback();
    for (auto& a : adders)
        a.join();

    // Showing what is left keeps the last tick from removing more, so that tick does nothing but
    // sort notes added after the earlier ones.
    for (auto& n : manager.getNotifications())
        n->activate();
    manager.timerCallback();

    const auto listed = manager.getNotifications();
    EXPECT_LE (listed.size(), (size_t) (threads * perThread));
    EXPECT_GE (listed.size(), (size_t) (threads * perThread / 2));   // the activated half always survives
    EXPECT_TRUE (std::is_sorted (listed.begin(), listed.end(),
                                 [] (const auto& a, const auto& b) { return a->severity < b->severity; }));
}
