// Feeds what the engine sends straight to the readers behind the sockets, so
// that an input costs well under a millisecond: the data channel's stream to
// the I/O processor's intake and on to the data worker's dispatch while reads
// of every record type wait for their answers, and the engine's device-list
// answers to the device list. The first byte picks which (even: data channel).
//
// Data channel: for each input the worker hears, on a connection of its own,
// the engine say it is ready and sends the reads the read mask asks for, in
// the order of their bits (see startRead). The input calls them 100, 101, ...:
// reply numbers from 100 to 115 in the stream are moved to the numbers the
// reads were sent under, so that an input means the same whenever it runs.
// After the first byte come the stream, then the cuts (see StreamCuts.h),
// then the 16-bit read mask in the last two bytes (low byte first).
//
// Device list: after the first byte, the count of supported product ids (one
// byte, taken modulo 4), the ids (four bytes each, little-endian), the length
// of the first answer (two bytes, little-endian), the first answer and, in the
// rest, the answer to a second refresh.

#include "engine/EngineMessageCodec.h"
#include "engine/FernhollowDeviceList.h"
#include "engine/FhAsyncDataWorker.h"
#include "model/storage/RecordReadTraits.h"
#include "StreamCuts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
// How long the worker may take to send the reads of an input or to dispatch
// what an input sent. A correct worker takes under 10 ms for all but a few in
// ten thousand inputs, in this sanitizer build too; the longest of over three million
// inputs took 0.42 s, two fuzzers running beside other builds at a load of 7 to
// 14 on eight cores. One that sleeps with work queued never finishes.
constexpr std::chrono::seconds dispatchDeadline { 2 };

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "engine direct fuzzer: %s\n", what);
    std::abort();
}

std::vector<std::uint8_t> makeTransaction (std::uint8_t channel, std::uint8_t command, std::uint8_t subType,
                                           std::uint16_t argument, const std::vector<std::uint8_t>& payload)
{
    FhAsyncDataHeader header;
    header.channel = FhAsyncDataHeader::channelByte (channel);
    header.command = command;
    header.subType = subType;
    header.argument = argument;
    header.totalLength = static_cast<std::uint32_t> (payload.size());
    header.chunkLength = static_cast<std::uint16_t> (payload.size());
    header.checksum = computeTransactionChecksum (payload.data(), payload.size());
    std::vector<std::uint8_t> bytes (FhAsyncDataHeader::size);
    header.toWire (bytes.data());
    bytes.insert (bytes.end(), payload.begin(), payload.end());
    return bytes;
}

//==============================================================================
// The worker's transport: notes the numbers of the reads it sends and wakes
// the worker for the next one at once rather than after its pass interval.
// The connection generation changes when the harness starts a new connection.
class ReadCountingTransport : public IpcAsyncOutputStream::AsyncInterface
{
public:
    bool sendAsyncData (const std::uint8_t* data, unsigned length) override
    {
        {
            std::lock_guard lock (mutex);
            for (std::size_t pos = 0; pos + FhAsyncDataHeader::size <= length;)
            {
                const auto header = FhAsyncDataHeader::fromWire (data + pos);
                if (header.command == AsyncCommand::read)
                    readsSent.push_back (header.sequenceNumber);
                pos += FhAsyncDataHeader::size + header.chunkLength;
            }
        }
        condition.notify_all();
        if (auto* w = worker.load())
            w->notify();
        return true;
    }

    std::uint32_t connectionGeneration() const override { return generation.load(); }
    void startNewConnection() { ++generation; }

    // Forgets the reads sent so far (call while the worker has none to send).
    void forgetReads()
    {
        std::lock_guard lock (mutex);
        readsSent.clear();
    }

    // The number of the first of `count` reads sent since forgetReads.
    std::uint32_t waitForReads (std::size_t count)
    {
        std::unique_lock lock (mutex);
        if (! condition.wait_for (lock, dispatchDeadline, [&] { return readsSent.size() >= count; }))
            fail ("the worker did not send its reads within two seconds of the engine saying it was ready");
        return count > 0 ? readsSent.front() : 0;
    }

    std::atomic<juce::Thread*> worker { nullptr };

private:
    std::atomic<std::uint32_t> generation { 1 };
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<std::uint32_t> readsSent;
};

