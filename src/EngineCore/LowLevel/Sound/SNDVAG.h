#pragma once

// DecodeVAG: a "VAGp" ADPCM file image to 16-bit little-endian mono PCM.
// Blocks of 16 bytes from offset 64 (shift and predictor, flags, 28
// nibbles); flags 7 or a block past the data ends the decode. The filter
// runs on across blocks. Samples are written while they fit in capacity.

#include "EngineCore/LowLevel/Core/Base/Types.h"

// Always true; *written is the byte count put into out.
bool DecodeVAG(const u8* bytes, u32 size, u32 capacity, u8* out, u32* written);
