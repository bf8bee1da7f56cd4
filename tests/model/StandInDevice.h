#pragma once

// A stand-in for the device behind the kit's data objects, as far as four of its
// values go: the kit's name, track 1's sound name and transpose (fields of its
// setup record) and track 1's filter frequency (a parameter sent by itself). It
// takes a record or a parameter change while the change's round is the current
// open one, as the program's sink does, and counts the frames of its connection
// as they go out; it answers an open's reads as the update jobs apply them, each
// placed after the frames sent before its request. The frequency's news goes to
// the sound as the I/O thread hands it up (no other change is told of). The
// transmit thread's next send of one of the four can be held at a gate.
#include "engine/AsyncDataType.h"
#include "engine/FhAsyncDataHeader.h"
#include "engine/ParameterSink.h"
#include "engine/WriteRound.h"
#include "model/DeviceText.h"
#include "model/Kit.h"
#include "model/ReadAnswer.h"
#include "model/storage/TransferRecords.h"
#include "model/storage/WireFactories.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace standin
{
enum class Field
{
    kitName,
    soundName,
    transpose,
    frequency
};

inline const juce::Identifier& idOf (Field f)
{
    static const juce::Identifier ids[] = { "Kit_Name", "Sound_Name", "Sound_Transpose", "Sound_FilterFrequency" };
    return ids[static_cast<int> (f)];
}

inline bool isText (Field f)
{
    return f == Field::kitName || f == Field::soundName;
}

class StandInDevice final : public ParameterSink
{
public:
    struct Sent
    {
        Field field;
        juce::String value;
        WriteStamp round;
    };

    // Before the kit's threads start: what the device holds when it first opens
    // (track 1's setup as the kit's sound fills it, and the names and values below).
    void holdAtFirst (Vantu::Kit& kit)
    {
        auto& sound = *kit.getSound (0);
        newsTo = &sound;
        frequencyObject = sound.getParameterInfos().find (idOf (Field::frequency))->objectId;
        kitName = "OLD KIT";
        sound.fillSoundSetup (setup);
        Vantu::writeDeviceName ("OLD SOUND", setup.name);
        setup.transpose = 3;
        frequency = 40 * 256;
    }

    SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData& data, WriteStamp round,
                                    std::uint64_t tag) override
    {
        const bool ours = data.objectId == frequencyObject && data.index == 0;
        if (ours)
            waitAtTheGate();
        std::uint64_t place = 0;
        {
            const std::lock_guard<std::mutex> sl (lock);
            if (! round.isOpen() || ! writeRound().isCurrent (round))
                return SinkAnswer::roundEnded;
            place = ++frames;
            if (ours)
            {
                frequency = data.value;
                sent.push_back ({ Field::frequency, juce::String (data.value), round });
            }
        }
        if (ours)
            newsTo->changeReachedDevice (tag, data.value, round, place);
        return SinkAnswer::sent;
    }

    RecordWritten sendRecordWrite (std::uint8_t dataType, int argument, const std::uint8_t* body, int length,
                                   WriteStamp round) override
    {
        const bool kitsName = dataType == AsyncDataType::kitName;
        const bool setupOfTrack1 = dataType == AsyncDataType::soundSetup && argument == 0;
        if (kitsName || setupOfTrack1)
            waitAtTheGate();
        const std::lock_guard<std::mutex> sl (lock);
        if (! round.isOpen() || ! writeRound().isCurrent (round))
            return { SinkAnswer::roundEnded, 0 };
        if (kitsName)
        {
            kitName = nameOf (reinterpret_cast<const char*> (body));
            sent.push_back ({ Field::kitName, kitName, round });
        }
        if (setupOfTrack1)
        {
            setup = *Vantu::makeSharedSoundSetup (body, static_cast<std::size_t> (length));
            sent.push_back ({ Field::soundName, nameOf (setup.name), round });
            sent.push_back ({ Field::transpose, juce::String (static_cast<int> (setup.transpose)), round });
        }
        return { SinkAnswer::sent, ++frames };
    }

    // An open's reads of the kit and of track 1's sound, answered with what the
    // device holds, each applied as its update job applies it.
    void answerTheReads (Vantu::Kit& kit)
    {
        {
            const ReadAnswer::Applying kitRead (requestRead());
            kit.setStringValueFromMachine (idOf (Field::kitName), encodeDeviceText (holds (Field::kitName)));
        }
        const ReadAnswer::Applying soundRead (requestRead());
        FhAsyncSoundSetupData setupHeld;
        int frequencyHeld = 0;
        {
            const std::lock_guard<std::mutex> sl (lock);
            setupHeld = setup;
            frequencyHeld = frequency;
        }
        kit.getSound (0)->applySoundSetup (setupHeld);
        kit.getSound (0)->setValueFromMachine (idOf (Field::frequency), frequencyHeld, false);
    }

    juce::String holds (Field f) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        switch (f)
        {
            case Field::kitName: return kitName;
            case Field::soundName: return nameOf (setup.name);
            case Field::transpose: return juce::String (static_cast<int> (setup.transpose));
            case Field::frequency: return juce::String (frequency);
        }
        return {};
    }

    bool holdsPlayMode (int playMode) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return setup.playMode == playMode;
    }

    // Its user changes the value (while it is closed, nobody hears of it).
    void userChanges (Field f)
    {
        const std::lock_guard<std::mutex> sl (lock);
        switch (f)
        {
            case Field::kitName: kitName = "USER KIT"; break;
            case Field::soundName: Vantu::writeDeviceName ("USER SOUND", setup.name); break;
            case Field::transpose: setup.transpose = -7; break;
            case Field::frequency: frequency = 90 * 256; break;
        }
    }

    // The values of the field the device took, in order, with their rounds.
    std::vector<Sent> sentOf (Field f) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        std::vector<Sent> out;
        std::copy_if (sent.begin(), sent.end(), std::back_inserter (out), [f] (const Sent& s) { return s.field == f; });
        return out;
    }

    // The next send of one of the four waits at the gate until it opens.
    void closeTheGate()
    {
        const std::lock_guard<std::mutex> sl (gateLock);
        gateClosed = true;
        atGate = false;
    }
    bool waitUntilAtTheGate()
    {
        std::unique_lock<std::mutex> sl (gateLock);
        return gateChanged.wait_for (sl, std::chrono::seconds (10), [this] { return atGate; });
    }
    void openTheGate()
    {
        const std::lock_guard<std::mutex> sl (gateLock);
        gateClosed = false;
        gateChanged.notify_all();
    }

private:
    static juce::String nameOf (const char* bytes)
    {
        const auto length = static_cast<std::size_t> (std::find (bytes, bytes + 16, '\0') - bytes);
        return decodeDeviceText (std::string (bytes, length)).toUpperCase();
    }

    ReadAnswer::Placement requestRead()
    {
        const std::lock_guard<std::mutex> sl (lock);
        ReadAnswer::Placement placement;
        placement.writtenBefore = frames++;   // the request's own frame follows them
        placement.ownValuesBefore = 0;
        return placement;
    }

    void waitAtTheGate()
    {
        std::unique_lock<std::mutex> sl (gateLock);
        atGate = true;
        gateChanged.notify_all();
        gateChanged.wait (sl, [this] { return ! gateClosed; });
    }

    mutable std::mutex lock;
    juce::String kitName;
    FhAsyncSoundSetupData setup {};
    int frequency = 0;
    int frequencyObject = -1;
    MachineDataObject* newsTo = nullptr;
    std::uint64_t frames = 0;
    std::vector<Sent> sent;

    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool gateClosed = false, atGate = false;
};
}   // namespace standin
