// Shadow settings as the setters store them, and the reconciliation of the
// requested settings with the headless device: the switching lines, the
// shadow buffers made, and the failed rebuild.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"

namespace {

// Each setter is checked against the requested field it writes. The fields in force are a separate
// set that UpdateModes fills, so a setter call alone changes no buffer.
TEST(RendererShadowsSettings, SettersStoreClampedRequests) {
    RendererShadows shadows;
    struct Count {
        u16 value;
        u8 stored;
    };
    // The stored count stays within 1 to 2: 0 is raised to 1, while 3, 4 and 9 are cut to 2.
    for (const Count& c : {Count{0, 1}, Count{1, 1}, Count{2, 2}, Count{3, 2}, Count{4, 2}, Count{9, 2}}) {
        shadows.SetBufferCount(c.value);
        EXPECT_EQ(shadows.requestedCascadeCount, c.stored) << c.value;
    }
    struct Size {
        u16 value;
        u16 stored;
    };
    // Only the lower bound of 128 acts here: 100 becomes 128, while 4096 is stored as asked. The
    // upper limit is applied later, in UpdateModes, and depends on the requested cascades.
    for (const Size& s : {Size{0, 128}, Size{64, 128}, Size{127, 128}, Size{128, 128}, Size{100, 128},
                          Size{1024, 1024}, Size{4096, 4096}}) {
        shadows.SetBufferSize(s.value);
        EXPECT_EQ(shadows.requestedBufferSize, s.stored) << s.value;
    }
    struct Samples {
        u32 value;
        u8 stored;
    };
    // Sample counts round down to 0, 4 or 8, so 3 gives 0 and 7 gives 4. The largest u32 checks
    // that the value is limited before it is narrowed to u8.
    for (const Samples& s : {Samples{0, 0}, Samples{3, 0}, Samples{4, 4}, Samples{5, 4}, Samples{7, 4},
                             Samples{8, 8}, Samples{9, 8}, Samples{0xFFFFFFFFu, 8}}) {
        shadows.SetPCFSampleCount(s.value);
        EXPECT_EQ(shadows.requestedPCFSamples, s.stored) << s.value;
    }
    for (u32 v : {0u, 4u, 8u, 9u, 1000u}) {
        shadows.SetScreenSpaceBlurPassCount(v);
        EXPECT_EQ(shadows.blurPassCount, v < 8 ? v : 8u);
        shadows.SetScreenSpaceBlurBufferDownScaleU(v);
        // V gets v + 1 so that mixing up the two fields shows: for v = 0 the scales must be 0 and
        // 1. From v = 4 on both are limited to 3.
        shadows.SetScreenSpaceBlurBufferDownScaleV(v + 1);
        EXPECT_EQ(shadows.blurDownScaleU, v < 3 ? v : 3u);
        EXPECT_EQ(shadows.blurDownScaleV, v + 1 < 3 ? v + 1 : 3u);
    }
    shadows.SetScreenSpaceBlur(false);
    shadows.SetStableProjection(true);
    shadows.SetDepthBias(0.25f);
    shadows.SetReceiverVariant(true);
    EXPECT_EQ(shadows.softRequested, 0);
    EXPECT_EQ(shadows.stableProjection, 1);
    EXPECT_FLOAT_EQ(shadows.depthBias, 0.25f);
    EXPECT_EQ(shadows.receiverVariant, 1);
    // Nothing is in force before a view.
    EXPECT_EQ(shadows.cascadeCount, 0);
    EXPECT_EQ(shadows.pcfSamples, 0);
    // The last size requested above was 4096, yet the size in force is still the initial 512.
    EXPECT_EQ(shadows.bufferSize, 512);
}

TEST(RendererShadowsSettings, DisablingEmptiesTheListsAndKeepsRequests) {
    RendererShadows shadows;
    // The address serves only as a non-null list entry. No Object lives there, so code that
    // follows the pointer on this path would read the bytes of the RendererShadows.
    Object* fake = reinterpret_cast<Object*>(&shadows);
    shadows.casters.Add(fake);
    shadows.receivers.Add(fake);
    shadows.lights.Add(fake);
    shadows.SetBufferCount(2);
    shadows.SetEnabled(false);
    EXPECT_FALSE(shadows.IsEnabled());
    EXPECT_EQ(shadows.casters.GetCount(), 0u);
    EXPECT_EQ(shadows.receivers.GetCount(), 0u);
    EXPECT_EQ(shadows.lights.GetCount(), 0u);
    // Emptying drops the entries but keeps the storage for later use.
    EXPECT_GT(shadows.casters.GetCapacity(), 0u);
    EXPECT_EQ(shadows.requestedCascadeCount, 2);
    // No renderer, no device: no modes, nothing logged.
    EXPECT_FALSE(shadows.UpdateModes());
    // Still the starting value: UpdateModes returned before it could switch to hard shadows, as it
    // does once a device is attached.
    EXPECT_EQ(shadows.softActive, 1);
}

// Global because the log hooks are plain functions with no context argument through which a
// fixture could be reached.
std::vector<std::string> gLines;

void Record(u32 category, const char* text) {
    // The tests compare whole line lists, so a line of another category let through here would
    // break them.
    if (category == 2) {
        gLines.push_back(text);
    }
}

class RendererShadowsModes : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = Device();
        mShadows = mRenderer->shadows;
        ASSERT_NE(mShadows, nullptr);
        gLines.clear();
        // Installed after the renderer is set up, so the recorded lines come from the test body.
        // Messages and warnings go to one list, which keeps their relative order.
        Log::SetMessageHook(Record);
        Log::SetWarningHook(Record);
    }
    void TearDown() override {
        // The hooks go first so that nothing logged during teardown is recorded. The renderer
        // holds the fixture's device, so it must be destroyed before the base class tears down.
        Log::SetMessageHook(nullptr);
        Log::SetWarningHook(nullptr);
        mRenderer.reset();
        HeadlessTextures::TearDown();
    }
    std::vector<std::string> Update(bool expected = true) {
        // Clearing first means the result holds the lines of this one call, and an empty list
        // means that nothing was switched or built.
        gLines.clear();
        EXPECT_EQ(mShadows->UpdateModes(), expected);
        return gLines;
    }
    std::unique_ptr<Renderer> mRenderer;
    RendererShadows* mShadows = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(RendererShadowsModes, FirstViewSwitchesOnceThenIsQuiet) {
    // The mode lines come before the buffer line. There is no line for switching the size, because
    // the requested 512 equals the size already in force.
    EXPECT_EQ(Update(), (Lines{"Switching to hard shadows", "Switching to 1 shadow cascades",
                               "Switching to PCF4 shadows", "Created depth shadow texture : 512x512"}));
    EXPECT_EQ(mShadows->cascadeCount, 1);
    EXPECT_EQ(mShadows->pcfSamples, 4);
    EXPECT_TRUE(mShadows->HasDepthMap(0));
    EXPECT_NE(mShadows->framebuffers[0], 0u);
    EXPECT_EQ(mShadows->depthMaps[0]->GetWidth(), 512u);
    EXPECT_EQ(mShadows->depthMaps[1], nullptr);
    EXPECT_EQ(mShadows->framebuffers[1], 0u);
    // Kept to compare addresses later: the same pointer after another update shows that the
    // texture was not made again.
    GFXTexture* map = mShadows->depthMaps[0];
    EXPECT_EQ(Update(), Lines{});

    // Off, then on at the next frame: nothing switched, nothing rebuilt.
    mShadows->SetEnabled(false);
    mShadows->SetEnabled(true);
    EXPECT_EQ(Update(), Lines{});
    EXPECT_EQ(mShadows->depthMaps[0], map);

    // Soft shadows requested again: still hard, nothing logged.
    mShadows->SetScreenSpaceBlur(true);
    EXPECT_EQ(Update(), Lines{});
}

