// Textures on Mesa's software rasteriser, headless, against raw GLES2 and
// zlib doing the same work: a 1024x1024 RGBA8 level chain created through
// GFXTexture::Create (which builds the levels below the top one) against
// glTexImage2D of prebuilt levels, and a 2048x2048 DXT5 DDZ file loaded
// through GFXTexture::LoadDDZ against uncompress plus
// glCompressedTexImage2D.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"

namespace {

class Maker : public KernelServiceMaker {
public:
    // Only the graphics device is replaced. Other services come from the base class.
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// One kernel and device for the whole program, started on first use.
GFXDevice* Device() {
    // The lambda runs once. A failed start is remembered as null and not tried again, so each
    // benchmark checks the result and skips itself.
    static GFXDevice* device = [] {
        static Maker maker;
        // Has to come before Init, which is when the kernel makes its services. The maker is
        // static so that the pointer stays good after the lambda returns.
        Kernel::SetServiceMakerForTests(&maker);
        // The same 64 x 64 is passed to the device's Init below.
        Platform::SetHostDisplaySize(64, 64);
        if (!Kernel::GetInstance()->Init(0)) {
            return static_cast<GFXDevice*>(nullptr);
        }
        GFXDevice* made = Kernel::GetInstance()->GetGraphicsDevice();
        if (made == nullptr || !made->Init(0, 0, 64, 64, 0, 1, 0, 1, nullptr, 0, 0, 0)) {
            return static_cast<GFXDevice*>(nullptr);
        }
        return made;
    }();
    return device;
}

u32 Side() {
    // Both sizes are powers of two, which Chain needs for each level to be exactly half the one
    // above.
    return static_cast<u32>(BenchSize(1024, 64));
}

// Level 0 of a picture, then each level the 2x2 average of the one above.
std::vector<u8> Chain(u32 side, u32* levels) {
    // Sizes are worked out in size_t. Level 0 of a 1024 picture takes 1024 * 1024 * 4 = 4,194,304
    // bytes.
    std::vector<u8> chain(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < chain.size(); ++i) {
        // The sum wraps to a byte. A row of a 1024 picture is 4,096 bytes, and 4,096 * 7 is a
        // multiple of 256, so i * 7 alone would make all rows alike. The shift adds one per row:
        // byte 0 is 0 and byte 4,096 is 1.
        chain[i] = static_cast<u8>(i * 7 + (i >> 12));
    }
    // Levels are tracked by offset and not by pointer, since the resize in the loop can move the
    // storage.
    size_t previous = 0;
    *levels = 1;
    // A side of 1024 passes ten times, 512 down to 1, which gives 11 levels and 5,592,404 bytes in
    // all. A side of 1 skips the loop and has one level.
    for (u32 s = side; s > 1; s /= 2) {
        const u32 next = s / 2;
        const size_t start = chain.size();
        chain.resize(start + static_cast<size_t>(next) * next * 4);
        for (u32 y = 0; y < next; ++y) {
            for (u32 x = 0; x < next; ++x) {
                for (u32 c = 0; c < 4; ++c) {
                    // row0 is channel c of texel (2x, 2y) in the level above. Index 4 is the same
                    // channel one texel to the right, and row1 is the row below.
                    const u8* row0 = &chain[previous + (static_cast<size_t>(2 * y) * s + 2 * x) * 4 + c];
                    const u8* row1 = row0 + static_cast<size_t>(s) * 4;
                    // Adding 2 before the division rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 /
                    // 4 gives 2 where 7 / 4 would give 1. The sum is an int, so four times 255
                    // does not overflow.
                    chain[start + (static_cast<size_t>(y) * next + x) * 4 + c] =
                        static_cast<u8>((row0[0] + row0[4] + row1[0] + row1[4] + 2) / 4);
                }
            }
        }
        previous = start;
        ++*levels;
    }
    return chain;
}

void Ours_UploadChain(benchmark::State& state) {
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    u32 levels = 0;
    const std::vector<u8> chain = Chain(Side(), &levels);
    GFXTexture* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    for (auto _ : state) {
        // The same texture object is created anew on each pass, so replacing the previous contents
        // is timed, as deleting the old name is in the peer.
        texture->Create(3, 0, 0, static_cast<u16>(Side()), static_cast<u16>(Side()), 1, chain.data(),
                        static_cast<u8>(levels), 0);
        glFinish();
    }
    // Create's result is not looked at in the loop. The level count, 11 for a side of 1024, shows
    // afterwards whether the chain was made.
    if (texture->GetMipCount() != levels) {
        state.SkipWithError("chain not created");
    }
    texture->Release();
}
BENCHMARK(Ours_UploadChain)->Unit(benchmark::kMillisecond);

void Peer_UploadChain(benchmark::State& state) {
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    u32 levels = 0;
    const std::vector<u8> chain = Chain(Side(), &levels);
    GLuint name = 0;
    for (auto _ : state) {
        // The name is 0 on the first pass, when there is nothing to delete yet.
        if (name != 0) {
            glDeleteTextures(1, &name);
        }
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const u8* data = chain.data();
        u32 side = Side();
        for (u32 level = 0; level < levels; ++level) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, static_cast<GLsizei>(side),
                         static_cast<GLsizei>(side), 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
            // Levels lie one after another without gaps, so the pointer moves on by the size just
            // uploaded before the side is halved.
            data += static_cast<size_t>(side) * side * 4;
            side = side > 1 ? side / 2 : 1;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glDeleteTextures(1, &name);
}
BENCHMARK(Peer_UploadChain)->Unit(benchmark::kMillisecond);

// A DXT5 picture of side x side: varied blocks, as a real texture's.
std::vector<u8> DXT5Blocks(u32 side) {
    // DXT5 stores each 4 x 4 block in 16 bytes, so side must be a multiple of 4. A side of 2048
    // gives 512 * 512 * 16 = 4,194,304 bytes.
    std::vector<u8> blocks(static_cast<size_t>(side / 4) * (side / 4) * 16);
    u32 seed = 12345;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The generator wraps at 32 bits and starts from a fixed seed, so both benchmarks get
        // identical blocks. In each block the first eight bytes hold a slowly changing value, 0 up
        // to byte 2,559 and 0x10 from byte 2,560, which compresses well. The last eight take the
        // generator's top byte, which hardly compresses.
        seed = seed * 1103515245u + 12345u;
        // Alpha end points and colours repeat often; indices vary.
        blocks[i] = (i % 16) < 8 ? static_cast<u8>((i / 160) & 0xF0) : static_cast<u8>(seed >> 24);
    }
    return blocks;
}

// Writes the low byte first whatever the host's byte order: 0x81007 becomes 07 10 08 00. The
// vector must already hold at + 4 bytes, as it is not grown here.
void PutU32(std::vector<u8>* out, size_t at, u32 value) {
    for (int i = 0; i < 4; ++i) {
        (*out)[at + i] = static_cast<u8>(value >> (8 * i));
    }
}

std::vector<u8> DDZFile(u32 side, const std::vector<u8>& blocks) {
    // The 128 header bytes stay uncompressed and the zlib stream follows them, which is why the
    // peer starts reading at offset 128.
    std::vector<u8> file(128, 0);
    std::memcpy(file.data(), "DDZ ", 4);
    PutU32(&file, 4, 124);
    PutU32(&file, 8, 0x81007);
    PutU32(&file, 12, side);
    PutU32(&file, 16, side);
    // This is the size of the blocks before compression, not the length of the stream behind the
    // header.
    PutU32(&file, 20, static_cast<u32>(blocks.size()));
    PutU32(&file, 28, 1);
    PutU32(&file, 76, 32);
    PutU32(&file, 80, 0x4);
    std::memcpy(file.data() + 84, "DXT5", 4);
    // compressBound gives the worst case, so the file is first grown to that. compress2 then
    // writes the real length back into length, and the second resize cuts off the unused tail.
    uLongf length = compressBound(static_cast<uLong>(blocks.size()));
    file.resize(128 + length);
    compress2(file.data() + 128, &length, blocks.data(), static_cast<uLong>(blocks.size()), 6);
    file.resize(128 + length);
    return file;
}

// The file as the pack layer would hand it over: bytes already in memory.
bool ServeFile(String*, Buffer* contents, float*, u32*, u32* totalSize, void* user) {
    // The requested name is ignored: whatever file is opened while the hook is set gets the bytes
    // that user points to.
    const std::vector<u8>& bytes = *static_cast<const std::vector<u8>*>(user);
    *totalSize = static_cast<u32>(bytes.size());
    return contents->Append(static_cast<u32>(bytes.size()), bytes.data());
}

u32 DDZSide() {
    return static_cast<u32>(BenchSize(2048, 64));
}

void Ours_LoadDDZ(benchmark::State& state) {
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const std::vector<u8> file = DDZFile(DDZSide(), DXT5Blocks(DDZSide()));
    GFXTexture* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    // The hook keeps the address of the local file, so it must be removed before this function
    // returns.
    File::SetOpenHook(&ServeFile, const_cast<std::vector<u8>*>(&file));
    bool loaded = true;
    for (auto _ : state) {
        // LoadDDZ stands on the left of &&, so it still runs on every pass after a failure, and
        // one failure keeps loaded false to the end.
        loaded = texture->LoadDDZ(String("bench.ddz")) && loaded;
        glFinish();
    }
    File::SetOpenHook(nullptr, nullptr);
    if (!loaded) {
        state.SkipWithError("not loaded");
    }
    texture->Release();
}
BENCHMARK(Ours_LoadDDZ)->Unit(benchmark::kMillisecond);

void Peer_LoadDDZ(benchmark::State& state) {
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const u32 side = DDZSide();
    const std::vector<u8> file = DDZFile(side, DXT5Blocks(side));
    // Allocated once at the exact unpacked size, so the loop times no allocation of its own.
    std::vector<u8> blocks(static_cast<size_t>(side / 4) * (side / 4) * 16);
    GLuint name = 0;
    for (auto _ : state) {
        // uncompress reads length as the room available and overwrites it with the bytes produced,
        // so it is set again on each pass.
        uLongf length = static_cast<uLongf>(blocks.size());
        uncompress(blocks.data(), &length, file.data() + 128, static_cast<uLong>(file.size() - 128));
        if (name != 0) {
            glDeleteTextures(1, &name);
        }
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, static_cast<GLsizei>(side),
                               static_cast<GLsizei>(side), 0, static_cast<GLsizei>(length), blocks.data());
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glDeleteTextures(1, &name);
}
BENCHMARK(Peer_LoadDDZ)->Unit(benchmark::kMillisecond);

}  // namespace
