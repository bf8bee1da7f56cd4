#pragma once

#include "AsyncDataServer.h"
#include "VirtualProject.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace fhemu
{
// Answers the program's reads (command 0x20) on an AsyncDataServer with the
// records it holds, as the engine would: read data (0x21) on channel 1 with
// the read's sequence number as reply. Each read can instead be answered busy
// (0x22), refused (0x23), answered late or not at all, by queueing behaviours
// that apply to the next reads in turn. It also sends the engine's ready
// transaction and parameter notifications. Installs itself as the server's
// transaction handler; answers go out on the server's reader thread.
//
// With a project attached, reads of records not set here are answered from
// the project (a record the project does not hold is refused, 0x23, and
// logged), and every other transaction is applied to the project, whose
// notifications are sent back.
class EmulatorReadResponder
{
public:
    // corruptCompressed: the record as an LZ4 frame cut off halfway (it cannot be
    // decompressed); emptyCompressed: a valid LZ4 frame with nothing in it.
    enum class Behaviour
    {
        answer,
        busy,
        refuse,
        ignore,
        late,
        wrongType,
        corruptCompressed,
        emptyCompressed
    };

    explicit EmulatorReadResponder (AsyncDataServer& server);
    ~EmulatorReadResponder();

    // The record served for a data type and index (the read's 16-bit argument).
    void setRecord (std::uint8_t dataType, std::uint16_t index, Bytes record);
    // How the next read is treated (queued, one per read; then answer).
    void pushBehaviour (Behaviour behaviour);
    // For `duration` from the first read it takes, every read (of `dataType` only,
    // when given) that no queued behaviour takes is answered with the unusable
    // `kinds` in turn: a slow open meets the whole fault all the same.
    void answerUnusably (std::vector<Behaviour> kinds, std::chrono::milliseconds duration,
                         std::optional<std::uint8_t> dataType = std::nullopt);
    // When the last answerUnusably ends (steady clock; the latest time there is
    // until its first read), and the reads it took so far.
    std::chrono::steady_clock::time_point unusableUntil() const;
    int numUnusableAnswers() const;
    void setLateDelay (std::chrono::milliseconds delay) { lateDelay = delay; }
    // How long after an answered read the device announces the state the read led
    // to (the project's readAnswered); 100 ms unless set.
    void setSettleDelay (std::chrono::milliseconds delay)
    {
        std::lock_guard<std::mutex> sl (lock);
        settleDelay = delay;
    }
    // Holds the answers to the reads of a data type that no queued behaviour takes,
    // each made when its read comes (from what the records hold then), as a device's
    // slow answers are, until releaseHeldAnswers sends them in the order of their
    // reads; what the project does once a read is answered follows each as usual.
    void holdAnswers (std::uint8_t dataType);
    void releaseHeldAnswers();
    int numHeldAnswers() const;
    // The project that answers reads and takes writes and commands; null detaches it.
    void setProject (VirtualProject* project);

    int numReadsSeen() const;

    bool sendEngineReady();
    bool sendParameterNotification (std::uint8_t dataType, std::uint16_t argument, std::uint16_t index,
                                    std::uint16_t objectId, std::uint16_t value);
    // Any transaction on channel 1 with the next sequence number of that channel.
    bool sendOnChannel1 (OutgoingTransaction transaction);
    // The device's notifications in order; false when one could not be sent.
    bool sendNotifications (const std::vector<DeviceNotification>& notifications);

private:
    struct HeldAnswer
    {
        OutgoingTransaction answer;
        std::uint8_t dataType;
        std::uint16_t index;
    };

    // Applies a write or command to the project, or makes a read's answer from what
    // the records and the project hold now (holding it, when asked); the reply sends
    // the notifications or the answer.
    AsyncDataServer::Reply takeUp (const RecordedTransaction& t);
    // Sends an answer to a read of the attached project's (or null), then, a moment
    // later, what the project announces once that read is answered.
    void sendAnswer (OutgoingTransaction answer, VirtualProject* attached, std::uint8_t dataType, std::uint16_t index);

    AsyncDataServer& server;
    mutable std::mutex lock;
    std::mutex sendLock;
    std::map<std::pair<std::uint8_t, std::uint16_t>, Bytes> records;
    VirtualProject* project = nullptr;
    std::deque<Behaviour> behaviours;
    std::vector<Behaviour> unusableKinds;
    std::optional<std::uint8_t> unusableType;
    std::chrono::milliseconds unusableDuration {};
    std::optional<std::chrono::steady_clock::time_point> unusableEnd;   // set at the first read taken
    int unusableAnswers = 0;
    std::chrono::milliseconds lateDelay { 300 };
    std::chrono::milliseconds settleDelay { 100 };
    int readsSeen = 0;
    std::optional<std::uint8_t> heldType;
    std::vector<HeldAnswer> held;
    std::uint32_t nextSequence = 1;
    std::vector<std::thread> lateSenders;
};
}   // namespace fhemu
