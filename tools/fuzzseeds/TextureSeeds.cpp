// Seeds of the texture file targets: DDS and DDZ of each format, PVR and
// ETC files with both headers, TGA files in every layout, JPEG pictures,
// texture clips and a cube texture.

#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteHelpers.h"
#include "support/ImageFixtures.h"
#include "support/PackWriter.h"

namespace {

using ImageFixtures::Bytes;

// Creating the folder on each call lets the caller name a new subfolder without preparing it; a
// folder that exists is left alone. A failure to create one is thrown, not returned as false.
bool Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
}

// Shifting puts the lowest byte first whatever the host's byte order: 0x40000000 goes out as 00 00
// 00 40.
void AppendU32(Bytes& out, u32 value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<u8>(value >> (8 * i)));
    }
}

// The length goes first and no terminator follows, so "NcX" takes 4 + 3 = 7 bytes.
void AppendName(Bytes& out, const std::string& name) {
    AppendU32(out, static_cast<u32>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

// Resource header with the tag and version, then the clip's frames.
Bytes Clip(u8 version, const std::vector<std::string>& names, bool duration) {
    Bytes out;
    AppendName(out, "NcX");
    out.push_back(version);
    AppendU32(out, static_cast<u32>(names.size()));
    for (const std::string& name : names) {
        AppendName(out, name);
    }
    // The version byte does not choose the layout here. The caller has to pair the two: the
    // version 2 clips below pass true and the version 1 clip passes false.
    if (duration) {
        AppendU32(out, 0x40000000u);  // 2.0
    }
    return out;
}

}  // namespace

// Takes the corpus root, not one target's folder, because the seeds are spread over several
// texture_* folders. Each Write runs before ok is tested, so one failure does not hold back the
// rest.
bool WriteTextureSeeds(const std::filesystem::path& root) {
    bool ok = true;
    const std::filesystem::path dds = root / "texture_dds";
    const u8 indices[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1, 2, 2, 3, 3};
    // The end colours are pure red and pure blue in 5:6:5 form. The first is the larger number,
    // which in DXT1 selects the mode with four opaque colours, so all four index values pick a
    // real colour.
    const Bytes block = ImageFixtures::MakeColourBlock(0xF800, 0x001F, indices);
    // A DXT5 block is eight bytes of alpha followed by a colour block, so the same colour block
    // can be reused behind the 0xFF bytes.
    Bytes dxt5 = Bytes(8, 0xFF);
    dxt5.insert(dxt5.end(), block.begin(), block.end());
    Bytes chain;
    // The levels are 4x4, 2x2 and 1x1, and a level smaller than a block still takes a whole one,
    // hence three equal blocks.
    for (int i = 0; i < 3; ++i) {
        chain.insert(chain.end(), block.begin(), block.end());
    }
    const Bytes dxt1 = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 1, block);
    const Bytes dxt1Chain = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 3, chain);
    const Bytes dxt5File = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT5", 0, 1, dxt5);
    const Bytes argb = ImageFixtures::MakeDDS(4, 2, 0x41, nullptr, 32, 1, ImageFixtures::MakePicture(4, 2, 4));
    const Bytes rgb = ImageFixtures::MakeDDS(4, 2, 0x40, nullptr, 24, 1, ImageFixtures::MakePicture(4, 2, 3));
    // Two levels at two bytes a pixel: 2 * 2 * 2 = 8 bytes, then 2 for the 1x1 level, 10 in all.
    const Bytes rgb565 = ImageFixtures::MakeDDS(2, 2, 0x40, nullptr, 16, 2, Bytes(10, 0x5A));
    ok = Write(dds, "dxt1.dds", dxt1) && ok;
    ok = Write(dds, "dxt1_chain.dds", dxt1Chain) && ok;
    ok = Write(dds, "dxt5.dds", dxt5File) && ok;
    ok = Write(dds, "argb.dds", argb) && ok;
    ok = Write(dds, "rgb.dds", rgb) && ok;
    ok = Write(dds, "rgb565_chain.dds", rgb565) && ok;
    ok = Write(dds, "dxt1_chain.ddz", ImageFixtures::MakeDDZ(dxt1Chain)) && ok;
    ok = Write(dds, "argb.ddz", ImageFixtures::MakeDDZ(argb)) && ok;

    const std::filesystem::path pvr = root / "texture_pvr";
    Bytes pvrtc;
    // Four blocks of eight bytes make 32. That suits 8x8 at 4 bits (64 * 4 / 8) as well as 16x8 at
    // 2 bits (128 * 2 / 8), so the three files share this data.
    for (int i = 0; i < 4; ++i) {
        pvrtc.insert(pvrtc.end(), {0x1B, 0xE4, 0x1B, 0xE4, 0x00, 0xFC, 0xFE, 0x83});
    }
    ok = Write(pvr, "legacy_4bpp.pvr", ImageFixtures::MakePVR(8, 8, 25, 0, 0, pvrtc)) && ok;
    ok = Write(pvr, "legacy_2bpp_alpha.pvr", ImageFixtures::MakePVR(16, 8, 24, 0xFF, 0, pvrtc)) && ok;
    ok = Write(pvr, "newer_4bpp.pvr", ImageFixtures::MakePVR3(8, 8, 2, 1, 12, pvrtc)) && ok;
    // Two blocks of eight bytes, one for each 4x4 half of the 4x8 picture.
    const Bytes etc = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0x02, 0xFF, 0x00, 0xAA, 0x55};
    ok = Write(pvr, "newer.etc", ImageFixtures::MakePVR3(4, 8, 6, 1, 4, etc)) && ok;
    ok = Write(pvr, "legacy.etc", ImageFixtures::MakePVR(4, 8, 0x36, 0, 0, etc)) && ok;

    const std::filesystem::path tga = root / "texture_tga";
    // Two depths, packed or not, and two row orders give eight files, from 24_raw.tga to
    // 32_rle_top.tga.
    for (u32 bpp : {3u, 4u}) {
        for (bool rle : {false, true}) {
            for (bool top : {false, true}) {
                const std::string name = std::to_string(bpp * 8) + (rle ? "_rle" : "_raw") + (top ? "_top" : "") + ".tga";
                ok = Write(tga, name, ImageFixtures::MakeTGA(3, 2, bpp, ImageFixtures::MakePicture(3, 2, bpp), rle, top,
                                                             top ? 2 : 0)) &&
                     ok;
            }
        }
    }
    Bytes sliced = ImageFixtures::MakeTGA(2, 4, 3, ImageFixtures::MakePicture(2, 4, 3), true, false);
    ImageFixtures::AppendTGASlices(sliced, 2);
    ok = Write(tga, "slices.tga", sliced) && ok;

    const std::filesystem::path jpg = root / "texture_jpg";
    ok = Write(jpg, "colour.jpg", ImageFixtures::MakeJPEG(12, 7, ImageFixtures::MakePicture(12, 7, 3), 80)) && ok;
    ok = Write(jpg, "grey.jpg", ImageFixtures::MakeJPEG(8, 8, ImageFixtures::MakePicture(8, 8, 3), 60, 1)) && ok;

    const std::filesystem::path clip = root / "texture_clip";
    ok = Write(clip, "v2.txc", Clip(2, {"a", "dir/b", "c"}, true)) && ok;
    ok = Write(clip, "v1.txc", Clip(1, {"a", "b"}, false)) && ok;
    ok = Write(clip, "unsafe.txc", Clip(2, {"../x", "/abs", "a"}, true)) && ok;
    // Only the tag and a version byte, 4 + 3 + 1 = 8 bytes, with nothing behind them.
    Bytes cube;
    AppendName(cube, "NcX");
    cube.push_back(1);
    ok = Write(clip, "cube.tcm", cube) && ok;
    return ok;
}
