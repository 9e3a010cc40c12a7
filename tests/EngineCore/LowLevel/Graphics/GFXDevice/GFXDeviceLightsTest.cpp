// The device's light sets and projector items, and the geometry draw's
// light and projector passes seen through a recording program binding.

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/ProgramBinders.h"

namespace {

using D = GFXDeviceGLES2;

// Colour comes before position here so most callers can leave the position out, while the record
// itself stores type, flags, position, inverse range, colour. The low byte of the colour is its
// alpha.
GFXLightRecord Light(u16 type, u16 flags, u32 color = 0xFFFFFFFF, float x = 0, float y = 0, float z = 0,
                     float inverseRange = 1.0f) {
    return {type, flags, {x, y, z}, inverseRange, color};
}

// Copies the stored pointers in list order. Comparing the result with expected addresses checks
// which records were filed and in what order, not just equal contents.
std::vector<const GFXLightRecord*> Items(const Array<const GFXLightRecord*, kMemoryTagMisc>& list) {
    std::vector<const GFXLightRecord*> out;
    for (u32 i = 0; i < list.GetCount(); ++i) {
        out.push_back(list[i]);
    }
    return out;
}

// [SECTION] Light sets

struct FilingCase {
    // Shown when an expectation fails, since the rows share one loop.
    const char* name;
    std::vector<GFXLightRecord> lights;
    // With list, names the one list whose contents are compared. The lights of a row may also land
    // elsewhere, as the point light of the 0x400 row does.
    u32 set;
    u32 list;
    std::vector<u32> expected;  // indices into lights, in list order
};

// Flag 0x200 puts a point light at the front of its list, so two of them come out reversed, while
// a directional light is appended either way. Flag 0x100 selects the flagged list for types 1 and
// 3, and 0x400 selects set 1. A colour is black when its upper three bytes are zero: 0x000000FF is
// dropped, but 0x000001FF has one step of blue and is kept.
TEST(GFXDeviceLightSets, AddLightFilesBySetKindAndFlags) {
    const FilingCase cases[] = {
        {"black ignored, 0x1FF added", {Light(1, 0, 0x000000FF), Light(1, 0, 0x000001FF)}, 0, kLightListPoint, {1}},
        {"two at the front end reversed", {Light(1, 0x200), Light(1, 0x200)}, 0, kLightListPoint, {1, 0}},
        {"front goes before earlier lights", {Light(1, 0), Light(1, 0), Light(1, 0x200)}, 0, kLightListPoint,
         {2, 0, 1}},
        {"directional with front appended", {Light(2, 0), Light(2, 0x200)}, 0, kLightListDirectional, {0, 1}},
        {"type 3 is a point light", {Light(3, 0)}, 0, kLightListPoint, {0}},
        {"0x100 the flagged list", {Light(1, 0x100), Light(3, 0x300)}, 0, kLightListFlaggedPoint, {1, 0}},
        {"0x400 set 1", {Light(2, 0x400), Light(1, 0x400)}, 1, kLightListDirectional, {0}},
    };
    for (const FilingCase& c : cases) {
        // A new device for each row, so no light of an earlier row is counted.
        GFXDevice device;
        for (const GFXLightRecord& light : c.lights) {
            device.AddLight(&light);
        }
        // Sums both sets, so a light filed in a wrong list or filed twice shows up in the total.
        u32 total = 0;
        for (u32 s = 0; s < 2; ++s) {
            for (u32 k = 0; k < kLightListCount; ++k) {
                total += device.LightSets[s][k].GetCount();
            }
        }
        std::vector<const GFXLightRecord*> expected;
        for (u32 i : c.expected) {
            // The device stores the address it was given, so the expected pointers are taken from
            // the same vector that AddLight read.
            expected.push_back(&c.lights[i]);
        }
        EXPECT_EQ(Items(device.LightSets[c.set][c.list]), expected) << c.name;
        // The set 1 row is left out because its second light goes to another list of that set: the
        // total is 2 while the list compared holds 1.
        if (c.set == 0) {
            EXPECT_EQ(total, expected.size()) << c.name << ": nothing in another list";
        }
    }
}

// Clearing must keep the storage of the lists. A frame that files the same lights as the one
// before then costs no allocation.
TEST(GFXDeviceLightSets, ClearedListsTakeTheSameLightsWithoutAllocating) {
    GFXDevice device;
    // Filled completely before the first AddLight, because a push_back could move the records and
    // leave the device with stale pointers.
    std::vector<GFXLightRecord> lights;
    for (u32 i = 0; i < 40; ++i) {
        // Cycles through two types, three flag values and, for every fifth light, set 1. For
        // example i = 5 gives type 2 and flags 0x600.
        lights.push_back(Light(static_cast<u16>(1 + i % 2), static_cast<u16>((i % 3) * 0x100 | (i % 5 == 0) * 0x400)));
    }
    for (const GFXLightRecord& light : lights) {
        device.AddLight(&light);
    }
    device.ClearLightLists();
    for (auto& set : device.LightSets) {
        for (auto& list : set) {
            EXPECT_EQ(list.GetCount(), 0u);
        }
    }
    // Read after the clear and before the refill, so that only what the second round of AddLight
    // allocates can change the counters.
    const i32 allocations = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    for (const GFXLightRecord& light : lights) {
        device.AddLight(&light);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), allocations);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
}

