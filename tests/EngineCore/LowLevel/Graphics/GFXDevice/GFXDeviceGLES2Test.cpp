// The OpenGL ES 2 driver record on the recorder's fake: the commit's GL
// calls, the code maps, clears and context switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/GLRecorder.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture for a bare driver record whose GL calls go to a fake recorder and come back as text. A
// test sets pending state, calls CommitCalls and compares the list, so both the wording and the
// order of calls are pinned. ActiveDriverId and Current are statics shared by the whole process,
// which is why SetUp saves them and TearDown puts them back.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedDriver = GFXDeviceGLES2::ActiveDriverId;
        mSavedCurrent = GFXDeviceGLES2::Current;
        // Needs to be non-zero for these tests: with id 0 a commit issues no GL call, as
        // CommitWithoutADeviceOrDriverIssuesNothingButStillApplies shows.
        GFXDeviceGLES2::ActiveDriverId = 3;
        mDevice.Caps.MaxTextureUnits = 8;
        mDevice.Caps.MaxFragmentTextureUnits = 8;
        mDriver.Device = &mDevice;
        // After a reset the next commit sends the full default list. Tests that want to see only
        // their own changes therefore call Commit once first to drain it.
        mDriver.ResetState();
    }
    void TearDown() override {
        GFXDeviceGLES2::ActiveDriverId = mSavedDriver;
        // Tests point Current at records that die with the test, so the old pointer has to go
        // back.
        GFXDeviceGLES2::Current = mSavedCurrent;
    }
    // Clears the recorder first, so the list holds the calls of this one commit; anything recorded
    // before it is lost.
    Strings CommitCalls() {
        mRecorder.Clear();
        mDriver.Commit();
        return mRecorder.Calls();
    }

    // Declared first and so destroyed last: the recorder is still there while the driver record
    // and the device are torn down.
    GLRecorder mRecorder{GLRecorder::kFake};
    GFXDevice mDevice;
    GFXDeviceGLES2 mDriver;
    i32 mSavedDriver = 0;
    GFXDeviceGLES2* mSavedCurrent = nullptr;
};

// What a commit sends after ResetState, in the order it sends it. The comparison is on the whole
// vector, so a reordered commit fails as surely as a wrong value does.
const Strings kDefaultCalls = {
    "glViewport(0, 0, 0, 0)",
    "glScissor(0, 0, 0, 0)",
    "glEnable(GL_SCISSOR_TEST)",
    "glDisable(GL_BLEND)",
    "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)",
    "glColorMask(true, true, true, true)",
    "glDisable(GL_CULL_FACE)",
    "glCullFace(GL_BACK)",
    "glDisable(GL_DEPTH_TEST)",
    "glDepthFunc(GL_LEQUAL)",
    "glDepthMask(false)",
    "glDisable(GL_POLYGON_OFFSET_FILL)",
    "glPolygonOffset(0, 0)",
};

// Follows the defaults when the device has a stencil buffer; without one, the commit leaves these
// four out.
const Strings kStencilCalls = {
    "glDisable(GL_STENCIL_TEST)",
    "glStencilMask(0xFFFFFFFF)",
    "glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFF)",
    "glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP)",
};

TEST_F(DriverTest, FirstCommitAfterResetIssuesTheDefaultsAndASecondNothing) {
    for (const bool stencil : {false, true}) {
        mDevice.Caps.StencilBuffer = stencil ? 1 : 0;
        // The commits of the previous round left nothing pending, so each round needs its own
        // reset to raise every slot again.
        mDriver.ResetState();
        Strings expected = kDefaultCalls;
        if (stencil) {
            expected.insert(expected.end(), kStencilCalls.begin(), kStencilCalls.end());
        }
        EXPECT_EQ(CommitCalls(), expected) << "stencil " << stencil;
        EXPECT_TRUE(CommitCalls().empty()) << "stencil " << stencil;
    }
}

