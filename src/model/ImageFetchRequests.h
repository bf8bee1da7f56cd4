#pragma once

#include "model/ImageFetch.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Vantu
{
// The fetches of the device's project image that no read has taken yet: what
// their requesters wait on and the session the latest was asked for in.
// A read takes them all just before it goes out, so its answer is newer than
// every request it takes. Any thread.
class ImageFetchRequests
{
public:
    struct Taken
    {
        std::vector<std::shared_ptr<ImageFetch>> waiters;
        int session = 0;   // the latest request's
    };

    void add (std::shared_ptr<ImageFetch> waiter, int session);

    // Every request added since the last take (none: no waiters), and the latest one's session.
    Taken take();

private:
    std::mutex lock;
    Taken pending;
};
}   // namespace Vantu
