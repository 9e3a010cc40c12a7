// Bytes as a TGA texture file: headers, run-length streams, resizing and
// the slice block behind the footer.

#include "support/FuzzTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<FuzzTextureMaker> engine;
    if (size > (1u << 18)) {
        return 0;
    }
    FuzzLoadTexture(data, size, "fuzz.tga");
    return 0;
}