TEST_F(DriverTest, CommitWithoutADeviceOrDriverIssuesNothingButStillApplies) {
    // Changed after SetUp's reset, so the default slots are still pending along with the blend
    // slot set next. The commit must clear both change masks for all of them, without a single GL
    // call.
    GFXDeviceGLES2::ActiveDriverId = 0;
    mDriver.SetPendingState(GFXDeviceGLES2::kBlendEnable, 1);
    EXPECT_TRUE(CommitCalls().empty());
    EXPECT_EQ(mDriver.AppliedState[GFXDeviceGLES2::kBlendEnable], 1u);
    EXPECT_EQ(mDriver.ChangeMask0 | mDriver.ChangeMask1, 0u);
}

// Runs each code through all six maps, so a code that leaks into a map where it has no meaning is
// caught too. For instance 0x800 is GL_LEQUAL for both stencil and depth compare, while 0x400 is
// GL_LESS for stencil compare only. A map that does not know a code gives 0, which is also the
// value of GL_ZERO; that is why the blend and stencil-op columns show GL_ZERO there.
TEST_F(DriverTest, OneTableMapsEveryCode) {
    struct Case {
        u32 code;
        u32 source;
        u32 destination;
        u32 compare;
        u32 stencilOp;
        u32 depth;
        u32 cull;
    };
    const Case cases[] = {
        {0x10, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, 0},
        {0x20, GL_ONE, GL_ONE, 0, GL_ZERO, 0, 0},
        {0x40, GL_ZERO, GL_SRC_COLOR, 0, GL_ZERO, 0, 0},
        {0x80, GL_DST_COLOR, GL_ZERO, 0, GL_ZERO, 0, 0},
        {0x100, GL_SRC_ALPHA, GL_SRC_ALPHA, 0, GL_ZERO, 0, 0},
        {0x200, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, GL_ZERO, 0, 0},
        {0x400, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_LESS, GL_ZERO, 0, 0},
        {0x800, GL_ZERO, GL_ZERO, GL_LEQUAL, GL_ZERO, GL_LEQUAL, 0},
        {0x1000, GL_ZERO, GL_ZERO, GL_GREATER, GL_ZERO, GL_GREATER, 0},
        {0x2000, GL_ZERO, GL_ZERO, GL_GEQUAL, GL_ZERO, 0, 0},
        {0x4000, GL_ZERO, GL_ZERO, GL_NEVER, GL_ZERO, 0, 0},
        {0x8000, GL_ZERO, GL_ZERO, GL_ALWAYS, GL_ZERO, 0, 0},
        {0x10000, GL_ZERO, GL_ZERO, GL_EQUAL, GL_ZERO, 0, 0},
        {0x20000, GL_ZERO, GL_ZERO, GL_NOTEQUAL, GL_ZERO, 0, 0},
        {0x40000, GL_ZERO, GL_ZERO, 0, GL_KEEP, 0, 0},
        {0x100000, GL_ZERO, GL_ZERO, 0, GL_REPLACE, 0, 0},
        {0x200000, GL_ZERO, GL_ZERO, 0, GL_INCR, 0, 0},
        {0x400000, GL_ZERO, GL_ZERO, 0, GL_DECR, 0, 0},
        {0x800000, GL_ZERO, GL_ZERO, 0, GL_INVERT, 0, 0},
        {0x1000000, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, GL_FRONT},
        {0x2000000, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, GL_BACK},
        // Unknown codes.
        {0, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, 0},
        {0x3, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, 0},
        {0x80000, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, 0},
        {0xFFFFFFFFu, GL_ZERO, GL_ZERO, 0, GL_ZERO, 0, 0},
    };
    for (const Case& c : cases) {
        // The checks below share their lines between all cases, so the trace is what names the
        // failing code, in hex as in the table.
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
        EXPECT_EQ(GFXDeviceGLES2::MapBlendSource(c.code), c.source);
        EXPECT_EQ(GFXDeviceGLES2::MapBlendDestination(c.code), c.destination);
        EXPECT_EQ(GFXDeviceGLES2::MapStencilCompare(c.code), c.compare);
        EXPECT_EQ(GFXDeviceGLES2::MapStencilOp(c.code), c.stencilOp);
        EXPECT_EQ(GFXDeviceGLES2::MapDepthCompare(c.code), c.depth);
        EXPECT_EQ(GFXDeviceGLES2::MapCullFace(c.code), c.cull);
    }
}

