#pragma once

#include <map>
#include <mutex>

namespace Vantu
{
// Keeps the reads of one kind of record in step with the device: at most one
// read per index is in flight, and a request that comes while one is in flight
// is remembered and read once that one has been applied. So answers are applied
// in the order the device gave them, and the last one applied was asked for
// after every command that came before the last request. Any thread.
class SerialReads
{
public:
    // True when the caller starts a read of the index now; false when one is in
    // flight (the index is then read once more after it).
    bool begin (int index);

    // Once a read's result has been applied: true when it was asked for again
    // meanwhile (the caller reads it again, the index stays in flight).
    bool finish (int index);

    // A read that never ran or will not be repeated (a stopping job pool): the
    // index is free again.
    void abandon (int index);

    bool isInFlight (int index) const;

private:
    mutable std::mutex lock;
    std::map<int, bool> inFlight;   // index -> asked again while in flight
};
}   // namespace Vantu
