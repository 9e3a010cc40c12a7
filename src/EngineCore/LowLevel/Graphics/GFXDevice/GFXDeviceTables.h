#pragma once

// Keys of the device's lookup tables. 64-bit keys order as unsigned 64-bit
// values; a linked program pair is keyed by 128 bits, the vertex program
// key in words 0-1 and the fragment program key in words 2-3, ordered with
// word 3 most significant.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"

struct GFXProgramPairKey {
    u32 Words[4];

    static GFXProgramPairKey Make(u64 vertexKey, u64 fragmentKey) {
        return {{static_cast<u32>(vertexKey), static_cast<u32>(vertexKey >> 32), static_cast<u32>(fragmentKey),
                 static_cast<u32>(fragmentKey >> 32)}};
    }
};

template <>
struct HashTableKey<GFXProgramPairKey> {
    static i32 Compare(const GFXProgramPairKey& a, const GFXProgramPairKey& b) {
        for (i32 i = 3; i >= 0; --i) {
            if (a.Words[i] != b.Words[i]) {
                return a.Words[i] < b.Words[i] ? -1 : 1;
            }
        }
        return 0;
    }
};
