#pragma once

// Compiles alone: the call is looked up where the template is used. The header
// NamesDescribeThroughATemplate.h uses it without declaring what it calls.
template <typename T>
int describeTwice (const T& t)
{
    return describe (t) + describe (t);
}
