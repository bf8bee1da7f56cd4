/*
 * Builds a readable name for a read from its data type and index, with a numeric fallback for a
 * type it has no words for.
 */
#include "engine/AsyncReadName.h"

#include "engine/AsyncDataType.h"

std::string describeAsyncRead (std::uint8_t dataType, int index)
{
    // Made before the switch because two cases share it: index 2 gives "T3".
    const auto track = "T" + std::to_string (index + 1);
    switch (dataType)
    {
        case AsyncDataType::kit: return "the kit";
        case AsyncDataType::sound: return "the sound of " + track;
        case AsyncDataType::soundSetup: return "the sound setup of " + track;
        case AsyncDataType::projectSettings: return "the project settings";
        case AsyncDataType::totalRecallImage: return "the total recall image";
        case AsyncDataType::soundPoolListing: return "the sound pool listing";
        case AsyncDataType::soundBankListing: return "the library listing of bank " + std::to_string (index + 1);
        case AsyncDataType::totalRecallSessionId: return "the total recall session id";
        case AsyncDataType::patternSettings: return "the pattern settings";
        default: break;
    }
    // Both numbers print as they are, so index 5 stays 5 here; to_string widens the byte to an
    // int, which makes it digits and not a character.
    return "data type " + std::to_string (dataType) + " index " + std::to_string (index);
}
