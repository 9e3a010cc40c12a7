// DDS and DDZ texture files: a DirectDraw Surface header, then the level
// chain raw (DDS) or as one zlib stream (DDZ). Buffers hold the whole level
// chain whatever the header's data length says, and data that does not
// fill the chain is refused.

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture_Loaders.h"

using namespace texture_loaders;

namespace {

// The 4-byte magic and the 124-byte DDS header; the level data starts right behind them.
constexpr u32 kHeaderSize = 128;
constexpr u32 kAlphaPixels = 0x1;
constexpr u32 kFourCC = 0x4;
constexpr u32 kRGB = 0x40;

struct DDSHeader {
    u32 flags;
    u32 width;
    u32 height;
    u32 pitchOrLinearSize;
    u32 mipCount;
    u32 format;  // texture format; 0 unsupported
};

// Offsets count from the start of the file, magic included, and height comes before width. The
// caller must have checked that kHeaderSize bytes are there; nothing is tested here.
DDSHeader ReadDDSHeader(const u8* data) {
    DDSHeader header;
    header.flags = ReadU32(data + 8);
    header.height = ReadU32(data + 12);
    header.width = ReadU32(data + 16);
    header.pitchOrLinearSize = ReadU32(data + 20);
    header.mipCount = ReadU32(data + 28);
    const u32 pixelFlags = ReadU32(data + 80);
    const u8* fourCC = data + 84;
    const u32 bitCount = ReadU32(data + 88);
    const u32 alphaMask = ReadU32(data + 104);
    header.format = 0;
    // The RGB flag decides first, and the FourCC is looked at only when that flag is clear. DXT1,
    // DXT3 and DXT5 become 11, 12 and 13; DXT2, DXT4 and other codes leave 0, which OpenHeader
    // refuses.
    if ((pixelFlags & kRGB) == 0) {
        if ((pixelFlags & kFourCC) != 0 && fourCC[0] == 'D' && fourCC[1] == 'X' && fourCC[2] == 'T') {
            header.format = fourCC[3] == '1' ? 11u : fourCC[3] == '3' ? 12u : fourCC[3] == '5' ? 13u : 0u;
        }
    } else if ((pixelFlags & kAlphaPixels) != 0) {
        if (bitCount == 32) {
            header.format = 3;
        } else if (bitCount == 16 && alphaMask != 0x8000) {
            // An alpha mask of 0x8000 means one-bit alpha, which has no code here and stays 0.
            header.format = 27;
        }
    } else if (bitCount == 16) {
        header.format = 22;
    } else if (bitCount == 24) {
        header.format = 1;
    }
    return header;
}

// Levels from the header (0 counts as 1) and the bytes of their chain.
u32 Levels(const DDSHeader& header) {
    return header.mipCount == 0 ? 1 : header.mipCount;
}

// The result is 64-bit so that the loaders can compare it with their limits before narrowing it to
// u32.
u64 ChainBytes(const DDSHeader& header) {
    return GFXDeviceGLES2::ChainByteSize(header.format, header.width, header.height, Levels(header));
}

// Opens a whole "DD" + letter + " " file and reads its header; false, with
// the file closed, when it is short, of another kind or of a format
// outside the list the warning names.
bool OpenHeader(const String& path, char letter, const char* kind, const char* formats, File& file,
                const u8*& bytes, u32& size, DDSHeader& header) {
    if (!OpenWhole(path, &file, &bytes, &size)) {
        return false;
    }
    if (size < kHeaderSize) {
        file.Close();
        return false;
    }
    if (bytes[0] != 'D' || bytes[1] != 'D' || bytes[2] != letter || bytes[3] != ' ') {
        Log::WarningF(kLogLoadSave, "The file \"%s\" doesn't appear to be a valid .%s file !", path.GetText(), kind);
        file.Close();
        return false;
    }
    header = ReadDDSHeader(bytes);
    if (header.format == 0) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" doesn't appear to be %s !", path.GetText(), formats);
        file.Close();
        return false;
    }
    // The file stays open on success because the caller still reads through bytes; closing it is
    // the caller's job from here on.
    return true;
}

}  // namespace

