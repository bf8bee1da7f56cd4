#include "foundation/CharacterReferenceRepair.h"

#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <utility>

namespace
{
// The reference "&#...;" at `at`: its length and the character it names; 0 when none stands there.
std::size_t characterReference (std::string_view xml, std::size_t at, std::uint64_t& character)
{
    std::size_t i = at + 2;
    const bool hex = i < xml.size() && xml[i] == 'x';
    i += hex ? 1 : 0;
    const auto firstDigit = i;
    character = 0;
    for (; i < xml.size() && i - firstDigit < 16; ++i)
    {
        const char c = xml[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        character = character * (hex ? 16 : 10) + (std::uint64_t) digit;
    }
    if (i == firstDigit || i >= xml.size() || xml[i] != ';')
        return 0;
    return i + 1 - at;
}
}   // namespace

std::optional<CharacterReferenceRepair::UnparsedPart> CharacterReferenceRepair::unparsedPartAt (std::string_view xml,
                                                                                                std::size_t at)
{
    constexpr std::pair<std::string_view, std::string_view> parts[] = {
        { "<!--", "-->" },
        { "<![CDATA[", "]]>" },
        { "<?", "?>" },
    };
    for (const auto& [opening, closing] : parts)
        if (xml.substr (at, opening.size()) == opening)
        {
            const auto end = xml.find (closing, at + opening.size());
            if (end == std::string_view::npos)
                return UnparsedPart { xml.size(), false };
            return UnparsedPart { end + closing.size(), true };
        }
    return std::nullopt;
}

CharacterReferenceRepair CharacterReferenceRepair::of (std::string_view xml)
{
    CharacterReferenceRepair repair;
    std::size_t copied = 0;
    for (std::size_t at = xml.find_first_of ("<&"); at != std::string_view::npos; at = xml.find_first_of ("<&", at))
    {
        if (xml[at] == '<')
        {
            const auto part = unparsedPartAt (xml, at);
            at = part ? part->end : at + 1;
            continue;
        }
        std::uint64_t character = 0;
        const auto length = at + 1 < xml.size() && xml[at + 1] == '#' ? characterReference (xml, at, character) : 0;
        if (length == 0 || (character <= 0x10ffff && XmlEscaping::canHold ((std::uint32_t) character)))
        {
            at += std::max<std::size_t> (length, 1);
            continue;
        }
        if (! repair.repaired())
            repair.text.reserve (xml.size());
        repair.text.append (xml.substr (copied, at - copied));
        repair.offsets.push_back ((std::int64_t) repair.text.size());
        repair.text.append (XmlEscaping::replacementCharacter);
        at += length;
        copied = at;
    }
    if (repair.repaired())
        repair.text.append (xml.substr (copied));
    return repair;
}