TEST(GFXDeviceLightSets, AddProjectorStoresEveryField) {
    GFXDevice device;
    // Every argument has a different value, so two fields swapped in AddProjector would be
    // noticed.
    const float box[6] = {-1, -2, -3, 4, 5, 6};
    Matrix44 view = Matrix44::Identity();
    view.m[12] = 7.0f;
    Matrix44 projection = Matrix44::Identity();
    projection.m[0] = 3.0f;
    // There is no object at this address. It works only because AddProjector stores the pointer
    // without following it or counting a reference.
    Resource* map = reinterpret_cast<Resource*>(static_cast<uintptr_t>(0x1000));
    device.AddProjector(box, view, projection, 0.5f, 40.0f, 3, map, 0x11223344, 2);
    ASSERT_EQ(device.DeferredItems.GetCount(), 1u);
    const GFXProjectorItem& item = device.DeferredItems[0];
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(item.Box[i], box[i]);
    }
    EXPECT_EQ(std::memcmp(&item.View, &view, sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&item.Projection, &projection, sizeof(projection)), 0);
    EXPECT_EQ(item.Near, 0.5f);
    EXPECT_EQ(item.Far, 40.0f);
    EXPECT_EQ(item.MapKind, 3u);
    EXPECT_EQ(item.Map, map);
    EXPECT_EQ(item.Color, 0x11223344u);
    EXPECT_EQ(item.Kind, 2u);
}

// The sign is dropped, so -0.25 gives 4. Magnitudes below 1e-6 give range 0 instead of a huge
// number; 1e-6 itself is still inverted, and 9e-7 is not.
TEST(GFXDeviceLightSets, RangeIsTheInverseOfTheMagnitude) {
    const struct {
        float inverse;
        float range;
    } cases[] = {{0.5f, 2.0f}, {-0.25f, 4.0f}, {1e-6f, 1e6f}, {9e-7f, 0.0f}, {-9e-7f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GFXDevice::LightRange(Light(1, 0, 0xFFFFFFFF, 0, 0, 0, c.inverse)), c.range) << c.inverse;
    }
}

// The override's alpha is the blend weight: 0 leaves the base untouched and 255 replaces it. The
// alpha byte is blended like the others. In the last case it stays 0x80, as both inputs hold 0x80
// there, while the colour bytes drop to 0x40.
TEST(GFXDeviceLightSets, OverrideColoursBlendByTheirAlpha) {
    EXPECT_EQ(GFXDevice::BlendOverrideColor(0x80808080, 0xFFFFFF00), 0x80808080u);
    EXPECT_EQ(GFXDevice::BlendOverrideColor(0x80808080, 0x102030FF), 0x102030FFu);
    // 0x80 + (0x00 - 0x80) * 0x80 / 255 truncates toward zero: 128 - 64.
    EXPECT_EQ(GFXDevice::BlendOverrideColor(0x80808080, 0x00000080), 0x40404080u);
}

// [SECTION] Passes

