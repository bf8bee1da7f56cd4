/*
 * Checks that isWellFormedValueTreeStream accepts a stream written by the framework and rejects
 * damaged ones. The first test writes a tree with many kinds of value, then offers each shorter
 * prefix of that stream. The second builds streams by hand whose counts or sizes contradict the
 * bytes that follow.
 */
#include "processor/ValueTreeStreamCheck.h"

#include "StateTestSupport.h"

#include <gtest/gtest.h>

using namespace processortest;

namespace
{
// A tree with a value of every kind the framework streams, and nested children.
juce::ValueTree everyKindOfValue()
{
    juce::ValueTree root ("PluginSettings");
    juce::ValueTree node ("PluginSettings");
    node.setProperty ("Int", 7, nullptr);
    // 1 << 40 does not fit in 32 bits, so this value needs the 64-bit form.
    node.setProperty ("Int64", juce::int64 (1) << 40, nullptr);
    node.setProperty ("True", true, nullptr);
    node.setProperty ("False", false, nullptr);
    node.setProperty ("Double", 0.25, nullptr);
    node.setProperty ("Text", "Kolvane", nullptr);
    node.setProperty ("Empty", juce::String(), nullptr);
    // 300 bytes, so the length does not fit in a single byte.
    node.setProperty ("Binary", juce::var (juce::MemoryBlock (300, true)), nullptr);
    juce::Array<juce::var> inner { 1, "two" };
    node.setProperty ("Array", juce::Array<juce::var> { 3, juce::var (inner), juce::var() }, nullptr);
    root.appendChild (node, nullptr);
    // A ValueTree is a handle to shared data, so a child added to node after node joined root
    // still appears under root.
    node.appendChild (juce::ValueTree ("Deeper"), nullptr);
    return root;
}

TEST (ValueTreeStreamCheck, AcceptsWhatTheFrameworkWritesAndRejectsEveryCutOfIt)
{
    const auto stream = streamOf (everyKindOfValue());
    ASSERT_TRUE (isWellFormedValueTreeStream (stream.getData(), stream.getSize()));
    EXPECT_TRUE (
        juce::ValueTree::readFromData (stream.getData(), stream.getSize()).isEquivalentTo (everyKindOfValue()));
    // Runs from the empty stream to one byte short of the whole.
    for (std::size_t length = 0; length < stream.getSize(); ++length)
        EXPECT_FALSE (isWellFormedValueTreeStream (stream.getData(), length)) << length;
}

// Streams the framework's reader would trust with counts it cannot hold.
TEST (ValueTreeStreamCheck, RejectsCountsAndSizesThatDoNotFitTheStream)
{
    const auto write = [] (auto&& body) {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        body (out);
        return block;
    };
    // Writes a valid root with one property and no children around the given value, so that only
    // the value can be the reason for a rejection.
    const auto rootWithValue = [&] (auto&& value) {
        return write ([&] (juce::MemoryOutputStream& out) {
            out.writeString ("Root");
            out.writeCompressedInt (1);
            out.writeString ("Key");
            value (out);
            out.writeCompressedInt (0);
        });
    };
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "children beyond the stream", childCountStream (1'000'000'000) },
        { "a binary value beyond the stream", binaryValueStream (0x7ffffff0) },
        { "negative children", childCountStream (-3) },
        { "properties beyond the stream", write ([] (juce::MemoryOutputStream& out) {
              out.writeString ("Root");
              out.writeCompressedInt (1'000'000);
          }) },
        { "an empty type", write ([] (juce::MemoryOutputStream& out) {
              out.writeString ({});
              out.writeCompressedInt (0);
              out.writeCompressedInt (0);
          }) },
        { "an array of a billion elements", rootWithValue ([] (juce::MemoryOutputStream& out) {
              // The size is honest: 1 type byte plus 5 bytes for the compressed count (a length
              // byte and four value bytes) make 6. Only the element count is impossible.
              out.writeCompressedInt (6);
              out.writeByte (7);
              out.writeCompressedInt (1'000'000'000);
          }) },
        { "an int of two bytes", rootWithValue ([] (juce::MemoryOutputStream& out) {
              // Size 3 matches the type byte plus the two bytes of the short, but an int value
              // needs four bytes after its type.
              out.writeCompressedInt (3);
              out.writeByte (1);
              out.writeShort (5);
          }) },
        { "a size byte of eight", write ([] (juce::MemoryOutputStream& out) {
              // The eight bytes announced do follow, so the stream is not cut short; a compressed
              // int simply cannot be wider than four bytes.
              out.writeString ("Root");
              out.writeByte (8);
              out.writeInt64 (0);
          }) },
        { "nothing", juce::MemoryBlock() },
    };
    for (const auto& [name, stream] : cases)
        EXPECT_FALSE (isWellFormedValueTreeStream (stream.getData(), stream.getSize())) << name;
}
}   // namespace
