#pragma once

// The GL shader the device compiled for a special program key, so a peer
// program can link the very same shaders; 0 when the key was never made.

#include <GLES2/gl2.h>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace bench_peer {

template <typename Table>
GLuint SpecialShader(const Table& cache, u64 key) {
    u32 index = 0;
    if (!cache.Find(key, &index) || cache.GetValueAt(index).Shader < 0) {
        return 0;
    }
    return static_cast<GLuint>(cache.GetValueAt(index).Shader);
}

}  // namespace bench_peer