// The geometry draw on the recorder's driver: a 200 x 100 surface, an
// identity view and a perspective with f = 1, near 1, far 100.
class GeometryPassTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        mDriver.SurfaceWidth = 200;
        mDriver.SurfaceHeight = 100;
        GFXDevice* device = Device();
        device->SetProgramBinder(&mBinder);
        device->ViewMatrix = Matrix44::Identity();
        // The usual OpenGL depth terms: a = (far + near) / (near - far) = 101 / -99 and b = 2 *
        // far * near / (near - far) = 200 / -99.
        const float a = -101.0f / 99.0f;
        const float b = -200.0f / 99.0f;
        // Row-vector layout: the -1 at index 11 makes w equal to -z, so a point at z = -10 is
        // divided by 10. The scissor rectangles expected below depend on this.
        device->ProjectionMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, -1, 0, 0, b, 0}};
        ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &mVertices));
        device->SetBoundVertexBuffer(mVertices);
        ASSERT_TRUE(GFXMaterial::Create(&mMaterial));
        device->SetBoundMaterial(mMaterial);
    }
    // The binder and the light records are members of the fixture and die with it, so the device
    // has to drop its pointers to them here. The material is unbound before it is released.
    void TearDown() override {
        GFXDevice* device = Device();
        device->SetProgramBinder(nullptr);
        device->SetBoundMaterial(nullptr);
        device->ResetInstanceOverrides();
        device->ClearLightLists();
        device->DeferredItems.Clear(true);
        mVertices->Release();
        mMaterial->Release();
        DriverFixture::TearDown();
    }

    // The device keeps pointers: the records are kept here for the test.
    void Add(const std::vector<GFXLightRecord>& lights) {
        // A list never moves its elements, so the addresses handed out below stay valid when later
        // calls add more groups. Groups stay here even after ClearLightLists, until the fixture is
        // destroyed.
        mKept.push_back(lights);
        for (const GFXLightRecord& light : mKept.back()) {
            Device()->AddLight(&light);
        }
    }

    RecordingBinder mBinder;
    // Owns copies of all lights passed to Add.
    std::list<std::vector<GFXLightRecord>> mKept;
    GFXVertexBuffer* mVertices = nullptr;
    GFXMaterial* mMaterial = nullptr;
};

// What one recorded pass should look like. counts follows the list order of the recorder:
// directional, point, flagged point.
struct PassShape {
    u8 additive;
    // With 2.0f passed to the draw, the first pass has -2 and every added pass -3. The bias steps
    // once and does not keep growing: the third pass of the longest row has -3 as well.
    float depthBias;
    u32 counts[3];
    std::vector<u32> scissor;  // empty: the viewport's
};

// One row of the split test: the material's settings, the lights added in order, and the passes
// they should produce.
struct PassCase {
    const char* name;
    bool perPixel;
    std::vector<GFXLightRecord> lights;
    u32 diffuse;
    u32 specular;
    std::vector<PassShape> passes;
};

// All copies sit at the same point on the view axis, with range 1. Which of them ends up in a
// later pass therefore makes no difference to its scissor rectangle.
std::vector<GFXLightRecord> Lights(u32 count, u16 type, u16 flags, float z = -10.0f) {
    return std::vector<GFXLightRecord>(count, Light(type, flags, 0xFFFFFFFF, 0, 0, z));
}

