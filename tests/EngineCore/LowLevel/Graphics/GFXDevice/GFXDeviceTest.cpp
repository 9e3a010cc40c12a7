// The graphics device on the recorder's fake driver: defaults, frame cycle,
// matrices, targets and viewport, the window's steps, start-up and shutdown.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/GLRecorder.h"
#include "support/LogRecorder.h"

namespace {

using Strings = std::vector<std::string>;

// The 32 ambient occlusion directions (x, y, z; w is 0).
constexpr float kAmbientOcclusionKernel[32][3] = {
    {-0.0890711397f, -0.240359172f, 0.189797163f},  {0.152671695f, -0.0675337911f, 0.315841764f},
    {-0.106810093f, 0.168911934f, 0.26688087f},     {-0.0698262155f, -0.333564073f, 0.502450824f},
    {0.242111951f, -0.0884521306f, 0.48418057f},    {-0.0921741351f, 0.134164855f, 0.222165748f},
    {0.275389582f, -0.351988852f, 0.291818202f},    {0.118014656f, -0.109112449f, 0.380596608f},
    {-0.0159826968f, -0.0964794755f, 0.481001943f}, {-0.325966418f, 0.0966421589f, 0.576567411f},
    {-0.0676429197f, -0.10299287f, 0.502166748f},   {-0.115809396f, -0.304520845f, 0.301831186f},
    {-0.339138091f, -0.0870392472f, 0.76858741f},   {0.0333747379f, -0.255624741f, 0.556840658f},
    {-0.104950257f, -0.199338287f, 0.310448855f},   {-0.0463115536f, 0.193173587f, 0.292469293f},
    {0.0955519155f, 0.0529891141f, 0.231217369f},   {-0.169741228f, 0.488910139f, 0.443317652f},
    {0.129977137f, 0.122973211f, 0.235246211f},     {0.331851304f, -0.0654007569f, 0.353481919f},
    {-0.0852431431f, -0.0167168528f, 0.359580189f}, {-0.0521870032f, -0.115876906f, 0.423743546f},
    {0.00177928933f, -0.280968994f, 0.353667468f},  {-0.087786369f, -0.151698157f, 0.321767896f},
    {-0.135597855f, -0.100102849f, 0.219453976f},   {0.22870703f, 0.130182713f, 0.364443719f},
    {0.404491425f, 0.0782362297f, 0.283441395f},    {-0.117565788f, -0.139611259f, 0.461023003f},
    {0.298153043f, 0.0552767701f, 0.49860701f},     {-0.123529442f, -0.178762391f, 0.325766355f},
    {-0.117287606f, 0.105720818f, 0.378922075f},    {-0.358568013f, 0.0620182119f, 0.629776955f},
};

TEST(GFXDevice, ConstructionSetsTheDefaults) {
    GFXDevice device;
    struct Case {
        const char* name;
        double actual;
        double expected;
    };
    // Values of different types are widened to double so that one loop can compare them. Some rows
    // fold several fields into one number: ViewMatrix adds elements 0 and 15 of an identity
    // matrix, 1 + 1 = 2, and CameraScale adds three ones.
    const Case cases[] = {
        {"DriverId", double(device.DriverId), 0},
        {"Initialised", double(device.Initialised), 0},
        {"Suspended", double(device.Suspended), 0},
        {"AspectCorrection", device.AspectCorrection, 1},
        {"RenderRegionSize", device.RenderRegionSize[0] * device.RenderRegionSize[1], 1},
        {"ViewMatrix", device.ViewMatrix.m[0] + device.ViewMatrix.m[15], 2},
        {"ViewMatrix2", device.ViewMatrix2.m[0] + device.ViewMatrix2.m[15], 0},
        {"WorldMatrix2", device.WorldMatrix2.m[0], 0},
        {"TextureMatrices", device.TextureMatrices[3].m[10], 1},
        {"CameraRotation.w", device.CameraRotation.w, 1},
        {"CameraScale", device.CameraScale.x + device.CameraScale.y + device.CameraScale.z, 3},
        {"CameraAxisZ.z", device.CameraAxisZ.z, 1},
        {"MaxPassLights", double(device.MaxPassLights[0] + device.MaxPassLights[3]), 9},
        {"MaxPassLightsPerPixel", double(device.MaxPassLightsPerPixel[0]), 6},
        {"AmbientColor", double(device.AmbientColor), 0xFF},
        {"ShadowColor", double(device.ShadowColor), double(0x888888FFu)},
        {"ClearColor", double(device.ClearColor), 0xFF},
        {"DrawOpacity", device.DrawOpacity, 1},
        {"LineWidth", device.LineWidth, 1},
        {"AnisotropyLevel", double(device.AnisotropyLevel), 1},
        {"StateOption48", double(device.StateOption48), 1},
        {"AspectFactor", device.AspectFactor, 1},
        {"SwapInterval", double(device.SwapInterval), 1},
        {"ShadowSplitDepths", device.ShadowSplitDepths[2], double(FLT_MAX)},
        {"ShadowFar", device.ShadowFar, double(FLT_MAX)},
        {"ShadowFilterSize", device.ShadowFilterSize, 0.5},
        {"ShadowFilterKind", double(device.ShadowFilterKind), 8},
        {"FrameStarted", double(device.FrameStarted), 0},
        {"DeviceTime", device.DeviceTime, 0},
        {"CurrentRenderTarget", device.CurrentRenderTarget == nullptr ? 0.0 : 1.0, 0},
        {"MaxTextureUnits", double(device.Caps.MaxTextureUnits), 0},
    };
    for (const Case& c : cases) {
        // Exact comparison works here because the expected floats, such as 0.5 and FLT_MAX,
        // convert to double without loss. The name tells which row failed, and the loop goes on to
        // the others.
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
    EXPECT_FALSE(device.IsInitialized());
}

TEST(GFXDevice, AmbientOcclusionKernelIsTheSameAtEveryConstructionAndLeavesTheGenerators) {
    // Both generators get known seeds first. Construction must neither take its kernel from them,
    // or the table would not match, nor leave them changed, which the two reads after the loop
    // check.
    Random::SetSeed(4321);
    Random::SetSpreadSeed(8765);
    // A second device catches a kernel that depends on state left behind by the first
    // construction.
    for (int round = 0; round < 2; ++round) {
        GFXDevice device;
        for (u32 i = 0; i < 32; ++i) {
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(device.AmbientOcclusionKernel[i][k], kAmbientOcclusionKernel[i][k], 1e-6f) << i << "," << k;
            }
            EXPECT_EQ(device.AmbientOcclusionKernel[i][3], 0.0f);
        }
    }
    EXPECT_EQ(Random::GetSeed(), 4321);
    EXPECT_EQ(Random::GetSpreadSeed(), 8765u);
}

TEST(GFXDevice, ViewDecomposesIntoTheCameraOrKeepsThePreviousCamera) {
    GFXDevice device;
    Matrix44 view = Matrix44::Identity();
    // With no rotation the camera stands at the negated translation, so (-1, -2, -3) in elements
    // 12 to 14 gives the position (1, 2, 3).
    view.m[12] = -1.0f;
    view.m[13] = -2.0f;
    view.m[14] = -3.0f;
    EXPECT_TRUE(device.SetViewProjection(view, nullptr));
    EXPECT_FLOAT_EQ(device.CameraPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(device.CameraPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(device.CameraPosition.z, 3.0f);
    // A null second matrix makes ViewMatrix2 a bytewise copy of the view; further down, a given
    // second matrix is stored instead.
    EXPECT_EQ(std::memcmp(&device.ViewMatrix2, &view, sizeof(view)), 0);

    // Element 15 of 0: the camera values stay, the axes become the units.
    Matrix44 flat = view;
    // Elements 0 and 5 are altered so that axes taken from this matrix would differ from the units
    // expected below.
    flat.m[0] = 0.0f;
    flat.m[5] = -1.0f;
    flat.m[15] = 0.0f;
    const Matrix44 second = Matrix44::Identity();
    // A leftover value that must disappear: z goes from 7 back to 0, which shows the axes are
    // written anew while the position stays at (1, 2, 3).
    device.CameraAxisX = {0.0f, 0.0f, 7.0f};
    EXPECT_TRUE(device.SetViewProjection(flat, &second));
    EXPECT_FLOAT_EQ(device.CameraPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(device.CameraPosition.z, 3.0f);
    EXPECT_EQ(device.CameraAxisX.x, 1.0f);
    EXPECT_EQ(device.CameraAxisX.z, 0.0f);
    EXPECT_EQ(device.CameraAxisY.y, 1.0f);
    EXPECT_EQ(std::memcmp(&device.ViewMatrix2, &second, sizeof(second)), 0);

    Matrix44 world = Matrix44::Identity();
    world.m[12] = 5.0f;
    // The null second argument follows the same rule as for the view: WorldMatrix2 receives the
    // first matrix, seen by its translation of 5.
    device.SetWorldMatrices(world, nullptr);
    EXPECT_EQ(device.WorldMatrix2.m[12], 5.0f);
}

// A device brought up on the recorder's fake at 256 x 256.
class FakeDeviceTest : public ::testing::Test {
protected:
    // The driver id is static, so it is saved before Init can change it. Clearing the recorder
    // afterwards drops the start-up calls, and tests can compare call lists that hold just their
    // own actions. The device asks for 100 x 100, but the fake's display decides the size.
    void SetUp() override {
        mSavedDriver = GFXDeviceGLES2::ActiveDriverId;
        ASSERT_TRUE(mDevice.Init(0, 0, 100, 100, 0, 1, 0, 1, nullptr, 0, 0, 0));
        mRecorder.Clear();
    }
    // gtest runs this even when SetUp or the test body stopped on a fatal failure. The device
    // shuts down first, then the shared clock and driver id go back, so that no later test
    // inherits them.
    void TearDown() override {
        mDevice.Shutdown();
        Timer::SetClock(nullptr);
        GFXDeviceGLES2::ActiveDriverId = mSavedDriver;
    }
    GFXDeviceGLES2* Driver() const { return GFXDeviceGLES2::Current; }

    // Declared before the device, so it is built earlier and destroyed later: the fake driver is
    // in place for the device's whole life.
    GLRecorder mRecorder{GLRecorder::kFake};
    GFXDevice mDevice;
    i32 mSavedDriver = 0;
};

// FrameStarted acts as the guard: BeginFrame sets it and refuses while it is set, ResetRenderState
// clears it and refuses when no frame is open. The clear flags play no part in this, as the second
// round shows with all three off.
TEST_F(FakeDeviceTest, ASecondBeginFrameBeforeTheResetFails) {
    EXPECT_TRUE(mDevice.BeginFrame(true, true, true));
    EXPECT_EQ(mDevice.FrameStarted, 1);
    EXPECT_FALSE(mDevice.BeginFrame(true, true, true));
    EXPECT_TRUE(mDevice.ResetRenderState());
    EXPECT_EQ(mDevice.FrameStarted, 0);
    EXPECT_TRUE(mDevice.BeginFrame(false, false, false));
    EXPECT_TRUE(mDevice.ResetRenderState());
    EXPECT_FALSE(mDevice.ResetRenderState());
}

TEST_F(FakeDeviceTest, BeginFrameWithoutClearFlagsOnlyAppliesTheViewport) {
    ASSERT_TRUE(mDevice.BeginFrame(false, false, false));
    EXPECT_TRUE(mRecorder.CallsStartingWith("glClear").empty());
    EXPECT_EQ(mDevice.ViewportWidth, 256);
    EXPECT_EQ(mDevice.ViewportHeight, 256);
    mDevice.ResetRenderState();
    // Slots 41 to 44 and 49 to 52 each hold a copy of the viewport rectangle, as the ApplyViewport
    // test shows. After the reset both the pending and the applied values must be 0.
    for (u32 slot : {41u, 42u, 43u, 44u, 49u, 50u, 51u, 52u}) {
        EXPECT_EQ(Driver()->PendingState[slot], 0u) << slot;
        EXPECT_EQ(Driver()->AppliedState[slot], 0u) << slot;
    }
}

TEST_F(FakeDeviceTest, BeginFrameWithClearFlagsClearsTheViewportWithTheClearColour) {
    // The colour is packed as RGBA from the top byte down: 0xFF gives red 1, the two zero bytes
    // give green and blue 0, and 0x80 gives alpha 128 / 255 = 0.501961.
    mDevice.ClearColor = 0xFF000080;
    ASSERT_TRUE(mDevice.BeginFrame(true, true, false));
    const Strings calls = mRecorder.Calls();
    // Order matters because glClear obeys the colour mask, the depth mask and the scissor. With a
    // mask still closed, or an old scissor box, parts of the buffers would keep the previous
    // frame.
    const Strings expected = {"glColorMask(true, true, true, true)", "glDepthMask(true)", "glViewport(0, 0, 256, 256)",
                              "glScissor(0, 0, 256, 256)", "glEnable(GL_SCISSOR_TEST)"};
    // Stops the test before the line below builds a range of five calls from a shorter list.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + 5), expected);
    EXPECT_EQ(mRecorder.CallsStartingWith("glClearColor"), Strings{"glClearColor(1, 0, 0, 0.501961)"});
    // 0x4100 is the colour bit 0x4000 plus the depth bit 0x100. The third flag is false, and the
    // stencil bit 0x400 is absent.
    EXPECT_EQ(mRecorder.CallsStartingWith("glClear("), Strings{"glClear(0x4100)"});
    mDevice.ResetRenderState();
}

TEST_F(FakeDeviceTest, EndFrameRunsTheHookBeforeTheSwapAndClosesTheCounters) {
    // Handed to the hook through its user pointer, since the callback has no captures. It notes
    // how many swaps were recorded at the moment the hook ran; 0 there and 1 after EndFrame proves
    // the order.
    struct Seen {
        GLRecorder* recorder;
        size_t callsAtHook = 0;
        int hooks = 0;
    } seen{&mRecorder};
    mDevice.SetFrameHook(
        [](GFXDevice*, void* user) {
            Seen* s = static_cast<Seen*>(user);
            ++s->hooks;
            s->callsAtHook = s->recorder->CallsStartingWith("eglSwapBuffers").size();
        },
        &seen);
    // EndFrame moves the running count into LastDrawCallCount and starts again from 0, so the
    // finished frame's figure stays readable during the next one.
    mDevice.DrawCallCount = 5;
    mDevice.EndFrame();
    EXPECT_EQ(seen.hooks, 1);
    EXPECT_EQ(seen.callsAtHook, 0u);
    EXPECT_EQ(mRecorder.CallsStartingWith("eglSwapBuffers").size(), 1u);
    EXPECT_EQ(mDevice.LastDrawCallCount, 5u);
    EXPECT_EQ(mDevice.DrawCallCount, 0u);
    // The hook points at a local of this test, while the device lives on until TearDown. Unhooking
    // keeps that pointer from outliving its object.
    mDevice.SetFrameHook(nullptr, nullptr);
}

TEST_F(FakeDeviceTest, DeviceTimeWrapsAfterADay) {
    // Static because the clock callback below captures nothing and can still reach static locals.
    // They are set to 0 separately, since statics keep their last value when the test is repeated
    // in one process.
    static i64 sSeconds;
    static i32 sMicroseconds;
    sSeconds = 0;
    sMicroseconds = 0;
    Timer::SetClock([](i64* seconds, i32* microseconds) {
        *seconds = sSeconds;
        *microseconds = sMicroseconds;
    });
    // Has to follow SetClock, so that the starting point is taken from the fake clock at 0 and not
    // from the real one.
    mDevice.DeviceClock.Reset();
    struct Case {
        i64 seconds;
        i32 microseconds;
        float expected;
    };
    // A day has 86400 seconds: 86400.5 wraps to 0.5, 86399 is still below the limit and stays, and
    // 172801 is two days and one second, which leaves 1.
    const Case cases[] = {{2, 250000, 2.25f}, {86400, 500000, 0.5f}, {86399, 0, 86399.0f}, {172801, 0, 1.0f}};
    for (const Case& c : cases) {
        sSeconds = c.seconds;
        sMicroseconds = c.microseconds;
        mDevice.EndFrame();
        EXPECT_FLOAT_EQ(mDevice.DeviceTime, c.expected) << c.seconds;
    }
}

TEST_F(FakeDeviceTest, SwapIntervalIsCappedAt4) {
    struct Case {
        u32 asked;
        u8 stored;
    };
    // 9 is above the cap and becomes 4, while 0 and 2 pass unchanged. The expected call is built
    // from the stored value, so the driver must receive the capped number and not the one asked
    // for.
    for (const Case& c : {Case{9, 4}, Case{0, 0}, Case{2, 2}}) {
        mRecorder.Clear();
        mDevice.SetSwapInterval(c.asked);
        EXPECT_EQ(mDevice.SwapInterval, c.stored);
        EXPECT_EQ(mRecorder.Calls(), Strings{"eglSwapInterval(" + std::to_string(c.stored) + ")"});
    }
}

TEST_F(FakeDeviceTest, SettingTheCurrentTargetAgainReleasesNothing) {
    GFXRenderTarget* target = mDevice.CurrentRenderTarget;
    ASSERT_NE(target, nullptr);
    const u32 references = target->referenceCount;
    EXPECT_TRUE(mDevice.SetCurrentRenderTarget(target));
    // The two setters differ in ownership: SetCurrentRenderTarget answers a bool and leaves
    // nothing to release, whereas SetRenderTarget returns the previous target with a reference
    // that the caller must give back. Here previous and new are the same object, so the count
    // rises by exactly one.
    EXPECT_EQ(mDevice.SetRenderTarget(target), target);
    EXPECT_EQ(target->referenceCount, references + 1) << "the answer holds its own";
    target->Release();
    // Setting the target that is already current must not reach the driver at all.
    EXPECT_TRUE(mRecorder.Calls().empty());
}

// The device may hold the only reference on the target it replaces: the
// answer carries one of its own, so switching back finds it alive.
TEST_F(FakeDeviceTest, SetRenderTargetHandsThePreviousTargetWithAReference) {
    GFXRenderTarget* owned = MEM_NEW(kMemoryTagTextures, GFXRenderTarget);
    ASSERT_NE(owned, nullptr);
    // The window's target comes back with a reference that now belongs to this test. It is kept
    // until the end, after the device has taken the target up again.
    GFXRenderTarget* window = mDevice.SetRenderTarget(owned);
    owned->Release();  // the device's reference is the only one left
    ASSERT_EQ(owned->referenceCount, 1u);

    // Before this call the count is 1, held by the device. The device lets go of its reference and
    // the answer brings one, so the count reads 1 again, but the owner is now the test.
    GFXRenderTarget* previous = mDevice.SetRenderTarget(window);
    ASSERT_EQ(previous, owned);
    EXPECT_EQ(previous->referenceCount, 1u) << "passed from the device to the caller";
    EXPECT_EQ(mDevice.CurrentRenderTarget, window);
    // Gives up the last reference, so the target must not be touched after this.
    previous->Release();
    if (window != nullptr) {
        window->Release();
    }
}

TEST_F(FakeDeviceTest, ApplyViewportScalesTheTargetsFractions) {
    struct Case {
        float fractions[4];
        i16 rotation;
        u16 rectangle[4];
        float aspect;
    };
    // The surface is 256 x 256. The second row starts at 0.5 * 256 = 128 and is 128 wide, so the
    // aspect is 2 * 256 / 128 = 4. Rotated by 90 degrees, the same rectangle gives the reciprocal,
    // 0.25. A height fraction of 0.001 gives 0.256 pixels and ends as 0; with an empty side the
    // factor falls back to 1.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0, {0, 0, 256, 256}, 2.0f},
        {{0.5f, 0.0f, 0.5f, 1.0f}, 0, {128, 0, 128, 256}, 4.0f},
        {{0.5f, 0.0f, 0.5f, 1.0f}, 90, {128, 0, 128, 256}, 0.25f},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0, {0, 0, 0, 256}, 1.0f},
        {{0.0f, 0.25f, 1.0f, 0.001f}, 0, {0, 64, 256, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        mDevice.ScreenRotation = c.rotation;
        mDevice.CurrentRenderTarget->SetViewport(c.fractions);
        EXPECT_TRUE(mDevice.ApplyViewport(2.0f));
        const u16 got[4] = {mDevice.ViewportX, mDevice.ViewportY, mDevice.ViewportWidth, mDevice.ViewportHeight};
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i], c.rectangle[i]) << c.fractions[0] << " " << i;
            // The driver keeps the rectangle twice, from slot 41 and from slot 49, and both copies
            // must agree with the device's own fields.
            EXPECT_EQ(Driver()->PendingState[41 + i], c.rectangle[i]);
            EXPECT_EQ(Driver()->PendingState[49 + i], c.rectangle[i]);
        }
        EXPECT_FLOAT_EQ(mDevice.AspectFactor, c.aspect) << c.fractions[0] << " " << c.rotation;
        // An empty side has the reciprocal 0, which avoids a division by zero; otherwise it is one
        // over the whole pixel count.
        EXPECT_FLOAT_EQ(mDevice.ViewportReciprocalWidth, c.rectangle[2] == 0 ? 0.0f : 1.0f / c.rectangle[2]);
        EXPECT_FLOAT_EQ(mDevice.ViewportReciprocalHeight, c.rectangle[3] == 0 ? 0.0f : 1.0f / c.rectangle[3]);
    }
}

TEST_F(FakeDeviceTest, ApplyViewportOnAWideSurfaceAndSaturatedSides) {
    // Changing the driver's surface size directly is enough, because ApplyViewport reads it on the
    // call. Unequal sides also show which one divides: 1.5 * 600 / 1024 is about 0.879, and
    // swapped sides would give 2.56.
    Driver()->SurfaceWidth = 1024;
    Driver()->SurfaceHeight = 600;
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    mDevice.ScreenRotation = 0;
    mDevice.CurrentRenderTarget->SetViewport(whole);
    mDevice.ApplyViewport(1.5f);
    EXPECT_EQ(mDevice.ViewportWidth, 1024);
    EXPECT_EQ(mDevice.ViewportHeight, 600);
    EXPECT_FLOAT_EQ(mDevice.AspectFactor, 1.5f * 600.0f / 1024.0f);
    // Sides beyond 16 bits saturate; a negative side is 0.
    const float outside[4] = {-0.5f, 0.0f, 100.0f, 1.0f};
    mDevice.CurrentRenderTarget->SetViewport(outside);
    mDevice.ApplyViewport(1.0f);
    EXPECT_EQ(mDevice.ViewportX, 0);
    EXPECT_EQ(mDevice.ViewportWidth, 65535);
    EXPECT_FLOAT_EQ(mDevice.ViewportReciprocalWidth, 1.0f / 65535.0f);
}

TEST_F(FakeDeviceTest, ColourMaskAndDepthStateGoToTheirSlots) {
    // Each non-zero argument counts as one bit, in the order red 1, green 2, blue 4, alpha 8. The
    // 5 for blue therefore adds just its 4, and 1 + 4 + 8 = 13.
    mDevice.SetColorMask(1, 0, 5, 1);
    EXPECT_EQ(Driver()->PendingState[GFXDeviceGLES2::kColorMask], 13u);
    mDevice.SetColorWrite(false);
    EXPECT_EQ(Driver()->PendingState[GFXDeviceGLES2::kColorMask], 0u);
    EXPECT_EQ(mDevice.ColorWriteG, 0);
    // The first argument goes to the depth test slot and the second to the depth write slot;
    // different values would show them swapped.
    mDevice.SetDepthState(1, 0);
    EXPECT_EQ(Driver()->PendingState[GFXDeviceGLES2::kDepthTest], 1u);
    EXPECT_EQ(Driver()->PendingState[GFXDeviceGLES2::kDepthWrite], 0u);
}

TEST_F(FakeDeviceTest, ScreenSizeAndDisplayModesAreTheSurfaces) {
    u16 width = 0;
    u16 height = 0;
    EXPECT_TRUE(mDevice.GetScreenSize(&width, &height));
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    Array<GFXDisplayMode> modes;
    EXPECT_TRUE(mDevice.GetDisplayModes(&modes));
    // Asked twice on purpose: the list must be refilled and not appended to, so it still holds one
    // mode.
    EXPECT_TRUE(mDevice.GetDisplayModes(&modes));
    ASSERT_EQ(modes.GetCount(), 1u);
    EXPECT_EQ(modes[0].width, 256);
    // A device without Init has to answer every query harmlessly. Its outputs are overwritten too:
    // width drops from 256 to 0 and the mode list from one entry to none, so a caller that ignores
    // the result reads no stale values.
    GFXDevice idle;
    EXPECT_FALSE(idle.GetScreenSize(&width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(idle.GetDisplayModes(&modes));
    EXPECT_EQ(modes.GetCount(), 0u);
    EXPECT_STREQ(idle.GetAdapterName(), "Unknown");
    EXPECT_EQ(idle.EnterFullScreen(800, 600), 0u);
    EXPECT_EQ(idle.LeaveFullScreen(), 0u);
    EXPECT_EQ(idle.DrawBoxBatch(nullptr, 4), 0u);
}

TEST_F(FakeDeviceTest, ViewportSizeRebuildsTheEffectsOnlyForANewSize) {
    GFXRenderTarget* target = mDevice.DefaultRenderTarget;
    EXPECT_TRUE(target->SetViewportPosition(5, 6));
    EXPECT_EQ(target->viewportX, 5);
    EXPECT_EQ(target->viewportY, 6);
    // The target already has this size, so the call answers false; moving the viewport just before
    // does not count as a new size.
    EXPECT_FALSE(target->SetViewportSize(256, 256));
    struct Case {
        u16 width;
        u16 height;
        bool effects;
    };
    // Effect 0 needs at least 16 pixels on both sides: 16 x 16 passes, while 15 on either side
    // fails even with 400 on the other. Effect 1 stays supported throughout. The last row returns
    // to 256 x 256, which counts as new because the size before it was 400 x 15.
    for (const Case& c : {Case{16, 16, true}, Case{15, 400, false}, Case{400, 15, false}, Case{256, 256, true}}) {
        EXPECT_TRUE(target->SetViewportSize(c.width, c.height));
        EXPECT_EQ(Driver()->SurfaceWidth, c.width);
        EXPECT_EQ(target->effectSupported[0], c.effects) << c.width << "x" << c.height;
        EXPECT_TRUE(target->effectSupported[1]);
        // Releasing answers true just for the sizes that allowed effect 0. The flag bits 0x43 must
        // be set afterwards whether or not there was something to release.
        EXPECT_EQ(target->ReleaseEffectResources(true), c.effects);
        EXPECT_EQ(target->effectFlags & 0x43u, 0x43u);
    }
}

// [SECTION] window

class WindowTest : public ::testing::Test {
protected:
    // Some tests have shut the device down already, or never got it started; Shutdown accepts that
    // and answers true. The static driver id is cleared for the tests that follow.
    void TearDown() override {
        mDevice.Shutdown();
        GFXDeviceGLES2::ActiveDriverId = 0;
    }
    // Asks for 640 x 480. The surface gets another size from the fake's display, so a test can
    // tell the requested size from the real one.
    bool Start() { return mDevice.Init(0, 0, 640, 480, 1, 1, 0, 1, nullptr, 0, 0, 0); }

    GLRecorder mRecorder{GLRecorder::kFake};
    LogRecorder mLog;
    GFXDevice mDevice;
};

TEST_F(WindowTest, StencilSettingSkipsConfigsWithoutAnEightBitStencil) {
    GLRecorder::Config noStencil = GLRecorder::GoodConfig();
    noStencil.stencil = 0;
    GLRecorder::Config stencil4 = GLRecorder::GoodConfig();
    stencil4.stencil = 4;
    const struct {
        bool required;
        // Position in the config list, counted from 1 as the recorder prints it. Without the
        // requirement the first config wins although it has no stencil. With it, the 4-bit one is
        // passed over as well and the third is taken.
        int chosen;
    } cases[] = {{false, 1}, {true, 3}};
    for (const auto& c : cases) {
        GFXDeviceGLES2::SetStencilRequired(c.required);
        mRecorder.configs = {noStencil, stencil4, GLRecorder::GoodConfig()};
        mRecorder.Clear();
        EXPECT_TRUE(Start());
        EXPECT_EQ(mRecorder.CallsStartingWith("eglCreateContext"),
                  Strings{"eglCreateContext(config " + std::to_string(c.chosen) + ")"});
        mDevice.Shutdown();
    }
    // The setting is static and outlives the device, so leaving it on would change which config
    // later tests get.
    GFXDeviceGLES2::SetStencilRequired(false);
}

TEST_F(WindowTest, OnlyA32BitConfigWithDepthIsTaken) {
    const GLRecorder::Config good = GLRecorder::GoodConfig();
    // Each variant spoils one property of a good config. bits24 keeps its 8-bit channels and
    // differs just in the buffer size, so checking the channels alone would accept it.
    GLRecorder::Config bits16 = good;
    bits16.red = 5;
    bits16.green = 6;
    bits16.blue = 5;
    bits16.bufferSize = 16;
    GLRecorder::Config bits24 = good;
    bits24.bufferSize = 24;
    GLRecorder::Config noDepth = good;
    noDepth.depth = 0;
    GLRecorder::Config noPbuffer = good;
    // The surface is made with eglCreatePbufferSurface, so a config that offers window surfaces
    // alone cannot serve.
    noPbuffer.surfaceType = EGL_WINDOW_BIT;
    GLRecorder::Config es1 = good;
    es1.renderableType = EGL_OPENGL_ES_BIT;
    struct Case {
        const char* name;
        std::vector<GLRecorder::Config> configs;
        // Counted from 1 like the recorder's text. In the third row the three unfit configs are
        // skipped and the fourth is used.
        int chosen;  // 0: none
    };
    const Case cases[] = {
        {"16 and 24 bits only", {bits16, bits24}, 0},
        {"24-bit buffer first", {bits24, good}, 2},
        {"no depth, no pbuffer, ES 1 first", {noDepth, noPbuffer, es1, good}, 4},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        mRecorder.configs = c.configs;
        mRecorder.Clear();
        mLog.Clear();
        const bool started = Start();
        EXPECT_EQ(started, c.chosen != 0) << c.name;
        if (c.chosen == 0) {
            EXPECT_TRUE(mLog.Contains("eglChooseConfig failed")) << c.name;
            EXPECT_TRUE(mLog.Contains("Could not create 3D window")) << c.name;
            // A failed start must leave no target behind, and it must stop before a context is
            // created.
            EXPECT_EQ(mDevice.CurrentRenderTarget, nullptr);
            EXPECT_TRUE(mRecorder.CallsStartingWith("eglCreateContext").empty()) << c.name;
        } else {
            EXPECT_EQ(mRecorder.CallsStartingWith("eglCreateContext"),
                      Strings{"eglCreateContext(config " + std::to_string(c.chosen) + ")"})
                << c.name;
        }
        mDevice.Shutdown();
    }
}

TEST_F(WindowTest, WindowLayerAndEGLSeeTheStepsInOrderAndTheTeardownReversesThem) {
    // Drops the gl calls, so that the lists below hold just the window, input and EGL steps and
    // can be compared whole.
    mRecorder.KeepOnly({"egl", "screen", "navigator", "virtualkeyboard"});
    mRecorder.displaySize[0] = 1024;
    mRecorder.displaySize[1] = 600;
    ASSERT_TRUE(Start());
    // The context comes before the window, and the display's size is read before the buffers and
    // the surface, because the surface is created with that size.
    const Strings opened = {
        "screen_create_context",
        "screen_request_events",
        "navigator_request_events",
        "virtualkeyboard_request_events",
        "navigator_rotation_lock(true)",
        "eglGetPlatformDisplayEXT(surfaceless)",
        "eglInitialize",
        "eglBindAPI",
        "eglGetConfigs(count)",
        "eglGetConfigs",
        "eglCreateContext(config 1)",
        "screen_create_window",
        "screen_set_window_property_iv(SCREEN_PROPERTY_FORMAT, 9)",
        "screen_set_window_property_iv(SCREEN_PROPERTY_USAGE, 0xA0)",
        "screen_create_window_group(OVXWindowGroup0x200)",
        "screen_get_window_property_pv(SCREEN_PROPERTY_DISPLAY)",
        "screen_get_display_property_iv(SCREEN_PROPERTY_SIZE)",
        "screen_create_window_buffers(2)",
        "eglCreatePbufferSurface(1024, 600)",
        "eglMakeCurrent",
    };
    EXPECT_EQ(mRecorder.Calls(), opened);
    // The surface takes the display's size, not the one asked for.
    EXPECT_TRUE(mLog.Contains("Window created : 1024x600"));
    mRecorder.Clear();
    mLog.Clear();
    ASSERT_TRUE(mDevice.Shutdown());
    // The context is released from the thread before it and the surface are destroyed. EGL is
    // finished before the window goes, and the screen context, opened first, is closed last.
    const Strings closed = {
        "eglMakeCurrent(none)",   "eglMakeCurrent(release)", "eglDestroyContext",     "eglDestroySurface",
        "eglTerminate",           "eglReleaseThread",        "screen_destroy_window", "screen_stop_events",
        "screen_destroy_context",
    };
    EXPECT_EQ(mRecorder.Calls(), closed);
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : mLog.Lines()) {
        lines.push_back(line.text);
    }
    // The current target is let go before the default one. At this point both names refer to the
    // same object, each with a reference of its own.
    EXPECT_EQ(lines, (Strings{"Graphic device shutting down...", "Releasing current render target...",
                              "Releasing default render target...", "Graphic device shut down..."}));
    EXPECT_EQ(mDevice.CurrentRenderTarget, nullptr);
    EXPECT_EQ(mDevice.DefaultRenderTarget, nullptr);
    EXPECT_FALSE(mDevice.IsInitialized());
    EXPECT_EQ(GFXDeviceGLES2::Current, nullptr);

    // A second shutdown only answers.
    mRecorder.Clear();
    mLog.Clear();
    EXPECT_TRUE(mDevice.Shutdown());
    EXPECT_TRUE(mRecorder.Calls().empty());
    EXPECT_TRUE(mLog.Lines().empty());
}

TEST_F(WindowTest, EachFailingStepLogsItsMessageAndTearsDownWhatExists) {
    struct Case {
        const char* failing;
        const char* message;
        // True once eglInitialize has succeeded, since only then is there a display connection to
        // terminate. A failure in eglInitialize itself still counts as false.
        bool terminated;
    };
    // Rows follow the order of the start-up steps. The SCREEN_PROPERTY names single out one call
    // where several go through the same function. The logged text can name another function than
    // the failing one: a failing eglGetConfigs is reported as eglChooseConfig.
    const Case cases[] = {
        {"screen_request_events", "screen_request_events failed", false},
        {"navigator_request_events", "navigator_request_events failed", false},
        {"virtualkeyboard_request_events", "virtualkeyboard_request_events failed", false},
        {"navigator_rotation_lock", "navigator_rotation_lock failed", false},
        {"eglGetDisplay", "eglGetDisplay failed", false},
        {"eglInitialize", "eglInitialize failed", false},
        {"eglBindAPI", "eglBindAPI failed", true},
        {"eglGetConfigs", "eglChooseConfig failed", true},
        {"eglCreateContext", "eglCreateContext failed", true},
        {"screen_create_window", "screen_create_window failed", true},
        {"SCREEN_PROPERTY_FORMAT", "screen_set_window_property_iv(SCREEN_PROPERTY_FORMAT) failed", true},
        {"SCREEN_PROPERTY_USAGE", "screen_set_window_property_iv(SCREEN_PROPERTY_USAGE) failed", true},
        {"screen_create_window_group", "screen_create_window_group failed", true},
        {"SCREEN_PROPERTY_DISPLAY", "screen_get_window_property_pv(SCREEN_PROPERTY_DISPLAY) failed", true},
        {"SCREEN_PROPERTY_SIZE", "screen_get_display_property_iv(SCREEN_PROPERTY_SIZE) failed", true},
        {"screen_create_window_buffers", "screen_create_window_buffers failed", true},
        {"eglCreateWindowSurface", "eglCreateWindowSurface failed", true},
        {"eglMakeCurrent", "eglMakeCurrent failed", true},
    };
    for (const Case& c : cases) {
        // Replaces the list, so exactly one step fails per round. The loop has no Shutdown: the
        // failed Init must clean up by itself, or the next round would not start from nothing.
        mRecorder.failing = {c.failing};
        mRecorder.Clear();
        mLog.Clear();
        EXPECT_FALSE(Start()) << c.failing;
        EXPECT_TRUE(mLog.Contains(c.message)) << c.failing;
        EXPECT_TRUE(mLog.Contains("Could not create 3D window")) << c.failing;
        EXPECT_EQ(mRecorder.CallsStartingWith("eglTerminate").size(), c.terminated ? 1u : 0u) << c.failing;
        // The screen context is the first thing opened, so it has to be closed exactly once
        // whichever later step fails.
        EXPECT_EQ(mRecorder.CallsStartingWith("screen_destroy_context").size(), 1u) << c.failing;
        EXPECT_EQ(GFXDeviceGLES2::Current, nullptr) << c.failing;
        EXPECT_EQ(mDevice.CurrentRenderTarget, nullptr) << c.failing;
    }
}

// [SECTION] start-up

TEST_F(WindowTest, InitLogsTheBuildTheDisplayAndTheCapabilities) {
    // The double space must not produce an empty entry, and the name of 128 characters is left out
    // of the log. That is why the expected list shows two extensions from a text with three names.
    mRecorder.texts[GL_EXTENSIONS] = "GL_OES_depth_texture  GL_EXT_texture_filter_anisotropic " + std::string(128, 'X');
    mRecorder.integers[GL_STENCIL_BITS] = 8;
    ASSERT_TRUE(Start());
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : mLog.Lines()) {
        lines.push_back(line.text);
    }
    const std::string rule = "--------------------------------------------";
    // The whole log is compared, so a missing, additional or moved line fails the test. Desired
    // and real size differ on purpose: 640 x 480 is asked for, and the fake's display gives
    // 256x256.
    const Strings expected = {
        rule,
        std::string("Engine build    : ") + SystemInfo::GetBuildStamp(),
        rule,
        "Size of bool    : 1",
        "Size of float   : 4",
        "Size of uint8   : 1",
        "Size of uint16  : 2",
        "Size of uint32  : 4",
        "Size of uint64  : 8",
        "Size of uintptr : 8",
        rule,
        "Support SSE     : 0",
        "Support VFP     : 0",
        "Support VFPU    : 0",
        "Support NEON    : 0",
        rule,
        "Primary display adapter : Unknown",
        "Desired display mode : 640 x 480",
        "Desired multisampling taps : 0",
        "Window created : 256x256",
        "Surface R bits : 8",
        "Surface G bits : 8",
        "Surface B bits : 8",
        "Surface A bits : 8",
        "Surface Z bits : 24",
        "Surface S bits : 8",
        rule,
        "GPU Vendor : Mesa/X.org",
        "GPU Device : fake renderer",
        "GPU Driver : OpenGL ES 2.0 fake",
        "GPU Language : OpenGL ES GLSL ES 1.00",
        rule,
        "GPU Max Texture Units............... : 8",
        "GPU Max Texture Size................ : 4096",
        "GPU Max Texture Anisotropy.......... : 4",
        "GPU Max Point Size.................. : 64",
        "GPU Min Line Width.................. : 1.00",
        "GPU Max Line Width.................. : 8.00",
        rule,
        "GPU Max Vertex Shader Uniforms...... : 256",
        "GPU Max Vertex Shader Attributes.... : 16",
        "GPU Max Fragment Shader Uniforms.... : 224",
        "GPU Max Shader Varying Vectors...... : 15",
        rule,
        "GLES2 Extensions :",
        "    GL_OES_depth_texture",
        "    GL_EXT_texture_filter_anisotropic",
        rule,
        "Graphic device initialized !",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(mDevice.DriverId, 3);
    // Follows from the 8 stencil bits set at the top. The depth texture flag comes from the
    // extension text, which names no S3TC extension, so that flag stays 0.
    EXPECT_EQ(mDevice.Caps.StencilBuffer, 1);
    EXPECT_EQ(mDevice.Caps.DepthTexture, 1);
    EXPECT_EQ(mDevice.Caps.TextureS3TC, 0);
    EXPECT_EQ(mDevice.Caps.MaxTextureUnits, 8);
    EXPECT_EQ(mDevice.DefaultRenderTarget, mDevice.CurrentRenderTarget);
    // One reference for being the default target and one for being the current target.
    EXPECT_EQ(mDevice.DefaultRenderTarget->referenceCount, 2u);
    EXPECT_TRUE(mDevice.DefaultRenderTarget->effectSupported[0]);
    EXPECT_FALSE(mDevice.DefaultRenderTarget->effectSupported[5]);
}

TEST_F(WindowTest, VendorTextsGiveTheirCodes) {
    struct Case {
        const char* vendor;  // null: GL gives no text
        i32 code;
        u8 dynamicBuffers;
    };
    // Several vendors share a code: Qualcomm goes with ATI as 2, and QNX Software with Imagination
    // as 10. An unlisted or absent text gives 0. Dynamic vertex buffers are on for codes 7 and 13
    // alone among these rows.
    const Case cases[] = {
        {"NVIDIA CORPORATION", 7, 1},
        {"ATI Technologies", 2, 0},
        {"Mesa/X.org", 0, 0},
        {nullptr, 0, 0},
        {"Qualcomm", 2, 0},
        {"ARM", 14, 0},
        {"Imagination Technologies", 10, 0},
        {"Broadcom", 13, 1},
        {"QNX Software", 10, 0},
        {"Samsung", 12, 0},
    };
    for (const Case& c : cases) {
        if (c.vendor != nullptr) {
            mRecorder.texts[GL_VENDOR] = c.vendor;
        } else {
            // The recorder keeps its texts between rounds, so without the erase the previous row's
            // vendor would be found again.
            mRecorder.texts.erase(GL_VENDOR);
        }
        // Longer than the device keeps: of 100 characters 63 remain, and the comparison through
        // std::string also needs the terminator right after them.
        mRecorder.texts[GL_RENDERER] = std::string(100, 'r');
        ASSERT_TRUE(Start()) << (c.vendor ? c.vendor : "none");
        EXPECT_EQ(mDevice.Caps.GpuVendor, c.code) << (c.vendor ? c.vendor : "none");
        EXPECT_EQ(mDevice.Caps.DynamicVertexBuffers, c.dynamicBuffers) << (c.vendor ? c.vendor : "none");
        EXPECT_EQ(std::string(mDevice.Caps.RendererName), std::string(63, 'r'));
        // Each row needs a fresh start, because the vendor is read while the device comes up.
        mDevice.Shutdown();
    }
}

TEST_F(WindowTest, TheNoDriverFlagCreatesNoWindow) {
    // The last argument is the flag. Init then stores driver id 12 and fails before the first call
    // to the window system or EGL, yet logs the same closing message as a window that could not be
    // opened.
    EXPECT_FALSE(mDevice.Init(0, 0, 640, 480, 0, 1, 0, 1, nullptr, 0, 0, 1));
    EXPECT_EQ(mDevice.DriverId, 12);
    EXPECT_TRUE(mLog.Contains("Could not create 3D window"));
    EXPECT_TRUE(mRecorder.Calls().empty());
    EXPECT_FALSE(mDevice.IsInitialized());
}

}  // namespace
