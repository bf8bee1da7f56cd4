#include "model/ImageFetch.h"

namespace Vantu
{
ImageFetch::Outcome ImageFetch::wait (int timeoutMs)
{
    if (! ended.wait (timeoutMs))
        return Outcome::waiting;
    return wasStored.load() ? Outcome::stored : Outcome::notStored;
}

void ImageFetch::handedOver (bool stored)
{
    // Stored before the signal: a waiter that wakes reads it.
    wasStored = stored;
    ended.signal();
}
}   // namespace Vantu