std::vector<GFXLightRecord> Join(std::vector<GFXLightRecord> a, const std::vector<GFXLightRecord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// With vertex lighting a pass takes at most 3 lights from each list. Per pixel, 6 lights are
// shared by the lists and directional ones go first, so 1 directional and 7 point lights split
// into 1 + 5 and then 0 + 2. None of the rows puts more than 6 lights in a pass.
TEST_F(GeometryPassTest, PassesSplitTheLightsByTheLimits) {
    // Rectangles are x, y, width, height in pixels. For the seventh light, 1/9 of the half width
    // 100 spans 88.9 to 111.1, giving x 88 and width 22. 1/9 of the half height 50 spans 44.4 to
    // 55.6, giving y 44 and height 11. The light at z = 0.5 reaches from -0.5 to 1.5 and so
    // surrounds the eye; it has no such bounds and gets the whole viewport.
    const std::vector<u32> viewport = {0, 0, 200, 100};
    // The seventh light at (0, 0, -10), range 1: x and y within 1/9.
    const std::vector<u32> seventh = {88, 44, 22, 11};
    const PassCase cases[] = {
        {"2 directional, 2 point, vertex lighting", false, Join(Lights(2, 2, 0), Lights(2, 1, 0)), 0x7F7F7FFF,
         0x000000FF, {{0, -2, {2, 2, 0}, {}}}},
        {"4 directional", false, Lights(4, 2, 0), 0x7F7F7FFF, 0x000000FF,
         {{0, -2, {3, 0, 0}, {}}, {1, -3, {1, 0, 0}, {}}}},
        {"7 point per pixel", true, Lights(7, 1, 0), 0x7F7F7FFF, 0x000000FF,
         {{0, -2, {0, 6, 0}, {}}, {1, -3, {0, 1, 0}, seventh}}},
        {"7 point per pixel, the last behind the eye", true, Join(Lights(6, 1, 0), Lights(1, 1, 0, 0.5f)),
         0x7F7F7FFF, 0x000000FF, {{0, -2, {0, 6, 0}, {}}, {1, -3, {0, 1, 0}, viewport}}},
        {"directional lights first; the point-only second pass is scissored", true,
         Join(Lights(7, 1, 0), Lights(1, 2, 0)), 0x7F7F7FFF, 0x000000FF,
         {{0, -2, {1, 5, 0}, {}}, {1, -3, {0, 2, 0}, {88, 44, 22, 11}}}},
        {"an added pass with a directional light is not scissored", true, Join(Lights(7, 2, 0), Lights(1, 1, 0)),
         0x7F7F7FFF, 0x000000FF, {{0, -2, {6, 0, 0}, {}}, {1, -3, {1, 1, 0}, {}}}},
        {"vertex-lit added passes are not scissored", false, Lights(4, 1, 0), 0x7F7F7FFF, 0x000000FF,
         {{0, -2, {0, 3, 0}, {}}, {1, -3, {0, 1, 0}, {}}}},
        {"black diffuse and specular", false, Lights(5, 1, 0), 0x000000FF, 0x000000FF, {{0, -2, {0, 0, 0}, {}}}},
        {"black diffuse, lit by its specular", false, Lights(2, 1, 0), 0x000000FF, 0x010000FF,
         {{0, -2, {0, 2, 0}, {}}}},
        {"every list drained", false, Join(Join(Lights(4, 2, 0), Lights(4, 1, 0)), Lights(4, 1, 0x100)),
         0x7F7F7FFF, 0x000000FF,
         {{0, -2, {3, 3, 0}, {}}, {1, -3, {1, 1, 3}, {}}, {1, -3, {0, 0, 1}, {}}}},
        {"no lights: one unlit pass", false, {}, 0x7F7F7FFF, 0x000000FF, {{0, -2, {0, 0, 0}, {}}}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        GFXDevice* device = Device();
        // The rows share one device and one recorder, so lights and passes of the previous row are
        // removed first.
        device->ClearLightLists();
        mBinder.passes.clear();
        mMaterial->SetPerPixelLighting(c.perPixel);
        mMaterial->SetDiffuseColor(c.diffuse);
        mMaterial->SetSpecularColor(c.specular);
        // Set for every row, so the material's own setting decides whether a row is lit per pixel.
        device->PerPixelLightingAllowed = 1;
        Add(c.lights);
        // The counter runs on through the rows, so only its increase is compared: one draw call
        // per pass.
        const u32 draws = device->DrawCallCount;
        EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 2.0f, 1.0f), 1u);
        ASSERT_EQ(mBinder.passes.size(), c.passes.size());
        EXPECT_EQ(device->DrawCallCount - draws, c.passes.size());
        for (size_t i = 0; i < c.passes.size(); ++i) {
            const RecordedPass& got = mBinder.passes[i];
            const PassShape& want = c.passes[i];
            EXPECT_EQ(got.additive, want.additive) << i;
            EXPECT_EQ(got.depthBias, want.depthBias) << i;
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_EQ(got.lists[k].size(), want.counts[k]) << i << " list " << k;
            }
            const std::vector<u32> scissor(got.scissor, got.scissor + 4);
            EXPECT_EQ(scissor, want.scissor.empty() ? viewport : want.scissor) << i;
            // Added passes override emissive and ambient with opaque black, because the first pass
            // has already contributed both and they would be added again. The first pass has
            // override 0, whose zero alpha leaves the material's colours alone.
            const u32 overrides = want.additive != 0 ? 0x000000FFu : 0u;
            EXPECT_EQ(got.emissive, overrides) << i;
            EXPECT_EQ(got.ambient, overrides) << i;
        }
        // Every light of the set is drawn exactly once.
        std::vector<const GFXLightRecord*> drawn;
        for (const RecordedPass& pass : mBinder.passes) {
            for (const auto& list : pass.lists) {
                drawn.insert(drawn.end(), list.begin(), list.end());
            }
        }
        // The alpha byte is masked out. Diffuse 0x000000FF with specular 0x010000FF still counts
        // as lit, while 0x000000FF for both leaves a single pass with no lights.
        const bool lit = ((c.diffuse | c.specular) & 0xFFFFFF00u) != 0;
        EXPECT_EQ(drawn.size(), lit ? c.lights.size() : 0u);
    }
}

