#pragma once

// Settings files as other writers lay them out: the framework's binary layout,
// and the framework's own load of its XML layout (what an earlier version of the
// program, or another program sharing the file, reads of it).
#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fhtest
{
inline juce::MemoryBlock binarySettings (const std::vector<std::pair<std::string, std::string>>& entries)
{
    juce::MemoryOutputStream out;
    out.write ("PROP", 4);
    out.writeInt ((int) entries.size());
    for (const auto& [key, value] : entries)
        for (const auto* text : { &key, &value })
            out.write (text->c_str(), text->size() + 1);
    return out.getMemoryBlock();
}

inline juce::StringPairArray loadedByTheFramework (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile properties (file, options);
    EXPECT_TRUE (properties.isValidFile());
    return properties.getAllProperties();
}
}   // namespace fhtest
