/*
 * Ties the common processor to total recall and to the plug-in state. A recall session is started
 * from two sides, when a device opens and when a whole state has been loaded, and both go through
 * startTotalRecallRecallSession, which lets the device's model read finish first. Changes of the
 * total-recall manager and of the state arrive in changeListenerCallback, which raises or
 * withdraws the user's question, caches the sync mode for the audio callback and brings the
 * sidechain routing table in line with the stored keys.
 */
#include "processor/SynthAudioProcessor.h"

#include "foundation/Logger.h"
#include "processor/HostParameterCreation.h"
#include "processor/TotalRecallNotifications.h"

#include <chrono>

namespace
{
// How long a recall waits for the open's reads: as long as one read may take.
constexpr std::chrono::seconds recallModelWait { 30 };
}   // namespace

// The base is initialised first and gets its own share of pluginState, so the parameter may be
// moved into the member afterwards. The manager is built from *state and the base's device
// interface, which is why state is declared ahead of it.
SynthAudioProcessor::SynthAudioProcessor (const juce::StringArray& outputBusNames,
                                          const std::set<int>& stereoOutputBuses,
                                          std::shared_ptr<SynthPluginState> pluginState,
                                          std::shared_ptr<GlobalPreferences> preferences,
                                          std::unique_ptr<RemoteDeviceClient> client,
                                          juce::PluginHostType::HostType hostType, bool validationHost)
    : CommonAudioProcessor (outputBusNames, stereoOutputBuses, kMaxSidechainChannels, pluginState,
                            std::move (preferences), std::move (client), hostType, validationHost),
      state (std::move (pluginState)),
      totalRecallManager (std::make_shared<TotalRecallManager> (*state, getDeviceInterface()))
{
    processorNotifications = makeProcessorNotifications (notificationSource);
    for (const auto& notification : processorNotifications)
        getNotificationManager().addNotification (notification, false);

    getDeviceInterface().getTotalRecallState().addListener (totalRecallManager.get());

    totalRecallInfo = makeTotalRecallInfoNotification (totalRecallManager);
    getNotificationManager().addNotification (totalRecallInfo, false);
    // Only created here; requestTotalRecallSyncDirection hands it to the notification manager once
    // there is something to ask.
    totalRecallQuestion = makeTotalRecallQuestion();

    totalRecallManager->addChangeListener (this);
}

// The listeners were registered with raw pointers, so they are removed while both ends still
// exist; the device interface belongs to the base and outlives this body. Clearing masterReference
// turns weak references to this processor null before its members are released.
SynthAudioProcessor::~SynthAudioProcessor()
{
    totalRecallManager->removeChangeListener (this);
    getDeviceInterface().getTotalRecallState().removeListener (totalRecallManager.get());
    masterReference.clear();
    totalRecallQuestion.reset();
    state.reset();
    totalRecallManager.reset();
}

//==============================================================================
void SynthAudioProcessor::createHostParameters()
{
    struct Source
    {
        MachineDataObject* object;
        juce::String prefix;
        int index;
    };

    auto& kit = getDeviceInterface().getKit();
    std::vector<Source> sources;
    for (int track = 0; track < kNumTracks; ++track)
        sources.push_back ({ kit.getSound (track), "T" + juce::String (track + 1) + " ", track });
    // Index 12 continues after the tracks, which use 0 to 11.
    sources.push_back ({ &kit.getFx(), "FX ", 12 });
    sources.push_back ({ &kit, {}, 0 });
    sources.push_back ({ &getDeviceInterface().getSettings(), {}, 0 });

    // The group is the outer loop, so the parameters of group 0 from all sources come before those
    // of group 1. The first group that creates nothing ends the loop, so group numbers must run
    // without a gap or the later ones are never reached.
    for (int group = 0;; ++group)
    {
        std::size_t created = 0;
        // The leading :: picks the free function; inside the class the member of the same name
        // would hide it.
        for (const auto& source : sources)
            created += ::createHostParameters (*this, *source.object, group, source.index, source.prefix).size();
        if (created == 0)
            break;
    }
}

