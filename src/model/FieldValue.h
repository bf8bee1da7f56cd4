#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// One value of a data object's field: a parameter's integer, or a name's text.
class FieldValue
{
public:
    FieldValue() = default;
    static FieldValue of (int value)
    {
        FieldValue v;
        v.number = value;
        return v;
    }
    static FieldValue of (juce::String text)
    {
        FieldValue v;
        v.words = std::move (text);
        v.textual = true;
        return v;
    }

    bool isText() const { return textual; }
    int asInt() const { return number; }
    const juce::String& asText() const { return words; }

    bool operator== (const FieldValue& other) const
    {
        return textual == other.textual && (textual ? words == other.words : number == other.number);
    }
    bool operator!= (const FieldValue& other) const { return ! (*this == other); }

    // "1234", or the text in quotes: how a dropped edit names its value.
    std::string describe() const { return textual ? "'" + words.toStdString() + "'" : std::to_string (number); }

private:
    int number = 0;
    juce::String words;
    bool textual = false;
};
