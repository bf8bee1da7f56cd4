#pragma once

#include <spdlog/common.h>

// A storage reader's message (a wrong version, a value out of range, an upgrade
// that stopped short): printed on the console as the readers always did, and
// written to the program log, where a repeated message is counted like any other
// repeated line. printf-style; a message is cut at 255 characters.
namespace Vantu
{
void reportStorageMessage (spdlog::level::level_enum level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__ ((format (printf, 2, 3)))
#endif
    ;
}   // namespace Vantu
