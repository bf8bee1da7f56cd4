#include "foundation/CharacterReferenceRepair.h"

#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
// Where `what` next stands from `from` (npos: nowhere).
std::size_t repairFind (std::string_view xml, std::size_t from, std::string_view what)
{
    if (from >= xml.size())
        return std::string_view::npos;
    const auto* found = static_cast<const char*> (
        ::memmem (xml.data() + from, xml.size() - from, what.data(), what.size()));
    return found == nullptr ? std::string_view::npos : (std::size_t) (found - xml.data());
}

// Where `closing` ("-->", "]]>" or "?>") next stands from `from` (npos: nowhere),
// found by its last byte, a '>', which stands mostly at the end of markup, where its
// first may stand at every other byte ("<!--<!--<!--", "<?x<?x").
std::size_t closingFrom (std::string_view xml, std::size_t from, std::string_view closing)
{
    const auto last = closing.size() - 1;
    for (auto at = from + last; at < xml.size(); ++at)
    {
        const auto* found = static_cast<const char*> (std::memchr (xml.data() + at, closing[last], xml.size() - at));
        if (found == nullptr)
            return std::string_view::npos;
        at = (std::size_t) (found - xml.data());
        std::size_t i = 0;
        while (i < last && xml[at - last + i] == closing[i])
            ++i;
        if (i == last)
            return at - last;
    }
    return std::string_view::npos;
}

// Where the next "<!" or "<?" stands from `from`: what may open a comment, a CDATA
// section or a processing instruction.
std::size_t nextUnparsedPart (std::string_view xml, std::size_t from)
{
    for (auto at = xml.find ('<', from); at != std::string_view::npos; at = xml.find ('<', at + 1))
        if (at + 1 < xml.size() && (xml[at + 1] == '!' || xml[at + 1] == '?'))
            return at;
    return std::string_view::npos;
}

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
                                                                                                std::size_t at,
                                                                                                Looks* looks)
{
    static constexpr std::pair<std::string_view, std::string_view> parts[] = {
        { "<!--", "-->" },
        { "<![CDATA[", "]]>" },
        { "<?", "?>" },
    };
    // Which it can be (in the order of UnparsedKind), by its second and third byte; then the rest of its opening,
    // byte by byte (at most six: fewer than a call to compare them would cost).
    if (at + 1 >= xml.size() || xml[at] != '<')
        return std::nullopt;
    const char second = xml[at + 1], third = at + 2 < xml.size() ? xml[at + 2] : '\0';
    const std::size_t k = second == '?' ? 2 : second != '!' ? 3 : third == '-' ? 0 : third == '[' ? 1 : 3;
    if (k >= std::size (parts))
        return std::nullopt;
    const auto& [opening, closing] = parts[k];
    if (xml.size() - at < opening.size())
        return std::nullopt;
    for (std::size_t i = 3; i < opening.size(); ++i)
        if (xml[at + i] != opening[i])
            return std::nullopt;

    const auto from = at + opening.size();
    std::size_t end = std::string_view::npos;
    if (looks != nullptr && looks->from[k] != std::string_view::npos && from >= looks->from[k]
        && from <= looks->found[k])
        end = looks->found[k];
    else
    {
        end = closingFrom (xml, from, closing);
        if (looks != nullptr)
        {
            looks->from[k] = from;
            looks->found[k] = end;
        }
    }
    const auto kind = static_cast<UnparsedKind> (k);
    if (end == std::string_view::npos)
        return UnparsedPart { xml.size(), false, kind };
    return UnparsedPart { end + closing.size(), true, kind };
}

CharacterReferenceRepair CharacterReferenceRepair::of (std::string_view xml)
{
    // The references in turn, and before each the parts that hide what they hold,
    // each found by a search for its opening text: text that holds neither (a long
    // value of "&quot;") costs no more than the search, and a text without a
    // reference no more than one.
    CharacterReferenceRepair repair;
    std::size_t copied = 0;
    auto reference = repairFind (xml, 0, "&#");
    auto part = reference == std::string_view::npos ? reference : nextUnparsedPart (xml, 0);
    for (std::size_t at = 0; reference != std::string_view::npos;)
    {
        if (part < reference)
        {
            const auto unparsed = unparsedPartAt (xml, part);
            at = unparsed ? unparsed->end : part + 2;
            part = nextUnparsedPart (xml, at);
            if (reference < at)
                reference = repairFind (xml, at, "&#");
            continue;
        }
        std::uint64_t character = 0;
        const auto length = characterReference (xml, reference, character);
        at = reference + std::max<std::size_t> (length, 1);
        if (length > 0 && (character > 0x10ffff || ! XmlEscaping::canHold ((std::uint32_t) character)))
        {
            if (! repair.repaired())
                repair.text.reserve (xml.size());
            repair.text.append (xml.substr (copied, reference - copied));
            ++repair.replaced;
            repair.text.append (XmlEscaping::replacementCharacter);
            copied = at;
        }
        reference = repairFind (xml, at, "&#");
    }
    if (repair.repaired())
        repair.text.append (xml.substr (copied));
    return repair;
}
