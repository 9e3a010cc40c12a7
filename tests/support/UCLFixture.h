#pragma once

// NRV2B streams made with libucl's own compressor, for decoder fixtures.

#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

// Compresses the bytes at the highest level; empty on failure.
std::vector<u8> CompressNRV2B(const std::vector<u8>& bytes);
