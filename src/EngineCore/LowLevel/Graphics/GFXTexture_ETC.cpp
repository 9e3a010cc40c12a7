// ETC1 texture files: PVR containers whose pixel format is ETC1 (the
// container is read in GFXTexture_PVR.cpp).

#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

bool GFXTexture::LoadETC(const String& path) {
    return LoadPVRContainer(path, true);
}
