#pragma once

#include "model/Kit.h"
#include "realtime/BoundedQueue.h"
#include "ui/capture/CaptureWindow.h"
#include "ui/editor/browser/SoundTable.h"
#include "ui/editor/frame/MainTabComponent.h"
#include "ui/panels/engine/ShownGate.h"
#include "ui/widgets/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>
