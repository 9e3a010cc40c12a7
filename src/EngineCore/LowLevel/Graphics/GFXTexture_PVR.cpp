// PVR containers (PVRTC and, through GFXTexture_ETC.cpp, ETC1): the newer
// 52-byte header with its metadata, or the older one tagged "PVR!". The
// data must hold the whole level chain. On devices without PVRTC the top
// level can be decoded on the CPU into RGBA with mip levels built there.

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture_Loaders.h"

using namespace texture_loaders;

namespace {

// Serves both header kinds. The older tag at byte 44 and the newer metadata size at byte 48 both
// lie inside these 52 bytes.
constexpr u32 kHeaderSize = 52;
// Shared by all textures and read at the start of each container load, so a change affects later
// loads only. It matters only where the device lacks PVRTC.
bool sDecodePVRTC = true;

// The format of a newer header's pixel format word; 0 unsupported.
u32 NewerFormat(u32 pixelFormat, bool etc) {
    if (etc) {
        return pixelFormat == 6 ? 23u : 0u;
    }
    switch (pixelFormat) {
        case 0:
            return 18;
        case 1:
            return 20;
        case 2:
            return 19;
        case 3:
            return 21;
        default:
            return 0;
    }
}

// The older header gives the pixel type without saying whether there is alpha; a nonzero alpha
// mask decides that. Type 24 with mask 0 gives 18, with any other mask 20. The results match those
// of NewerFormat, so the code after the header need not know which kind it read.
u32 OlderFormat(u32 pixelType, u32 alphaMask, bool etc) {
    if (etc) {
        return pixelType == 0x36 ? 23u : 0u;
    }
    const bool alpha = alphaMask != 0;
    if (pixelType == 12 || pixelType == 24) {
        return alpha ? 20u : 18u;
    }
    if (pixelType == 13 || pixelType == 25) {
        return alpha ? 21u : 19u;
    }
    return 0;
}

void WarnFormat(const String& path, bool etc) {
    if (etc) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" doesn't appear to be compressed using ETC1 !", path.GetText());
    } else {
        Log::WarningF(kLogLoadSave, "The file \"%s\" doesn't appear to be compressed using PVRTC2 or PVRTC4 !",
                      path.GetText());
    }
}

}  // namespace

void GFXTexture::SetPVRTCDecode(bool on) {
    sDecodePVRTC = on;
}

bool GFXTexture::GetPVRTCDecode() {
    return sDecodePVRTC;
}

bool GFXTexture::LoadPVR(const String& path) {
    return LoadPVRContainer(path, false);
}