TEST_F(DriverTest, UnknownDepthAndCullCodesIssueNoCall) {
    mDriver.Commit();
    // The depth map has no entry for 0x400 and gives 0. The commit must then skip glDepthFunc and
    // not pass 0 on to GL.
    mDriver.SetPendingState(GFXDeviceGLES2::kDepthCompare, 0x400);
    mDriver.SetPendingState(GFXDeviceGLES2::kCullFace, 0x3000000);
    EXPECT_TRUE(CommitCalls().empty());
    mDriver.SetPendingState(GFXDeviceGLES2::kDepthCompare, 0x1000);
    mDriver.SetPendingState(GFXDeviceGLES2::kCullFace, 0x1000000);
    // Cull face comes before depth although depth was set first: calls follow the commit's fixed
    // order, the same as in kDefaultCalls, not the order of the setters.
    EXPECT_EQ(CommitCalls(), (Strings{"glCullFace(GL_FRONT)", "glDepthFunc(GL_GREATER)"}));
}

// A changed slot stays marked even when its old value returns before the commit. Blend enable goes
// 0, 1, 0 and the source 0x100, 0x20, 0x100, and both are still sent. glBlendFunc takes both
// factors at once, so the untouched destination goes along with the source.
TEST_F(DriverTest, ASlotChangedAndChangedBackIsIssuedAgain) {
    mDriver.Commit();
    mDriver.SetPendingState(GFXDeviceGLES2::kBlendEnable, 1);
    mDriver.SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
    mDriver.SetPendingState(GFXDeviceGLES2::kBlendSource, 0x20);
    mDriver.SetPendingState(GFXDeviceGLES2::kBlendSource, 0x100);
    EXPECT_EQ(CommitCalls(), (Strings{"glDisable(GL_BLEND)", "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"}));
    // Setting the applied value on a clean slot raises nothing.
    mDriver.SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
    EXPECT_TRUE(CommitCalls().empty());
}

TEST_F(DriverTest, ADepthOnlyClearMakesTheNextCommitRestoreTheDepthMask) {
    mDriver.Commit();
    mDriver.SetPendingState(GFXDeviceGLES2::kViewportWidth, 64);
    mDriver.SetPendingState(GFXDeviceGLES2::kScissorWidth, 32);
    mRecorder.Clear();
    // The first three flags choose colour, depth and stencil. glClear obeys the depth write mask,
    // which is off by default, so the driver has to switch it on first. The pending viewport and
    // scissor are sent as well, since the scissor limits a clear. The colour splits into bytes
    // over 255: 0x33 gives 0.2, 0x66 gives 0.4, 0x99 gives 0.6 and 0xFF gives 1. The final 0x100
    // is the depth bit alone.
    mDriver.Clear(false, true, false, 0x336699FF, true, true, true, true);
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glDepthMask(true)", "glViewport(0, 0, 64, 0)", "glScissor(0, 0, 32, 0)",
                                          "glEnable(GL_SCISSOR_TEST)", "glClearColor(0.2, 0.4, 0.6, 1)",
                                          "glClearDepthf(1)", "glClearStencil(0)", "glClear(0x100)"}));
    // The colour mask was not touched; the viewport went with the clear.
    EXPECT_EQ(CommitCalls(), Strings{"glDepthMask(false)"});
}

// The clear sends the pending viewport itself, so it must also record 64 as the applied value.
// Otherwise the return to 0 would look like no change, and GL would keep 64.
TEST_F(DriverTest, AfterAClearTheOldViewportIsIssuedAgainWhenSetBack) {
    mDriver.Commit();
    mDriver.SetPendingState(GFXDeviceGLES2::kViewportWidth, 64);
    mDriver.Clear(true, false, false, 0, true, true, true, true);
    // GL holds 64 now: going back to 0 before the commit must reach it.
    mDriver.SetPendingState(GFXDeviceGLES2::kViewportWidth, 0);
    const Strings calls = CommitCalls();
    ASSERT_FALSE(calls.empty());
    // Only the first call is checked, because the colour clear may leave other state for this
    // commit to restore; the viewport leads the commit's order.
    EXPECT_EQ(calls.front(), "glViewport(0, 0, 0, 0)");
}

