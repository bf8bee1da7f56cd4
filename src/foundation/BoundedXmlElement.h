#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A value that is XML (the stored audio set-up), read by the strict reader into
// the framework's element. The framework's element frees and writes its children
// through a call per level, so a text nested deeper than maxDepth is not read, and
// it sets an attribute after looking through those set before, so neither is one
// holding an element of more than maxAttributes.
//
// Any thread.
struct BoundedXmlElement
{
    static constexpr int maxDepth = 32;
    static constexpr int maxAttributes = 1000;

    // The text's element, or null with `problem` saying why (for a log line).
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String& problem,
                                                    int maxDepth = BoundedXmlElement::maxDepth);
};
