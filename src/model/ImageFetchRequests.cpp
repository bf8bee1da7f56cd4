/*
 * Collects waiting image requests under a lock and hands them over in one swap, which leaves an
 * empty batch with session 0 behind.
 */
#include "model/ImageFetchRequests.h"

namespace Vantu
{
void ImageFetchRequests::add (std::shared_ptr<ImageFetch> waiter, int session)
{
    const std::lock_guard<std::mutex> l (lock);
    pending.waiters.push_back (std::move (waiter));
    pending.session = session;
}

ImageFetchRequests::Taken ImageFetchRequests::take()
{
    const std::lock_guard<std::mutex> l (lock);
    Taken taken;
    std::swap (taken, pending);
    return taken;
}
}   // namespace Vantu
