/*
 * Assembles the engine client from the bottom up: transports first, then the connections on them,
 * then the client, which takes over all of them. Options left null keep the default of the part
 * concerned. The overload taking preferences only works out a buffer size and forwards to the
 * other.
 */
#include "processor/RemoteDeviceClientFactory.h"

#include "engine/CorvanelInterProcessConnection.h"
#include "engine/IpcSocket.h"
#include "engine/RemoteIpcMessageConnection.h"
#include "engine/SharedMemoryAudioConnection.h"
#include "engine/SharedMemoryUser.h"
#include "foundation/GlobalPreferencesIfc.h"
#include "processor/PluginState.h"

std::unique_ptr<RemoteDeviceClient> makeRemoteDeviceClient (const std::set<int>& supportedProductIds,
                                                            std::shared_ptr<PluginState> pluginState,
                                                            int engineBufferSize, const EngineClientOptions& options)
{
    RemoteIpcMessageConnection::Settings channelSettings;
    channelSettings.port = options.messagePort;
    channelSettings.responseTimeout = options.responseTimeout;
    // A null clock leaves the default that Settings set up for itself in place.
    if (options.messageResponseClock != nullptr)
        channelSettings.responseClock = options.messageResponseClock;
    auto channel = std::make_shared<RemoteIpcMessageConnection> (std::make_unique<CorvanelInterProcessConnection>(),
                                                                 "127.0.0.1", 0, channelSettings);

    auto user = std::make_unique<SharedMemoryUser<SharedMemoryAudioData>> ("_IA", "_OA");
    // The option is a plain pointer and nothing here deletes it: a scheduler passed in remains the
    // caller's to own. The same goes for both clocks.
    auto& scheduler = options.scheduler != nullptr ? *options.scheduler : systemSchedulerBackend();
    auto audio = std::make_unique<SharedMemoryAudioConnection> (std::move (user), options.audioInputTimeoutMs,
                                                                scheduler);
    audio->setStallLimit (options.audioStallLimitMs);
    if (options.audioStallClock != nullptr)
        audio->setStallClock (*options.audioStallClock);

    // Each of the two connections owns a socket of its own.
    auto asyncData = std::make_unique<IpcConnectionAsyncData> (std::make_unique<IpcSocket>());
    auto signalling = std::make_unique<IpcAudioConnectionSignalling> (std::make_unique<IpcSocket>());

    // Every part is moved, so this function keeps no share in any of them, not even in the channel
    // and the plug-in state, which are shared pointers.
    return std::make_unique<RemoteDeviceClient> (supportedProductIds, std::move (pluginState), std::move (signalling),
                                                 std::move (asyncData), std::move (audio), std::move (channel),
                                                 engineBufferSize);
}

std::unique_ptr<RemoteDeviceClient> makeRemoteDeviceClient (const std::set<int>& supportedProductIds,
                                                            std::shared_ptr<PluginState> pluginState,
                                                            std::shared_ptr<GlobalPreferencesIfc> globalPreferences,
                                                            const EngineClientOptions& options)
{
    // Null preferences are allowed and give 128. The size is read once here, so a later change of
    // the preference does not reach a client already built.
    const int bufferSize = globalPreferences != nullptr ? globalPreferences->getBufferSize() : 128;
    return makeRemoteDeviceClient (supportedProductIds, std::move (pluginState), bufferSize, options);
}
