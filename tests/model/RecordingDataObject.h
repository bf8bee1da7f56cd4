#pragma once

#include "foundation/Logger.h"
#include "model/VantuDataObject.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// A data object that records what it would send to the device instead of
// sending it. Each send can be made to fail.
class RecordingDataObject : public Vantu::VantuDataObject
{
public:
    struct Sent
    {
        juce::Identifier id;
        int value = 0;       // the value sent (for a text: 0)
        juce::String text;   // the text sent (transmitParameter of a text)
        bool asParameterChange = false;
        std::thread::id thread;

        bool operator== (const Sent& other) const
        {
            return id == other.id && value == other.value && text == other.text
                && asParameterChange == other.asParameterChange;
        }
    };

    struct Change
    {
        juce::Identifier id;
        int value = 0;
    };

    ~RecordingDataObject() override { stopTransmitThread(); }

    // A ranged value (as the device objects register their own).
    void addRanged (const juce::Identifier& id, int defaultValue, int min, int max)
    {
        addParameter (id, defaultValue, { min, max }, -1, -1, 0);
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
    SinkAnswer sendParameterChange (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number) override
    {
        if (! record ({ id, value, {}, true, std::this_thread::get_id() }))
            return round.isOpen() && writeRound().isCurrent (round) ? SinkAnswer::failed : SinkAnswer::roundEnded;
        return SinkAnswer::sent;
    }

    bool transmitParameter (const juce::Identifier& id) override
    {
        Sent sent { id, 0, {}, false, std::this_thread::get_id() };
        if (! getValue (id, sent.value))
            getStringValue (id, sent.text);
        return record (sent);
    }

    void valueChanged (const juce::Identifier& id, int value) override
    {
        const std::lock_guard<std::mutex> lock (recordMutex);
        changes.push_back ({ id, value });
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

    // As if `count` more writes of id had taken their numbers and none of them
    // had gone out, nor stored anything (each is older than the model's write).
    // The model's write keeps its value and takes the newest of those numbers.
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
    std::atomic<int> stringChanges { 0 };
    // Runs once, on the sending thread, when the next send has its value and
    // before it is recorded (set before the transmit thread starts).
    std::function<void()> duringNextSend;
    // Runs once, on the thread storing a device value, at the last step before
    // the store: where it asks whether a record on its way carries the value's
    // parameter (only while the transmit thread runs).
    mutable std::function<void()> beforeNextDeviceStore;

    bool isOnItsWay (const juce::Identifier& id) const override
    {
        if (auto before = std::exchange (beforeNextDeviceStore, nullptr))
            before();
        return VantuDataObject::isOnItsWay (id);
    }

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

    mutable std::mutex recordMutex;
    std::vector<Sent> sent;
    std::vector<Change> changes;
};
