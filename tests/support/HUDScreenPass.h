#pragma once

// A renderer whose HUD draws its screen pass into a recorder instead of the
// overlay: a 1024 x 512 view, the HUD at half the inverse aspect. Fixtures
// of the HUD drawing tests derive from it and make their trees in `tree`.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/HUDOverlayRecorder.h"

class HUDScreenPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.device = &device;
        device.ViewportWidth = 1024;
        device.ViewportHeight = 512;
        hud = renderer.hud;
        hud->output = &recorder;
        hud->inverseAspect = 0.5f;
    }
    void TearDown() override { hud->Clear(); }

    // The calls of one screen pass of the tree.
    const std::vector<HUDOverlayRecorder::Call>& DrawTree() {
        recorder.calls.clear();
        hud->QueueTree(&tree);
        hud->Draw(true);
        return recorder.calls;
    }

    GFXDevice device;
    Renderer renderer;
    RendererHUD* hud = nullptr;
    HUDOverlayRecorder recorder;
    HUDTree tree;
};

// The calls of one screen pass of the tree on a display of that size, the
// HUD at the display's own inverse aspect.
inline std::vector<HUDOverlayRecorder::Call> ScreenPassCalls(HUDTree& tree, u16 width, u16 height) {
    GFXDevice device;
    device.ViewportWidth = width;
    device.ViewportHeight = height;
    Renderer renderer;
    renderer.device = &device;
    HUDOverlayRecorder recorder;
    renderer.hud->output = &recorder;
    renderer.hud->inverseAspect = static_cast<float>(height) / width;
    renderer.hud->QueueTree(&tree);
    renderer.hud->Draw(true);
    renderer.hud->output = nullptr;
    return recorder.calls;
}
