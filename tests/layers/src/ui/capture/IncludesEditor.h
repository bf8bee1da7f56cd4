#pragma once

#include "ui/editor/frame/MainContentComponent.h"