//==============================================================================
void SynthAudioProcessor::startTotalRecallRecallSession()
{
    // The recall goes out once the open has read the device's model: an image sent
    // to the device must not meet the open's reads halfway, and the question it may
    // raise must not hold the open's "model read" back. An open that never ends its
    // reads, or whose reads failed, gets its recall all the same (after the reads'
    // own deadline, or once a read has failed).
    totalRecallManager->startRecallSession (*this, [this] (const std::function<bool()>& shouldExit) {
        using Phase = DeviceOpenState::Phase;
        // A result of opening means that the wait ended before the reads did, either because the
        // 30 seconds ran out or because the job was told to exit; shouldExit tells the two apart
        // below.
        const auto phase = waitForDeviceModelRead (shouldExit, recallModelWait);
        if (phase == Phase::opening && ! shouldExit())
            FH_LOG (spdlog::level::warn,
                    "The device's model is still being read after {} s; asking for the total recall session anyway",
                    recallModelWait.count());
        if (phase == Phase::readFailed)
            FH_LOG (spdlog::level::warn,
                    "The device's model could not be read; asking for the total recall session anyway");
        // False for an exit request during the open and for phases other than these three.
        return phase == Phase::modelRead || phase == Phase::readFailed || (phase == Phase::opening && ! shouldExit());
    });
}

void SynthAudioProcessor::requestTotalRecallSyncDirection()
{
    totalRecallManager->requestSyncDirection (getNotificationManager(), totalRecallQuestion, *this);
}

void SynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Must come before the base call: the base writes the state stream, and an image fetched later
    // would miss it. The host's save can block here for up to the timeout.
    totalRecallManager->syncOnSave (syncTimeoutMs.load());
    CommonAudioProcessor::getStateInformation (destData);
}

//==============================================================================
void SynthAudioProcessor::deviceOpened (std::uint64_t uid)
{
    CommonAudioProcessor::deviceOpened (uid);
    startTotalRecallRecallSession();
}

void SynthAudioProcessor::deviceClosed()
{
    CommonAudioProcessor::deviceClosed();
    totalRecallManager->resetState();
}

//==============================================================================
void SynthAudioProcessor::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == totalRecallManager.get())
    {
        // Other manager states withdraw the question, so it does not stay up once its answer is no
        // longer wanted, for instance after deviceClosed has reset the manager.
        if (totalRecallManager->getState() == TotalRecallSessionState::RECALL_SESSION_WAITING_USER_INPUT)
            requestTotalRecallSyncDirection();
        else
            totalRecallQuestion->deactivate();
        return;
    }

    if (source != state.get())
        return;

    const juce::String key = source->lastMessage;
    if (key == PluginStateIds::root.toString())
    {
        startTotalRecallRecallSession();
        return;
    }
    if (key == PluginStateIds::syncMode.toString())
    {
        // Copied into an atomic so that the audio callback can read the mode without touching the
        // state.
        syncMode = state->getIntProperty (PluginStateIds::syncMode, 0);
        return;
    }
    for (int input = 0; input < SynthPluginState::numRoutedInputs; ++input)
        if (key == PluginStateIds::audioInputRouting[(std::size_t) input].toString())
            followRoutingKey (input);
}

// Brings the routing table in line with one stored key. The key itself is not changed, even when
// its target is refused.
void SynthAudioProcessor::followRoutingKey (int input)
{
    auto& routing = inputRoutingTable();
    const int hostChannels = getTotalNumInputChannels();
    if (input < hostChannels)
    {
        const int target = state->getAudioInputRouting (input);
        if (! routing.set (input, target))
        {
            // A value the table cannot hold (a damaged or foreign state) must not leave
            // the previous route in force.
            FH_LOG (spdlog::level::warn,
                    "Sidechain input {} names device input {}, which does not exist; it is not routed", input + 1,
                    target);
            routing.set (input, -1);
        }
    }
    // Channels the host does not provide are cleared on each call. With two host inputs, a change
    // of the key for input index 2 skips the block above and leaves channels 2 and up at -1.
    for (int channel = hostChannels; channel < kMaxHostInputChannels; ++channel)
        routing.set (channel, -1);
}