// Waits, on the listener, for the notification that the harness sends after
// the input: the worker dispatches in order, so once it comes, everything the
// input sent has been dispatched.
class DispatchMarker : public FhAsyncDataWorker::Listener
{
public:
    static constexpr std::uint8_t dataType = 0xFF;

    // The notification that ends the next input.
    std::vector<std::uint8_t> nextTransaction()
    {
        {
            std::lock_guard lock (mutex);
            ++number;
            arrived = false;
        }
        std::vector<std::uint8_t> payload (FhAsyncParamData::size);
        FhAsyncParamData { 0xFFFF, static_cast<std::uint16_t> (number >> 16), static_cast<std::uint16_t> (number) }
            .toWire (payload.data());
        return makeTransaction (0, AsyncCommand::parameterNotification, dataType, 0xFFFF, payload);
    }

    // "FhAsyncDataWorker" thread.
    void asyncNotificationReceived (std::uint8_t type, std::uint16_t, std::shared_ptr<FhAsyncParamData> data) override
    {
        if (data == nullptr)
            fail ("a notification without data");
        if (type != dataType || data->index != 0xFFFF)
            return;
        {
            std::lock_guard lock (mutex);
            if (((std::uint32_t (data->objectId) << 16) | data->value) != number)
                return;
            arrived = true;
        }
        condition.notify_all();
    }

    // The worker takes at most maxRequestsPerPass transactions a pass; what a
    // burst leaves queued it must take in the following passes on its own,
    // although the wakes of the burst's arrivals were spent while it was busy.
    // Nothing here wakes it: an input that is not dispatched by the deadline fails.
    void waitForArrival()
    {
        std::unique_lock lock (mutex);
        if (! condition.wait_for (lock, dispatchDeadline, [this] { return arrived; }))
            fail ("the worker left received transactions undispatched for two seconds");
    }

private:
    std::uint32_t number = 0;
    std::mutex mutex;
    std::condition_variable condition;
    bool arrived = false;
};

// Every record type the worker reads, in the order of the read mask's bits.
using AnyRead = std::variant<
    std::future<AsyncReadResult<Vantu::soundStorageContainer_t>>, std::future<AsyncReadResult<FhAsyncSoundSetupData>>,
    std::future<AsyncReadResult<Vantu::kitStorageContainer_t>>,
    std::future<AsyncReadResult<Vantu::projectSettingsStorage_v2_t>>,
    std::future<AsyncReadResult<FhAsyncSoundPoolListing>>, std::future<AsyncReadResult<FhAsyncSoundBankListing>>,
    std::future<AsyncReadResult<std::uint32_t>>, std::future<AsyncReadResult<FhAsyncPatternSettingsSetupData>>,
    std::future<AsyncReadResult<std::vector<std::uint8_t>>>>;

AnyRead startRead (FhAsyncDataWorker& worker, std::size_t kind)
{
    switch (kind)
    {
        case 0: return worker.read<Vantu::soundStorageContainer_t> ({}, 3);
        case 1: return worker.read<FhAsyncSoundSetupData> ({}, 3);
        case 2: return worker.read<Vantu::kitStorageContainer_t>();
        case 3: return worker.read<Vantu::projectSettingsStorage_v2_t>();
        case 4: return worker.read<FhAsyncSoundPoolListing>();
        case 5: return worker.read<FhAsyncSoundBankListing> ({}, 1);
        case 6: return worker.read<std::uint32_t>();
        case 7: return worker.read<FhAsyncPatternSettingsSetupData>();
        default: return worker.read<std::vector<std::uint8_t>>();
    }
}

// A read that ended with a result holds a usable one; a read that was dropped
// reports a broken promise, nothing else.
void checkFinishedRead (AnyRead& read)
{
    std::visit (
        [] (auto& future) {
            if (! future.valid() || future.wait_for (std::chrono::seconds (0)) != std::future_status::ready)
                return;   // not finished, or already looked at
            try
            {
                const auto result = future.get();
                if constexpr (std::is_same_v<std::decay_t<decltype (result)>, std::vector<std::uint8_t>>)
                {
                    if (result.empty())
                        fail ("a read ended with an empty image");
                }
                else if (result == nullptr)
                {
                    fail ("a read ended without its record");
                }
            }
            catch (const std::future_error& e)
            {
                if (e.code() != std::future_errc::broken_promise)
                    fail ("a read ended with an unexpected error");
            }
        },
        read);
}

