#include "EngineCore/Kernel/Kernel.h"

#include "EngineCore/Startup/KernelServiceMaker.h"
