#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/HighLevel/Game/Game.h"
