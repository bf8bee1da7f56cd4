/*
 * Asks before deleting library sounds and leaves the deletion to a background job. The
 * notification's callback carries the slots, and a Yes queues a job that hands them to
 * removeSlots. Callback and job both hold the processor weakly, so neither keeps it alive.
 */
#include "processor/LibraryRemovalQuestion.h"

#include "foundation/Logger.h"
#include "processor/CommonAudioProcessor.h"

#include <atomic>
#include <exception>

namespace LibraryRemovalQuestion
{
namespace
{
    // A job-pool thread: removes the slots that were not protected, one removal and
    // one bank request each, while the processor exists.
    void removeSlots (const juce::WeakReference<CommonAudioProcessor>& processor, const std::vector<Slot>& slots)
    {
        // Exceptions stop here and are logged. One thrown by a removal also ends the loop, so the
        // slots after it stay in the library.
        try
        {
            for (const auto& s : slots)
            {
                if (s.writeProtected)
                    continue;
                // Looked up again for each slot, so the loop stops if the processor goes away
                // between two removals.
                auto* p = processor.get();
                if (p == nullptr)
                    return;
                p->getDeviceInterface().getSoundLibrary().removeSound (
                    juce::jlimit (0, SoundListing::maxListedSlot, s.slot));
            }
        }
        catch (const std::exception& e)
        {
            FH_LOG (spdlog::level::err, "Error: {}", e.what());
        }
        catch (...)
        {
            FH_LOG (spdlog::level::err, "Unexpected exception!");
        }
    }
}   // namespace

bool ask (CommonAudioProcessor& processor, const juce::String& question, const char* jobName, std::vector<Slot> slots)
{
    // The callback is built before it is known whether the question gets listed. Sharing the flag
    // lets the result be stored afterwards and still reach the callback.
    auto listed = std::make_shared<std::atomic<bool>> (false);
    juce::WeakReference<CommonAudioProcessor> weak (&processor);
    // Copied into a string because the answer arrives after this call has returned, when the
    // caller's pointer may no longer be valid.
    const std::string name (jobName);

    // Message thread: the user's first answer.
    auto onAnswer = [listed, weak, name, slots = std::move (slots)] (Notification::Response response) {
        if (! listed->load() || response != Notification::Yes)
            return;
        if (auto* p = weak.get())
            p->addJob (name, [weak, slots] (juce::ThreadPoolJob*) { removeSlots (weak, slots); });
    };

    auto notification = std::make_shared<Notification> (
        [question] { return question; }, Notification::Question,
        std::vector<Notification::Response> { Notification::Yes, Notification::No }, false,
        Notification::TimerFunction {}, std::move (onAnswer));
    const bool isListed = processor.getNotificationManager().addNotificationWithResponse (notification) != nullptr;
    listed->store (isListed);
    return isListed;
}

juce::String oneSoundQuestion()
{
    return "Are you sure you want to delete this sound from your library?";
}

juce::String selectedSoundsQuestion (int count)
{
    return "Are you sure you want to delete the " + juce::String (count) + " selected sounds from your +Trunx Library?";
}
}   // namespace LibraryRemovalQuestion
