/*
 * Answers a client's reads with records from setRecord or the attached VirtualProject, and can
 * spoil, delay, hold or drop those answers on request. takeUp decides what to do with each
 * transaction and returns the sending as a function; sendAnswer or a thread in lateSenders then
 * goes through sendOnChannel1, which numbers the transaction. lock guards the shared state and is
 * let go before sending, because sendOnChannel1 takes it itself. sendLock is taken before lock,
 * never the other way round.
 */
#include "EmulatorReadResponder.h"
#include "EmuThreadName.h"

#include "EmuLog.h"
#include "EmuLz4.h"

namespace fhemu
{
EmulatorReadResponder::EmulatorReadResponder (AsyncDataServer& s) : server (s)
{
    server.setTransactionHandler ([this] (const RecordedTransaction& t) { return takeUp (t); });
}

EmulatorReadResponder::~EmulatorReadResponder()
{
    server.setTransactionHandler ({});
    std::vector<std::thread> senders;
    {
        std::lock_guard<std::mutex> sl (lock);
        // Taken out so the joins run without the lock, which the senders need in sendOnChannel1 to
        // finish. The joins wait out any delay still running.
        senders.swap (lateSenders);
    }
    for (auto& t : senders)
        t.join();
}

void EmulatorReadResponder::setRecord (std::uint8_t dataType, std::uint16_t index, Bytes record)
{
    std::lock_guard<std::mutex> sl (lock);
    records[{ dataType, index }] = std::move (record);
}

void EmulatorReadResponder::pushBehaviour (Behaviour behaviour)
{
    std::lock_guard<std::mutex> sl (lock);
    behaviours.push_back (behaviour);
}

void EmulatorReadResponder::answerUnusably (std::vector<Behaviour> kinds, std::chrono::milliseconds duration,
                                            std::optional<std::uint8_t> dataType)
{
    std::lock_guard<std::mutex> sl (lock);
    unusableKinds = std::move (kinds);
    unusableType = dataType;
    unusableDuration = duration;
    // The window opens with the first read it applies to, not with this call, so unusableUntil
    // returns the maximum time until then.
    unusableEnd.reset();
}

std::chrono::steady_clock::time_point EmulatorReadResponder::unusableUntil() const
{
    std::lock_guard<std::mutex> sl (lock);
    return unusableEnd.value_or (std::chrono::steady_clock::time_point::max());
}

int EmulatorReadResponder::numUnusableAnswers() const
{
    std::lock_guard<std::mutex> sl (lock);
    return unusableAnswers;
}

void EmulatorReadResponder::holdAnswers (std::uint8_t dataType)
{
    std::lock_guard<std::mutex> sl (lock);
    heldType = dataType;
}

void EmulatorReadResponder::releaseHeldAnswers()
{
    std::vector<HeldAnswer> toSend;
    VirtualProject* attached = nullptr;
    {
        std::lock_guard<std::mutex> sl (lock);
        heldType.reset();
        toSend.swap (held);
        // The project attached now is told of the answers, which need not be the one attached when
        // the reads came.
        attached = project;
    }
    for (auto& h : toSend)
        sendAnswer (std::move (h.answer), attached, h.dataType, h.index);
}

int EmulatorReadResponder::numHeldAnswers() const
{
    std::lock_guard<std::mutex> sl (lock);
    return static_cast<int> (held.size());
}

void EmulatorReadResponder::setProject (VirtualProject* p)
{
    std::lock_guard<std::mutex> sl (lock);
    // Not owned: takeUp and its replies use a copy of this pointer after the lock is let go, so
    // the project has to outlive them.
    project = p;
}

bool EmulatorReadResponder::sendNotifications (const std::vector<DeviceNotification>& notifications)
{
    bool sent = true;
    // The call stands before && so that one failed send does not keep the rest from going out.
    for (const auto& n : notifications)
        sent = sendParameterNotification (n.dataType, n.index, n.index, n.objectId, n.value) && sent;
    return sent;
}

int EmulatorReadResponder::numReadsSeen() const
{
    std::lock_guard<std::mutex> sl (lock);
    return readsSeen;
}

bool EmulatorReadResponder::sendOnChannel1 (OutgoingTransaction t)
{
    // One whole transaction at a time: the chunks of a long answer must not
    // interleave with a notification sent from another thread.
    std::lock_guard<std::mutex> whole (sendLock);
    {
        std::lock_guard<std::mutex> sl (lock);
        t.channel = 1;
        // Numbered under sendLock, so the sequence follows the order of sending, and a late answer
        // gets its number when it goes out.
        t.sequence = nextSequence++;
    }
    return server.sendTransaction (t);
}

bool EmulatorReadResponder::sendEngineReady()
{
    return sendOnChannel1 (engineReady (0));
}

bool EmulatorReadResponder::sendParameterNotification (std::uint8_t dataType, std::uint16_t argument,
                                                       std::uint16_t index, std::uint16_t objectId, std::uint16_t value)
{
    auto t = parameterNotification (1, 0, dataType, index, objectId, value);
    t.argument = argument;
    return sendOnChannel1 (std::move (t));
}

AsyncDataServer::Reply EmulatorReadResponder::takeUp (const RecordedTransaction& t)
{
    VirtualProject* attached = nullptr;
    {
        std::lock_guard<std::mutex> sl (lock);
        attached = project;
    }
    if (t.header.command != 0x20)
    {
        if (attached == nullptr)
            return {};
        // apply runs now, while the reply is being built; only its notifications wait until the
        // reply is called.
        return [this, notifications = attached->apply (t)] { sendNotifications (notifications); };
    }

    Behaviour behaviour = Behaviour::answer;
    Bytes record;
    bool found = false;
    bool hold = false;
    {
        std::lock_guard<std::mutex> sl (lock);
        ++readsSeen;
        // A queued behaviour comes first and is used up by one read of whatever type, then a held
        // type, then the unusable window.
        if (! behaviours.empty())
        {
            behaviour = behaviours.front();
            behaviours.pop_front();
        }
        else if (heldType == t.header.subType)
            hold = true;
        else if (! unusableKinds.empty() && (! unusableType || *unusableType == t.header.subType)
                 && (! unusableEnd || std::chrono::steady_clock::now() < *unusableEnd))
        {
            if (! unusableEnd)
                unusableEnd = std::chrono::steady_clock::now() + unusableDuration;
            // Takes the kinds in turn: with two of them, counts 0, 1 and 2 pick the first, the
            // second and the first again.
            behaviour = unusableKinds[static_cast<std::size_t> (unusableAnswers) % unusableKinds.size()];
            ++unusableAnswers;
        }
        // A record from setRecord wins over the project's, and also answers types the project
        // would leave unanswered.
        if (auto it = records.find ({ t.header.subType, t.header.argument }); it != records.end())
        {
            record = it->second;
            found = true;
        }
    }
    if (! found && attached != nullptr && ! attached->answersRead (t.header.subType))
    {
        log (LogLevel::info, "read of data type " + std::to_string (t.header.subType) + " left unanswered");
        return {};
    }
    // A plain answer with no record turns into a refusal, which is not held back even for a held
    // type. With no project attached, it stays an answer with an empty payload.
    if (! found && attached != nullptr)
    {
        if (auto served = attached->readRecord (t.header.subType, t.header.argument))
            record = std::move (*served);
        else if (behaviour == Behaviour::answer)
        {
            log (LogLevel::warn,
                 "read of data type " + std::to_string (t.header.subType) + " index "
                     + std::to_string (t.header.argument) + ": no such record; refused");
            behaviour = Behaviour::refuse;
        }
    }

    OutgoingTransaction answer;
    answer.replySequence = t.header.sequence;
    answer.subType = t.header.subType;
    answer.argument = t.header.argument;
    answer.command = 0x21;
    answer.payload = record;
    // 400 bytes go out plain, 401 compressed.
    answer.compress = record.size() > 400;

    switch (behaviour)
    {
        case Behaviour::ignore: return {};
        case Behaviour::busy:
            answer.command = 0x22;
            answer.payload.clear();
            answer.compress = false;
            break;
        case Behaviour::refuse:
            answer.command = 0x23;
            answer.payload.clear();
            answer.compress = false;
            break;
        case Behaviour::wrongType: answer.subType = static_cast<std::uint8_t> (t.header.subType + 1); break;
        case Behaviour::corruptCompressed:
        case Behaviour::emptyCompressed:
        {
            auto packed = lz4::compress (behaviour == Behaviour::emptyCompressed ? Bytes {} : record);
            if (! packed)
                return {};
            // Cut before the length is taken, so 90 packed bytes go out as 45 and are declared as
            // 45.
            if (behaviour == Behaviour::corruptCompressed)
                packed->resize (packed->size() / 2);
            answer.payload = std::move (*packed);
            answer.compress = false;   // sent as it is, marked compressed
            answer.totalLengthOverride = static_cast<std::uint32_t> (answer.payload.size()) | wire::compressedBit;
            break;
        }
        case Behaviour::late:
            // The wait happens on a thread of its own so the reply returns at once. It bypasses
            // sendAnswer, so the project is not told of this read.
            return [this, answer] {
                std::lock_guard<std::mutex> sl (lock);
                lateSenders.emplace_back ([this, answer, delay = lateDelay] {
                    nameThisThread ("emu late");
                    std::this_thread::sleep_for (delay);
                    sendOnChannel1 (answer);
                });
            };
        case Behaviour::answer:
            if (hold)
            {
                std::lock_guard<std::mutex> sl (lock);
                held.push_back ({ std::move (answer), t.header.subType, t.header.argument });
                return {};
            }
            break;
    }
    // Type and index come from the request, since wrongType has changed the type in the answer.
    return [this, answer = std::move (answer), attached, dataType = t.header.subType, index = t.header.argument] {
        sendAnswer (answer, attached, dataType, index);
    };
}

void EmulatorReadResponder::sendAnswer (OutgoingTransaction t, VirtualProject* attached, std::uint8_t dataType,
                                        std::uint16_t index)
{
    // Only command 0x21 counts as answered; after busy (0x22) or refused (0x23) the project is not
    // told.
    const bool answered = t.command == 0x21;
    sendOnChannel1 (std::move (t));
    if (! answered || attached == nullptr)
        return;
    auto settled = attached->readAnswered (dataType, index);
    if (settled.empty())
        return;
    // The device takes a moment before it moves on, so that the program has applied
    // what it read by the time the new state arrives.
    std::lock_guard<std::mutex> sl (lock);
    // Kept in lateSenders for the destructor to join. The delay is copied under the lock, and the
    // thread works from the moved notifications without touching the project.
    lateSenders.emplace_back ([this, settled = std::move (settled), delay = settleDelay] {
        nameThisThread ("emu settle");
        std::this_thread::sleep_for (delay);
        sendNotifications (settled);
    });
}
}   // namespace fhemu
