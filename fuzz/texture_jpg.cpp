// Bytes as a JPEG texture file, decoded on the worker thread and taken by
// the texture.

#include "support/FuzzTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<FuzzTextureMaker> engine;
    if (size > (1u << 18)) {
        return 0;
    }
    FuzzLoadTexture(data, size, "fuzz.jpg");
    return 0;
}
