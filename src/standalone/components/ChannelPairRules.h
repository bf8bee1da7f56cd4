#pragma once

#include <juce_core/juce_core.h>

// The rules of the settings dialog's channel lists.
namespace ChannelPairRules
{
// The row text of a pair of channels: the first name, " + ", and the second
// without the words the two share at their start ("Output 1" and "Output 2"
// give "Output 1 + 2").
juce::String pairName (const juce::String& name1, const juce::String& name2);

// The row texts of a device's channels: one per channel, or with pairs one per
// two channels (an odd last channel alone).
juce::StringArray rowTexts (const juce::StringArray& channelNames, bool useStereoPairs);

// Flips bit `bit` keeping between `minimum` and `maximum` bits set: a set bit
// is cleared only while more than `minimum` are set; a clear bit is set, after
// clearing the lowest set bit (when `bit` lies above it) or else the highest one
// when `maximum` or more are set and there is one to clear.
void flipWithLimits (juce::BigInteger& bits, int bit, int minimum, int maximum);

// The device channels of a pair set (pair k covers channels 2k and 2k + 1) and
// the pair set of device channels (pair k on when either of its channels is).
juce::BigInteger channelsOfPairs (const juce::BigInteger& pairs);
juce::BigInteger pairsOfChannels (const juce::BigInteger& channels);
}   // namespace ChannelPairRules
