#pragma once

#include "ui/widgets/drawing/SliderDrawing.h"
#include "ui/widgets/knobs/BaseKnob.h"
