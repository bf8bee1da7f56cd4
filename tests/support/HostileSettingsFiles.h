#pragma once

// Settings files made to break a reader, each as big as the file it stands for
// allows: stray and overlong UTF-8 bytes alone and as nesting, deep nesting open
// and closed, an attribute of references, a document type with entities (never
// expanded), UTF-16, a byte-order mark, a file cut mid-tag, many sibling elements,
// elements that are no entries beside them up to the size limit, vertical tabs and
// form feeds (white space to the framework's reader, no character XML holds) up to it,
// before the declaration and between comments in a value. Each begins with the
// entry LogLevel = info, so a file that is read shows it, and puts what breaks a
// reader in the value of the entry "x" where it can, so that only x is lost.

#include "foundation/SettingsFileContents.h"

#include <string>

namespace fhtest
{
struct HostileSettings
{
    const char* name;
    enum class Outcome
    {
        read,
        readButX,   // read but for the entry x, and kept aside whole
        notRead,    // refused or unreadable, and kept aside whole
    };

    // The file's bytes for a settings file of these limits, and how it is read.
    struct Made
    {
        std::string bytes;
        Outcome outcome;

        bool read() const { return outcome != Outcome::notRead; }
        bool readAsItIs() const { return outcome == Outcome::read; }
    };
    Made (*make) (const SettingsFileLimits& limits);
};

namespace hostile
{
    inline std::string times (const std::string& part, juce::int64 count)
    {
        std::string text;
        text.reserve (part.size() * (std::size_t) std::max<juce::int64> (count, 0));
        for (juce::int64 i = 0; i < count; ++i)
            text += part;
        return text;
    }

    inline const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                    "  <VALUE name=\"LogLevel\" val=\"info\"/>\n";
    inline const std::string tail = "</PROPERTIES>\n";

    // A value's element `inside`, in a whole file.
    inline std::string withValue (const std::string& inside)
    {
        return head + "  <VALUE name=\"x\">" + inside + "</VALUE>\n" + tail;
    }

    // How many copies of a part of `bytes` fill a file up to its size limit.
    inline juce::int64 toTheSizeLimit (const SettingsFileLimits& limits, std::size_t bytes)
    {
        return (limits.maxFileBytes() - 200) / (juce::int64) bytes;
    }

    inline std::string utf16 (const std::string& ascii)
    {
        std::string text = "\xff\xfe";
        for (const char c : ascii)
            text += std::string { c, '\0' };
        return text;
    }
}   // namespace hostile

inline const HostileSettings hostileSettings[] = {
    { "StrayBytes",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::head + "  <VALUE name=\"x\" val=\"" + hostile::times ("\xbc", 1000)
                                             + "\"/>\n" + hostile::tail,
                                         HostileSettings::Outcome::readButX };
      } },
    { "StrayBytesAsNesting",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::withValue (hostile::times ("\xbc", 200000)),
                                         HostileSettings::Outcome::readButX };
      } },
    { "OverlongBytesAsNesting",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::withValue (hostile::times ("\xc0\xbc", 100000)),
                                         HostileSettings::Outcome::readButX };
      } },
    { "Open30000",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::withValue (hostile::times ("<a>", 30000)),
                                         HostileSettings::Outcome::readButX };
      } },
    { "Closed30000",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::withValue (hostile::times ("<a>", 30000)
                                                             + hostile::times ("</a>", 30000)),
                                         HostileSettings::Outcome::read };
      } },
    { "OpenToTheSizeLimit",
      [] (const SettingsFileLimits& limits) {
          return HostileSettings::Made { hostile::withValue (
                                             hostile::times ("<a>", hostile::toTheSizeLimit (limits, 3))),
                                         HostileSettings::Outcome::notRead };
      } },
    { "ClosedToTheSizeLimit",
      [] (const SettingsFileLimits& limits) {
          const auto n = hostile::toTheSizeLimit (limits, 7);
          return HostileSettings::Made { hostile::withValue (hostile::times ("<a>", n) + hostile::times ("</a>", n)),
                                         HostileSettings::Outcome::notRead };
      } },
    { "AttributeOfReferences4MB",
      [] (const SettingsFileLimits& limits) {
          const juce::int64 references = 4 * 1024 * 1024 / 5;
          const auto bytes = hostile::head + "  <VALUE name=\"x\" val=\"" + hostile::times ("&amp;", references)
              + "\"/>\n" + hostile::tail;
          return HostileSettings::Made { bytes,
                                         (juce::int64) bytes.size() <= limits.maxFileBytes()
                                                 && references <= limits.maxContent()
                                             ? HostileSettings::Outcome::read
                                             : HostileSettings::Outcome::notRead };
      } },
    { "DocumentTypeWithEntities",
      [] (const SettingsFileLimits&) {
          std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [\n  <!ENTITY a0 \"<a>\">\n";
          for (int i = 1; i < 10; ++i)
              doctype += "  <!ENTITY a" + std::to_string (i) + " \""
                  + hostile::times ("&a" + std::to_string (i - 1) + ";", 10) + "\">\n";
          doctype += "]>\n<PROPERTIES>\n  <VALUE name=\"LogLevel\" val=\"info\"/>\n  <VALUE name=\"x\">&a9;</VALUE>\n"
              + hostile::tail;
          return HostileSettings::Made { doctype, HostileSettings::Outcome::readButX };
      } },
    { "Utf16",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::utf16 (hostile::head + hostile::tail),
                                         HostileSettings::Outcome::read };
      } },
    { "ByteOrderMark",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { "\xef\xbb\xbf" + hostile::head + hostile::tail,
                                         HostileSettings::Outcome::read };
      } },
    { "CutMidTag",
      [] (const SettingsFileLimits&) {
          return HostileSettings::Made { hostile::head + "  <VALUE name=\"x\" va", HostileSettings::Outcome::readButX };
      } },
    { "OtherElementsToTheSizeLimit",
      [] (const SettingsFileLimits& limits) {
          return HostileSettings::Made { hostile::head + hostile::times ("<a/>", hostile::toTheSizeLimit (limits, 4))
                                             + hostile::tail,
                                         HostileSettings::Outcome::readButX };
      } },
    { "VerticalTabsAndFormFeedsFirstToTheSizeLimit",
      [] (const SettingsFileLimits& limits) {
          return HostileSettings::Made { hostile::times ("\v\f", hostile::toTheSizeLimit (limits, 2)) + hostile::head
                                             + hostile::tail,
                                         HostileSettings::Outcome::read };
      } },
    { "VerticalTabsBetweenCommentsToTheSizeLimit",
      [] (const SettingsFileLimits& limits) {
          return HostileSettings::Made { hostile::withValue (
                                             hostile::times ("\v<!---->", hostile::toTheSizeLimit (limits, 8))),
                                         HostileSettings::Outcome::read };
      } },
    { "HundredThousandSiblings",
      [] (const SettingsFileLimits& limits) {
          return HostileSettings::Made { hostile::withValue ("<r>" + hostile::times ("<a/>", 100000) + "</r>"),
                                         100000 * 4 + 7 + 1 + 8 + 4 <= limits.maxContent()
                                             ? HostileSettings::Outcome::read
                                             : HostileSettings::Outcome::notRead };
      } },
};
}   // namespace fhtest
