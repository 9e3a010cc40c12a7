// The pixel-map family through the table, on pixel maps whose textures the
// headless device makes: colours, clamping, drawing, brushes, bulk pixels
// and saved files.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

using Pixel = std::array<u8, 4>;
using Points = std::vector<std::pair<u32, u32>>;

// What CaptureSave has seen. Names pile up until a test clears them, while bytes holds the latest
// save alone.
struct Saved {
    std::vector<std::string> names;
    std::string bytes;
};

// Runs as the kernel's callback, with user pointing at the fixture's mSaved. The bytes are copied
// so that a test can decode them after the save call has returned, whatever becomes of the buffer.
bool CaptureSave(const String& name, Buffer* buffer, void* user) {
    Saved* saved = static_cast<Saved*>(user);
    saved->names.emplace_back(name.GetText());
    saved->bytes.assign(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
    return true;
}

// The size check has to come first: with a shorter text the unsigned subtraction would wrap and
// compare would throw. Matching the end alone lets the captured name carry any folder in front.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Brings up the kernel and a headless device, then a script host with an open scope, and sends
// saves to mSaved. The maps that tests create belong to the fixture, which holds one reference to
// each in mMaps and releases it in TearDown.
class ScriptAPIPixelMap : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs. It therefore has to
        // cope with a host and scope that were never made, which reset does.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        ASSERT_TRUE(InitHeadlessDevice(Device(), kWidth, kHeight));
        mHost = std::make_unique<Host>();
        mScope = std::make_unique<Host::Scope>(*mHost);
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(&CaptureSave, &mSaved);
    }
    void TearDown() override {
        // The callback holds a pointer to mSaved, a member of this fixture, so it is removed
        // before the fixture goes away.
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        // The scope was made from the host and has to end before it.
        mScope.reset();
        mHost.reset();
        for (GFXPixelMap* map : mMaps) {
            map->Release();
        }
        HeadlessTextures::TearDown();
    }

    // A map of that size, every pixel the colour, with a handle; unlocked.
    Value NewMap(u16 width, u16 height, u32 colour = 0x000000FF) {
        // Colours are packed with the first channel in the high byte, so the default 0x000000FF is
        // black with alpha 255. Pixels are written between Lock and Unlock, and tests that draw
        // must lock the map again.
        GFXPixelMap* map = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
        mMaps.push_back(map);
        EXPECT_TRUE(map->Resize(width, height));
        EXPECT_NE(map->Lock(), 0);
        for (u16 y = 0; y < height; ++y) {
            for (u16 x = 0; x < width; ++x) {
                map->SetPixel(x, y, colour);
            }
        }
        map->Unlock(true);
        return mHost->H(AIModelManager::kHandlePixelMap, map);
    }
    // The newest map. In a test that makes several, this changes with each NewMap, while the
    // handles of earlier maps stay usable.
    GFXPixelMap* Last() const { return mMaps.back(); }

    Host::CallResult Call(Slot slot, const std::vector<Value>& arguments) { return mHost->Call(slot, arguments); }
    static Value N(float value) { return Host::N(value); }
    Value S(const std::string& text) { return mHost->S(text); }

    static Pixel At(const GFXPixelMap* map, u32 x, u32 y) {
        // Rows follow each other without padding, four bytes to a pixel: in a map 4 wide, pixel
        // (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. The coordinates are not checked, so callers
        // must stay inside the map.
        const u8* p = map->GetPixels() + (static_cast<size_t>(y) * map->GetWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels that differ from the background, row by row.
    static Points Lit(const GFXPixelMap* map, const Pixel& background) {
        // The result follows the position in the map and not the order of drawing, so expected
        // lists must be written row by row, left to right.
        Points lit;
        for (u32 y = 0; y < map->GetHeight(); ++y) {
            for (u32 x = 0; x < map->GetWidth(); ++x) {
                if (At(map, x, y) != background) {
                    lit.emplace_back(x, y);
                }
            }
        }
        return lit;
    }

    std::unique_ptr<Host> mHost;
    std::unique_ptr<Host::Scope> mScope;
    std::vector<GFXPixelMap*> mMaps;
    Saved mSaved;
};

TEST_F(ScriptAPIPixelMap, ChannelsAreLowBytesAndSizesNeedALiveHandle) {
    const Value map = NewMap(64, 8);
    Call(Slot::pixelmap_setPenColor, {map, N(300), N(128.7f), N(-5), N(255)});
    // The fraction is cut, negatives become 0 and the low byte is kept: 300 is 256 + 44, giving
    // 0x2C, 128.7 gives 0x80 and -5 gives 0.
    EXPECT_EQ(Last()->penColour, 0x2C8000FFu);
    Call(Slot::pixelmap_setFillColor, {map, N(1), N(2), N(256), N(3.9f)});
    EXPECT_EQ(Last()->fillColour, 0x01020003u);
    Call(Slot::pixelmap_setPenMode, {map, N(258)});
    Call(Slot::pixelmap_setFillMode, {map, N(2)});
    Call(Slot::pixelmap_setBlendMode, {map, N(5)});
    // 258 is 256 + 2, so the pen mode is cut to its low byte just as the colours are.
    EXPECT_EQ(Last()->penMode, 2);
    EXPECT_EQ(Last()->fillMode, 2);
    EXPECT_EQ(Last()->blendMode, 5);

    EXPECT_EQ(Call(Slot::pixelmap_getWidth, {map}).results[0].GetNumber(), 64.0f);
    EXPECT_EQ(Call(Slot::pixelmap_getHeight, {map}).results[0].GetNumber(), 8.0f);
    // No handle at all, a zero handle, and a handle of the wrong kind.
    for (const Value& bad : {Host::Nil(), Value::MakeHandle(0), mHost->AnyOfKind(AIModelManager::kHandleMesh)}) {
        for (Slot slot : {Slot::pixelmap_getWidth, Slot::pixelmap_getHeight}) {
            const Host::CallResult r = Call(slot, {bad});
            ASSERT_EQ(r.count, 1);
            EXPECT_TRUE(r.results[0].type == Value::kTypeNil);
        }
        // The answer to a bad handle differs by slot: the sizes give one nil, the brush scale 0,
        // lock false, and getPixels no result at all.
        EXPECT_EQ(Call(Slot::pixelmap_getBrushScale, {bad}).results[0].GetNumber(), 0.0f);
        EXPECT_FALSE(Call(Slot::pixelmap_lock, {bad}).results[0].GetBoolean());
        EXPECT_EQ(Call(Slot::pixelmap_getPixels, {bad}).count, 0);
    }
}

TEST_F(ScriptAPIPixelMap, ResourceHandlesNeverLoad) {
    std::filesystem::create_directories(std::filesystem::path(Kernel::GetInstance()->GetRootFolder().GetText()) /
                                        "Resources" / "PixelMaps");
    const Host::CallResult r = Call(Slot::pixelmap_getResourceHandle, {S("canvas")});
    ASSERT_EQ(r.count, 1);
    EXPECT_TRUE(r.results[0].type == Value::kTypeNil);
    // The failed lookup must not leave an entry behind either, or a later call would find one.
    EXPECT_EQ(ResourceFactory::GetInstance()->FindResource(GFXPixelMap::kResourceType, String("canvas")), nullptr);

    // Once loaded, the same name gives a handle to it.
    NewMap(5, 3);
    Last()->SetName(String("canvas"));
    ASSERT_TRUE(Last()->Save());
    // This is the loading call; the script slot afterwards has just to find what is already there.
    Resource* loaded = ResourceFactory::GetInstance()->GetResource(GFXPixelMap::kResourceType, String("canvas"));
    ASSERT_NE(loaded, nullptr);
    const Host::CallResult found = Call(Slot::pixelmap_getResourceHandle, {S("canvas")});
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(Call(Slot::pixelmap_getWidth, {found.results[0]}).results[0].GetNumber(), 5.0f);
    // Gives back the reference that GetResource returned, after the last use of the script's
    // handle.
    loaded->Release();
}

TEST_F(ScriptAPIPixelMap, PointsAndLinesAreClampedAndWalkedPixelByPixel) {
    const Pixel black = {0, 0, 0, 255};
    const Value wide = NewMap(64, 8);
    // Mode 1 stores the pen colour unblended, as the cases in the next test show. No pen colour is
    // set here, so the checks rely on the pen's initial colour differing from black.
    Call(Slot::pixelmap_setBlendMode, {wide, N(1)});
    // Without the lock nothing is drawn.
    Call(Slot::pixelmap_drawPoint, {wide, N(3), N(3)});
    EXPECT_TRUE(Lit(Last(), black).empty());
    ASSERT_TRUE(Call(Slot::pixelmap_lock, {wide}).results[0].GetBoolean());
    Call(Slot::pixelmap_drawPoint, {wide, N(1000), N(5)});
    Call(Slot::pixelmap_drawPoint, {wide, N(-3), N(5)});
    // Points outside are moved to the nearest edge and not dropped: x 1000 becomes 63 and -3
    // becomes 0. Lit lists (0, 5) first although it was drawn second.
    EXPECT_EQ(Lit(Last(), black), (Points{{0, 5}, {63, 5}}));

    const Value map = NewMap(8, 8);
    Call(Slot::pixelmap_setBlendMode, {map, N(1)});
    Call(Slot::pixelmap_lock, {map});
    Call(Slot::pixelmap_drawLine, {map, N(0), N(0), N(4), N(2)});
    // The line falls one row for two columns, and exact halves stay on the earlier row: at x = 1
    // the true y is 0.5 and row 0 is lit, at x = 3 it is 1.5 and row 1 is lit.
    EXPECT_EQ(Lit(Last(), black), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    // Ends near 2^31 stay inside the map.
    Call(Slot::pixelmap_drawLine, {map, N(2147483648.0f), N(-2147483648.0f), N(1e30f), N(7)});
    // No pixels are compared after the huge line. What counts is that the call comes back and the
    // map can still be unlocked.
    Call(Slot::pixelmap_unlock, {map});
    EXPECT_FALSE(Last()->IsLocked());
}

TEST_F(ScriptAPIPixelMap, BlendModesAndRectangles) {
    struct Case {
        float blend;
        u32 destination;
        std::array<float, 4> pen;
        Pixel result;
    };
    // Mode 0 mixes by pen alpha, 255 * 128 / 255 = 128, and keeps the destination's alpha of 0x40.
    // Mode 3 adds and stops at 255, as 100 + 200 would be 300. Mode 1 replaces, and mode 6 leaves
    // the destination's 0x64 (100) untouched.
    const Case cases[] = {
        {0, 0x00000040, {255, 0, 0, 128}, {128, 0, 0, 0x40}},
        {3, 0x64646464, {200, 200, 200, 200}, {255, 255, 255, 255}},
        {1, 0x64646464, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {6, 0x64646464, {1, 2, 3, 4}, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        const Value map = NewMap(1, 1, c.destination);
        Call(Slot::pixelmap_setBlendMode, {map, N(c.blend)});
        Call(Slot::pixelmap_setPenColor, {map, N(c.pen[0]), N(c.pen[1]), N(c.pen[2]), N(c.pen[3])});
        Call(Slot::pixelmap_lock, {map});
        // A one-point line blends; a pen point is stored as it is.
        Call(Slot::pixelmap_drawLine, {map, N(0), N(0), N(0), N(0)});
        EXPECT_EQ(At(Last(), 0, 0), c.result) << "blend " << c.blend;
    }

    // Border only, corners twice under adding; either corner order.
    const Pixel base = {0, 0, 0, 0};
    for (const std::array<float, 4>& corners : {std::array<float, 4>{1, 2, 4, 5}, std::array<float, 4>{4, 5, 1, 2}}) {
        // Starting from 0 in all four channels lets the sums show how many times a pixel was
        // drawn.
        const Value map = NewMap(8, 8, 0x00000000);
        Call(Slot::pixelmap_setBlendMode, {map, N(3)});
        Call(Slot::pixelmap_setPenColor, {map, N(10), N(10), N(10), N(10)});
        Call(Slot::pixelmap_lock, {map});
        Call(Slot::pixelmap_drawRectangle, {map, N(corners[0]), N(corners[1]), N(corners[2]), N(corners[3])});
        // Both corners are included, so 1 to 4 by 2 to 5 is a square of 4 by 4 with 12 border
        // pixels. The two middle rows have just their end columns lit.
        const Points border = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {1, 3}, {4, 3}, {1, 4}, {4, 4},
                               {1, 5}, {2, 5}, {3, 5}, {4, 5}};
        EXPECT_EQ(Lit(Last(), base), border);
        for (const auto& corner : Points{{1, 2}, {4, 2}, {1, 5}, {4, 5}}) {
            // A corner lies on a horizontal and a vertical edge and gets the pen from each: 0 + 10
            // + 10 = 20.
            EXPECT_EQ(At(Last(), corner.first, corner.second), (Pixel{20, 20, 20, 20}));
        }
        EXPECT_EQ(At(Last(), 2, 2), (Pixel{10, 10, 10, 10}));
    }
}

TEST_F(ScriptAPIPixelMap, SinglePixelsIgnoreTheBlendAndStayInsideTheMap) {
    const Value map = NewMap(4, 4, 0x10203040);
    // Mode 1 would store the colour as it is anyway, so another mode is set to show that setPixel
    // passes the blend by.
    Call(Slot::pixelmap_setBlendMode, {map, N(2)});
    // Without the lock nothing is stored; reading needs no lock.
    Call(Slot::pixelmap_setPixel, {map, N(1), N(1), N(9), N(9), N(9), N(9)});
    EXPECT_EQ(At(Last(), 1, 1), (Pixel{0x10, 0x20, 0x30, 0x40}));
    Call(Slot::pixelmap_lock, {map});
    Call(Slot::pixelmap_setPixel, {map, N(1), N(2), N(200), N(300), N(-1), N(7)});
    // The channels follow the same rule as the pen colour: 300 keeps its low byte 44 and -1
    // becomes 0.
    EXPECT_EQ(At(Last(), 1, 2), (Pixel{200, 44, 0, 7}));
    const Host::CallResult read = Call(Slot::pixelmap_getPixel, {map, N(1), N(2)});
    ASSERT_EQ(read.count, 4);
    EXPECT_EQ(read.results[0].GetNumber(), 200.0f);
    EXPECT_EQ(read.results[1].GetNumber(), 44.0f);
    EXPECT_EQ(read.results[2].GetNumber(), 0.0f);
    EXPECT_EQ(read.results[3].GetNumber(), 7.0f);

    // Outside the map (65536 + 1 included): nothing written, nil four times.
    const std::vector<u8> before(Last()->GetPixels(), Last()->GetPixels() + 64);
    // 4 is the first column or row outside a 4 by 4 map. 65537 would land on column 1 if cut to 16
    // bits, and 1e20 fits no 32-bit integer.
    for (const auto& point : std::vector<std::pair<float, float>>{{4, 0}, {0, 4}, {65537, 1}, {1, 1e20f}}) {
        Call(Slot::pixelmap_setPixel, {map, N(point.first), N(point.second), N(1), N(1), N(1), N(1)});
        const Host::CallResult r = Call(Slot::pixelmap_getPixel, {map, N(point.first), N(point.second)});
        // The count stays 4 outside the map too, so a script that unpacks four values gets four
        // nils.
        ASSERT_EQ(r.count, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(r.results[i].type == Value::kTypeNil) << point.first << "," << point.second;
        }
    }
    // Comparing all 4 * 4 * 4 = 64 bytes also catches a write that lands on some other pixel.
    EXPECT_EQ(std::vector<u8>(Last()->GetPixels(), Last()->GetPixels() + 64), before);
}

TEST_F(ScriptAPIPixelMap, BulkPixelsGoThroughNativeBuffers) {
    const Value map = NewMap(2, 2, 0x01020304);
    // The map is unlocked here; reading in bulk needs no lock, as with getPixel.
    const Host::CallResult got = Call(Slot::pixelmap_getPixels, {map});
    ASSERT_EQ(got.count, 1);
    void* data = nullptr;
    u32 bytes = 0;
    // The result is wrapped as if it were the argument list of a call, so that the reader's own
    // unpacking yields the address and the size.
    ScriptAPIArguments reader(Slot::pixelmap_getPixels, 1, &got.results[0]);
    ASSERT_TRUE(reader.NativeBuffer(0, &data, &bytes));
    EXPECT_EQ(bytes, 16u);
    // Byte 3 is the low byte of 0x01020304, so the buffer has the same channel order as the map.
    EXPECT_EQ(static_cast<const u8*>(data)[3], 4);

    // Sixteen bytes fill the 2 by 2 map exactly. The values built below take this vector's address
    // and a separate length, so the first copy can claim 15 bytes, one too few.
    std::vector<u8> source(16, 0xAB);
    Call(Slot::pixelmap_lock, {map});
    // Shorter than the map: refused with an error.
    const Host::CallResult shortCopy = Call(
        Slot::pixelmap_setPixels, {map, Value::Make(Value::kTypeHandle, 15, reinterpret_cast<const char*>(source.data()))});
    EXPECT_EQ(shortCopy.log.size(), 1u);
    // A short buffer is refused as a whole: not even the first pixel is copied.
    EXPECT_EQ(At(Last(), 0, 0), (Pixel{1, 2, 3, 4}));
    Call(Slot::pixelmap_setPixels, {map, Value::Make(Value::kTypeHandle, 16, reinterpret_cast<const char*>(source.data()))});
    EXPECT_EQ(At(Last(), 1, 1), (Pixel{0xAB, 0xAB, 0xAB, 0xAB}));
    // A plain handle is no buffer.
    Call(Slot::pixelmap_setPixels, {map, Value::MakeHandle(1)});
    EXPECT_EQ(At(Last(), 1, 1), (Pixel{0xAB, 0xAB, 0xAB, 0xAB}));
}

TEST_F(ScriptAPIPixelMap, BrushesFromRectanglesAndTheTextureCopyIdiom) {
    const Value map = NewMap(16, 16);
    ASSERT_TRUE(
        Call(Slot::pixelmap_createBrushFromRectangle, {map, S("cut"), N(10), N(10), N(5), N(12)}).results[0].GetBoolean());
    // The corners may come in either order and both are included: 10 - 5 + 1 = 6 wide and 12 - 10
    // + 1 = 3 high.
    EXPECT_EQ(Call(Slot::pixelmap_getBrushWidth, {map, S("cut")}).results[0].GetNumber(), 6.0f);
    EXPECT_EQ(Call(Slot::pixelmap_getBrushHeight, {map, S("cut")}).results[0].GetNumber(), 3.0f);
    EXPECT_FALSE(Call(Slot::pixelmap_createBrushFromRectangle, {map, S(""), N(0), N(0), N(1), N(1)}).results[0].GetBoolean());
    // The origin is kept inside the brush.
    Call(Slot::pixelmap_drawBrush, {map, S("cut"), N(100), N(1)});
    const Host::CallResult origin = Call(Slot::pixelmap_getBrushOrigin, {map, S("cut")});
    ASSERT_EQ(origin.count, 2);
    // The position given to drawBrush reads back as the brush's origin. In a brush 6 wide, 100 is
    // held to the last column, 5, while 1 already fits the height of 3.
    EXPECT_EQ(origin.results[0].GetNumber(), 5.0f);
    EXPECT_EQ(origin.results[1].GetNumber(), 1.0f);
    const Host::CallResult none = Call(Slot::pixelmap_getBrushOrigin, {map, S("other")});
    // An unknown brush still gives two results, both nil, so the count matches that for a known
    // one.
    ASSERT_EQ(none.count, 2);
    EXPECT_TRUE(none.results[0].type == Value::kTypeNil && none.results[1].type == Value::kTypeNil);
    EXPECT_TRUE(Call(Slot::pixelmap_getBrushWidth, {map, S("other")}).results[0].type == Value::kTypeNil);
    // The scale is asked of the map without a brush name: 1 here, and 0 once its one brush is
    // destroyed.
    EXPECT_EQ(Call(Slot::pixelmap_getBrushScale, {map}).results[0].GetNumber(), 1.0f);
    Call(Slot::pixelmap_destroyBrush, {map, S("cut")});
    EXPECT_EQ(Call(Slot::pixelmap_getBrushScale, {map}).results[0].GetNumber(), 0.0f);

    // The game's copy of a texture into a map.
    const u8 rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 8, 7, 6};
    // The raw pixels take 16 bytes; these 152 leave room for the header and whatever the encoding
    // adds. WriteTGA puts the length really used into size, and just that much goes to the file.
    std::vector<u8> tga(2 * 2 * 6 + 128);
    u32 size = 0;
    ASSERT_TRUE(ImageUtils::WriteTGA(2, 2, 4, rgba, tga.data(), &size, false, false));
    const std::filesystem::path textures =
        std::filesystem::path(Kernel::GetInstance()->GetRootFolder().GetText()) / "Resources" / "Textures";
    std::filesystem::create_directories(textures);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the brush is read from it.
    std::ofstream(textures / "logo.tga", std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), size);

    const Value canvas = NewMap(2, 2, 0x00000000);
    ASSERT_TRUE(Call(Slot::pixelmap_createBrushFromTexture, {canvas, S("logo"), S("logo")}).results[0].GetBoolean());
    EXPECT_EQ(Call(Slot::pixelmap_getBrushWidth, {canvas, S("logo")}).results[0].GetNumber(), 2.0f);
    // Leaves the brush's origin at (0, 0), so that it lines up with the canvas when it serves as
    // the pen.
    Call(Slot::pixelmap_drawBrush, {canvas, S("logo"), N(0), N(0)});
    ASSERT_TRUE(Call(Slot::pixelmap_lock, {canvas}).results[0].GetBoolean());
    Call(Slot::pixelmap_setPenBrush, {canvas, S("logo")});
    Call(Slot::pixelmap_setPenMode, {canvas, N(2)});
    Call(Slot::pixelmap_setFillMode, {canvas, N(2)});
    Call(Slot::pixelmap_setBlendMode, {canvas, N(1)});
    // A single point is enough: with the brush as pen in these modes, it fills the whole 2 by 2
    // canvas.
    Call(Slot::pixelmap_drawPoint, {canvas, N(0), N(0)});
    Call(Slot::pixelmap_unlock, {canvas});
    const PixelMapBrush* brush = Last()->FindBrush(String("logo"));
    ASSERT_NE(brush, nullptr);
    // Compared with the brush's own pixels and not with rgba, so the check does not depend on how
    // loading the texture orders its rows.
    EXPECT_EQ(std::vector<u8>(Last()->GetPixels(), Last()->GetPixels() + 16),
              std::vector<u8>(reinterpret_cast<const u8*>(brush->pixels.GetItems()),
                              reinterpret_cast<const u8*>(brush->pixels.GetItems()) + 16));
    // A texture that does not exist, a path that leads out of the Textures folder, and an empty
    // name: none of them makes a brush.
    for (const char* name : {"missing", "../logo", ""}) {
        EXPECT_FALSE(Call(Slot::pixelmap_createBrushFromTexture, {canvas, S("x"), S(name)}).results[0].GetBoolean())
            << name;
    }
}

TEST_F(ScriptAPIPixelMap, SavesPickTheirFormatByName) {
    const Value map = NewMap(8, 8, 0x336699FF);
    // The name a script passes, whether the save should succeed, and how the captured name must
    // end.
    struct Case {
        const char* name;
        bool saved;
        const char* stored;
    };
    // A name without an extension gets .tga, and .JPG is accepted in capitals with its spelling
    // kept. x and ab are shorter than an extension such as .jpg, so a look at the last four
    // characters must not run past their start.
    const Case cases[] = {
        {"x", true, "x.tga"},         {"shot.JPG", true, "shot.JPG"}, {"pic.png", false, ""},
        {"", false, ""},              {"../up", false, ""},           {"ab", true, "ab.tga"},
    };
    for (const Case& c : cases) {
        // CaptureSave appends names, so without this a refused save would still see the names of
        // earlier rows.
        mSaved.names.clear();
        const Host::CallResult r = Call(Slot::pixelmap_saveToFile, {map, S(c.name)});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].GetBoolean(), c.saved) << c.name;
        if (c.saved) {
            // Fatal, because the next line reads the first name and there may be none.
            ASSERT_EQ(mSaved.names.size(), 1u);
            EXPECT_TRUE(EndsWith(mSaved.names[0], c.stored)) << mSaved.names[0];
        } else {
            EXPECT_TRUE(mSaved.names.empty()) << c.name;
        }
        // The map was unlocked before the call and must be so again, whether the save worked or
        // was refused.
        EXPECT_FALSE(Last()->IsLocked());
    }

    // Both files decode again.
    ASSERT_TRUE(Call(Slot::pixelmap_saveToFile, {map, S("again")}).results[0].GetBoolean());
    // This points into mSaved.bytes, which the next save overwrites. The TGA is therefore decoded
    // in full before the JPG is saved, and the address is fetched anew for that one.
    const u8* data = reinterpret_cast<const u8*>(mSaved.bytes.data());
    const u32 size = static_cast<u32>(mSaved.bytes.size());
    u32 width = 0;
    u32 height = 0;
    u32 bytesPerPixel = 0;
    ASSERT_TRUE(ImageUtils::GetTGAInfo(data, size, &width, &height, &bytesPerPixel));
    // Fatal, since decoded below has room for just these 256 bytes.
    ASSERT_EQ(width * height * bytesPerPixel, 8u * 8u * 4u);
    std::vector<u8> decoded(8 * 8 * 4);
    ASSERT_TRUE(ImageUtils::ReadTGA(data, size, 8, 8, decoded.data()));
    // TGA keeps the alpha and loses nothing, so the bytes must match 0x336699FF exactly.
    EXPECT_EQ((std::vector<u8>(decoded.begin(), decoded.begin() + 4)), (std::vector<u8>{0x33, 0x66, 0x99, 0xFF}));

    ASSERT_TRUE(Call(Slot::pixelmap_saveToFile, {map, S("again.jpg")}).results[0].GetBoolean());
    std::vector<u8> rgb(8 * 8 * 3);
    ASSERT_TRUE(ImageUtils::ReadJPG(reinterpret_cast<const u8*>(mSaved.bytes.data()),
                                    static_cast<u32>(mSaved.bytes.size()), 8, 8, rgb.data()));
    // JPG has three channels here and is lossy, so each may be off by 4: 0x33 is 51, and 47 to 55
    // will do.
    EXPECT_NEAR(rgb[0], 0x33, 4);
    EXPECT_NEAR(rgb[1], 0x66, 4);
    EXPECT_NEAR(rgb[2], 0x99, 4);
}

}  // namespace