TEST_F(DriverTest, AColourClearRestoresThePendingColourMask) {
    // Bit 0 is red: the commit at the end of the test turns the value 1 into true, false, false,
    // false.
    mDriver.SetPendingState(GFXDeviceGLES2::kColorMask, 1);
    mDriver.Commit();
    mRecorder.Clear();
    // The last four flags are the channels to clear, here all of them, so the red-only mask has to
    // be opened for the clear. The stencil mask is opened likewise, because glClear obeys both.
    mDriver.Clear(true, false, true, 0x000000FF, true, true, true, true);
    const Strings clear = mRecorder.Calls();
    // Stops the test before elements 0 and 1 are read from a list that may be shorter.
    ASSERT_GE(clear.size(), 2u);
    EXPECT_EQ(clear[0], "glColorMask(true, true, true, true)");
    EXPECT_EQ(clear[1], "glStencilMask(0xFFFFFFFF)");
    // 0x4400 is the colour bit 0x4000 together with the stencil bit 0x400.
    EXPECT_EQ(clear.back(), "glClear(0x4400)");
    // Commits send stencil state only with this capability on. Just the stencil mask comes back
    // then, not the function or the operations, since the mask is the part the clear disturbed.
    mDevice.Caps.StencilBuffer = 1;
    EXPECT_EQ(CommitCalls(), (Strings{"glColorMask(true, false, false, false)", "glStencilMask(0xFFFFFFFF)"}));
}

// The two arguments are factor and units. Vendor 2 gets the factor alone, vendor 10 gets neither,
// and other ids, here 0 and 7, get the same value for both.
TEST_F(DriverTest, PolygonOffsetFollowsTheVendor) {
    struct Case {
        i32 vendor;
        const char* call;
    };
    const Case cases[] = {{2, "glPolygonOffset(2.5, 0)"},
                          {10, "glPolygonOffset(0, 0)"},
                          {0, "glPolygonOffset(2.5, 2.5)"},
                          {7, "glPolygonOffset(2.5, 2.5)"}};
    float offset = 2.5f;
    u32 bits = 0;
    // State slots are u32, so a float travels as its bit pattern: 2.5f is stored as 0x40200000. A
    // plain conversion would store 2 instead.
    std::memcpy(&bits, &offset, sizeof(bits));
    for (const Case& c : cases) {
        mDevice.Caps.GpuVendor = c.vendor;
        mDriver.Commit();
        mDriver.SetPendingState(GFXDeviceGLES2::kPolygonOffset, bits);
        EXPECT_EQ(CommitCalls(), Strings{c.call}) << "vendor " << c.vendor;
        // The commit at the top of the next round applies this 0. Without it the slot would
        // already hold 2.5, and setting 2.5 again would raise nothing.
        mDriver.SetPendingState(GFXDeviceGLES2::kPolygonOffset, 0);
    }
}

// Render state is sent only when it changes, but with a program set the program, textures,
// samplers and parameters are sent on every commit. The second identical comparison at the end
// pins that.
TEST_F(DriverTest, WithAProgramEveryCommitRebindsTheUnits) {
    // Limits the commit to units 0 and 1; the -1 entries of kSamplers belong to units beyond that.
    mDevice.Caps.MaxTextureUnits = 2;
    mDevice.Caps.TextureAnisotropy = 1;
    mDriver.Commit();
    // Indexed by texture unit: unit 0 has location 3, hence glUniform1i(3, 0). The record keeps a
    // pointer to the array and outlives the test body, so the array is static.
    static const i32 kSamplers[8] = {3, 4, -1, -1, -1, -1, -1, -1};
    mDriver.CurrentProgram = 7;
    mDriver.SamplerLocations = kSamplers;
    mDriver.TextureUnits[0].TextureName = 11;
    // Driver codes, not GL enums: 21 comes out as GL_CLAMP_TO_EDGE, 20 as GL_MIRRORED_REPEAT, 30
    // as GL_LINEAR and 28 as GL_LINEAR_MIPMAP_LINEAR.
    mDriver.TextureUnits[0].WrapS = 21;
    mDriver.TextureUnits[0].WrapT = 20;
    mDriver.TextureUnits[0].MagFilter = 30;
    mDriver.TextureUnits[0].MinFilter = 28;
    mDriver.TextureUnits[0].MaxAnisotropy = 4;
    // Only the name is set, so unit 1 shows the values ResetState leaves: repeat, nearest and
    // anisotropy 1.
    mDriver.TextureUnits[1].TextureName = 12;
    const Strings expected = {
        "glUseProgram(7)",
        "glActiveTexture(GL_TEXTURE0)",
        "glBindTexture(GL_TEXTURE_2D, 11)",
        "glUniform1i(3, 0)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4)",
        "glActiveTexture(GL_TEXTURE1)",
        "glBindTexture(GL_TEXTURE_2D, 12)",
        "glUniform1i(4, 1)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1)",
        "glActiveTexture(GL_TEXTURE0)",
    };
    EXPECT_EQ(CommitCalls(), expected);
    EXPECT_EQ(CommitCalls(), expected);
}

