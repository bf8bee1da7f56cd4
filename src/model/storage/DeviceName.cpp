/*
 * Decides whether a 16-byte name field holds only characters from a fixed set, by looking up each
 * byte in a 256-entry table.
 */
#include "model/storage/Serializer.h"

#include <array>
#include <string_view>

namespace Vantu
{
namespace
{
    std::array<bool, 256> buildNameCharacters()
    {
        std::array<bool, 256> allowed {};
        for (int c = 'A'; c <= 'Z'; ++c)
            allowed[std::size_t (c)] = true;
        for (int c = '0'; c <= '9'; ++c)
            allowed[std::size_t (c)] = true;
        // Unsigned values keep codes above 127 from turning into negative indices.
        for (unsigned char c : { 0xC5, 0xC4, 0xD6, 0xDC, 0xDF, 0xC6, 0xD8, 0xC7, 0xD1 })
            allowed[c] = true;
        for (unsigned char c : std::string_view ("~!@#$%^&()_+-= "))
            allowed[c] = true;
        return allowed;
    }
}   // namespace

bool isValidDeviceName (const char* name16)
{
    static const std::array<bool, 256> allowed = buildNameCharacters();
    if (name16 == nullptr)
        return false;
    // A name of 16 characters has no terminator, so both limits are needed. An empty name passes.
    for (int i = 0; i < 16 && name16[i] != '\0'; ++i)
        if (! allowed[static_cast<unsigned char> (name16[i])])
            return false;
    return true;
}
}   // namespace Vantu
