// Bytes as a DDS and as a DDZ texture file, with and without S3TC on the
// device; every upload is read whole.

#include "support/FuzzTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<FuzzTextureMaker> engine;
    if (size > (1u << 18)) {
        return 0;
    }
    for (u8 s3tc : {1, 0}) {
        FuzzDevice()->Caps.TextureS3TC = s3tc;
        FuzzLoadTexture(data, size, "fuzz.dds");
        FuzzLoadTexture(data, size, "fuzz.ddz");
    }
    FuzzDevice()->Caps.TextureS3TC = 1;
    return 0;
}
