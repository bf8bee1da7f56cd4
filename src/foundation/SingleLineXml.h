#pragma once

#include "foundation/StrictXmlReader.h"

#include <string>
#include <utility>

// Writes what a reader hands on as the framework writes an element on one line
// (its "single line, no header" text): the form in which the framework's settings
// file hands over a value stored as an element, so that the value read here is
// the very string the framework's own load makes of it. Unlike the framework's
// writer it has no nesting to recurse through and no layout to break on text
// followed by an element.
//
// Any thread.
class SingleLineXml : public StrictXmlReader::Events
{
public:
    // Stops the read once the text would pass maxBytes (stopReason says so).
    explicit SingleLineXml (std::size_t maxBytes);

    bool startElement (std::string_view name, const char* const* attributes) override;
    bool endElement (std::string_view name) override;
    bool text (std::string_view run) override;

    const std::string& written() const { return out; }
    std::string take() { return std::move (out); }

    // What was written: its deepest element (1: the outer one alone), and whether it holds text.
    int deepest() const { return deepestLevel; }
    bool holdsText() const { return textSeen; }
    // Whether every element and attribute name is of the characters that the
    // framework's reader takes in a name wherever it runs: ASCII letters and digits
    // and _ - . : (it takes other letters only as the locale it runs in has them).
    bool namesAreAscii() const { return asciiNames; }

private:
    bool fits();

    const std::size_t maxBytes;
    std::string out;
    bool tagOpen = false;   // "<name ..." written, waiting for its first child or its end
    int level = 0, deepestLevel = 0;
    bool textSeen = false;
    bool asciiNames = true;
};
