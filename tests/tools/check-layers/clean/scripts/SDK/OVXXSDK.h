#pragma once

#include "Common/KVRX/KorvaPlugin.h"
#include "EngineCore/HighLevel/Game/Game.h"
