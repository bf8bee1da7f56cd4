/*
 * Checks how a TotalRecallState keeps a state, a session ID and a recall image, and how it tells
 * its listeners of each change. The listeners of a test share one log, so its order is the order
 * of the calls across them. Each entry reads its number back from the state object, which shows
 * that the new value was in place before the listeners were called.
 */
#include "model/TotalRecallState.h"
#include "model/TotalRecallStateName.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
struct RecordingRecallListener : TotalRecallState::Listener
{
    RecordingRecallListener (std::string nameToUse, std::vector<std::string>& logToUse, TotalRecallState& stateToUse)
        : name (std::move (nameToUse)), log (logToUse), state (stateToUse)
    {
    }

    void stateChanged() override
    {
        // The entry goes in before onState runs, so a listener that removes itself in its callback
        // still shows up for that call.
        log.push_back (name + " state " + std::to_string (state.getState()));
        if (onState)
            onState();
    }
    void sessionIdChanged() override { log.push_back (name + " id " + std::to_string (state.getSessionId())); }
    bool imageChanged() override
    {
        log.push_back (name + " image " + std::to_string (state.getImage().getSize()) + " of session "
                       + std::to_string (state.getImageSession()));
        return stores;
    }

    std::string name;
    std::vector<std::string>& log;
    TotalRecallState& state;
    std::function<void()> onState;
    bool stores = false;   // what imageChanged answers
};
}   // namespace

TEST (TotalRecallStateNameTest, EveryStateHasItsNameAndOtherValuesAreErrors)
{
    // 12 is the highest number with a name; 13, just past it, and 255, the largest a uint8_t
    // holds, are the two ends of what is left.
    const std::vector<std::pair<int, std::string>> cases {
        { 0, "UNKNOWN_STATE" },
        { 1, "NO_SESSION" },
        { 2, "SESSION_ACTIVE" },
        { 3, "SESSION_ABORT" },
        { 4, "CREATE_NEW_SESSION_REQUEST" },
        { 5, "CREATE_NEW_SESSION_WAITING_USER_INPUT" },
        { 6, "CREATE_NEW_SESSION_ACCEPTED_WAITING_FOR_SYNC" },
        { 7, "RECALL_SESSION_REQUEST" },
        { 8, "RECALL_SESSION_WAITING_USER_INPUT" },
        { 9, "RECALL_SESSION_ACCEPTED_HOST_IS_MASTER_WAITING_FOR_SYNC" },
        { 10, "RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC" },
        { 11, "SYNC_IN_PROGRESS_HOST_TO_DEVICE" },
        { 12, "SYNC_IN_PROGRESS_DEVICE_TO_HOST" },
        { 13, "error" },
        { 255, "error" },
    };
    // As an int, state prints as digits on a failure; a std::uint8_t would be streamed as a
    // character.
    for (const auto& [state, name] : cases)
        EXPECT_EQ (totalRecallStateName ((std::uint8_t) state), name) << state;
}

TEST (TotalRecallStateTest, SettersStoreLogAndCallListenersLastToFirst)
{
    fhtest::ScopedLogCapture capture;
    TotalRecallState state;
    std::vector<std::string> log;
    RecordingRecallListener first ("first", log, state), second ("second", log, state);
    state.addListener (&first);
    state.addListener (&second);

    // first was added before second, yet second heads each pair below: the list is walked from its
    // end.
    state.setState (7);
    state.setSessionId (-42);
    juce::MemoryBlock image (100, true);
    EXPECT_FALSE (state.setImage (image, 9));   // no listener stored it

    EXPECT_EQ (log,
               (std::vector<std::string> { "second state 7", "first state 7", "second id -42", "first id -42",
                                           "second image 100 of session 9", "first image 100 of session 9" }));
    EXPECT_TRUE (capture.contains ("New total recall state received from machine: state=RECALL_SESSION_REQUEST"));
    EXPECT_TRUE (capture.contains ("New total recall session ID received from machine: id=-42"));
    // The image is kept although the setter answered false: the answer tells only whether a
    // listener stored it.
    EXPECT_EQ (state.getImage(), image);

    // One listener stored it: so the setter says, and the others are still told.
    second.stores = true;
    log.clear();
    EXPECT_TRUE (state.setImage (image, 10));
    EXPECT_EQ (log, (std::vector<std::string> { "second image 100 of session 10", "first image 100 of session 10" }));
}

TEST (TotalRecallStateTest, AListenerMayRemoveItselfOrOthersDuringItsNotification)
{
    TotalRecallState state;
    std::vector<std::string> log;
    RecordingRecallListener a ("a", log, state), b ("b", log, state), c ("c", log, state);
    state.addListener (&a);
    state.addListener (&b);
    state.addListener (&c);

    // c (called first) removes itself and b: the walk carries on with a.
    c.onState = [&] {
        // The list shrinks from three to one while the walk is at its last place, so a position
        // taken beforehand would lie past the end. b is gone before its turn and must not be
        // called.
        state.removeListener (&c);
        state.removeListener (&b);
    };
    state.setState (1);
    EXPECT_EQ (log, (std::vector<std::string> { "c state 1", "a state 1" }));

    // The last listener removing itself ends the walk.
    log.clear();
    a.onState = [&] { state.removeListener (&a); };
    state.setState (2);
    // a was logged for 2 and is gone by now, so 3 finds no listener and adds no entry.
    state.setState (3);
    EXPECT_EQ (log, (std::vector<std::string> { "a state 2" }));
}

TEST (TotalRecallStateTest, ASetterMayBeCalledWithTheLockAlreadyHeld)
{
    TotalRecallState state;
    std::vector<std::string> log;
    RecordingRecallListener listener ("l", log, state);
    state.addListener (&listener);
    {
        // The setter runs on the thread that already holds this lock. A juce::CriticalSection may
        // be taken again by its owner; with a lock that can't, a setter that takes it would hang
        // here.
        const juce::ScopedLock sl (state.getLock());
        state.setState (5);
    }
    EXPECT_EQ (log, (std::vector<std::string> { "l state 5" }));
}
