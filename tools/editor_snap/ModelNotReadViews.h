#pragma once

#include "EditorViews.h"

#include <vector>

namespace editorsnap
{
// The views, followed by the footer's notice that the device's model was not
// read: one view per kind of read it can name (the longest name of each kind:
// T12, bank 8).
std::vector<EditorView> withModelNotReadViews (std::vector<EditorView> views);
}   // namespace editorsnap