TEST_F(RendererShadowsModes, SizeLimitFollowsTheRequestedCascades) {
    Update();
    // 3 cascades requested (the default) though 1 is in force: 1024 at most.
    mShadows->SetBufferSize(4096);
    EXPECT_EQ(Update(), (Lines{"Switching to 1024x1024 shadow buffers", "Created depth shadow texture : 1024x1024"}));
    EXPECT_EQ(mShadows->bufferSize, 1024);
    // The request is still 4096 while 1024 is in force. Staying quiet requires comparing the
    // limited size, not the raw request; otherwise the buffers would be rebuilt at every view.
    EXPECT_EQ(Update(), Lines{});
    // A count of 9 asks for 2; the device still uses 1.
    mShadows->SetBufferCount(9);
    EXPECT_EQ(Update(), Lines{});
    EXPECT_EQ(mShadows->cascadeCount, 1);
    // PCF alone: one line, no buffer made.
    mShadows->SetPCFSampleCount(8);
    GFXTexture* map = mShadows->depthMaps[0];
    EXPECT_EQ(Update(), Lines{"Switching to PCF8 shadows"});
    EXPECT_EQ(mShadows->depthMaps[0], map);
    // Stored as 0, since 2 rounds down, hence PCF0 in the line.
    mShadows->SetPCFSampleCount(2);
    EXPECT_EQ(Update(), Lines{"Switching to PCF0 shadows"});
}

TEST_F(RendererShadowsModes, FailedRebuildLeavesBuffersEmptyUntilTheNextChange) {
    GFXDevice* device = Device();
    const u8 framebuffers = device->Caps.Framebuffers;
    // With no framebuffers reported, the build fails after the modes have been switched: the three
    // mode lines appear, but no "Created" line.
    device->Caps.Framebuffers = 0;
    EXPECT_EQ(Update(false), (Lines{"Switching to hard shadows", "Switching to 1 shadow cascades",
                                    "Switching to PCF4 shadows"}));
    device->Caps.Framebuffers = framebuffers;
    // In force already: later views pass, with no buffer.
    EXPECT_EQ(Update(), Lines{});
    for (u32 slot = 0; slot < RendererShadows::kSlotCount; ++slot) {
        EXPECT_EQ(mShadows->depthMaps[slot], nullptr);
        EXPECT_EQ(mShadows->colorMaps[slot], nullptr);
        EXPECT_EQ(mShadows->framebuffers[slot], 0u);
    }
    // The next size change makes them again.
    mShadows->SetBufferSize(256);
    EXPECT_EQ(Update(), (Lines{"Switching to 256x256 shadow buffers", "Created depth shadow texture : 256x256"}));
    EXPECT_TRUE(mShadows->HasDepthMap(0));
}

TEST_F(RendererShadowsModes, AttachmentSetsMaterialBiasAndDepthBias) {
    ASSERT_NE(mShadows->shadowMaterial, nullptr);
    EXPECT_EQ(mShadows->shadowMaterial->GetDiffuseColor(), 0x000000FFu);
    EXPECT_EQ(mShadows->shadowMaterial->GetOpacity(), 255);
    EXPECT_FLOAT_EQ(mShadows->depthBias, Device()->Caps.DepthOffsetBias);
    Vector3 p;
    // The matrix takes light clip coordinates from [-1, 1] to [0, 1]. For this point, -1 * 0.5 +
    // 0.5 = 0, 1 * 0.5 + 0.5 = 1 and 0 * 0.5 + 0.5 = 0.5.
    Matrix44::TransformPoint(p, mShadows->biasMatrix, {-1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 0.5f);
}

}  // namespace
