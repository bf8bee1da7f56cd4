#pragma once

#include "ui/lookandfeel/HuePalette.h"
#include "ui/widgets/drawing/SliderDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>