TEST_F(DriverTest, MakeCurrentOfTheCurrentRecordMakesNoEGLCall) {
    GFXDeviceGLES2::Current = &mDriver;
    mRecorder.Clear();
    EXPECT_TRUE(GFXDeviceGLES2::MakeCurrent(&mDriver));
    EXPECT_TRUE(mRecorder.Calls().empty());

    // Another record: the old one is reset, committed and flushed first.
    GFXDeviceGLES2 other;
    other.Device = &mDevice;
    for (GFXDeviceGLES2* record : {&other, &mDriver}) {
        record->EglDisplay = reinterpret_cast<void*>(0x10);
        record->EglContext = reinterpret_cast<void*>(0x20);
        record->EglSurface = reinterpret_cast<void*>(0x30);
    }
    // Drains the defaults, so a default call seen during the switch can only come from the reset
    // inside MakeCurrent.
    mDriver.Commit();
    mRecorder.Clear();
    EXPECT_TRUE(GFXDeviceGLES2::MakeCurrent(&other));
    const Strings calls = mRecorder.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "glViewport(0, 0, 0, 0)");
    const auto flush = std::find(calls.begin(), calls.end(), "glFlush");
    const auto make = std::find(calls.begin(), calls.end(), "eglMakeCurrent");
    ASSERT_NE(flush, calls.end());
    ASSERT_NE(make, calls.end());
    // glFlush acts on the context that is current, so it has to come before the switch to reach
    // the old record's commands.
    EXPECT_LT(flush, make);
    EXPECT_EQ(GFXDeviceGLES2::Current, &other);

    mRecorder.failing.insert("eglMakeCurrent");
    EXPECT_FALSE(GFXDeviceGLES2::MakeCurrent(&mDriver));
    // Current has moved to the requested record even though EGL refused the switch. Callers have
    // to go by the return value, not by Current.
    EXPECT_EQ(GFXDeviceGLES2::Current, &mDriver);
}

// Acquire succeeds once and then refuses until a release; release succeeds only while the context
// is held.
TEST_F(DriverTest, ContextIsAcquiredOnceAFrame) {
    EXPECT_FALSE(mDriver.ReleaseContext());
    EXPECT_TRUE(mDriver.AcquireContext());
    EXPECT_FALSE(mDriver.AcquireContext());
    EXPECT_TRUE(mDriver.ReleaseContext());
    EXPECT_TRUE(mDriver.AcquireContext());
    // The context is held at this point, so the refusal below comes from the driver id alone.
    GFXDeviceGLES2::ActiveDriverId = 0;
    EXPECT_FALSE(mDriver.ReleaseContext());
}

TEST_F(DriverTest, DeleteShaderRefusesName0) {
    mRecorder.Clear();
    // Name 0 is turned down before GL is reached; the list below shows the call for 5 only.
    EXPECT_FALSE(GFXDeviceGLES2::DeleteShader(0));
    EXPECT_TRUE(GFXDeviceGLES2::DeleteShader(5));
    EXPECT_EQ(mRecorder.Calls(), Strings{"glDeleteShader(5)"});
}

}  // namespace