// Seven per-pixel lights in set 0 need two passes (6 + 1) and the light in set 1 adds a third. The
// draw changes the overrides, the additive flag, the per-pixel switch and the scissor on the way,
// and each must be back at its old value afterwards.
TEST_F(GeometryPassTest, StepsRunInOrderAndTheDrawRestoresWhatItChanged) {
    GFXDevice* device = Device();
    mMaterial->SetPerPixelLighting(true);
    device->PerPixelLightingAllowed = 1;
    device->EmissiveOverride = 0x11223344;
    device->AmbientOverride = 0x55667788;
    Add(Lights(7, 1, 0));
    Add(Lights(1, 1, 0x400));
    device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(mBinder.passes.size(), 3u);
    // The same four steps in the same order for each pass, so twelve letters for three passes.
    EXPECT_EQ(mBinder.steps, "CVFBCVFBCVFB");
    EXPECT_EQ(mBinder.passes[0].perPixel, 1u);
    EXPECT_EQ(mBinder.passes[2].perPixel, 0u) << "set 1 is drawn without per-pixel lighting";
    // Set 0 has already drawn, so the first pass of set 1 is blended on top of it.
    EXPECT_EQ(mBinder.passes[2].additive, 1u);
    EXPECT_EQ(device->AdditivePass, 0u);
    EXPECT_EQ(device->PerPixelLightingAllowed, 1u);
    EXPECT_EQ(device->EmissiveOverride, 0x11223344u);
    EXPECT_EQ(device->AmbientOverride, 0x55667788u);
    for (u32 i = 0; i < 4; ++i) {
        // The second pass was scissored to its one light, so the full surface here shows that the
        // rectangle was put back.
        EXPECT_EQ(mDriver.PendingState[D::kScissorX + i], (std::vector<u32>{0, 0, 200, 100}[i]));
    }
}

// Whether set 1 starts with a first pass or an added one depends on whether set 0 drew anything.
TEST_F(GeometryPassTest, LightSetsChainTheirResults) {
    GFXDevice* device = Device();
    // An empty set 1 after a drawn set 0 adds nothing.
    Add(Lights(1, 2, 0));
    device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(mBinder.passes.size(), 1u);
    // An empty set 1 returns false and records nothing, whereas an empty set 0 still draws one
    // unlit pass, as the split test shows.
    EXPECT_FALSE(device->DrawLightPasses(1, true, 0.0f));
    EXPECT_EQ(mBinder.passes.size(), 1u);

    // A failed set 0 makes set 1 start as a first pass.
    device->ClearLightLists();
    mBinder.passes.clear();
    // Makes the first pass of set 0 fail. Its four directional lights would need two passes (3 +
    // 1), but the failure ends the set. The failed pass is still recorded, so passes holds it and
    // the one pass of set 1, while the draw counter rises by 1.
    mBinder.failPass = 0;
    Add(Lights(4, 2, 0));
    Add(Lights(1, 2, 0x400));
    const u32 draws = device->DrawCallCount;
    device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(mBinder.passes.size(), 2u) << "the second pass of set 0 is not tried";
    EXPECT_EQ(mBinder.passes[1].lists[0].size(), 1u);
    EXPECT_EQ(mBinder.passes[1].additive, 0u);
    // An added pass would have -1 here.
    EXPECT_EQ(mBinder.passes[1].depthBias, 0.0f);
    EXPECT_EQ(device->DrawCallCount - draws, 1u);
}

// A draw that would be invisible, or that has no material, still returns 1 but runs no binder
// step. The light added first means that a pass would be recorded if the early exit failed.
TEST_F(GeometryPassTest, TransparentAndUnboundDrawsDoNothing) {
    GFXDevice* device = Device();
    Add(Lights(2, 2, 0));
    // Amount 1 replaces the material's opacity completely with the value 0.
    device->OpacityOverrideAmount = 1.0f;
    device->OpacityOverrideValue = 0.0f;
    EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f), 1u);
    EXPECT_TRUE(mBinder.steps.empty());
    // The override alone is now visible; the 1e-6f argument is what makes this draw transparent.
    device->OpacityOverrideValue = 0.5f;
    EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1e-6f, 0.0f, 1.0f), 1u);
    EXPECT_TRUE(mBinder.steps.empty());

    // Switches the override off, so that the material's own opacity decides in the next draw.
    device->OpacityOverrideAmount = 0.0f;
    mMaterial->SetOpacity(0);
    EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f), 1u);
    EXPECT_TRUE(mBinder.steps.empty());
    mMaterial->SetOpacity(255);

    device->SetBoundMaterial(nullptr);
    EXPECT_EQ(device->DrawBoundGeometry(1, 1, 15, 1.0f, 0.0f, 2.0f), 1u);
    EXPECT_TRUE(mBinder.steps.empty());
    // Both flags are stored before the missing material ends the draw, so they change even when
    // nothing is drawn.
    EXPECT_EQ(device->OutlineDraw, 1u);
    EXPECT_EQ(device->ReverseCulling, 1u);
    device->SetBoundMaterial(mMaterial);

    // The fourth argument is not read.
    EXPECT_EQ(device->DrawBoundGeometry(0, 0, 0xDEAD, 1.0f, 0.0f, 1.0f), 1u);
    // The value 0xDEAD takes the place of the 15 used elsewhere and the draw still makes its one
    // pass.
    EXPECT_EQ(mBinder.passes.size(), 1u);

    // Without a binder the device's own steps bind and draw.
    device->SetProgramBinder(nullptr);
    const u32 draws = device->DrawCallCount;
    EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f), 1u);
    // Only an increase is required, since no recorder is there to count the passes.
    EXPECT_GT(device->DrawCallCount, draws);
}

