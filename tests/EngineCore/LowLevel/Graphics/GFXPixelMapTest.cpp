// GFXPixelMap on the software rasteriser: blend modes, drawing, brushes,
// filters, uploads, saved images and the .pmp file.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "GFXTextureHeadlessFixture.h"
#include "support/ByteHelpers.h"
#include "support/TempDir.h"

namespace {

using Pixel = std::array<u8, 4>;

// What the cache callback received during SaveImage. The accept field is the answer it gives back,
// which decides whether the save counts as done.
struct Saved {
    std::string name;
    std::string bytes;
    bool accept = true;
};

// The bytes are copied, so a test can examine them after SaveImage has returned and whatever
// became of the buffer. The user pointer must be the Saved that was registered with the callback.
bool CaptureSave(const String& name, Buffer* buffer, void* user) {
    Saved* saved = static_cast<Saved*>(user);
    saved->name = name.GetText();
    saved->bytes.assign(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
    return saved->accept;
}

// Tests draw on maps made by NewMap and read them back with At, Pixels or Lit. The fixture owns
// each map listed in mMaps and releases it in TearDown, so a test must not release one itself.
class PixelMaps : public texture_fixture::HeadlessTextures {
protected:
    // This does not call the base SetUp but starts the kernel and the device itself, while
    // TearDown does end with the base one.
    void SetUp() override {
        // The run-time mode, in which brushes read image files.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        ASSERT_TRUE(InitHeadlessDevice(Device(), kWidth, kHeight));
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::filesystem::create_directories(mDir.Path() / "Resources" / "PixelMaps");
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Textures");
    }
    void TearDown() override {
        // The registered user pointer refers to a local of the test body, which is gone by now, so
        // the callback is removed before anything else happens.
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        // The maps hold textures and therefore go before the base class takes its part down.
        for (GFXPixelMap* map : mMaps) {
            map->Release();
        }
        HeadlessTextures::TearDown();
    }
    // A locked map of that size, every pixel set to the colour.
    GFXPixelMap* NewMap(u16 width, u16 height, u32 colour = 0x000000FF, const char* name = "") {
        GFXPixelMap* map = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
        map->SetName(String(name));
        // The map is listed before the checks below, so it is released even if one of them fails.
        mMaps.push_back(map);
        EXPECT_TRUE(map->Resize(width, height));
        // The map stays locked on return, because SetPixel and the drawing calls do nothing
        // without a lock.
        EXPECT_NE(map->Lock(), 0);
        for (u16 y = 0; y < height; ++y) {
            for (u16 x = 0; x < width; ++x) {
                map->SetPixel(x, y, colour);
            }
        }
        return map;
    }
    // Pixels lie row by row without padding, four bytes each in the order red, green, blue, alpha.
    // A colour such as 0x11223344 thus has red in its top byte.
    static Pixel At(const GFXPixelMap* map, u32 x, u32 y) {
        const u8* p = map->GetPixels() + (static_cast<size_t>(y) * map->GetWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static std::vector<u8> Pixels(const GFXPixelMap* map) {
        return std::vector<u8>(map->GetPixels(), map->GetPixels() + map->GetWidth() * map->GetHeight() * 4);
    }
    // Coordinates of the pixels that differ from the background colour.
    static std::vector<std::pair<u32, u32>> Lit(const GFXPixelMap* map, const Pixel& background) {
        std::vector<std::pair<u32, u32>> lit;
        for (u32 y = 0; y < map->GetHeight(); ++y) {
            for (u32 x = 0; x < map->GetWidth(); ++x) {
                if (At(map, x, y) != background) {
                    lit.emplace_back(x, y);
                }
            }
        }
        return lit;
    }

    TempDir mDir;
    std::vector<GFXPixelMap*> mMaps;
};

TEST_F(PixelMaps, BlendModesFollowOneTable) {
    // Modes 0, 4 and 5 mix the colours by source alpha and differ in the alpha they leave. Mode 1
    // copies the source, 2 multiplies, 3 adds and stops at 255, and 6, beyond the table, leaves
    // the destination alone.
    struct Case {
        u8 mode;
        u32 destination, source;
        Pixel result;
    };
    // Mixing rounds to the nearest value: red 200 under 16 at alpha 128 is (200 * 127 + 16 * 128)
    // / 255 = 107.6, stored as 108. Mode 5 subtracts the alphas, so 255 - 128 gives 127 and 100 -
    // 128 stops at 0. Multiplying gives 64 * 128 / 255 = 32.
    const Case cases[] = {
        {0, 0x000000FF, 0xFFFFFF80, {128, 128, 128, 255}},
        {1, 0x000000FF, 0xFFFFFF80, {255, 255, 255, 128}},
        {2, 0x000000FF, 0xFFFFFF80, {0, 0, 0, 128}},
        {3, 0x000000FF, 0xFFFFFF80, {255, 255, 255, 255}},
        {4, 0x000000FF, 0xFFFFFF80, {128, 128, 128, 255}},
        {5, 0x000000FF, 0xFFFFFF80, {128, 128, 128, 127}},
        {0, 0xC8643264, 0x64C80000, {200, 100, 50, 100}},
        {4, 0xC8643264, 0x64C800FF, {100, 200, 0, 255}},
        {5, 0xC8643264, 0x64C800FF, {100, 200, 0, 0}},
        {5, 0xC8643264, 0x10101080, {108, 58, 33, 0}},
        {2, 0x80FF4020, 0xFF808080, {128, 128, 32, 16}},
        {3, 0x80FF4020, 0x90108080, {255, 255, 192, 160}},
        {6, 0x80FF4020, 0xFFFFFFFF, {128, 255, 64, 32}},
    };
    for (const Case& c : cases) {
        GFXPixelMap* map = NewMap(1, 1, c.destination);
        map->blendMode = c.mode;
        map->penMode = 0;
        map->fillMode = 1;
        map->fillColour = c.source;
        // Both corners belong to the rectangle, so equal corners cover one pixel. With the pen off
        // it is blended exactly once.
        map->DrawRectangle(0, 0, 0, 0);
        EXPECT_EQ(At(map, 0, 0), c.result) << "mode " << int(c.mode) << " over " << std::hex << c.destination;
    }
}

TEST_F(PixelMaps, LinesPointsAndRectanglesTouchTheirPixels) {
    const Pixel black = {0, 0, 0, 255};
    GFXPixelMap* line = NewMap(8, 8);
    line->DrawLine(0, 0, 4, 2);
    using P = std::pair<u32, u32>;
    // The line rises half a pixel per step, and a half stays on the lower row number: x = 1 gives
    // y = 0.5 and row 0, x = 3 gives 1.5 and row 1. Both ends are drawn.
    EXPECT_EQ(Lit(line, black), (std::vector<P>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    // Steep lines swap the axes; clamped ends.
    GFXPixelMap* steep = NewMap(8, 8);
    steep->DrawLine(7, 900, 7, 5);
    EXPECT_EQ(Lit(steep, black), (std::vector<P>{{7, 5}, {7, 6}, {7, 7}}));

    GFXPixelMap* point = NewMap(100, 100);
    point->DrawPoint(500, 500);
    EXPECT_EQ(Lit(point, black), (std::vector<P>{{99, 99}}));
    point->penMode = 3;
    // This pen mode draws nothing here, so the count stays at the one pixel from before.
    point->DrawPoint(10, 10);
    EXPECT_EQ(Lit(point, black).size(), 1u);

    GFXPixelMap* a = NewMap(8, 8);
    GFXPixelMap* b = NewMap(8, 8);
    for (GFXPixelMap* map : {a, b}) {
        map->fillMode = 1;
        map->fillColour = 0x0000FFFF;
        // Additive blending makes the number of writes visible: each pass of the pen adds 0x20 to
        // red, and its alpha of 0 leaves the map's alpha as it is.
        map->penColour = 0x20000000;
        map->blendMode = 3;
    }
    // The corners come in reverse order and must give the same picture as the sorted ones in b.
    a->DrawRectangle(5, 5, 2, 2);
    b->DrawRectangle(2, 2, 5, 5);
    EXPECT_EQ(Pixels(a), Pixels(b));
    // Corners are written twice, the other edge pixels once.
    EXPECT_EQ(At(a, 2, 2), (Pixel{0x40, 0, 255, 255}));
    // Blue is 255 on the edge too, so the fill reaches under the outline.
    EXPECT_EQ(At(a, 3, 2), (Pixel{0x20, 0, 255, 255}));
    EXPECT_EQ(At(a, 3, 3), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(a, 6, 6), black);
    u16 minX = 0, minY = 0, maxX = 0, maxY = 0;
    a->Unlock(true);
    a->GetChangedRect(&minX, &minY, &maxX, &maxY);
    // An empty changed rectangle is reported as a minimum above the maximum. The variables start
    // equal, so the call has to write them for this to hold.
    EXPECT_GT(minX, maxX);
}

TEST_F(PixelMaps, NothingChangesWithoutALockOrOutsideTheMap) {
    GFXPixelMap* map = NewMap(4, 4, 0x102030FF);
    map->SetPixel(4, 0, 0xFFFFFFFF);
    map->SetPixel(0, 4, 0xFFFFFFFF);
    const std::vector<u8> before = Pixels(map);
    // Unlocking does not take the pixels away: they can still be read for the comparison below.
    map->Unlock(false);
    EXPECT_FALSE(map->IsLocked());
    map->SetPixel(1, 1, 0xFFFFFFFF);
    map->DrawPoint(1, 1);
    map->DrawLine(0, 0, 3, 3);
    map->fillMode = 1;
    map->DrawRectangle(0, 0, 3, 3);
    map->Blur(2);
    map->Sharpen();
    // The filler differs from the map's colour, so an upload that slipped through would show.
    std::vector<u8> other(4 * 4 * 4, 0xAB);
    map->SetPixels(other.data());
    map->CopyPixels(other.data(), 4, 4);
    EXPECT_EQ(Pixels(map), before);

    // A map without an image cannot be locked.
    GFXPixelMap* empty = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
    mMaps.push_back(empty);
    EXPECT_EQ(empty->Lock(), 0);
    EXPECT_FALSE(empty->CreateBrushFromRectangle(String("b"), 0, 0, 1, 1));
}

TEST_F(PixelMaps, PenPointsOverwriteWhileLinesBlend) {
    GFXPixelMap* map = NewMap(4, 4, 0x112233FF);
    map->penColour = 0xAABBCC00;
    // The pen's alpha is 0, so blending this one-pixel line changes nothing, while the point below
    // stores all four bytes, alpha included.
    map->DrawLine(1, 1, 1, 1);
    EXPECT_EQ(At(map, 1, 1), (Pixel{0x11, 0x22, 0x33, 0xFF}));
    map->DrawPoint(1, 1);
    EXPECT_EQ(At(map, 1, 1), (Pixel{0xAA, 0xBB, 0xCC, 0x00}));
}

TEST_F(PixelMaps, BrushesStampFromTheirOrigin) {
    // A 4 x 4 brush whose pixel (x, y) is (x * 10, y * 10, 7, 255), taken
    // from the map's corner and cleared from it again.
    GFXPixelMap* canvas = NewMap(8, 8, 0x00000000);
    for (u16 y = 0; y < 4; ++y) {
        for (u16 x = 0; x < 4; ++x) {
            canvas->SetPixel(x, y, (static_cast<u32>(x * 10) << 24) | (static_cast<u32>(y * 10) << 16) | 0x07FF);
        }
    }
    const String name("stamp");
    // The corners may come in either order and both are included, so 3 and 0 give a brush 4 pixels
    // wide.
    ASSERT_TRUE(canvas->CreateBrushFromRectangle(name, 3, 3, 0, 0));
    // Clearing the map leaves the stamp as the only thing Lit can find.
    canvas->SetPixels(std::vector<u8>(8 * 8 * 4, 0).data());
    // Brush pixel (2, 2) now lands on the point. Drawn at (0, 0), map pixel (x, y) gets brush
    // pixel (x + 2, y + 2), and just the 2 x 2 part with brush coordinates 2 and 3 falls on the
    // map.
    ASSERT_TRUE(canvas->SetBrushOrigin(name, 2, 2));
    canvas->penMode = 2;
    canvas->penBrush = name;
    canvas->DrawPoint(0, 0);
    using P = std::pair<u32, u32>;
    EXPECT_EQ(Lit(canvas, Pixel{0, 0, 0, 0}), (std::vector<P>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // Blend mode 0 keeps the map's alpha.
    EXPECT_EQ(At(canvas, 0, 0), (Pixel{20, 20, 7, 0}));
    EXPECT_EQ(At(canvas, 1, 1), (Pixel{30, 30, 7, 0}));
    // Far outside nothing is drawn; a pen colour other than white tints.
    canvas->DrawPoint(60000, 60000);
    // Unlike a plain point, which is pulled to the nearest edge, a brush keeps its far position
    // and misses the map.
    EXPECT_EQ(Lit(canvas, Pixel{0, 0, 0, 0}).size(), 4u);
    canvas->penColour = 0x808080FF;
    // Mode 1 copies, so the tinted values can be read without any mixing: 30 * 128 / 255 gives 15
    // and 7 * 128 / 255 = 3.5 is cut to 3.
    canvas->blendMode = 1;
    canvas->DrawPoint(0, 0);
    EXPECT_EQ(At(canvas, 1, 1), (Pixel{15, 15, 3, 255}));

    // The rectangle is cut to the map, which makes the brush 8 wide, and an origin of 50 is pulled
    // back to 7, its last pixel.
    ASSERT_TRUE(canvas->CreateBrushFromRectangle(String("big"), 0, 0, 50, 50));
    ASSERT_TRUE(canvas->SetBrushOrigin(String("big"), 50, 50));
    const PixelMapBrush* big = canvas->FindBrush(String("big"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 8);
    EXPECT_EQ(big->originX, 7);
    EXPECT_EQ(big->originY, 7);
    EXPECT_EQ(canvas->GetBrushCount(), 2u);
    canvas->DestroyBrush(String("big"));
    EXPECT_EQ(canvas->GetBrushCount(), 1u);
    EXPECT_FALSE(canvas->SetBrushOrigin(String("none"), 1, 1));
    EXPECT_FALSE(canvas->CreateBrushFromRectangle(String(""), 0, 0, 1, 1));
}

TEST_F(PixelMaps, TheFillBrushTilesFromTheMapOrigin) {
    GFXPixelMap* map = NewMap(6, 2);
    map->SetPixel(0, 0, 0xFF0000FF);
    map->SetPixel(1, 0, 0x00FF00FF);
    ASSERT_TRUE(map->CreateBrushFromRectangle(String("tile"), 0, 0, 1, 0));
    map->fillMode = 2;
    map->fillBrush = String("tile");
    map->penMode = 0;
    map->fillColour = 0xFFFFFFFF;
    // The brush pixel is x modulo 2, counted from the map's left edge: x = 1 is green, 2 and 4 are
    // red. Tiling from the rectangle's corner would make x = 1 red.
    map->DrawRectangle(1, 1, 4, 1);
    EXPECT_EQ(At(map, 1, 1), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(map, 2, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(map, 4, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(map, 5, 1), (Pixel{0, 0, 0, 255}));
}

// The filter as written on the CPU, edges clamped.
std::vector<u8> Reference(const std::vector<u8>& in, u32 w, u32 h, i32 r, const std::vector<float>& weights) {
    std::vector<u8> out(in.size());
    for (i32 y = 0; y < static_cast<i32>(h); ++y) {
        for (i32 x = 0; x < static_cast<i32>(w); ++x) {
            for (u32 c = 0; c < 4; ++c) {
                float s = 0.0f;
                for (i32 ky = -r; ky <= r; ++ky) {
                    for (i32 kx = -r; kx <= r; ++kx) {
                        // At the left edge, x = 0 with kx = -1 reads column 0 again, so the
                        // weights keep their full sum there.
                        const i32 sx = std::clamp(x + kx, 0, static_cast<i32>(w) - 1);
                        const i32 sy = std::clamp(y + ky, 0, static_cast<i32>(h) - 1);
                        // The test compares bytes exactly and float sums depend on the order of
                        // addition, so reordering these loops can change a result.
                        s += weights[(ky + r) * (2 * r + 1) + kx + r] * (in[(sy * w + sx) * 4 + c] / 255.0f);
                    }
                }
                // The value is limited to 0..1 and then cut, not rounded: 0.5 gives 127.
                out[(y * w + x) * 4 + c] = s <= 0.0f ? 0 : (s >= 1.0f ? 255 : static_cast<u8>(s * 255.0f));
            }
        }
    }
    return out;
}

TEST_F(PixelMaps, FiltersMatchTheReferenceAndUploadsReadBack) {
    constexpr u32 kSide = 8;
    std::vector<u8> image(kSide * kSide * 4);
    for (size_t i = 0; i < image.size(); ++i) {
        // 32 bytes make one row, so the second term shifts each row against the one above. Byte 32
        // is (1184 + 91) & 0xFF = 251.
        image[i] = static_cast<u8>((i * 37 + (i / 32) * 91) & 0xFF);
    }
    // These weights add up to 1, so flat areas keep their value; the edge weights below add up to
    // 0 and turn flat areas to 0.
    std::vector<float> sharpen(9, -0.125f);
    sharpen[4] = 2.0f;
    std::vector<float> edges(9, -1.0f);
    edges[4] = 8.0f;
    struct Case {
        const char* name;
        i32 radius;
        std::vector<float> weights;
        std::function<void(GFXPixelMap*)> run;
    };
    const std::vector<float> box1(9, 1.0f / 9.0f);
    // A radius of 16 needs 2 * 16 + 1 = 33 weights per side. Blur(400) must match this table
    // exactly, which shows where the radius is capped.
    const std::vector<float> box16(33 * 33, 1.0f / (33.0f * 33.0f));
    const Case cases[] = {
        {"sharpen", 1, sharpen, [](GFXPixelMap* m) { m->Sharpen(); }},
        {"edges", 1, edges, [](GFXPixelMap* m) { m->DetectEdges(); }},
        {"blur 1", 1, box1, [](GFXPixelMap* m) { m->Blur(1); }},
        {"blur capped at 16", 16, box16, [](GFXPixelMap* m) { m->Blur(400); }},
    };
    for (const Case& c : cases) {
        GFXPixelMap* map = NewMap(kSide, kSide);
        map->SetPixels(image.data());
        c.run(map);
        EXPECT_EQ(Pixels(map), Reference(image, kSide, kSide, c.radius, c.weights)) << c.name;
    }
    GFXPixelMap* unchanged = NewMap(kSide, kSide);
    unchanged->SetPixels(image.data());
    unchanged->Blur(0);
    EXPECT_EQ(Pixels(unchanged), image);

    // Passing true sends the pixels to the texture, which is then read back and must hold the same
    // bytes.
    unchanged->Unlock(true);
    EXPECT_EQ(Read(unchanged->GetTexture()), image);
}

TEST_F(PixelMaps, CopyPixelsFillsTheCornerAndMarksIt) {
    GFXPixelMap* map = NewMap(4, 4);
    std::vector<u8> narrow(2 * 3 * 4);
    for (size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = static_cast<u8>(i + 1);
    }
    // NewMap has already marked pixels as changed. Unlocking with true empties that rectangle, so
    // what is read below comes from CopyPixels alone.
    map->Unlock(true);
    ASSERT_NE(map->Lock(), 0);
    map->CopyPixels(narrow.data(), 2, 3);
    // Pixel (1, 2) is the sixth of the narrow image, 2 * 2 + 1 = 5, so its bytes start at index 20
    // with the value 21.
    EXPECT_EQ(At(map, 1, 2), (Pixel{21, 22, 23, 24}));
    EXPECT_EQ(At(map, 2, 0), (Pixel{0, 0, 0, 255}));
    u16 minX = 9, minY = 9, maxX = 0, maxY = 0;
    map->GetChangedRect(&minX, &minY, &maxX, &maxY);
    // The maximum is one past the last copied column and row, here the copied size itself.
    EXPECT_EQ((std::array<u16, 4>{minX, minY, maxX, maxY}), (std::array<u16, 4>{0, 0, 2, 3}));
    std::vector<u8> wide(6 * 6 * 4, 9);
    // A source larger than the map is cut to it.
    map->CopyPixels(wide.data(), 6, 6);
    EXPECT_EQ(At(map, 3, 3), (Pixel{9, 9, 9, 9}));
}

TEST_F(PixelMaps, SavedImagesGoThroughTheCache) {
    Saved saved;
    Kernel::GetInstance()->SetCacheCreateFromBufferCallback(&CaptureSave, &saved);
    GFXPixelMap* map = NewMap(2, 1);
    map->SetPixel(0, 0, 0x11223344);
    map->SetPixel(1, 0, 0xAABBCCDD);
    map->Unlock(false);

    ASSERT_TRUE(map->SaveImage(String("shots/frame")));
    // A name without an extension gets .tga. Just the end is compared, since a folder may stand
    // before it, and the size check comes first because compare throws when the start lies past
    // the end.
    EXPECT_TRUE(saved.name.size() >= 15 && saved.name.compare(saved.name.size() - 15, 15, "shots/frame.tga") == 0)
        << saved.name;
    // Run-length encoded, 2 x 1, 32 bits; one raw packet of two BGRA pixels.
    EXPECT_EQ(UpperHex(saved.bytes), "00000A000000000000000000020001002000" "01" "33221144" "CCBBAADD");
    EXPECT_FALSE(map->IsLocked());

    GFXPixelMap* photo = NewMap(16, 8, 0x4080C0FF);
    // The extension is recognised in upper case, and the name keeps its spelling.
    ASSERT_TRUE(photo->SaveImage(String("photo.JPG")));
    EXPECT_TRUE(saved.name.size() >= 9 && saved.name.compare(saved.name.size() - 9, 9, "photo.JPG") == 0);
    const u8* jpeg = reinterpret_cast<const u8*>(saved.bytes.data());
    u32 width = 0;
    u32 height = 0;
    ASSERT_TRUE(ImageUtils::GetJPGInfo(jpeg, static_cast<u32>(saved.bytes.size()), &width, &height));
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 8u);
    std::vector<u8> rgb(16 * 8 * 3);
    ASSERT_TRUE(ImageUtils::ReadJPG(jpeg, static_cast<u32>(saved.bytes.size()), 16, 8, rgb.data()));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // JPEG is lossy, so even a flat colour may come back slightly off.
        EXPECT_NEAR(rgb[i], 0x40, 4);
        EXPECT_NEAR(rgb[i + 1], 0x80, 4);
        EXPECT_NEAR(rgb[i + 2], 0xC0, 4);
    }
    // A 1 x 1 picture outgrows width x height x 3 bytes.
    GFXPixelMap* tiny = NewMap(1, 1, 0xFFFFFFFF);
    // The JPEG headers alone take more than the 3 bytes of this picture, so the output buffer
    // cannot be sized from the pixels.
    EXPECT_TRUE(tiny->SaveImage(String("tiny.jpg")));

    // With the name cleared, an empty name after the loop proves that no refused save reached the
    // callback.
    saved.name.clear();
    for (const char* name : {"frame.png", "frame.TGX", "../frame.tga", "/abs/frame"}) {
        EXPECT_FALSE(map->SaveImage(String(name))) << name;
    }
    EXPECT_TRUE(saved.name.empty());
    saved.accept = false;
    // The name is valid this time, so the failure comes from the callback's answer.
    EXPECT_FALSE(map->SaveImage(String("refused.tga")));
}

TEST_F(PixelMaps, SizesAreLimitedAndTheFileKeepsOnlyTheSize) {
    Device()->SetMaxTextureSize(2048);
    GFXPixelMap* wide = NewMap(1, 1);
    wide->Unlock(false);
    // Each side is limited on its own: 4096 drops to 2048 and the height stays 2.
    ASSERT_TRUE(wide->Resize(4096, 2));
    EXPECT_EQ(wide->GetWidth(), 2048);
    EXPECT_EQ(wide->GetHeight(), 2);

    GFXPixelMap* map = NewMap(5, 3, 0xFF00FFFF, "canvas");
    map->reservedWord = 0x01020304;
    map->Unlock(true);
    ASSERT_TRUE(map->Save());
    const std::string bytes = TempDir::Read((mDir.Path() / "Resources" / "PixelMaps" / "canvas.pmp").string());
    ASSERT_GE(bytes.size(), 8u);
    // Fields are little-endian: the reserved word 0x01020304 becomes 04030201, then 5 and 3 follow
    // as 16-bit sizes.
    EXPECT_EQ(UpperHex(bytes.substr(bytes.size() - 8)), "0403020105000300");

    GFXPixelMap* loaded = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
    mMaps.push_back(loaded);
    loaded->SetName(String("canvas"));
    ASSERT_TRUE(loaded->Load());
    EXPECT_EQ(loaded->GetWidth(), 5);
    EXPECT_EQ(loaded->GetHeight(), 3);
    EXPECT_EQ(loaded->reservedWord, 0x01020304u);
    // The saved map was magenta, yet the loaded one is all zero, because the pixels are not part
    // of the file.
    EXPECT_EQ(At(loaded, 2, 1), (Pixel{0, 0, 0, 0}));

    std::ofstream(mDir.Path() / "Resources" / "PixelMaps" / "short.pmp", std::ios::binary)
        << bytes.substr(0, bytes.size() - 1);
    GFXPixelMap* truncated = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
    mMaps.push_back(truncated);
    truncated->SetName(String("short"));
    EXPECT_FALSE(truncated->Load());
    // The missing byte belongs to the height, so the width was complete in the file and still must
    // not be taken over.
    EXPECT_EQ(truncated->GetWidth(), 0);
}

TEST_F(PixelMaps, BrushesFromTextureFiles) {
    // A 2 x 2 RGB TGA from our writer.
    const u8 rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // The raw pixels take 12 bytes; the rest is room for the header and the packets. WriteTGA
    // reports the length really used in size.
    std::vector<u8> tga(2 * 2 * 6 + 128);
    u32 size = 0;
    ASSERT_TRUE(ImageUtils::WriteTGA(2, 2, 3, rgb, tga.data(), &size, false, false));
    // A texture name's folder goes before Resources/Textures, so "ui/dot" means
    // ui/Resources/Textures/dot.tga.
    std::filesystem::create_directories(mDir.Path() / "ui" / "Resources" / "Textures");
    std::ofstream(mDir.Path() / "ui" / "Resources" / "Textures" / "dot.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), size);
    std::ofstream(mDir.Path() / "Resources" / "Textures" / "bad.jpg", std::ios::binary) << "not a picture";
    std::ofstream(mDir.Path() / "Resources" / "Textures" / "packed.ddz", std::ios::binary) << "zz";

    GFXPixelMap* map = NewMap(4, 4);
    ASSERT_TRUE(map->CreateBrushFromTexture(String("dot"), String("ui/dot")));
    const PixelMapBrush* brush = map->FindBrush(String("dot"));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->width, 2);
    EXPECT_EQ(brush->height, 2);
    const u8* first = reinterpret_cast<const u8*>(brush->pixels.GetItems());
    // The file has no alpha channel, so the brush gets opaque pixels.
    EXPECT_EQ(first[3], 255);

    // The first two names belong to files that exist but cannot become a brush, the third has no
    // file, and the last two try to leave the resource folders.
    for (const char* name : {"bad", "packed", "missing", "../ui/dot", "/abs"}) {
        EXPECT_FALSE(map->CreateBrushFromTexture(String("dot"), String(name))) << name;
    }
    // A refused file leaves the brush of the same name as it was.
    EXPECT_EQ(map->FindBrush(String("dot"))->width, 2);
}

TEST_F(PixelMaps, TheFactoryMakesPixelMaps) {
    Resource* made = ResourceFactory::GetInstance()->CreateTemporaryResource(GFXPixelMap::kResourceType);
    // The cast gives null for any other resource type, so the check below covers the type as well
    // as the creation.
    GFXPixelMap* map = dynamic_cast<GFXPixelMap*>(made);
    ASSERT_NE(map, nullptr);
    mMaps.push_back(map);
    EXPECT_TRUE(map->HasFlag(Resource::kFlagSavable));
    // The texture object is there from the start, before Resize has given the map an image.
    EXPECT_NE(map->GetTexture(), nullptr);
}

}  // namespace
