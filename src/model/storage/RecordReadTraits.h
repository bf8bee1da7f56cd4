/*
 * Ties record types to the two things an asynchronous read needs: the data type code to ask for,
 * and the function that decodes the answer. Code templated on a record type can take both from
 * AsyncReadTraits<Type>, so the choice is made at compile time. make() hands on what the factory
 * returns, unchanged. The specialisations stand at global scope, outside Vantu, because they name
 * the primary template without a qualifier.
 */
#pragma once

#include "engine/AsyncReadTraits.h"
#include "model/storage/ProjectSettingsStorage.h"
#include "model/storage/StorageContainers.h"
#include "model/storage/TransferRecords.h"
#include "model/storage/WireFactories.h"

// The device records that the asynchronous data worker reads: their data type
// and the factory that turns an answer's payload into the host-order record.

#define FH_ASYNC_READ_TRAITS(Type, dataTypeValue, factory)                                                             \
    template <>                                                                                                        \
    struct AsyncReadTraits<Type>                                                                                       \
    {                                                                                                                  \
        static constexpr std::uint8_t dataType = dataTypeValue;                                                        \
        static std::shared_ptr<Type> make (const void* data, std::size_t size) { return factory (data, size); }        \
    };

// Each type may appear once, since a second specialisation for it would be a redefinition. The
// session id takes plain std::uint32_t, so another one-word record needs a type of its own.
FH_ASYNC_READ_TRAITS (Vantu::soundStorageContainer_t, AsyncDataType::sound, Vantu::makeSharedSoundStorage)
FH_ASYNC_READ_TRAITS (FhAsyncSoundSetupData, AsyncDataType::soundSetup, Vantu::makeSharedSoundSetup)
FH_ASYNC_READ_TRAITS (Vantu::kitStorageContainer_t, AsyncDataType::kit, Vantu::makeSharedKitStorage)
FH_ASYNC_READ_TRAITS (Vantu::projectSettingsStorage_v2_t, AsyncDataType::projectSettings,
                      Vantu::makeSharedProjectSettings)
FH_ASYNC_READ_TRAITS (FhAsyncSoundPoolListing, AsyncDataType::soundPoolListing, Vantu::makeSharedSoundPoolListing)
FH_ASYNC_READ_TRAITS (FhAsyncSoundBankListing, AsyncDataType::soundBankListing, Vantu::makeSharedSoundBankListing)
FH_ASYNC_READ_TRAITS (std::uint32_t, AsyncDataType::totalRecallSessionId, Vantu::makeSharedSessionId)
FH_ASYNC_READ_TRAITS (FhAsyncPatternSettingsSetupData, AsyncDataType::patternSettings, Vantu::makeSharedPatternSettings)
#undef FH_ASYNC_READ_TRAITS
