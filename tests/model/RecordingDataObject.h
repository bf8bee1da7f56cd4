#pragma once

#include "foundation/Logger.h"
#include "model/ReadAnswer.h"
#include "model/VantuDataObject.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

// The rounds of one recording data object's writes, its own: nothing another
// test's objects did is seen here.
struct OwnRounds
{
    struct Sink : ParameterSink
    {
        SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData&, WriteStamp, std::uint64_t) override
        {
            return SinkAnswer::failed;
        }
        RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp) override { return {}; }
    } ownSink;
};

// A data object that records what it would send to the device instead of
// sending it. Each parameter write that goes out reaches the device at once (its
// news comes back before the sink's answer does, as the I/O thread's may), and
// each send can be made to fail. Its texts go out in a record of their own.
class RecordingDataObject : private OwnRounds, public Vantu::VantuDataObject
{
public:
    struct Sent
    {
        juce::Identifier id;
        int value = 0;       // the value sent (for a text: 0)
        juce::String text;   // the text sent (a text's record)
        bool asParameterChange = false;
        std::thread::id thread;

        bool operator== (const Sent& other) const
        {
            return id == other.id && value == other.value && text == other.text
                && asParameterChange == other.asParameterChange;
        }

        friend void PrintTo (const Sent& s, std::ostream* out)
        {
            *out << s.id.toString() << " = "
                 << (s.asParameterChange    ? juce::String (s.value)
                         : s.text.isEmpty() ? juce::String (s.value) + " in its record"
                                            : "'" + s.text + "'");
        }
    };

    struct Change
    {
        juce::Identifier id;
        int value = 0;
    };

    RecordingDataObject() : VantuDataObject (&ownSink, {}) { textRecord = addRecord (0); }
    ~RecordingDataObject() override { stopTransmitThread(); }

    // A ranged value (as the device objects register their own).
    void addRanged (const juce::Identifier& id, int defaultValue, int min, int max)
    {
        addParameter (id, defaultValue, { min, max }, -1, -1, 0);
    }

    // A ranged value that goes out in a record of its own, at most once per
    // `intervalMs` (as a sound's setup record).
    void addRangedInRecord (const juce::Identifier& id, int defaultValue, int min, int max, std::uint64_t intervalMs)
    {
        addRanged (id, defaultValue, min, max);
        putInRecord (id, addRecord (intervalMs));
    }

    // A text, which goes out in the object's text record.
    void addStringParameter (const juce::Identifier& id, const std::string& initial)
    {
        VantuDataObject::addStringParameter (id, initial);
        putInRecord (id, textRecord);
    }

    // A ranged value with a host parameter (as a table parameter is, without a row).
    void addHostRanged (const juce::Identifier& id, int defaultValue, int min, int max, int objectId, int track = -1,
                        std::optional<int> group = 0)
    {
        ParameterInfo info;
        info.id = id;
        info.objectId = objectId;
        info.track = track;
        info.isHostParameter = true;
        info.hostParameterGroup = group;
        registerValue (info, defaultValue, { min, max });
    }

    // As the device's sink answers: a write of a round that is not the current
    // open one is refused for that, before anything else is looked at.
    SinkAnswer sendParameterChange (const juce::Identifier& id, int value, WriteStamp round, std::uint64_t tag) override
    {
        if (! round.isOpen() || ! writeRound().isCurrent (round))
            return SinkAnswer::roundEnded;
        if (! record ({ id, value, {}, true, std::this_thread::get_id() }))
            return round.isOpen() && writeRound().isCurrent (round) ? SinkAnswer::failed : SinkAnswer::roundEnded;
        if (newsAtOnce)
            changeReachedDevice (tag, value, round, ++written);
        return SinkAnswer::sent;
    }

    RecordAnswer sendRecordOrder (const WriteRule::Order& order) override
    {
        if (! order.round.isOpen() || ! writeRound().isCurrent (order.round))
            return { SinkAnswer::roundEnded, 0 };
        for (const auto& c : order.carried)
            if (! record ({ idOfField (c.field), c.value.isText() ? 0 : c.value.asInt(), c.value.asText(), false,
                            std::this_thread::get_id() }))
                return { SinkAnswer::failed, 0 };
        return { SinkAnswer::sent, ++written };
    }

    // The device's value of id as a read's answer (no hold), placed after every
    // write that went out and every value the device sent of itself.
    bool answer (const juce::Identifier& id, int value)
    {
        const ReadAnswer::Applying placed ({ std::numeric_limits<std::uint64_t>::max() / 2 });
        return setValueFromMachine (id, value, false);
    }

    void valueChanged (const juce::Identifier& id, int value) override
    {
        {
            const std::lock_guard<std::mutex> lock (recordMutex);
            changes.push_back ({ id, value });
        }
        if (duringEveryChange)
            duringEveryChange();
    }

    void beforeTransmitSleep() override
    {
        if (beforeEverySleep)
            beforeEverySleep();
    }

    void stringValueChanged (const juce::Identifier& id, const juce::String&) override
    {
        ++stringChanges;
        juce::ignoreUnused (id);
    }

    std::vector<Sent> sentRecords() const
    {
        const std::lock_guard<std::mutex> lock (recordMutex);
        return sent;
    }

    std::vector<Change> changeRecords() const
    {
        const std::lock_guard<std::mutex> lock (recordMutex);
        return changes;
    }

    size_t sentCount() const { return sentRecords().size(); }

    void clearRecords()
    {
        const std::lock_guard<std::mutex> lock (recordMutex);
        sent.clear();
        changes.clear();
    }

    // The number of the write the model holds of id (ValueWord).
    ValueWord::Number numberOf (const juce::Identifier& id) const
    {
        const auto& cell = valueWord (id);
        return cell.numberOf (cell.word.load());
    }

    // How many numbers the writes of id have taken (the newest).
    ValueWord::Number numbersTaken (const juce::Identifier& id) const { return valueWord (id).taken.load(); }

    // As if `count` more writes of id had taken their numbers, each a write of
    // the model's value that went out (the decider took each up, in order).
    void skipNumbers (const juce::Identifier& id, ValueWord::Number count)
    {
        auto& cell = const_cast<ValueWord::Cell&> (valueWord (id));   // the object's own, not const
        const auto newest = cell.taken.fetch_add (count) + count;
        cell.word.store (ValueWord::make (ValueWord::valueOf (cell.word.load()), newest));
    }

    // Waits (pumping the message loop) until at least n sends were recorded.
    bool waitForSent (size_t n, std::chrono::milliseconds timeout = std::chrono::seconds (10)) const
    {
        return fhtest::pumpUntil ([&] { return sentCount() >= n; }, timeout);
    }

    std::atomic<bool> failSends { false };
    std::atomic<bool> newsAtOnce { true };
    std::atomic<int> stringChanges { 0 };
    // Runs once, on the sending thread, when the next send has its value and
    // before it is recorded (set before the transmit thread starts).
    std::function<void()> duringNextSend;
    // Runs at every change of a value in the model, on the thread that made it
    // (set before the transmit thread starts).
    std::function<void()> duringEveryChange;
    // Called on the transmit thread after each pass, before it sleeps.
    std::function<void()> beforeEverySleep;

private:
    bool record (const Sent& s)
    {
        if (auto during = std::exchange (duringNextSend, nullptr))
            during();

        if (failSends)
            return false;
        const std::lock_guard<std::mutex> lock (recordMutex);
        sent.push_back (s);
        return true;
    }

    int textRecord = -1;
    std::atomic<std::uint64_t> written { 0 };
    mutable std::mutex recordMutex;
    std::vector<Sent> sent;
    std::vector<Change> changes;
};
