#pragma once

#include <cstring>
#include <EngineCore/Kernel/Kernel.h>
