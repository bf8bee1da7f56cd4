#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

// The most memory a call takes beyond what the process held before it: the peak of
// the resident set during the call (the kernel's high-water mark, reset first) less
// the resident set before it, with the heap's free memory handed back first so that
// the call cannot reuse pages already counted. Linux; 0 where the mark cannot be reset.
namespace peakmemory
{
inline long statusKilobytes (const char* field)
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (field, 0) == 0)
            return std::stol (line.substr (std::strlen (field)));
    return -1;
}
}   // namespace peakmemory

template <typename Fn>
std::size_t peakMemoryOf (Fn&& fn)
{
    malloc_trim (0);
    {
        std::ofstream reset ("/proc/self/clear_refs");
        reset << "5";
        if (! reset.flush())
        {
            fn();
            return 0;
        }
    }
    const auto before = peakmemory::statusKilobytes ("VmRSS:");
    fn();
    const auto peak = peakmemory::statusKilobytes ("VmHWM:");
    return peak > before ? (std::size_t) (peak - before) * 1024 : 0;
}
