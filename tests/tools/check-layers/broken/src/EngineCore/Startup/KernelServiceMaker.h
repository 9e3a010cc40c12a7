#pragma once

#include "EngineCore/Kernel/Kernel.h"