// A zero count returns 0 before the world matrix is touched. A real draw sets it to identity and
// leaves it so; a caller that needs its old matrix has to set it again.
TEST_F(GeometryPassTest, ExternalGeometryDrawsOnceWithIdentityWorld) {
    GFXDevice* device = Device();
    device->WorldMatrix.m[12] = 5.0f;
    EXPECT_EQ(device->DrawExternalGeometry(0, nullptr, nullptr), 0u);
    EXPECT_TRUE(mBinder.steps.empty());
    EXPECT_EQ(device->WorldMatrix.m[12], 5.0f);
    EXPECT_EQ(device->DrawExternalGeometry(3, nullptr, nullptr), 1u);
    EXPECT_EQ(mBinder.passes.size(), 1u);
    const Matrix44 identity = Matrix44::Identity();
    EXPECT_EQ(std::memcmp(&device->WorldMatrix, &identity, sizeof(Matrix44)), 0);
}

// [SECTION] Projector passes

// Row-vector products computed plainly: a applied first.
Matrix44 Product(const std::vector<Matrix44>& chain) {
    Matrix44 out = Matrix44::Identity();
    for (const Matrix44& next : chain) {
        // A separate result, because out is still being read while the product is formed.
        Matrix44 r = {};
        for (u32 i = 0; i < 4; ++i) {
            for (u32 j = 0; j < 4; ++j) {
                double s = 0;
                for (u32 k = 0; k < 4; ++k) {
                    // Summed in double so that the reference adds little rounding of its own to
                    // the comparison.
                    s += double(out.m[4 * i + k]) * next.m[4 * k + j];
                }
                r.m[4 * i + j] = float(s);
            }
        }
        out = r;
    }
    // The product is returned transposed, which is the layout the texture units keep in
    // TexGenMatrix.
    Matrix44 t;
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 4; ++j) {
            t.m[4 * j + i] = out.m[4 * i + j];
        }
    }
    return t;
}

void ExpectNear(const Matrix44& a, const Matrix44& b, const char* what) {
    // An absolute tolerance, since the device multiplies the same matrices in float and rounds
    // differently.
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], 1e-5) << what << " element " << i;
    }
}

// Expected state for one projector kind. secondFalloff tells which of the device's two falloff
// textures is on layer 1.
struct ProjectorRow {
    u8 kind;
    u32 source;
    u32 destination;
    u32 fog;
    u8 shading;
    u32 emissive;
    bool secondFalloff;
};

