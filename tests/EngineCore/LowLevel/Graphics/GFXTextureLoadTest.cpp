// Texture files through the loaders on the headless device, served by a
// fake file system: the search order of a resource name, the loaders'
// pixels read back through GL, and refused or cut-short files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "GFXTextureHeadlessFixture.h"
#include "support/ImageFixtures.h"
#include "support/LogRecorder.h"

namespace {

using ImageFixtures::Bytes;
using texture_fixture::HeadlessTextures;

// Serves files by path and notes every path asked for.
class FakeFiles {
public:
    // The open hook is static and holds this object's address, so the destructor must take it out
    // again. Copying is deleted because a copy's destructor would remove the hook while the first
    // object still needs it.
    FakeFiles() { File::SetOpenHook(&Open, this); }
    ~FakeFiles() { File::SetOpenHook(nullptr, nullptr); }
    FakeFiles(const FakeFiles&) = delete;
    FakeFiles& operator=(const FakeFiles&) = delete;

    std::map<std::string, Bytes> files;
    std::vector<std::string> asked;

private:
    // The path is noted before the lookup, so asked also lists files that were not found. That is
    // what lets a test check a whole search order. The user pointer is the object passed to
    // SetOpenHook.
    static bool Open(String* path, Buffer* contents, float*, u32*, u32* totalSize, void* user) {
        FakeFiles* self = static_cast<FakeFiles*>(user);
        self->asked.push_back(path->GetText());
        const auto found = self->files.find(path->GetText());
        if (found == self->files.end()) {
            return false;
        }
        const Bytes& bytes = found->second;
        // An empty file skips the append and still opens, with a total size of 0. Only an unknown
        // path or a failed append makes the open fail.
        if (!bytes.empty() && !contents->Append(static_cast<u32>(bytes.size()), bytes.data())) {
            return false;
        }
        *totalSize = static_cast<u32>(bytes.size());
        return true;
    }
};

// The index counts pixels of four bytes, not bytes, and must lie inside the buffer. Alpha is not
// compared.
bool Near(const std::vector<u8>& rgba, u32 pixel, int r, int g, int b, int tolerance) {
    const u8* p = &rgba[pixel * 4];
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// As with an exact comparison, an empty buffer counts as a failure.
bool AllNear(const std::vector<u8>& rgba, int r, int g, int b, int tolerance) {
    for (u32 i = 0; i < rgba.size() / 4; ++i) {
        if (!Near(rgba, i, r, g, b, tolerance)) {
            return false;
        }
    }
    return !rgba.empty();
}

// The rows are packed without padding. The pixel must hold at least bpp bytes, because that many
// are copied from its start.
Bytes Flat(u32 width, u32 height, u32 bpp, const std::vector<u8>& pixel) {
    Bytes out;
    for (u32 i = 0; i < width * height; ++i) {
        out.insert(out.end(), pixel.begin(), pixel.begin() + bpp);
    }
    return out;
}

class TextureLoad : public HeadlessTextures {
protected:
    // Loads bytes served at path; the texture stays for the test.
    GFXTexture* LoadBytes(const std::string& path, const Bytes& bytes, bool* ok) {
        GFXTexture* texture = NewTexture();
        // The bytes must be registered before the load, since the hook looks them up while
        // LoadFromFile runs. Loading the same path again replaces the earlier bytes.
        mFiles.files[path] = bytes;
        *ok = texture->LoadFromFile(String(path.c_str()));
        return texture;
    }
    // Installs the open hook when the fixture is built and removes it when the fixture goes, so
    // each test starts with no files and an empty list of asked paths.
    FakeFiles mFiles;
};

TEST_F(TextureLoad, ANameTriesEachKindUnderTheSecondRootThenTheMainRoot) {
    Kernel::GetInstance()->SetRootFolder(String("/main/"));
    Kernel::GetInstance()->SetSecondRootFolder(String("/second/"));
    GFXTexture* texture = NewTexture();
    // The folder part of the name goes before Resources/Textures and the last part becomes the
    // file name: maps/brick is first looked for at /second/maps/Resources/Textures/brick.pvr.
    texture->SetName(String("maps/brick"));
    LogRecorder log;
    EXPECT_FALSE(texture->Load());
    std::vector<std::string> expected;
    // The extension is the outer loop: both roots are tried for one kind before the next kind
    // begins, which gives twelve paths in all.
    for (const char* extension : {"pvr", "etc", "ddz", "dds", "jpg", "tga"}) {
        for (const char* root : {"/second/", "/main/"}) {
            expected.push_back(std::string(root) + "maps/Resources/Textures/brick." + extension);
        }
    }
    EXPECT_EQ(mFiles.asked, expected);
    EXPECT_EQ(log.Count("Could not load texture 'brick'"), 1);

    // The first loader that succeeds ends the search.
    mFiles.asked.clear();
    const Bytes picture = ImageFixtures::MakePicture(2, 2, 3);
    // Files for both dds and tga exist under the main root. Since dds comes earlier in the search,
    // the tga path must not be asked for, and the last path noted is the dds one.
    mFiles.files["/main/maps/Resources/Textures/brick.dds"] =
        ImageFixtures::MakeDDS(2, 2, 0x40, nullptr, 24, 1, picture);
    mFiles.files["/main/maps/Resources/Textures/brick.tga"] = ImageFixtures::MakeTGA(2, 2, 3, picture, false, false);
    EXPECT_TRUE(texture->Load());
    EXPECT_EQ(mFiles.asked.back(), "/main/maps/Resources/Textures/brick.dds");
    EXPECT_EQ(texture->GetPixelFormat(), 1);
}

TEST_F(TextureLoad, FromFileByEndingInAnyCase) {
    // The same valid TGA bytes are served under every name, so the ending alone decides between
    // success and refusal.
    const Bytes tga = ImageFixtures::MakeTGA(2, 2, 4, ImageFixtures::MakePicture(2, 2, 4), false, false);
    bool ok = false;
    LoadBytes("/d/stone.Tga", tga, &ok);
    EXPECT_TRUE(ok);
    LoadBytes("/d/stone.TGA", tga, &ok);
    EXPECT_TRUE(ok);
    LogRecorder log;
    LoadBytes("/d/stone.png", tga, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("Unknown texture file format"), 1);
    LoadBytes("/d/stone.bmp", tga, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(TextureLoad, TGACornersInEveryLayout) {
    // The three loops cover eight layouts: 24 or 32 bits, raw or run-length, bottom or top row
    // first. The picture read back must be the same whatever row order the file stores.
    for (u32 bpp : {3u, 4u}) {
        for (bool rle : {false, true}) {
            for (bool topFirst : {false, true}) {
                const Bytes picture = ImageFixtures::MakePicture(2, 2, bpp);
                bool ok = false;
                GFXTexture* texture =
                    LoadBytes("/d/c.tga", ImageFixtures::MakeTGA(2, 2, bpp, picture, rle, topFirst), &ok);
                const std::string what = std::to_string(bpp) + (rle ? " rle" : " raw") + (topFirst ? " top" : " bottom");
                ASSERT_TRUE(ok) << what;
                EXPECT_EQ(texture->GetPixelFormat(), bpp == 4 ? 3 : 1) << what;
                const std::vector<u8> read = Read(texture);
                for (u32 i = 0; i < 4; ++i) {
                    // A 24-bit file carries no alpha, so its pixels have to read back as opaque.
                    const u8 alpha = bpp == 4 ? picture[i * 4 + 3] : 255;
                    EXPECT_EQ(std::vector<u8>(read.begin() + i * 4, read.begin() + i * 4 + 4),
                              (std::vector<u8>{picture[i * bpp], picture[i * bpp + 1], picture[i * bpp + 2], alpha}))
                        << what << " pixel " << i;
                }
            }
        }
    }
}

TEST_F(TextureLoad, TGASizesSlicesAndBadFiles) {
    LogRecorder log;
    bool ok = false;
    const Bytes grey = Flat(100, 60, 3, {90, 90, 90});
    // Each side is rounded up to a power of two on its own: 100 becomes 128 and 60 becomes 64.
    GFXTexture* resized = LoadBytes("/d/r.tga", ImageFixtures::MakeTGA(100, 60, 3, grey, false, false), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(resized->GetWidth(), 128u);
    EXPECT_EQ(resized->GetHeight(), 64u);
    EXPECT_EQ(log.Count("Resizing texture '/d/r.tga' from 100x60 to 128x64"), 1);

    // Four slices ask for a volume texture, which this device lacks; a
    // stored count of 0 is one slice.
    Bytes volume = ImageFixtures::MakeTGA(64, 256, 3, Flat(64, 256, 3, {1, 2, 3}), false, false);
    ImageFixtures::AppendTGASlices(volume, 4);
    LoadBytes("/d/v.tga", volume, &ok);
    EXPECT_FALSE(ok);
    Bytes zeroSlices = ImageFixtures::MakeTGA(64, 256, 3, Flat(64, 256, 3, {1, 2, 3}), false, false);
    ImageFixtures::AppendTGASlices(zeroSlices, 0);
    GFXTexture* flat = LoadBytes("/d/z.tga", zeroSlices, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(flat->GetHeight(), 256u);

    // The broken variants below start from this run-length file with 32-bit pixels, each with one
    // header field changed.
    const Bytes good = ImageFixtures::MakeTGA(4, 4, 4, ImageFixtures::MakePicture(4, 4, 4), true, false);
    Bytes huge = good;
    // Bytes 12 to 15 of a TGA header hold width and height, low byte first, so this claims
    // 65535x65535 pixels. The loader has to compare that with the bytes present.
    huge[12] = 0xFF;
    huge[13] = 0xFF;
    huge[14] = 0xFF;
    huge[15] = 0xFF;
    Bytes badType = good;
    // Byte 2 of the header is the image type, and 3 is uncompressed grey-scale.
    badType[2] = 3;
    Bytes badDepth = good;
    // Byte 16 is the number of bits per pixel.
    badDepth[16] = 16;
    const Bytes raw = ImageFixtures::MakeTGA(4, 4, 3, ImageFixtures::MakePicture(4, 4, 3), false, false);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // A TGA header is 18 bytes long, so 17 bytes are one too few. The raw file lacks a single byte
    // of its last pixel. The last two cases have enough data and fail on the format alone, with
    // the rejected value in the message.
    const Case cases[] = {
        {"shorter than a header", Bytes(good.begin(), good.begin() + 17), "Invalid size image file : '/d/bad.tga'"},
        {"raw stream cut short", Bytes(raw.begin(), raw.end() - 1), "Invalid size image file : '/d/bad.tga'"},
        {"run-length stream cut short", Bytes(good.begin(), good.end() - 2), "Invalid size image file : '/d/bad.tga'"},
        {"more pixels than the data holds", huge, "Invalid size image file : '/d/bad.tga'"},
        {"grey-scale type", badType, "Unknown TGA image format (3) : '/d/bad.tga'"},
        {"16-bit pixels", badDepth, "Unknown TGA image format (0/16) : '/d/bad.tga'"},
    };
    for (const Case& c : cases) {
        // All cases use one path and four share a message, so without clearing the log the count
        // would grow from case to case.
        log.Clear();
        LoadBytes("/d/bad.tga", c.bytes, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(log.Count(c.message), 1) << c.what;
    }
}

TEST_F(TextureLoad, DXT1RedThroughGLAndDecodedOnTheCPU) {
    // Zero indices make all 16 texels take the block's first colour. That is 0xF800, which in
    // 5:6:5 packing is full red with no green or blue.
    const u8 indices[16] = {};
    const Bytes dds = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 1, ImageFixtures::MakeColourBlock(0xF800, 0, indices));
    for (bool s3tc : {true, false}) {
        // With the capability on, the block stays compressed as format 11 and GL decodes it. With
        // it off, the loader decodes on the CPU and the texture reports format 1.
        Device()->Caps.TextureS3TC = s3tc ? 1 : 0;
        LogRecorder log;
        bool ok = false;
        GFXTexture* texture = LoadBytes("/d/red.dds", dds, &ok);
        ASSERT_TRUE(ok) << s3tc;
        EXPECT_EQ(log.Count("The file \"/d/red.dds\" has a width and/or height smaller than 8, this may crash on some "
                            "systems"),
                  1);
        EXPECT_EQ(texture->GetPixelFormat(), s3tc ? 11 : 1);
        const std::vector<u8> read = Read(texture);
        for (u32 i = 0; i < 16; ++i) {
            // Five bits of red at their maximum of 31 become 248 when shifted (31 * 8) and 255
            // when the top bits are repeated. The bound accepts either decoder.
            EXPECT_GE(read[i * 4], 248) << s3tc;
            EXPECT_EQ(read[i * 4 + 1], 0) << s3tc;
            EXPECT_EQ(read[i * 4 + 2], 0) << s3tc;
        }
    }
}

TEST_F(TextureLoad, DDSFormatsAndChainsThatDoNotFit) {
    LogRecorder log;
    bool ok = false;
    Bytes a1r5g5b5 = ImageFixtures::MakeDDS(8, 8, 0x41, nullptr, 16, 1, Bytes(128, 0));
    // Bytes 104 to 107 of a DDS file hold the alpha mask, low byte first. This makes it 0x8000, a
    // single alpha bit, in a 16-bit format that must be refused.
    a1r5g5b5[104] = 0x00;
    a1r5g5b5[105] = 0x80;
    LoadBytes("/d/a.dds", a1r5g5b5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/a.dds\" doesn't appear to be R5G6B5, R8G8B8, A8R8G8B8, A4R4G4B4, DXT1, DXT3, or "
                        "DXT5 !"),
              1);

    // A8R8G8B8 as B, G, R, A and A4R4G4B4 rotated to R4G4B4A4.
    GFXTexture* argb = LoadBytes("/d/b.dds", ImageFixtures::MakeDDS(1, 1, 0x41, nullptr, 32, 1, {10, 20, 30, 255}), &ok);
    ASSERT_TRUE(ok);
    // The bytes 10, 20, 30 are stored as blue, green and red, so the read starts with 30.
    EXPECT_EQ(Read(argb), (std::vector<u8>{30, 20, 10, 255}));
    GFXTexture* argb4 = LoadBytes("/d/c.dds", ImageFixtures::MakeDDS(1, 1, 0x41, nullptr, 16, 1, {0x00, 0xF0}), &ok);
    ASSERT_TRUE(ok);
    // The stored bytes form 0xF000, which is alpha 15 and no colour. Rotated by four bits this is
    // 0x000F, with alpha in the lowest digit, and it reads back as opaque black.
    EXPECT_EQ(argb4->GetPixelFormat(), 27);
    EXPECT_EQ(Read(argb4), (std::vector<u8>{0, 0, 0, 255}));

    // A 4x4 DXT1 chain of 3 levels needs 24 bytes, not the doubled 16.
    log.Clear();
    // One DXT1 block. The levels 4x4, 2x2 and 1x1 each take a whole block of 8 bytes, since a
    // level can't use part of one.
    const Bytes block(8, 0);
    Bytes two;
    two.insert(two.end(), block.begin(), block.end());
    two.insert(two.end(), block.begin(), block.end());
    LoadBytes("/d/d.dds", ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 3, two), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/d.dds\" holds less data than its levels need"), 1);
    Bytes three = two;
    three.insert(three.end(), block.begin(), block.end());
    GFXTexture* chained = LoadBytes("/d/e.dds", ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 3, three), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chained->GetMipCount(), 3);

    // Too many levels for the size, a side above the device's limit, a
    // file cut inside its header, a wrong magic.
    Bytes wide = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 1, block);
    // Bytes 16 to 19 of the file are the width, low byte first, so these values make it 0x10000,
    // or 65536.
    wide[16] = 0;
    wide[17] = 0;
    wide[18] = 1;
    // A 4x4 picture has only three levels. The 64 bytes would cover four blocks, so the level
    // count is what gets this file refused and not a lack of data.
    const Bytes header = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 4, Bytes(64, 0));
    const Bytes file = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 3, three);
    Bytes magic = file;
    magic[3] = 'X';
    // The first 126 bytes stop two short of the 128 taken by the magic and the header. The wrong
    // magic replaces the space that ends the usual four characters.
    for (const Bytes& bad : {header, wide, Bytes(file.begin(), file.begin() + 126), magic}) {
        LoadBytes("/d/f.dds", bad, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST_F(TextureLoad, DDZInflatesIntoTheStatedLengthAndNeedsTheChain) {
    // DXT5 64x64, 3 levels: chain 4096 + 1024 + 256; linear size 4096,
    // doubled for the chain: room for 8192 bytes.
    auto ddz = [](u32 payloadBytes) {
        // The payload length is the only thing that varies between calls, while the header keeps
        // promising the same three levels.
        Bytes dds = ImageFixtures::MakeDDS(64, 64, 0x4, "DXT5", 0, 3, Bytes(payloadBytes, 0));
        // Bytes 20 to 23 hold the linear size, low byte first: 0x1000, or 4096.
        dds[20] = 0x00;
        dds[21] = 0x10;
        dds[22] = 0;
        dds[23] = 0;
        return ImageFixtures::MakeDDZ(dds);
    };
    LogRecorder log;
    bool ok = false;
    // A payload of 8192 bytes exactly fills the room. It is longer than the 5376 bytes of the
    // chain, which is allowed.
    GFXTexture* texture = LoadBytes("/d/a.ddz", ddz(8192), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(texture->GetMipCount(), 3);
    // One byte more than the room must be refused and not written past the end.
    LoadBytes("/d/b.ddz", ddz(8193), &ok);
    EXPECT_FALSE(ok);
    // One byte less than the chain of 5376 bytes. It inflates within the room, so the refusal
    // comes from the check of the levels.
    LoadBytes("/d/c.ddz", ddz(5375), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/c.ddz\" holds less data than its levels need"), 1);
    Bytes garbage = ddz(8192);
    garbage.resize(140);
    LoadBytes("/d/d.ddz", garbage, &ok);
    EXPECT_FALSE(ok);
    log.Clear();
    // The payload is the right size for one 16-byte block, so the DXT2 code is the only reason to
    // refuse the file. The expected message lists fewer formats than the one for plain dds files.
    const Bytes dxt2 = ImageFixtures::MakeDDZ(ImageFixtures::MakeDDS(4, 4, 0x4, "DXT2", 0, 1, Bytes(16, 0)));
    LoadBytes("/d/e.ddz", dxt2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/e.ddz\" doesn't appear to be R8G8B8, A8R8G8B8, DXT1, DXT3, or DXT5 !"), 1);
}

TEST_F(TextureLoad, ETC1BlockThroughGL) {
    ASSERT_NE(Device()->Caps.TextureETC1, 0);
    // In ETC1 the first three bytes give both halves of the block the base colour 0x88, or 136.
    // With table 0 and pixel index 0 the modifier is +2, hence the grey of 138 below.
    const Bytes block = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0};
    bool ok = false;
    GFXTexture* texture = LoadBytes("/d/a.etc", ImageFixtures::MakePVR3(4, 4, 6, 1, 5, block), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(texture->GetPixelFormat(), 23);
    EXPECT_TRUE(AllNear(Read(texture), 138, 138, 138, 2));

    LogRecorder log;
    // The same data under pixel format 2 must be turned away by its code.
    LoadBytes("/d/b.etc", ImageFixtures::MakePVR3(4, 4, 2, 1, 0, block), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/b.etc\" doesn't appear to be compressed using ETC1 !"), 1);
    // Metadata past the end leaves no data; a chain longer than the data.
    Bytes pastEnd = ImageFixtures::MakePVR3(4, 4, 6, 1, 0, block);
    // This is the top byte of the 32-bit metadata size at offset 48. It makes the size exceed
    // 0x7F000000, so the pixel data would start far beyond the end of the file.
    pastEnd[51] = 0x7F;
    LoadBytes("/d/c.etc", pastEnd, &ok);
    EXPECT_FALSE(ok);
    // At 8x8 the picture needs four blocks, 32 bytes, and only 8 are given.
    LoadBytes("/d/d.etc", ImageFixtures::MakePVR3(8, 8, 6, 1, 0, block), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(TextureLoad, PVRTCDecodedOnTheCPUUnlessTurnedOff) {
    ASSERT_EQ(Device()->Caps.TexturePVRTC, 0);
    // Every block colour A opaque red, modulation 0: a flat red picture.
    Bytes blocks;
    // An 8x8 picture at 4 bits per pixel takes four blocks of 8 bytes.
    for (int i = 0; i < 4; ++i) {
        // The first four bytes are the modulation bits. Colour A is the lower half of the
        // following word, 0xFC00: the opaque bit, then five red bits all set, then no green or
        // blue.
        blocks.insert(blocks.end(), {0, 0, 0, 0, 0x00, 0xFC, 0x00, 0x00});
    }
    const Bytes pvr = ImageFixtures::MakePVR(8, 8, 25, 0, 0, blocks);
    bool ok = false;
    GFXTexture* texture = LoadBytes("/d/a.pvr", pvr, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(texture->GetPixelFormat(), 3);
    EXPECT_TRUE(AllNear(Read(texture), 255, 0, 0, 2));
    // One missing byte must be enough to refuse the file.
    LoadBytes("/d/b.pvr", Bytes(pvr.begin(), pvr.end() - 1), &ok);
    EXPECT_FALSE(ok);

    // The switch is static and so affects every texture. It is turned on again at the end of the
    // test, or later tests would find the decoder off.
    GFXTexture::SetPVRTCDecode(false);
    mFiles.asked.clear();
    LoadBytes("/d/a.pvr", pvr, &ok);
    EXPECT_FALSE(ok);
    // The refusal comes before the file is opened, so no path is noted even though this file could
    // be served.
    EXPECT_TRUE(mFiles.asked.empty());
    Kernel::GetInstance()->SetRootFolder(String("/r/"));
    mFiles.files["/r/Resources/Textures/only.pvr"] = pvr;
    GFXTexture* named = NewTexture();
    named->SetName(String("only"));
    LogRecorder log;
    EXPECT_FALSE(named->Load());
    EXPECT_EQ(log.Count("Could not load texture 'only'"), 1);
    // The pvr file exists but is passed over without a message of its own. The single line in the
    // log is the one saying that nothing was found.
    EXPECT_EQ(log.Lines().size(), 1u);
    GFXTexture::SetPVRTCDecode(true);
}

TEST_F(TextureLoad, PVRFormatsWhereTheDeviceTakesPVRTC) {
    // The rasteriser has no PVRTC; claimed here, only the classification
    // and the level count are looked at.
    Device()->Caps.TexturePVRTC = 1;
    const Bytes data(64, 0x33);
    struct Case {
        const char* what;
        Bytes file;
        u8 format;
        u8 levels;
    };
    // The older header counts the levels below the top one, so 1 there means two levels. The newer
    // header counts them all, so two levels are written as 2. For the older type 24 the alpha mask
    // decides between formats 18 and 20.
    const Case cases[] = {
        {"older, type 24, no alpha", ImageFixtures::MakePVR(8, 8, 24, 0, 0, data), 18, 1},
        {"older, type 24, alpha", ImageFixtures::MakePVR(8, 8, 24, 0xFF, 0, data), 20, 1},
        {"older, type 13, one level below", ImageFixtures::MakePVR(8, 8, 13, 0, 1, data), 19, 2},
        {"newer, format 3", ImageFixtures::MakePVR3(8, 8, 3, 1, 7, data), 21, 1},
        {"newer, format 0, two levels", ImageFixtures::MakePVR3(8, 8, 0, 2, 0, data), 18, 2},
    };
    for (const Case& c : cases) {
        bool ok = false;
        GFXTexture* texture = LoadBytes("/d/p.pvr", c.file, &ok);
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(texture->GetPixelFormat(), c.format) << c.what;
        EXPECT_EQ(texture->GetMipCount(), c.levels) << c.what;
    }
    LogRecorder log;
    bool ok = false;
    // Format 6 is the ETC1 code that the etc loader accepts. This loader has to refuse it.
    LoadBytes("/d/q.pvr", ImageFixtures::MakePVR3(8, 8, 6, 1, 0, data), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/q.pvr\" doesn't appear to be compressed using PVRTC2 or PVRTC4 !"), 1);
    Bytes untagged = ImageFixtures::MakePVR(8, 8, 24, 0, 0, data);
    // In the older header the four-character tag begins at byte 44. Without it the file must not
    // be taken for a pvr file at all.
    untagged[44] = 'X';
    LoadBytes("/d/r.pvr", untagged, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("The file \"/d/r.pvr\" doesn't appear to be a valid .pvr file !"), 1);
}

TEST_F(TextureLoad, JPEGDecodedAtPowerOfTwoSidesOnTheWorker) {
    const Bytes jpeg = ImageFixtures::MakeJPEG(300, 200, Flat(300, 200, 3, {200, 120, 40}), 95);
    bool ok = false;
    GFXTexture* texture = LoadBytes("/d/a.jpg", jpeg, &ok);
    ASSERT_TRUE(ok);
    // LoadFromFile returns before the decode has finished, so the test polls with a pause of one
    // millisecond, for about five seconds at most. The load may finish inside the loop, and
    // FinishPendingLoad must then still answer true when asked again.
    for (int i = 0; i < 5000 && !texture->FinishPendingLoad(); ++i) {
        usleep(1000);
    }
    ASSERT_TRUE(texture->FinishPendingLoad());
    // Each side goes up to the next power of two, 300 to 512 and 200 to 256.
    EXPECT_EQ(texture->GetWidth(), 512u);
    EXPECT_EQ(texture->GetHeight(), 256u);
    // JPEG is lossy, so even a flat colour may come back slightly changed.
    EXPECT_TRUE(AllNear(Read(texture), 200, 120, 40, 4));

    // Unload waits for a decode still running.
    GFXTexture* small = LoadBytes("/d/b.jpg", ImageFixtures::MakeJPEG(1, 1, {10, 20, 30}, 95), &ok);
    ASSERT_TRUE(ok);
    // Nothing polls the texture between the load and this call, so the worker may still be busy
    // with the decode.
    small->Unload();
    EXPECT_FALSE(small->HasPendingLoad());

    Bytes broken = jpeg;
    // A JPEG file starts with the marker 0xFF 0xD8, and this breaks its first byte.
    broken[0] = 0x12;
    LoadBytes("/d/c.jpg", broken, &ok);
    EXPECT_FALSE(ok);
    // The first 40 bytes keep the opening marker but not the whole header. The load itself must
    // report the failure, without waiting for a result from the worker.
    LoadBytes("/d/d.jpg", Bytes(jpeg.begin(), jpeg.begin() + 40), &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
