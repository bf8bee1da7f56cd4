/*
 * Formats a message once into a fixed buffer, then sends the same text to the console and the log.
 */
#include "model/storage/StorageMessages.h"

#include "foundation/Logger.h"

#include <cstdarg>
#include <cstdio>

namespace Vantu
{
void reportStorageMessage (spdlog::level::level_enum level, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start (args, format);
    std::vsnprintf (text, sizeof (text), format, args);
    va_end (args);
    std::printf ("%s\n", text);
    // Passed as an argument, so braces in the text are not taken as format fields.
    FH_LOG (level, "{}", text);
}
}   // namespace Vantu