// Fog must not disturb the blending, so its colour depends on the kind. Kind 1 multiplies the
// target by the source, and white leaves it unchanged. Kind 2 adds, and black adds nothing. Kind 3
// gives twice source times target, where 0x7F is nearly neutral: 2 * 127 / 255 = 0.996. Kind 0 is
// ordinary alpha blending and keeps the device's fog colour.
TEST_F(GeometryPassTest, ProjectorKindsSetTheirMapsBlendingAndTexGen) {
    GFXDevice* device = Device();
    device->FogColor = 0x12345678;
    device->ProjectorsEnabled = 1;
    // View, world and item matrices are all different and not identity, so a wrong factor or a
    // wrong order in the texture matrices gives a different result.
    Matrix44 view2 = Matrix44::Identity();
    view2.m[12] = 1.5f;
    view2.m[1] = 0.25f;
    device->ViewMatrix2 = view2;
    Matrix44 world = Matrix44::Identity();
    world.m[13] = -2.0f;
    world.m[0] = 2.0f;
    device->WorldMatrix = world;
    Matrix44 itemView = Matrix44::Identity();
    itemView.m[14] = -4.0f;
    itemView.m[4] = 0.5f;
    const Matrix44 itemProjection = {{1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0}};
    auto* map = static_cast<GFXTexture*>(GFXTexture::Allocate());
    ASSERT_NE(map, nullptr);
    const float box[6] = {-1, -1, -12, 1, 1, -8};

    const ProjectorRow rows[] = {
        {0, D::kBlendSourceAlpha, D::kBlendOneMinusSourceAlpha, 0x12345678, 8, 0xA0B0C0FF, false},
        {1, D::kBlendZero, D::kBlendSourceColor, 0xFFFFFFFF, 9, 0xA0B0C080, false},
        {2, D::kBlendSourceAlpha, D::kBlendOne, 0x000000FF, 2, 0xA0B0C0FF, false},
        {3, D::kBlendDestinationColor, D::kBlendSourceColor, 0x7F7F7FFF, 9, 0xA0B0C080, true},
    };
    for (const ProjectorRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        // Leaves only this row's projector in the list, so each draw has exactly one projector
        // pass.
        device->DeferredItems.Clear(false);
        mBinder.passes.clear();
        device->AddProjector(box, itemView, itemProjection, 2.0f, 18.0f, GFXMaterial::kKindTexture, map,
                             0xA0B0C080, row.kind);
        // No lights are added, so the unlit pass comes first with bias -3 and the projector pass
        // follows with -4.
        device->DrawBoundGeometry(0, 0, 15, 1.0f, 3.0f, 1.0f);
        ASSERT_EQ(mBinder.passes.size(), 2u) << "one unlit pass, one projector pass";
        const RecordedPass& pass = mBinder.passes[1];
        ASSERT_NE(device->ProjectorMaterial, nullptr);
        EXPECT_EQ(pass.material, device->ProjectorMaterial);
        EXPECT_EQ(pass.shading, row.shading);
        EXPECT_EQ(pass.additive, 1u);
        EXPECT_EQ(pass.depthBias, -4.0f);
        // The item's colour arrives as the emissive override. Its alpha 0x80 is raised to 0xFF for
        // kinds 0 and 2, which blend by source alpha, and kept for kinds 1 and 3.
        EXPECT_EQ(pass.emissive, row.emissive);
        EXPECT_EQ(pass.ambient, 0u);
        EXPECT_EQ(pass.layers[0], map);
        EXPECT_EQ(pass.layerFlags[0], GFXMaterial::kKindTexture);
        EXPECT_EQ(pass.layers[1],
                  row.secondFalloff ? device->ProjectorFalloffTexture2 : device->ProjectorFalloffTexture);
        EXPECT_EQ(pass.layerFlags[1], GFXMaterial::kKindTexture);
        // The alpha byte of the item's colour, 0x80 = 128, becomes the opacity.
        EXPECT_FLOAT_EQ(pass.opacityValue, 128.0f / 255.0f);
        EXPECT_EQ(pass.opacityAmount, 1.0f);

        EXPECT_EQ(mDriver.PendingState[D::kBlendSource], row.source);
        EXPECT_EQ(mDriver.PendingState[D::kBlendDestination], row.destination);
        EXPECT_EQ(mDriver.PendingState[D::kFogColor], row.fog);
        EXPECT_EQ(mDriver.PendingState[D::kBlendEnable], 1u);
        EXPECT_EQ(mDriver.PendingState[D::kAlphaTestEnable], 1u);
        EXPECT_EQ(mDriver.PendingState[D::kAlphaReference], 0u);
        // The pass is laid over geometry that is already in the depth buffer, so it has no depth
        // of its own to write.
        EXPECT_EQ(mDriver.PendingState[D::kDepthWrite], 0u);

        const TextureUnitState& unit0 = mDriver.TextureUnits[0];
        const TextureUnitState& unit1 = mDriver.TextureUnits[1];
        EXPECT_EQ(unit0.TexGenMode, 36u);
        EXPECT_EQ(unit0.WrapS, 22u);
        EXPECT_EQ(unit0.WrapT, 22u);
        EXPECT_EQ(unit1.TexGenMode, 35u);
        EXPECT_EQ(unit1.MinFilter, 23u);
        EXPECT_EQ(unit1.MagFilter, 29u);
        // Maps clip coordinates from -w..w to 0..w in x and y, so that after the division by w
        // they cover the texture from 0 to 1.
        const Matrix44 bias = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1}};
        ExpectNear(unit0.TexGenMatrix, Product({view2, itemView, itemProjection, bias}), "map");
        // Quarter turn about x: y goes to -z, z to y. Distances 2 - 0.5
        // to 18 + 0.5 span the texture (d = 16 / 32).
        const Matrix44 turn = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}};
        // After the turn, y holds the item's view depth z, and the texture coordinate is (-z -
        // 1.5) / 17. So z = -1.5 gives 0 and z = -18.5 gives 1.
        const Matrix44 falloff = {{1, 0, 0, 0, 0, -1.0f / 17.0f, 0, 0, 0, 0, 1, 0, 0, -1.5f / 17.0f, 0, 1}};
        ExpectNear(unit1.TexGenMatrix, Product({world, itemView, turn, falloff}), "falloff");

        // The projector pass binds its own material and layers, and the draw has to put the
        // caller's back.
        EXPECT_EQ(device->BoundMaterial, mMaterial);
        EXPECT_EQ(device->LayerTextures[0], nullptr);
        EXPECT_EQ(device->LayerTextures[1], nullptr);
        EXPECT_EQ(device->EmissiveOverride, 0u);
        EXPECT_EQ(device->OpacityOverrideAmount, 0.0f);
        EXPECT_EQ(device->AdditivePass, 0u);
    }
    // The last item is still in DeferredItems, yet the count is 1: the list holds no reference,
    // and whoever adds a projector must keep its map alive until it has been drawn.
    EXPECT_EQ(map->GetRefCount(), 1) << "the overrides let go of the map";
    map->Release();
}