// Both header kinds are reduced to format, sides, level count, data offset and data size, and one
// set of checks then covers them. The data goes to the device as it is, or is decoded to RGBA when
// only PVRTC support is missing. ETC1 has no such decoding path.
bool GFXTexture::LoadPVRContainer(const String& path, bool etc) {
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const bool supported =
        device != nullptr && (etc ? device->Caps.TextureETC1 != 0 : device->Caps.TexturePVRTC != 0);
    const bool decode = !etc && !supported && sDecodePVRTC;
    // Leaves before the file is opened and without a warning, so Load simply goes on to the next
    // extension.
    if (!supported && !decode) {
        return false;
    }
    File file;
    const u8* bytes = nullptr;
    u32 size = 0;
    if (!OpenWhole(path, &file, &bytes, &size)) {
        return false;
    }
    // Keeps the fixed field reads below inside the buffer and asks for at least one byte after the
    // header.
    if (size <= kHeaderSize) {
        file.Close();
        return false;
    }
    const u32 version = ReadU32(bytes);
    u32 format = 0;
    u32 width = 0;
    u32 height = 0;
    u32 levels = 0;
    u32 dataOffset = kHeaderSize;
    u32 dataSize = 0;
    if (version == 0x03525650u || version == 0x50565203u) {
        format = NewerFormat(ReadU32(bytes + 8), etc);
        // Both headers store the height before the width.
        height = ReadU32(bytes + 24);
        width = ReadU32(bytes + 28);
        levels = ReadU32(bytes + 44);
        const u32 metadata = ReadU32(bytes + 48);
        const u32 left = size - kHeaderSize;
        // The metadata size comes from the file, so it is held to what is left. With 1000 bytes
        // and 12 of metadata, the data starts at 64 and has 936 bytes. Too large a value leaves 0
        // data bytes, which the chain check then refuses.
        dataOffset = kHeaderSize + (metadata < left ? metadata : left);
        dataSize = size - dataOffset;
    } else {
        const u8* tag = bytes + 44;
        if (tag[0] != 'P' || tag[1] != 'V' || tag[2] != 'R' || tag[3] != '!') {
            Log::WarningF(kLogLoadSave, etc ? "The file \"%s\" doesn't appear to be a valid .etc file !"
                                            : "The file \"%s\" doesn't appear to be a valid .pvr file !",
                          path.GetText());
            file.Close();
            return false;
        }
        height = ReadU32(bytes + 4);
        width = ReadU32(bytes + 8);
        const u32 below = ReadU32(bytes + 12);
        // The older header counts the levels below the top one, so a stored 0 means one level.
        // Values from 0xFF up become 256, which CheckSize refuses as longer than any chain; adding
        // 1 to 0xFFFFFFFF would have wrapped to 0 and passed as a single level.
        levels = below < 0xFFu ? below + 1 : 0x100u;
        format = OlderFormat(ReadU32(bytes + 16) & 0xFF, ReadU32(bytes + 40), etc);
        const u32 stated = ReadU32(bytes + 20);
        const u32 left = size - kHeaderSize;
        dataSize = stated < left ? stated : left;
    }
    if (format == 0) {
        WarnFormat(path, etc);
        file.Close();
        return false;
    }
    // Only the newer header can get here with 0, which is taken as the top level alone.
    if (levels == 0) {
        levels = 1;
    }
    if (!CheckSize(path, width, height, levels)) {
        file.Close();
        return false;
    }
    const u64 chain = GFXDeviceGLES2::ChainByteSize(format, width, height, levels);
    // Once this passes, the chain is no longer than the 32-bit data size, so the narrowing casts
    // of it below lose nothing.
    if (dataSize < chain) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" holds less data than its levels need", path.GetText());
        file.Close();
        return false;
    }
    bool created = false;
    if (!decode) {
        // The copy lets the file be closed before Create runs. Create does not take it over: it is
        // freed here whether or not creation worked.
        u8* data = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(chain), kMemoryTagTextures));
        if (data != nullptr) {
            Memory::Copy(data, bytes + dataOffset, static_cast<u32>(chain));
            file.Close();
            created = Create(format, kUsageStatic, 1, static_cast<u16>(width), static_cast<u16>(height), 1, data,
                             static_cast<u8>(levels), 0);
            Memory::Free(data, static_cast<u32>(chain));
        }
    } else {
        // Top level to RGBA; Create builds the other levels.
        const u64 rgbaBytes = static_cast<u64>(width) * height * 4;
        // Holds the decoded size below 2 GB: 16384x16384 needs 1 GB and passes, 32768x16384 needs
        // exactly 2 GB and is refused.
        u8* rgba = rgbaBytes < 0x80000000u ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(rgbaBytes), kMemoryTagTextures))
                                           : nullptr;
        // 18 and 20 are the two-bit formats, without and with alpha; 19 and 21 are the four-bit
        // ones.
        const bool twoBits = format == 18 || format == 20;
        if (rgba != nullptr && ImageUtils::DecodePVRTC(bytes + dataOffset, dataSize, twoBits, width, height, rgba)) {
            file.Close();
            created = Create(3, kUsageStatic, 1, static_cast<u16>(width), static_cast<u16>(height), 1, rgba,
                             static_cast<u8>(levels), 0);
        }
        if (rgba != nullptr) {
            Memory::Free(rgba, static_cast<u32>(rgbaBytes));
        }
    }
    // Reached with the file still open when an allocation or the decoding failed.
    if (file.IsOpen()) {
        file.Close();
    }
    return created;
}