bool isFinished (const AnyRead& read)
{
    return std::visit (
        [] (const auto& future) {
            return ! future.valid() || future.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
        },
        read);
}

// Moves the reply numbers 100..115 of the stream's transactions to the numbers
// the reads went out under.
void renumberReplies (std::vector<std::uint8_t>& stream, std::uint32_t firstRead)
{
    constexpr std::uint32_t inputsFirstRead = 100;
    for (std::size_t pos = 0; stream.size() - pos >= FhAsyncDataHeader::size;)
    {
        auto header = FhAsyncDataHeader::fromWire (stream.data() + pos);
        if (header.replySequence - inputsFirstRead < 16)
        {
            header.replySequence += firstRead - inputsFirstRead;
            header.toWire (stream.data() + pos);
        }
        pos += FhAsyncDataHeader::size + header.chunkLength;
        if (pos > stream.size())
            break;
    }
}

class DataChannel
{
public:
    DataChannel()
    {
        transport.worker = &worker;
        worker.addListener (&marker);
        worker.getIoProcessor().startThread();   // the intake refuses data while it does not run
        worker.startThread();
    }

    ~DataChannel() { transport.worker = nullptr; }

    void feed (const std::uint8_t* data, std::size_t size)
    {
        FuzzedDataProvider provider (data, size);
        const auto readMask = provider.ConsumeIntegral<std::uint16_t>();
        const auto pieces = cutIntoPieces (provider);
        std::vector<std::uint8_t> stream;
        for (const auto& piece : pieces)
            stream.insert (stream.end(), piece.begin(), piece.end());

        // A new connection, on which the engine says it is ready.
        transport.startNewConnection();
        std::vector<AnyRead> reads;
        for (std::size_t kind = 0; kind < std::variant_size_v<AnyRead>; ++kind)
            if ((readMask >> kind) & 1)
                reads.push_back (startRead (worker, kind));
        receive (makeTransaction (1, AsyncCommand::engineReady, 0, 0, {}));
        const auto firstRead = transport.waitForReads (reads.size());
        if (! reads.empty())
            renumberReplies (stream, firstRead);

        // The same bytes, cut where the input cuts them.
        std::size_t pos = 0;
        for (const auto& piece : pieces)
        {
            receive (stream.data() + pos, piece.size());
            pos += piece.size();
        }

        // A new connection drops whatever the input left half received, and
        // the notification after it comes once everything before it was dispatched.
        transport.startNewConnection();
        receive (marker.nextTransaction());
        marker.waitForArrival();

        for (auto& read : reads)
            checkFinishedRead (read);
        worker.discardRequests();
        transport.forgetReads();
        for (auto& read : reads)
        {
            if (! isFinished (read))
                fail ("a discarded read did not report at once");
            checkFinishedRead (read);
        }
    }

private:
    void receive (const std::uint8_t* bytes, std::size_t length)
    {
        worker.getIoProcessor().handleReceivedData (bytes, static_cast<int> (length));
    }
    void receive (const std::vector<std::uint8_t>& bytes) { receive (bytes.data(), bytes.size()); }

    ReadCountingTransport transport;
    DispatchMarker marker;
    FhAsyncDataWorker worker { &transport };
};

//==============================================================================
// The message channel as the device list sees it: each request gets the next
// answer, decoded as the message connection decodes the engine's frames.
class DeviceListAnswers : public RemoteIpcMessageConnectionIfc
{
public:
    explicit DeviceListAnswers (std::vector<std::vector<std::uint8_t>> answers) : answers (std::move (answers)) {}

    // What the answer to the request after `served` requests decodes to, if it does.
    std::optional<std::vector<DeviceDescription>> decoded (std::size_t index) const
    {
        if (index >= answers.size())
            return std::nullopt;
        CorvanelIpcMessages::IpcMemoryBlock block (answers[index].data(), answers[index].size());
        DeviceListResponse response;
        if (EngineMessageCodec::decodeDeviceList (block, response) != EngineMessageCodec::DecodeResult::ok)
            return std::nullopt;
        return std::move (response.devices);
    }

    bool requestDeviceList (std::vector<DeviceDescription>& out) override
    {
        auto devices = decoded (served++);
        if (! devices)
            return false;
        out.swap (*devices);
        return true;
    }

