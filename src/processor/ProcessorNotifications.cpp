/*
 * Describes each notification as one table row of text, display condition and button action, all
 * written as functions of the inputs, then wraps each row in closures that a Notification can
 * call. A closure first resolves a weak reference to the inputs and falls back to a fixed answer
 * when they are gone. Most conditions are plain reads, but synchronizing and dropped edits
 * remember earlier ticks, so calling their condition changes what the next call returns. That
 * memory lives in the SynchronizingFlags passed by the caller and in a small state object owned by
 * the dropped-edits row.
 */
#include "processor/ProcessorNotifications.h"

#include "engine/EngineMessages.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// The last point at which weak references can be cleared. The derived part is already destroyed
// here, so a derived class has to clear them earlier itself; clearing a second time does nothing.
ProcessorNotificationInputs::~ProcessorNotificationInputs()
{
    masterReference.clear();
}

// The function-local static is built on the first call and shared by every plug-in instance in the
// process that uses the default argument.
SynchronizingFlags& SynchronizingFlags::processWide()
{
    static SynchronizingFlags flags;
    return flags;
}

namespace
{
using Inputs = ProcessorNotificationInputs;

// Both block limits are inclusive: 256 samples raise no warning and 257 do, while under Logic 512
// pass and 1024 do not. The text in bufferSizeText spells out 256 itself, so change the two
// together.
constexpr int maxHostBlock = 256;
constexpr int maxHostBlockUnderLogic = 512;
// This value itself still passes; the error shows from 5001.
constexpr int maxStreamLatency = 5000;
// Both grace periods count from the building of the processor and keep start-up states, such as a
// connection still being made, from flashing up as messages.
constexpr double engineGraceMs = 1000.0;
constexpr double deviceChoiceGraceMs = 7000.0;
// Decides which side the user is told to update: a device at 124 or below needs a newer OS, one at
// 125 or above needs a newer suite.
constexpr int newestDeviceProtocolOfOlderSuites = 124;

// One notification: its look and, as functions of the inputs, its text, when it
// shows and what its buttons do.
struct Entry
{
    Notification::Severity severity;
    std::vector<Notification::Response> responses;
    std::function<juce::String (const Inputs&)> text;
    std::function<bool (const Inputs&, SynchronizingFlags&)> shows;
    std::function<void (Inputs&, Notification::Response)> respond;
};

// Version 0 stands for no handshake yet. The device conditions test this first, so a missing
// engine is not also reported as a missing device.
bool engineHasShakenHands (const Inputs& in)
{
    return in.getEngineProtocolVersion() != 0;
}

juce::String fixedText (const char* text)
{
    return juce::String (text);
}

// The cases are tried in the order of their claim on the text: a Cubase mismatch wins whatever the
// block size, then the size advice for hosts other than Logic, and Logic's own setting is what
// remains. The first test has to match the one in bufferSizeShows, or the notice would appear with
// the wrong advice.
juce::String bufferSizeText (const Inputs& in)
{
    if (in.isCubaseFamilyHost() && in.hasHostBufferMismatch())
        return "Cubase seems to run with ASIO guard enabled. Please disable ASIO Guard in Device Setup menu!";
    if (! in.isLogicHost())
        return "Your host audio buffer size is " + juce::String (in.getHostBlockSize())
            + " samples. It is recommended that you use 256 samples or lower. Please re-configure your host.";
    return "Please set the Process Buffer Range setting to Low in Logic. The medium and large settings are not "
           "supported.";
}

// Dismissal overrides everything else. A Cubase-family mismatch shows the warning even at a small
// size, for example 128 samples.
bool bufferSizeShows (const Inputs& in)
{
    if (in.isBufferSizeNotificationDismissed())
        return false;
    const int limit = in.isLogicHost() ? maxHostBlockUnderLogic : maxHostBlock;
    return (in.isCubaseFamilyHost() && in.hasHostBufferMismatch()) || in.getHostBlockSize() > limit;
}

// Names one device even when several are incompatible, preferring the user's selection. With
// devices 7 and 9 listed, a selection of 9 names 9, while a selection of 3 or 0 names 7, the first
// in the list.
juce::String incompatibleDeviceText (const Inputs& in)
{
    // Read once, so that the empty check, the search and front() all work on the same list even if
    // another thread changes the devices meanwhile.
    const auto incompatible = in.getIncompatibleDeviceUids();
    // Calling front() on an empty vector is undefined, and the list can empty between the
    // condition and the text.
    if (incompatible.empty())
        return "Incompatible device no longer attached!";

    const auto selected = in.getSelectedDeviceUid();
    const bool selectedIsIncompatible = selected != 0
        && std::find (incompatible.begin(), incompatible.end(), selected) != incompatible.end();
    const auto uid = selectedIsIncompatible ? selected : incompatible.front();

    juce::String text = "The connected device ";
    // Without a known name the brackets are left out and the sentence still reads correctly.
    if (const auto name = in.getDeviceName (uid))
        text << "(" << *name << ") ";
    text << "has an incompatible OS version! Please update the "
         << (in.getDeviceProtocolVersion (uid) > newestDeviceProtocolOfOlderSuites ? "Fernhollow suite" : "device's OS")
         << " to a later version.";
    return text;
}

juce::String modelNotReadText (const Inputs& in)
{
    // The failure can be cleared between the condition and the text; the fallback then still gives
    // a whole sentence, "the read of the model failed".
    return modelNotReadNotice (in.getFailedModelRead().value_or ("the model"));
}

}   // namespace

