/*
 * Sets two signals to ignored for the whole process.
 */
#include "platform/WriteFailureSignals.h"

#include <csignal>

namespace WriteFailureSignals
{
void ignore()
{
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGXFSZ, SIG_IGN);
}
}   // namespace WriteFailureSignals