// An item of unknown kind still gets a pass, but sets nothing up for it. It therefore inherits
// map, colour, shading and blending from the item before it, which makes the order of the two
// AddProjector calls matter.
TEST_F(GeometryPassTest, UnknownKindsKeepThePreviousSettingsAndOutlinesHaveNoProjectors) {
    GFXDevice* device = Device();
    device->ProjectorsEnabled = 1;
    const float box[6] = {-1, -1, -12, 1, 1, -8};
    auto* map = static_cast<GFXTexture*>(GFXTexture::Allocate());
    ASSERT_NE(map, nullptr);
    const Matrix44 identity = Matrix44::Identity();
    device->AddProjector(box, identity, identity, 1.0f, 10.0f, GFXMaterial::kKindTexture, map, 0xFF0000FF, 1);
    // The null map and the green colour must not appear in the third pass; both would show if kind
    // 7 were handled.
    device->AddProjector(box, identity, identity, 1.0f, 10.0f, GFXMaterial::kKindTexture, nullptr, 0x00FF00FF, 7);
    device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(mBinder.passes.size(), 3u);
    EXPECT_EQ(mBinder.passes[2].layers[0], map);
    EXPECT_EQ(mBinder.passes[2].emissive, 0xFF0000FFu);
    EXPECT_EQ(mBinder.passes[2].shading, 9u);
    EXPECT_EQ(mDriver.PendingState[D::kBlendSource], D::kBlendZero);
    EXPECT_EQ(mDriver.PendingState[D::kBlendDestination], D::kBlendSourceColor);

    mBinder.passes.clear();
    // Both projectors are still in the list, so a single pass means that the outline draw skipped
    // them.
    device->DrawBoundGeometry(1, 1, 15, 1.0f, 1.0f, 4.0f);
    EXPECT_EQ(mBinder.passes.size(), 1u);
    device->ProjectorsEnabled = 0;
    mBinder.passes.clear();
    device->DrawBoundGeometry(0, 0, 15, 1.0f, 1.0f, 4.0f);
    EXPECT_EQ(mBinder.passes.size(), 1u);
    map->Release();
}

// [SECTION] Projector resources

TEST_F(GeometryPassTest, ProjectorResourcesAreMadeOnceAsSpecified) {
    GFXDevice* device = Device();
    ASSERT_TRUE(device->EnsureProjectorResources());
    GFXMaterial* material = device->ProjectorMaterial;
    ASSERT_NE(material, nullptr);
    ASSERT_NE(device->ProjectorFalloffTexture, nullptr);
    ASSERT_NE(device->ProjectorFalloffTexture2, nullptr);
    // Only emissive has a colour, with the others at zero, so lighting adds nothing and the
    // projector's colour can come in through the emissive override.
    EXPECT_EQ(material->GetEmissiveColor(), 0x7F7F7FFFu);
    EXPECT_EQ(material->GetAmbientColor(), 0u);
    EXPECT_EQ(material->GetDiffuseColor(), 0u);
    EXPECT_EQ(material->GetSpecularColor(), 0u);
    EXPECT_EQ(material->GetMaterialFlags() & GFXMaterial::kFlag0x20, 0u);
    EXPECT_EQ(material->GetMaterialFlags() & (GFXMaterial::kFlagEffectMap0Modifier | GFXMaterial::kFlagEffectMap1Modifier),
              GFXMaterial::kFlagEffectMap0Modifier | GFXMaterial::kFlagEffectMap1Modifier);
    EXPECT_EQ(material->GetMaterialFlags2(), 1u);
    EXPECT_EQ(material->GetShadingMode(), 2u);
    EXPECT_EQ(material->GetProgramOption(), 4u);
    EXPECT_EQ(material->GetEffectMap0Modifier()->mode, 5u);
    EXPECT_EQ(material->GetEffectMap1Modifier()->mode, 4u);
    ASSERT_TRUE(device->EnsureProjectorResources());
    // The same pointer shows that the second call did not replace the material.
    EXPECT_EQ(device->ProjectorMaterial, material);
}

}  // namespace
