// Bytes as a PVR file (decoded on the CPU, the device having no PVRTC) and
// as an ETC file, through both container headers.

#include "support/FuzzTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<FuzzTextureMaker> engine;
    if (size > (1u << 18)) {
        return 0;
    }
    GFXTexture::SetPVRTCDecode(true);
    FuzzLoadTexture(data, size, "fuzz.pvr");
    FuzzLoadTexture(data, size, "fuzz.etc");
    return 0;
}
