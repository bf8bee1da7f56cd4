/*
 * Stateless helpers that turn channel names into row texts, convert between channel sets and pair
 * sets, and flip one bit within limits. Only flipWithLimits changes an argument; the others return
 * new values.
 */
#include "standalone/components/ChannelPairRules.h"

namespace ChannelPairRules
{
namespace
{
    // Both conversions stop here, so channels from 256 up and pairs from 128 up are dropped.
    constexpr int channelLimit = 256;
}   // namespace

juce::String pairName (const juce::String& name1, const juce::String& name2)
{
    juce::String common;
    // Prefixes stop one character short of name1, so equal names still leave a second part. The
    // cut back to whitespace keeps numbers whole: "Output 11" and "Output 12" share "Output 1",
    // cut to "Output ", which gives "Output 11 + 12".
    for (int j = 0; j < name1.length(); ++j)
        if (name1.substring (0, j).equalsIgnoreCase (name2.substring (0, j)))
            common = name1.substring (0, j);

    while (common.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (common.getLastCharacter()))
        common = common.dropLastCharacters (1);

    return name1.trim() + " + " + name2.substring (common.length()).trim();
}

juce::StringArray rowTexts (const juce::StringArray& channelNames, bool useStereoPairs)
{
    if (! useStereoPairs)
        return channelNames;

    juce::StringArray rows;
    for (int i = 0; i < channelNames.size(); i += 2)
    {
        if (i + 1 >= channelNames.size())
            rows.add (channelNames[i].trim());
        else
            rows.add (pairName (channelNames[i], channelNames[i + 1]));
    }
    return rows;
}

void flipWithLimits (juce::BigInteger& bits, int bit, int minimum, int maximum)
{
    const int count = bits.countNumberOfSetBits();
    if (bits[bit])
    {
        if (count > minimum)
            bits.setBit (bit, false);
        return;
    }

    // At the maximum one goes first; with none on there is none to switch off.
    if (count >= maximum && count > 0)
    {
        // At a maximum of 2, flipping bit 3 turns {0, 1} into {1, 3}, and flipping bit 0 turns {2,
        // 3} into {0, 2}.
        const int lowest = bits.findNextSetBit (0);
        bits.setBit (bit > lowest ? lowest : bits.getHighestBit(), false);
    }
    bits.setBit (bit);
}

juce::BigInteger channelsOfPairs (const juce::BigInteger& pairs)
{
    juce::BigInteger channels;
    for (int c = 0; c < channelLimit; ++c)
        channels.setBit (c, pairs[c / 2]);
    return channels;
}

juce::BigInteger pairsOfChannels (const juce::BigInteger& channels)
{
    // A round trip can widen the set: channel 3 alone gives pair 1, which converts back to
    // channels 2 and 3.
    juce::BigInteger pairs;
    for (int k = 0; k < channelLimit / 2; ++k)
        pairs.setBit (k, channels[2 * k] || channels[2 * k + 1]);
    return pairs;
}
}   // namespace ChannelPairRules
