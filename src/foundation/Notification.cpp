/*
 * Turns one user message into a state that several threads share: two atomic flags say whether it
 * is shown and whether it has been answered. Showing it clears the answered flag, and the first
 * answer goes to the handler and then to the promise. A worker that waits must take its future
 * from renewPromise before the answer comes.
 */
#include "foundation/Notification.h"

#include "foundation/Logger.h"

#include <array>
#include <utility>

Notification::Notification (TextFunction textFunctionToUse, int severityToUse, std::vector<Response> responsesToUse,
                            bool keepWhenInactiveToUse, TimerFunction timerFunctionToUse,
                            ResponseHandler responseHandlerToUse)
    : severity (severityToUse),
      responses (std::move (responsesToUse)),
      textFunction (std::move (textFunctionToUse)),
      timerFunction (std::move (timerFunctionToUse)),
      responseHandler (std::move (responseHandlerToUse)),
      keepWhenInactive (keepWhenInactiveToUse)
{
}

// The text is copied into a function that returns it unchanged; with no timer function, the
// manager's tick never shows or hides this message itself.
Notification::Notification (const juce::String& text, int severityToUse, std::vector<Response> responsesToUse,
                            bool keepWhenInactiveToUse)
    : Notification ([text] { return text; }, severityToUse, std::move (responsesToUse), keepWhenInactiveToUse)
{
}

Notification::~Notification() = default;

void Notification::activate()
{
    // The exchange lets one of several simultaneous callers through, so a showing is announced
    // once.
    if (active.exchange (true))
        return;

    responseGiven = false;
    sendChangeMessage (NotificationMessages::activate.toString());
}

void Notification::deactivate()
{
    // responseGiven stays as it is, so isResponseGiven still tells after hiding whether an answer
    // came.
    if (! active.exchange (false))
        return;

    sendChangeMessage (NotificationMessages::deactivate.toString());
}

void Notification::setResponse (Response response)
{
    // Claimed before the handler runs, so that a handler (or a second press)
    // that answers again cannot deliver a second answer.
    if (responseGiven.exchange (true))
    {
        FH_LOG (spdlog::level::warn, "Response already given");
        return;
    }

    if (responseHandler)
        responseHandler (response);

    // Locked only after the handler has returned: a handler may call renewPromise, which takes
    // this same non-recursive mutex.
    const std::lock_guard<std::mutex> lock (promiseLock);

    try
    {
        // Throws when the promise already holds a value, as when the message is shown and answered
        // a second time without renewPromise in between; that answer reaches the handler alone.
        promise.set_value (response);
    }
    catch (const std::future_error& e)
    {
        FH_LOG (spdlog::level::err, "Exception when trying to set promise: {}", e.what());
    }
}

std::future<Notification::Response> Notification::renewPromise()
{
    std::promise<Response> fresh;
    auto future = fresh.get_future();

    std::promise<Response> abandoned;
    {
        const std::lock_guard<std::mutex> lock (promiseLock);
        // After the swap fresh holds the old promise. If that one was already answered, its waiter
        // keeps the answer.
        std::swap (promise, fresh);
        abandoned = std::move (fresh);
    }
    // Destroying the old promise here, outside the lock, breaks it for its waiter.
    return future;
}

juce::String Notification::severityCaption (int severityToShow)
{
    static constexpr std::array<const char*, 4> captions { "Error", "Question", "Warning", "Info" };
    // The captions stand in the order of the Severity values: 2 gives "Warning", while -1 or 4
    // gives an empty string.
    return juce::isPositiveAndBelow (severityToShow, (int) captions.size()) ? captions[(size_t) severityToShow] : "";
}

juce::String Notification::responseCaption (Response response)
{
    static constexpr std::array<const char*, 8> captions { "Ok",    "Cancel",  "Yes",          "No",
                                                           "Close", "Dismiss", "Plugin State", "Device State" };
    const int index = static_cast<int> (response);
    return juce::isPositiveAndBelow (index, (int) captions.size()) ? captions[(size_t) index] : "";
}