// Rewrites data in place, so the caller must pass a buffer it may change. Formats 11, 12, 13 and
// 22 reach Create unchanged. Width and height are cut to 16 bits and mipCount to 8; both loaders
// run CheckSize before they get here.
bool GFXTexture::CreateFromDDSImage(u32 format, u32 width, u32 height, u32 mipCount, u8* data, u32 dataSize) {
    if (format == 3) {
        // A8R8G8B8 as stored: B, G, R, A.
        for (u32 i = 0; i + 3 < dataSize; i += 4) {
            // Swapping bytes 0 and 2 gives R, G, B, A; green and alpha stay put. The i + 3 bound
            // leaves a trailing partial pixel untouched.
            const u8 b = data[i];
            data[i] = data[i + 2];
            data[i + 2] = b;
        }
    } else if (format == 1) {
        for (u32 i = 0; i + 2 < dataSize; i += 3) {
            const u8 b = data[i];
            data[i] = data[i + 2];
            data[i + 2] = b;
        }
    } else if (format == 27) {
        // A4R4G4B4 to R4G4B4A4.
        for (u32 i = 0; i + 1 < dataSize; i += 2) {
            const u8 b0 = data[i];
            const u8 b1 = data[i + 1];
            // The word 0xF123 (A 15, R 1, G 2, B 3) is stored as bytes 23 F1. B and A form the
            // first new byte, 3F, and R and G the second, 12, so the word now reads 0x123F. Both
            // old bytes are saved first because each new one needs both.
            data[i] = static_cast<u8>(((b0 & 0x0F) << 4) | (b1 >> 4));
            data[i + 1] = static_cast<u8>(((b1 & 0x0F) << 4) | (b0 >> 4));
        }
    }
    return Create(format, kUsageStatic, 0, static_cast<u16>(width), static_cast<u16>(height), 1, data,
                  static_cast<u8>(mipCount), 0);
}

bool GFXTexture::LoadDDZ(const String& path) {
    File file;
    const u8* bytes = nullptr;
    u32 size = 0;
    DDSHeader header;
    if (!OpenHeader(path, 'Z', "ddz", "R8G8B8, A8R8G8B8, DXT1, DXT3, or DXT5", file, bytes, size, header)) {
        return false;
    }
    if (!CheckSize(path, header.width, header.height, Levels(header))) {
        file.Close();
        return false;
    }
    // The header's length, doubled for a chain, is the inflate capacity;
    // the buffer never holds less than the real chain.
    const u64 chain = ChainBytes(header);
    // The stated length may cover the first level only. A 256x256 DXT1 image with 9 levels can
    // state 32768, doubled here to 65536, while its chain needs 43704; the capacity is then 65536.
    // The product is 64-bit and cannot overflow.
    const u64 stated = static_cast<u64>(header.pitchOrLinearSize) * (Levels(header) > 1 ? 2u : 1u);
    const u64 capacity = stated > chain ? stated : chain;
    // Limits what a header can make the loader allocate to twice the real chain plus 64 bytes.
    // Staying under 0x80000000 also keeps the casts to u32 below lossless.
    if (capacity > chain * 2 + 64 || capacity >= 0x80000000u) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" has a data size that does not match its header", path.GetText());
        file.Close();
        return false;
    }
    u8* data = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(capacity), kMemoryTagTextures));
    if (data == nullptr) {
        file.Close();
        return false;
    }
    // Goes in as the room in data and comes back as the number of bytes written.
    u32 inflated = static_cast<u32>(capacity);
    const bool ok = Compression::Uncompress(bytes + kHeaderSize, size - kHeaderSize, data, &inflated);
    file.Close();
    // Bytes beyond the chain are accepted and ignored. Too few are refused, since the last levels
    // would otherwise come from unfilled memory.
    if (!ok || inflated < chain) {
        if (ok) {
            Log::WarningF(kLogLoadSave, "The file \"%s\" holds less data than its levels need", path.GetText());
        }
        Memory::Free(data, static_cast<u32>(capacity));
        return false;
    }
    // Passes chain rather than inflated, so the channel changes cover the levels and no surplus
    // bytes.
    const bool created =
        CreateFromDDSImage(header.format, header.width, header.height, Levels(header), data, static_cast<u32>(chain));
    Memory::Free(data, static_cast<u32>(capacity));
    return created;
}

bool GFXTexture::LoadDDS(const String& path) {
    File file;
    const u8* bytes = nullptr;
    u32 size = 0;
    DDSHeader header;
    if (!OpenHeader(path, 'S', "dds", "R5G6B5, R8G8B8, A8R8G8B8, A4R4G4B4, DXT1, DXT3, or DXT5", file, bytes, size,
                    header)) {
        return false;
    }
    // Small images only get this warning; loading goes on.
    if (header.width < 8 || header.height < 8) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" has a width and/or height smaller than 8, this may crash on some systems",
                      path.GetText());
    }
    if (!CheckSize(path, header.width, header.height, Levels(header))) {
        file.Close();
        return false;
    }
    const u64 chain = ChainBytes(header);
    // OpenHeader has refused files shorter than the header, so this cannot wrap below zero.
    const u32 available = size - kHeaderSize;
    // Data past the chain is ignored. As available is 32-bit, passing this test also makes the
    // casts of chain lossless.
    if (chain == 0 || chain > available) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" holds less data than its levels need", path.GetText());
        file.Close();
        return false;
    }
    u8* data = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(chain), kMemoryTagTextures));
    if (data == nullptr) {
        file.Close();
        return false;
    }
    // CreateFromDDSImage changes pixels in place and bytes is read-only, so it gets a copy; the
    // file is closed only once that copy is made.
    Memory::Copy(data, bytes + kHeaderSize, static_cast<u32>(chain));
    file.Close();
    const bool created =
        CreateFromDDSImage(header.format, header.width, header.height, Levels(header), data, static_cast<u32>(chain));
    Memory::Free(data, static_cast<u32>(chain));
    return created;
}
