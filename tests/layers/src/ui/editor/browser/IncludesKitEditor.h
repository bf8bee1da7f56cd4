#pragma once

#include "ui/editor/kiteditor/TrackTab.h"
