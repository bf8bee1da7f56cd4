#pragma once

#include "EditorViews.h"

#include <vector>

namespace editorsnap
{
// The views, followed by the footer's notice that an open dropped edits: a
// mixer level edited while the engine lists no device, then the virtual
// Kolvane plugged in, opened and read.
std::vector<EditorView> withEditsDroppedView (std::vector<EditorView> views);
}   // namespace editorsnap
