// The emulator's own transaction codec: what it records must be trustworthy,
// since the engine tests judge the program by it.
#include "AsyncDataServer.h"
#include "EmuLz4.h"
#include "TransactionCodec.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

using namespace fhemu;

namespace
{
Bytes join (const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

// The payload depends on the length alone, so a test can call this again with the same length to
// get the bytes it expects. Values wrap at 256: byte 20 is 260, stored as 4.
OutgoingTransaction sample (std::size_t length, std::uint32_t seq = 7)
{
    OutgoingTransaction t;
    t.channel = 1;
    t.sequence = seq;
    t.command = 0x21;
    t.subType = 13;
    t.argument = 4;
    for (std::size_t i = 0; i < length; ++i)
        t.payload.push_back (static_cast<std::uint8_t> (i * 13));
    return t;
}
}   // namespace

TEST (EmulatorCodec, EncodesHeadersBigEndianWithTheByteSum)
{
    OutgoingTransaction t;
    t.sequence = 0x01020304;
    t.command = 0x30;
    t.subType = 5;
    t.argument = 0x0A0B;
    t.payload = { 'a', 'b', 'c' };

    const auto chunks = encodeChunks (t);
    ASSERT_EQ (chunks.size(), 1u);
    // The header takes 28 bytes and the payload follows it. The sum covers the payload only: 97 +
    // 98 + 99 = 294, which is 0x0126. The length 3 stands there twice, once in four bytes and once
    // in two, since a single chunk carries the whole payload.
    const Bytes expected { 0xE0, 2,    1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,   0,   0x30, 5,
                           0x0A, 0x0B, 0, 0, 0, 3, 0,    3,    0x01, 0x26, 0, 0, 'a', 'b', 'c' };
    EXPECT_EQ (chunks[0], expected);
}

TEST (EmulatorCodec, DecodesSplitPackedAndCompressedTransactions)
{
    TransactionDecoder decoder;
    std::vector<RecordedTransaction> done;
    std::vector<std::string> errors;

    // A long transaction over three frames, then two transactions in one frame.
    const auto longOne = encodeChunks (sample (2500));
    // Three chunks means that a chunk carries at most 1249 payload bytes by default; with 1250 two
    // would do.
    ASSERT_EQ (longOne.size(), 3u);
    for (std::size_t i = 0; i < longOne.size(); ++i)
        decoder.feedFrame (longOne[i], i, done, errors);

    // The sample's bytes repeat every 256, so 5000 of them compress well. The large maxChunk keeps
    // the result in one chunk, which the front() below relies on.
    auto packed = sample (5000, 8);
    packed.compress = true;
    packed.maxChunk = 60000;
    // The same decoder goes on after the long transaction. It must find the second header where
    // the first chunk ends, as nothing else separates the two.
    decoder.feedFrame (join ({ encodeChunks (sample (3, 9)).front(), encodeChunks (packed).front() }), 3, done, errors);

    EXPECT_TRUE (errors.empty());
    ASSERT_EQ (done.size(), 3u);
    EXPECT_EQ (done[0].payload, sample (2500).payload);
    EXPECT_EQ (done[0].chunkHeaders.size(), 3u);
    EXPECT_EQ (done[0].frameIndices, (std::vector<std::size_t> { 0, 1, 2 }));
    EXPECT_TRUE (done[0].checksumOk);
    // Transactions come out in the order they arrived, not by sequence number: 9 lies before 8 in
    // the shared frame.
    EXPECT_EQ (done[1].header.sequence, 9u);
    EXPECT_TRUE (done[2].header.compressed());
    // rawPayload keeps the bytes as they were sent, while payload holds them decompressed.
    EXPECT_LT (done[2].rawPayload.size(), 5000u);
    EXPECT_EQ (done[2].payload, packed.payload);
}

TEST (EmulatorCodec, ReportsEveryInconsistencyWithoutRepairingIt)
{
    // Each case builds its frames when it runs, and error is a part of the message expected first.
    struct Case
    {
        const char* name;
        std::function<std::vector<Bytes>()> frames;
        const char* error;
    };
    // The ten sample bytes add up to 585, so an override of 1 cannot match. Dropping the last byte
    // leaves nine where the header announces ten. Five bytes cannot hold a header of 28. The
    // compressed bit alone does not turn bytes starting 0, 13, 26 into an LZ4 frame.
    const Case cases[] = {
        { "wrong byte sum",
          [] {
              auto t = sample (10);
              t.checksumOverride = 1;
              return encodeChunks (t);
          },
          "checksum mismatch" },
        { "chunk running past its frame",
          [] {
              auto c = encodeChunks (sample (10)).front();
              c.pop_back();
              return std::vector<Bytes> { c };
          },
          "crosses the end of the frame" },
        { "a later chunk first", [] { return std::vector<Bytes> { encodeChunks (sample (2000))[1] }; },
          "chunk without a first chunk" },
        { "leftover bytes", [] { return std::vector<Bytes> { Bytes (5, 0) }; }, "too few for a header" },
        { "compressed flag on plain bytes",
          [] {
              auto t = sample (10);
              t.totalLengthOverride = 10u | wire::compressedBit;
              return encodeChunks (t);
          },
          "not a valid LZ4 frame" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A decoder carries state from frame to frame, so each case gets a new one.
        TransactionDecoder decoder;
        std::vector<RecordedTransaction> done;
        std::vector<std::string> errors;
        std::size_t index = 0;
        for (const auto& f : c.frames())
            decoder.feedFrame (f, index++, done, errors);
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE (errors.empty());
        EXPECT_NE (errors.front().find (c.error), std::string::npos) << errors.front();
    }
}

TEST (EmulatorDataServer, RecordsFramesFromAClientOnAFreePortAndStops)
{
    AsyncDataServer server;
    EXPECT_FALSE (server.isListening());
    // Port 0 lets the system choose a free port, so the real one has to be asked for afterwards. A
    // second start is refused while the server listens.
    ASSERT_TRUE (server.start (0));
    EXPECT_GT (server.getPort(), 0);
    EXPECT_FALSE (server.start (0));

    juce::StreamingSocket client;
    ASSERT_TRUE (client.connect ("127.0.0.1", server.getPort(), 3000));
    // A client's connect can return before the server has accepted it, so the test waits before it
    // relies on the connection.
    ASSERT_TRUE (server.waitForConnection (std::chrono::seconds (10)));

    const auto frame = wire::frame (encodeChunks (sample (20)).front());
    ASSERT_EQ (client.write (frame.data(), static_cast<int> (frame.size())), static_cast<int> (frame.size()));
    // The bytes arrive asynchronously; without this wait front() could meet an empty list.
    ASSERT_TRUE (server.received().waitForTransactions (1, std::chrono::seconds (10)));
    EXPECT_EQ (server.received().transactions().front().payload, sample (20).payload);

    // Sending back reaches the client.
    ASSERT_TRUE (server.sendFrame ({ 1, 2 }));
    std::uint8_t back[10] {};
    // The read blocks until all ten bytes are there: eight of framing, beginning with the magic
    // number in little-endian order, and then the two sent, the first of them at offset 8.
    ASSERT_EQ (client.read (back, 10, true), 10);
    EXPECT_EQ (wire::getLe32 (back), wire::frameMagic);
    EXPECT_EQ (back[8], 1);

    // The client is still open here, so stop has to end its connection as well as the listening.
    server.stop();
    EXPECT_FALSE (server.isListening());
    EXPECT_FALSE (server.isClientConnected());
}
