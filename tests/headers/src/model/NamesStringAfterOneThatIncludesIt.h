#pragma once

// Names the standard library's string without including it. Its case checks it
// in one batch after a header that includes <string>: each header is a
// translation unit of its own, so it fails all the same.
struct NamesStringAfterOneThatIncludesIt
{
    std::string name;
};
