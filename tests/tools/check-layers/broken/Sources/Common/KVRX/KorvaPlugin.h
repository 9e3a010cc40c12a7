#pragma once

#include "EngineCore/LowLevel/Core/Base/Types.h"