    void addListener (Listener*) override {}
    void removeListener (Listener*) override {}
    void setHost (const std::string&) override {}
    void connect() override {}
    void disconnect() override {}
    std::uint32_t getProtocolVersion() const override { return 0; }
    bool requestDeviceConnection (std::uint64_t, DeviceConnectionData&) override { return false; }

private:
    const std::vector<std::vector<std::uint8_t>> answers;
    std::size_t served = 0;
};

// The table the list must hold: for every supported product, the last entry of each uid.
using DeviceTable = std::map<std::uint64_t, DeviceDescription>;

DeviceTable expectedTable (const std::vector<DeviceDescription>& devices, const std::set<int>& products)
{
    DeviceTable table;
    for (const auto& d : devices)
        if (products.count (d.productId) > 0)
            table[d.uid] = d;
    return table;
}

void checkDeviceList (const FernhollowDeviceList& list, const DeviceTable& expected)
{
    const auto uids = list.getDeviceUids();
    if (uids.size() != expected.size() || list.getDeviceDescriptions().size() != expected.size())
        fail ("the device list does not hold what the engine listed");

    std::size_t incompatible = 0;
    for (const auto uid : uids)
    {
        const auto it = expected.find (uid);
        if (it == expected.end() || ! list.hasDevice (uid))
            fail ("the device list holds a device the engine did not list");
        const auto& d = it->second;
        const auto name = list.getDeviceName (uid);
        if (! name || *name != d.name || list.getProductId (uid) != d.productId
            || list.getProtocolVersion (uid) != d.fernhollowProtocolVersion
            || list.getNumberOfAudioClients (uid) != d.numberOfAudioClients)
            fail ("the device list changed a device's description");
        if (d.fernhollowProtocolVersion != list.getRequiredProtocolVersion())
            ++incompatible;
    }
    for (const auto uid : list.getIncompatibleDeviceUids())
        if (list.getProtocolVersion (uid) == list.getRequiredProtocolVersion())
            fail ("a device of the required protocol version is listed as incompatible");
    if (list.getIncompatibleDeviceUids().size() != incompatible)
        fail ("an incompatible device is missing from the incompatible ones");
    for (const auto& text : list.getDeviceDescriptions())
        if (text.empty())
            fail ("an empty device description");

    // A uid the list does not hold answers as absent.
    std::uint64_t absent = 0;
    while (expected.count (absent) > 0)
        ++absent;
    if (list.hasDevice (absent) || list.getDeviceName (absent) || list.getProductId (absent) != 0
        || list.getProtocolVersion (absent) != 0 || list.getNumberOfAudioClients (absent) != 0)
        fail ("the device list describes a device it does not hold");
}

std::uint32_t readLittleEndian (const std::uint8_t*& data, std::size_t& size, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes && size > 0; ++i, ++data, --size)
        value |= std::uint32_t (*data) << (8 * i);
    return value;
}

void fuzzDeviceList (const std::uint8_t* data, std::size_t size)
{
    std::set<int> products;
    for (auto count = readLittleEndian (data, size, 1) % 4; count > 0; --count)
        products.insert (static_cast<int> (readLittleEndian (data, size, 4)));
    const auto firstLength = std::min<std::size_t> (readLittleEndian (data, size, 2), size);
    auto answers = std::make_shared<DeviceListAnswers> (
        std::vector<std::vector<std::uint8_t>> { { data, data + firstLength }, { data + firstLength, data + size } });

    FernhollowDeviceList list (products);
    if (list.refresh())
        fail ("a device list without a message channel was fetched");
    checkDeviceList (list, {});
    list.setMessageConnection (answers);

    DeviceTable expected;
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto devices = answers->decoded (i);
        if (list.refresh() != devices.has_value())
            fail ("the device list's fetch does not report what the answer was");
        if (devices)
            expected = expectedTable (*devices, products);   // else the table stays as it was
        checkDeviceList (list, expected);
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Without a program logger nothing is logged: the readers' lines cost nothing here.
    if (size < 1)
        return 0;
    static DataChannel channel;
    if (data[0] % 2 == 0)
        channel.feed (data + 1, size - 1);
    else
        fuzzDeviceList (data + 1, size - 1);
    return 0;
}
