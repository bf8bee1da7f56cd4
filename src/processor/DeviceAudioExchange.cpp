/*
 * Moves audio between a device at a fixed rate and a host through two ring sets, one per
 * direction. configure sets up both and either logs a lowered margin or parks it in atomics for
 * logPendingMarginClamp. Once per device block, exchangeDeviceBlock fills the device inputs from
 * one set, then writes the device outputs into the other. logRestarts reports what is new since
 * its previous call, while describeRestarts gives totals and leaves that bookkeeping untouched.
 */
#include "processor/DeviceAudioExchange.h"

#include "foundation/Logger.h"
#include "processor/RestartLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DeviceAudioExchange::Plans DeviceAudioExchange::configure (double hostRate, int hostBlock, int deviceBlock,
                                                           int marginPercent, double ratioDeviceToHost,
                                                           double ratioHostToDevice, bool logNow)
{
    Plans plans;
    // The writer's rate and block come first, then the reader's, so the two calls mirror each
    // other.
    deviceToHost.configure (kDeviceRate, deviceBlock, hostRate, hostBlock, marginPercent, ratioDeviceToHost,
                            &plans.deviceToHost);
    hostToDevice.configure (hostRate, hostBlock, kDeviceRate, deviceBlock, marginPercent, ratioHostToDevice,
                            &plans.hostToDevice);

    for (const auto* plan : { &plans.deviceToHost, &plans.hostToDevice })
    {
        if (! plan->marginClamped)
            continue;
        if (logNow)
        {
            logClamp (*plan, plan == &plans.deviceToHost ? "device to host" : "host to device");
        }
        else
        {
            // Both directions share this slot: if both margins were lowered, the host-to-device
            // values replace the earlier ones unless those were already logged.
            pendingRequested.store (plan->requestedMarginPercent, std::memory_order_relaxed);
            pendingUsed.store (plan->marginPercent, std::memory_order_relaxed);
            // Stored last with release order, pairing with the exchange in logPendingMarginClamp,
            // so a thread that sees the flag also sees both values.
            clampPending.store (true, std::memory_order_release);
        }
    }
    return plans;
}

void DeviceAudioExchange::logClamp (const RingConfiguration& plan, const char* direction)
{
    FH_LOG (spdlog::level::warn,
            "Resampler buffer safety margin {} % does not fit the {} ring of {} samples; {:.1f} % is used",
            plan.requestedMarginPercent, direction, plan.capacity, plan.marginPercent);
}

void DeviceAudioExchange::logPendingMarginClamp()
{
    // Reads and clears the flag in one step, so a clamp raised after this point is kept for the
    // next call.
    if (! clampPending.exchange (false, std::memory_order_acq_rel))
        return;
    FH_LOG (spdlog::level::warn, "Resampler buffer safety margin {} % does not fit the rings; {:.1f} % is used",
            pendingRequested.load (std::memory_order_relaxed), pendingUsed.load (std::memory_order_relaxed));
}

void DeviceAudioExchange::logRestartsOf (const AudioRingSet& set, const RestartSides& sides,
                                         AudioRingSet::RestartCounts& logged)
{
    const auto now = set.getRestartCounts();
    for (int r = 0; r < AudioRingSet::kRestartReasons; ++r)
    {
        const auto reason = static_cast<AudioRingSet::RestartReason> (r);
        // With 3 already logged and 5 now, a single line reports 2 restarts.
        const int count = now.of (reason).count - logged.of (reason).count;
        if (count > 0)
            FH_LOG (spdlog::level::info, "{}", restartLine (reason, count, now.of (reason), sides));
    }
    // Keeps the snapshot compared above; fetching the counts again here would swallow restarts
    // that happened during the loop.
    logged = now;
}

void DeviceAudioExchange::logRestarts()
{
    logRestartsOf (deviceToHost,
                   { "Device audio towards the host", "the engine's device block", "the host's audio callback" },
                   loggedDeviceToHost);
    logRestartsOf (hostToDevice,
                   { "Host audio towards the device", "the host's audio callback", "the engine's device block" },
                   loggedHostToDevice);
}

std::string DeviceAudioExchange::describeRestarts() const
{
    using Cause = AudioRingSet::RestartCause;
    const auto latest = [] (int count, double ms) {
        // A count of 2 with a latest value of 12.34 ms reads "writer late 2 (latest 12.3 ms)"; a
        // count of zero drops the bracket.
        if (count == 0)
            return std::string();
        return std::isnan (ms) ? std::string (" (latest not a time)") : fmt::format (" (latest {:.1f} ms)", ms);
    };
    const auto describe = [&] (const AudioRingSet& set) {
        const auto c = set.getRestartCounts();
        return fmt::format ("writer late {}{}, reader late {}{}, underrun {}, overrun {}", c.of (Cause::writerLate),
                            latest (c.of (Cause::writerLate), c.latestMsOf (Cause::writerLate)),
                            c.of (Cause::readerLate),
                            latest (c.of (Cause::readerLate), c.latestMsOf (Cause::readerLate)), c.of (Cause::underrun),
                            c.of (Cause::overrun));
    };
    return "restarts towards the host: " + describe (deviceToHost) + "; towards the device: " + describe (hostToDevice);
}

void DeviceAudioExchange::exchangeDeviceBlock (const float* const* deviceOutputs, int numDeviceOutputs,
                                               float* const* deviceInputs, int numDeviceInputs, int numSamples,
                                               double timeStampMs, int hostInputChannels, bool released) noexcept
{
    // Keeps each index into written within its bounds; a negative count becomes 0.
    numDeviceInputs = std::clamp (numDeviceInputs, 0, InputRoutingTable::kSize);
    bool written[InputRoutingTable::kSize] {};

    if (! released)
    {
        hostToDevice.prepareRead (timeStampMs, numSamples);
        int channels[kMaxHostInputsToDevice];
        float* targets[kMaxHostInputsToDevice];
        int count = 0;
        const int hostInputs = std::min (hostInputChannels, kMaxHostInputsToDevice);
        for (int h = 0; h < hostInputs; ++h)
        {
            // If host channels 0, 1 and 2 route to 2, -1 and 0, channels becomes {0, 2}, the
            // targets are device inputs 2 and 0, and input 1 is left for the zeroing below.
            const int d = routing.get (h);
            if (d < 0 || d >= numDeviceInputs || deviceInputs[d] == nullptr)
                continue;
            channels[count] = h;
            targets[count] = deviceInputs[d];
            ++count;
            written[d] = true;
        }
        // One read for all routed channels; a later channel overwrites an earlier one
        // that names the same device input.
        hostToDevice.readChannels (targets, channels, count, numSamples);
        hostToDevice.finishRead();
        deviceToHost.write (timeStampMs, deviceOutputs, numDeviceOutputs, numSamples);
    }

    // When released, nothing is marked written, so each non-null input is silenced. A negative
    // numSamples is raised to 0 because converting it to size_t would give a huge length.
    for (int d = 0; d < numDeviceInputs; ++d)
        if (! written[d] && deviceInputs[d] != nullptr)
            std::memset (deviceInputs[d], 0, sizeof (float) * static_cast<std::size_t> (std::max (numSamples, 0)));
}
