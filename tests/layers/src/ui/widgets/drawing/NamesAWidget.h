#pragma once

#include "ui/widgets/drawing/ButtonDrawing.h"
#include "ui/widgets/ActionButton.h"
