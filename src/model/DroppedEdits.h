#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vantu
{
// Edits that never reached their device and are dropped (another device is
// opened, the device was given up, the program ends), gathered over the
// records of the kit and named in one warning line: the device they were made
// on, why they are dropped, and each parameter, after its track, with its value.
class DroppedEdits
{
public:
    // One edit named already ("T1 Sound_Level = 5"), of `device`.
    void addNamed (std::uint64_t device, std::string named);
    bool empty() const { return byDevice.empty(); }
    // The edits of another gathering too.
    void add (const DroppedEdits& other);

    // "device c0ffee: T1 Sound_Name = 'MINE', T1 Sound_VelocityADepth = 1234"
    // (devices apart by "; ", "no device" for edits made without one).
    std::string describe() const;
    // One warning line naming them, when there are any.
    void log (const std::string& why) const;

    // Why they are dropped: "device beef is opened in its place", "device c0ffee
    // is no longer chosen", "the program ends".
    static std::string becauseOpened (std::uint64_t device);
    static std::string becauseGivenUp (std::uint64_t device);
    static std::string becauseTheProgramEnds();
    // Queued to be sent on a connection of the device that ended first; queued,
    // and not sent however often it was tried.
    static std::string becauseConnectionEnded();
    static std::string becauseNotSent();

private:
    std::map<std::uint64_t, std::vector<std::string>> byDevice;
};
}   // namespace Vantu
