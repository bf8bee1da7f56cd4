/*
 * open() launches the opener, then hands over to a chain of one-shot timers that poll for its exit
 * status. The timers share one Following record, which lives until the chain stops at a status or
 * at the deadline. Each failure, at launch or later, ends in notShown(), which logs it and then
 * tells the caller.
 */
#include "foundation/DesktopOpening.h"

#include "foundation/Logger.h"
#include "platform/DetachedProcess.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace DesktopOpening
{
namespace
{
    // An opener under way, looked at every lookEveryMs until it ends or followMs have passed.
    struct Following
    {
        juce::String target;
        juce::String opener;   // its file name, as the user knows it
        DetachedProcess::Ending ending;
        // On the steady clock, so that setting the system time neither shortens nor stretches the
        // wait.
        std::chrono::steady_clock::time_point until;
        Failed failed;
    };

    void notShown (const juce::String& target, const juce::String& why, const Failed& failed)
    {
        FH_LOG (spdlog::level::warn, "{} was not shown: {}.", target.toStdString(), why.toStdString());
        if (failed)
            failed (why);
    }

    void lookAgain (std::shared_ptr<Following> following)
    {
        juce::Timer::callAfterDelay (lookEveryMs, [following] {
            // Message thread.
            const auto status = following->ending.status();
            if (! status.has_value())
            {
                // Tested only after the status, so an ending found at a late look is still
                // reported. At 100 ms a look, 10000 ms allow about 100 looks.
                if (std::chrono::steady_clock::now() < following->until)
                    lookAgain (following);
                return;
            }
            // -1: its watcher went without a word; nothing says that it failed.
            if (*status > 0)
                notShown (following->target,
                          following->opener + " reported an error (status " + juce::String (*status) + ")",
                          following->failed);
        });
    }
}   // namespace

void open (const juce::String& target, Failed failed)
{
    auto started = DetachedProcess::openWithDesktop (target);
    const auto opener = juce::File (juce::String (started.program)).getFileName();
    // Comes before the error check, whose message needs the opener's name.
    if (started.program.empty())
    {
        notShown (target, "no program that opens folders and web pages (such as xdg-open) is installed", failed);
        return;
    }
    if (started.error != 0)
    {
        notShown (target, opener + " could not be started (" + juce::String (std::strerror (started.error)) + ")",
                  failed);
        return;
    }
    FH_LOG (spdlog::level::info, "Showing {} with {}.", target.toStdString(), started.program);
    // `failed` is moved only here, after the early returns that still pass it on.
    lookAgain (std::make_shared<Following> (
        Following { target, opener, std::move (started.ending),
                    std::chrono::steady_clock::now() + std::chrono::milliseconds (followMs), std::move (failed) }));
}
}   // namespace DesktopOpening