juce::String modelNotReadNotice (const juce::String& failedRead)
{
    // One line of the footer at every scale, for the longest read's name ("the
    // library listing of bank 8"): say no more than this.
    return "The device's model could not be read: the read of " + failedRead
        + " failed. The values shown are not the device's until it is read again.";
}

namespace
{
// Moves through three states per device open: waiting, showing, done. With 3 reads outstanding it
// sets showing and returns true; at 0 reads it sets shownOnce and hides; 2 further reads later
// leave it hidden, until a call finds the device closed and resets both flags.
bool synchronizingShows (const Inputs& in, SynchronizingFlags& flags)
{
    if (! in.isDeviceOpen())
    {
        flags.shownOnce = false;
        flags.showing = false;
        return false;
    }
    if (flags.shownOnce)
        return false;
    if (in.getOutstandingDeviceReads() > 0)
    {
        flags.showing = true;
        return true;
    }
    // Only a notice that was really showing counts as shown. Without this test, a tick between the
    // open and its first read would use up the notice before it appeared.
    if (flags.showing)
    {
        flags.shownOnce = true;
        flags.showing = false;
    }
    return false;
}

// Where the notice of dropped edits stands: the drops it has seen, and since when
// it shows (message thread).
struct EditsDroppedShown
{
    // Starts at 0, so drops counted before the first tick still raise the notice.
    std::uint32_t dropsSeen = 0;
    // Empty while the notice is hidden.
    std::optional<double> sinceMs;
};

// Turns a running count into a timed notice. If the count goes from 0 to 2 at 10000 ms, the notice
// shows at 14000 ms (4000 elapsed) and hides at 15000 ms, when 5000 is reached; a further drop at
// 14000 ms would keep it up until 19000 ms.
bool editsDroppedShows (const Inputs& in, EditsDroppedShown& shown)
{
    const auto drops = in.getEditDrops();
    const auto now = in.getMillisecondsSinceStart();
    if (drops > shown.dropsSeen)
        shown.sinceMs = now;   // a new drop shows it afresh
    // Must follow the comparison above, or no drop would ever look new.
    shown.dropsSeen = drops;
    if (shown.sinceMs.has_value() && now - *shown.sinceMs >= editsDroppedNoticeMs)
        shown.sinceMs.reset();
    return shown.sinceMs.has_value();
}

// The row order is the creation order the header promises. A row whose last member is {} has no
// button action, and each call creates fresh state for the dropped-edits row.
std::vector<Entry> makeEntries()
{
    using N = Notification;
    const std::vector<N::Response> none;
    return {
        { N::Warning,
          { N::Dismiss },
          bufferSizeText,
          [] (const Inputs& in, SynchronizingFlags&) { return bufferSizeShows (in); },
          [] (Inputs& in, N::Response r) {
              if (r == N::Dismiss)
                  in.dismissBufferSizeNotification();
          } },
        { N::Warning,
          { N::Dismiss },
          [] (const Inputs&) {
              return fixedText ("Fernhollow performs better if you change your Windows power plan to 'High "
                                "Performance', or disable CPU throttling in your current plan.");
          },
          [] (const Inputs& in, SynchronizingFlags&) {
              // The dismissal is tested first, so the power settings are not queried once the user
              // has dismissed the notice.
              return ! in.isPowerPlanNotificationDismissed() && in.isPowerPlanThrottling();
          },
          [] (Inputs& in, N::Response r) {
              if (r == N::Dismiss)
                  in.dismissPowerPlanNotification();
          } },
        { N::Error,
          none,
          [] (const Inputs&) {
              return fixedText (
                  "There's a problem with the Fernhollow Engine. Please re-plug the USB cable for this device.");
          },
          [] (const Inputs& in, SynchronizingFlags&) { return in.getStreamLatency() > maxStreamLatency; },
          {} },
        { N::Error,
          none,
          [] (const Inputs&) {
              return fixedText ("Cannot connect to the Fernhollow Engine. Please start the Fernhollow Engine, as it is "
                                "required in order to communicate with the devices.");
          },
          [] (const Inputs& in, SynchronizingFlags&) {
              // A connection without a handshake counts as no engine too.
              return in.getMillisecondsSinceStart() >= engineGraceMs
                  && (! in.hasMessageConnection() || ! engineHasShakenHands (in));
          },
          {} },
        { N::Error,
          none,
          [] (const Inputs& in) {
              return "The plugin's protocol version (" + juce::String (kPluginProtocolVersion)
                  + ") is incompatible with the Fernhollow Engine's protocol version ("
                  + juce::String (in.getEngineProtocolVersion()) + "). Please reinstall the Fernhollow suite.";
          },
          [] (const Inputs& in, SynchronizingFlags&) {
              // Zero is no mismatch: it means that no handshake has taken place, which the row
              // above reports.
              const auto version = in.getEngineProtocolVersion();
              return version != 0 && version != kPluginProtocolVersion;
          },
          {} },
        { N::Warning,
          none,
          [] (const Inputs&) {
              return fixedText ("The paired device is disconnected! Connect and power on this device, or unpair it to "
                                "select another device.");
          },
          [] (const Inputs& in, SynchronizingFlags&) {
              // A wanted uid of 0 means that no device is wanted; the two selection rows further
              // down cover that case.
              return engineHasShakenHands (in) && in.getWantedDeviceUid() != 0 && ! in.isWantedDeviceListed();
          },
          {} },
        { N::Error,
          none,
          incompatibleDeviceText,
          [] (const Inputs& in, SynchronizingFlags&) {
              return engineHasShakenHands (in) && ! in.isDeviceOpen() && ! in.getIncompatibleDeviceUids().empty();
          },
          {} },
        { N::Info,
          none,
          [] (const Inputs&) {
              return fixedText ("No device is selected. If you have multiple devices available, please select your "
                                "specific device in the options tab!");
          },
          [] (const Inputs& in, SynchronizingFlags&) {
              // Differs from the next row by the auto-select setting, so the two exclude each
              // other; only this one waits for the grace period.
              return in.getMillisecondsSinceStart() >= deviceChoiceGraceMs && ! in.isAutoSelectDeviceEnabled()
                  && engineHasShakenHands (in) && in.getWantedDeviceUid() == 0;
          },
          {} },
        { N::Info,
          none,
          [] (const Inputs&) {
              return fixedText (
                  "Attempting to auto-select a device. Please make sure your device is connected and powered on.");
          },
          [] (const Inputs& in, SynchronizingFlags&) {
              return in.isAutoSelectDeviceEnabled() && engineHasShakenHands (in) && in.getWantedDeviceUid() == 0;
          },
          {} },
        { N::Info,
          none,
          [] (const Inputs&) {
              return fixedText ("Synchronizing with the device. Please wait, this may take a short while.");
          },
          synchronizingShows,
          {} },
        { N::Error,
          none,
          modelNotReadText,
          [] (const Inputs& in, SynchronizingFlags&) { return in.getFailedModelRead().has_value(); },
          {} },
        { N::Warning,
          none,
          [] (const Inputs&) { return fixedText (editsDroppedNotice); },
          [shown = std::make_shared<EditsDroppedShown>()] (const Inputs& in, SynchronizingFlags&) {
              // Copying a std::function copies its captures, and this one is copied on its way
              // into the notification. The shared pointer keeps all copies on one state.
              return editsDroppedShows (in, *shown);
          },
          {} },
    };
}
}   // namespace

