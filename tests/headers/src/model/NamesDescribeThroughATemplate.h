#pragma once

#include "CallsDescribe.h"

// Uses the template of CallsDescribe.h on a type whose describe() it never
// declares (it leaves out the header that would): its compile stops in the
// template's lines, but the header it includes compiles alone, so it is this
// one that is named.
struct Described
{
};

inline int describedTwice = describeTwice (Described {});
