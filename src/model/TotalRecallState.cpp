/*
 * Stores what the device reports about total recall and tells the listeners about each change. A
 * setter takes the lock, writes its field and then calls the listeners, which fetch the new value
 * through the getters. Every notification goes through forEachListener, which copes with a list
 * that shrinks during a call.
 */
#include "model/TotalRecallState.h"

#include "foundation/Logger.h"
#include "model/TotalRecallStateName.h"

void TotalRecallState::setState (std::uint8_t newState)
{
    const juce::ScopedLock sl (lock);
    FH_LOG (spdlog::level::info, "New total recall state received from machine: state={}",
            totalRecallStateName (newState));
    state = newState;
    // Listeners are called even when the new state equals the old one.
    callListeners (&Listener::stateChanged);
}

void TotalRecallState::setSessionId (int newSessionId)
{
    const juce::ScopedLock sl (lock);
    FH_LOG (spdlog::level::info, "New total recall session ID received from machine: id={}", newSessionId);
    sessionId = newSessionId;
    callListeners (&Listener::sessionIdChanged);
}

bool TotalRecallState::setImage (const juce::MemoryBlock& newImage, int fetchedFor)
{
    const juce::ScopedLock sl (lock);
    image = newImage;
    // Set together with the image before the listeners run, so they find a matching pair.
    imageSession = fetchedFor;
    bool stored = false;
    // The call stands left of the || so that every listener gets the image; the other way round,
    // the first true would skip the rest.
    forEachListener ([&stored] (Listener& l) { stored = l.imageChanged() || stored; });
    return stored;
}

std::uint8_t TotalRecallState::getState() const
{
    const juce::ScopedLock sl (lock);
    return state;
}

int TotalRecallState::getSessionId() const
{
    const juce::ScopedLock sl (lock);
    return sessionId;
}

juce::MemoryBlock TotalRecallState::getImage() const
{
    const juce::ScopedLock sl (lock);
    return image;
}

int TotalRecallState::getImageSession() const
{
    const juce::ScopedLock sl (lock);
    return imageSession;
}

void TotalRecallState::addListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);
    // A listener registered twice is still called once per change.
    listeners.addIfNotAlreadyThere (listener);
}

void TotalRecallState::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeAllInstancesOf (listener);
}

void TotalRecallState::callListeners (void (Listener::*notification)())
{
    forEachListener ([notification] (Listener& l) { (l.*notification)(); });
}

void TotalRecallState::forEachListener (const std::function<void (Listener&)>& call)
{
    // Last to first; when listeners went away during a call, carry on from the
    // new last one, so that a listener may remove itself.
    for (int i = listeners.size(); i > 0;)
    {
        --i;
        // If the listener at index 2 of three removes itself, i becomes 1 and is still valid. If
        // that call removes two, one is left, so i is set back from 1 to 0.
        if (i >= listeners.size())
        {
            i = listeners.size() - 1;
            if (i < 0)
                break;
        }
        call (*listeners.getReference (i));
    }
}