// The inputs may die before the notifications, but the flags are captured by plain reference and
// must outlive every timer function made here.
std::vector<std::shared_ptr<Notification>> makeProcessorNotifications (ProcessorNotificationInputs& inputs,
                                                                       SynchronizingFlags& flags)
{
    std::vector<std::shared_ptr<Notification>> made;
    for (auto& entry : makeEntries())
    {
        const juce::WeakReference<Inputs> weak (&inputs);
        // Copies the function out of the entry, because the table is a temporary that is gone once
        // the loop ends.
        auto text = [weak, f = entry.text] {
            const auto* in = weak.get();
            return in != nullptr ? f (*in) : juce::String ("ERROR");
        };
        // With the inputs gone the condition is not called at all, so the flags keep their values.
        auto timer = [weak, f = entry.shows, &flags] {
            const auto* in = weak.get();
            return in != nullptr && f (*in, flags) ? Notification::Activate : Notification::Deactivate;
        };
        Notification::ResponseHandler respond;
        // Calling an empty std::function throws, so rows without an action leave the handler empty
        // instead of wrapping nothing.
        if (entry.respond)
            respond = [weak, f = entry.respond] (Notification::Response response) {
                if (auto* in = weak.get())
                    f (*in, response);
            };
        made.push_back (std::make_shared<Notification> (text, entry.severity, entry.responses, true, timer, respond));
    }
    return made;
}
