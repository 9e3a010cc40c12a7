#pragma once

#include "EngineCore/HighLevel/Game/Game.h"
