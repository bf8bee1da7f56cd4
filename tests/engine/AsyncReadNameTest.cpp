// What a read is called in log lines and on the console.
#include "engine/AsyncDataType.h"
#include "engine/AsyncReadName.h"

#include <gtest/gtest.h>

namespace
{
// Tracks and banks are counted from 1, as the device shows them; a type the
// program never reads keeps its numbers.
TEST (AsyncReadName, NamesEveryReadTheProgramMakes)
{
    struct Case
    {
        std::uint8_t type;
        int index;
        const char* name;
    };
    const Case cases[] {
        { AsyncDataType::kit, 0, "the kit" },
        { AsyncDataType::sound, 0, "the sound of T1" },
        { AsyncDataType::sound, 11, "the sound of T12" },
        { AsyncDataType::soundSetup, 2, "the sound setup of T3" },
        { AsyncDataType::projectSettings, 0, "the project settings" },
        { AsyncDataType::totalRecallImage, 0, "the total recall image" },
        { AsyncDataType::soundPoolListing, 0, "the sound pool listing" },
        { AsyncDataType::soundBankListing, 7, "the library listing of bank 8" },
        { AsyncDataType::totalRecallSessionId, 0, "the total recall session id" },
        { AsyncDataType::patternSettings, 0, "the pattern settings" },
        { 77, 5, "data type 77 index 5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describeAsyncRead (c.type, c.index), c.name);
}
}   // namespace
