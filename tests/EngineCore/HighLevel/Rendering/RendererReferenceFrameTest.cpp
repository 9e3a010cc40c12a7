// A small scene built in code and drawn by the whole user view on the
// software rasteriser: lit boxes under a directional light in height fog,
// one of them with the outline pass (which leaves no pixels here: OpenGL ES
// 2 has no line fill mode), and two transparent panes drawn with the depth
// pre-pass, against its reference image; drawn again, and drawn by two
// child processes, the frame is byte-identical.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "RendererSceneHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceLights.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "support/GLHeadless.h"
#include "support/PNGImage.h"
#include "support/TempDir.h"

namespace {

// Set in a child process: where the frame's bytes go.
constexpr const char* kFrameOut = "KORVA_REFERENCE_FRAME_OUT";

class RendererReferenceFrame : public renderer_headless::SceneFixture {
protected:
    // A lit box; the material is handed back for further settings.
    Object* Box(const Vector3& at, const Vector3& size, u32 diffuse, GFXMaterial** made = nullptr) {
        GFXMesh* mesh = NewBoxMesh(size);
        GFXMaterial* material = NewMaterial();
        material->SetEmissiveColor(0x101010FF);
        material->SetAmbientColor(0x404040FF);
        material->SetDiffuseColor(diffuse);
        material->SetLit(true);
        if (made != nullptr) {
            *made = material;
        }
        return AddShape(mesh, material, at);
    }
    PNGImage Frame() {
        EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
        PNGImage image;
        EXPECT_TRUE(ReadWindow(Device(), &image));
        return image;
    }
};

TEST_F(RendererReferenceFrame, LitBoxesPanesAndOutlineInHeightFogMatchTheReferenceAndRepeat) {
    SceneEnvironment& environment = mScene->EditEnvironment();
    environment.BackgroundColor = 0x1A2A3AFF;
    environment.AmbientColor = 0x303030FF;
    environment.FogColor = 0x8090A0FF;
    environment.FogDensity = 0.08f;
    environment.FogFlags = 0x2;  // height fog
    environment.FogParameterA = 0.0f;
    environment.FogParameterB = 1.0f;
    environment.FogParameterC = 0.0f;

    Quaternion down;
    Quaternion::SetFromEulerAngles(down, -0.2f, 0.0f, 0.0f);
    Object* camera = Add(mFactory.CreateObject(Object::kAttributeCamera, 0), {0.0f, 2.0f, 7.0f}, down);
    static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->SetFieldOfView(0.7f);
    mScene->SetActiveCamera(camera);

    Quaternion sunward;
    Quaternion::SetFromEulerAngles(sunward, -0.9f, 0.5f, 0.0f);
    AddSun({0.0f, 10.0f, 0.0f}, sunward, 0xF0E0C0FF);

    GFXMaterial* outlined = nullptr;
    Box({-1.6f, 0.0f, 0.0f}, {1.5f, 1.5f, 1.5f}, 0xC04030FF, &outlined);
    outlined->SetFlag0x400000(true);
    Box({1.4f, 0.5f, -1.5f}, {1.2f, 2.5f, 1.2f}, 0x3070C0FF);
    Box({0.0f, -1.0f, 0.0f}, {12.0f, 0.2f, 12.0f}, 0x80A060FF);
    // Half-transparent panes that write depth: the transparent pass draws
    // each with a depth pre-pass first, so the nearer pane hides the part
    // of the farther one behind it.
    ASSERT_NE(Device()->DepthPrePassAllowed, 0);
    ASSERT_NE(Device()->Caps.NotNvidia, 0);
    for (const auto& pane : {std::pair<Vector3, u32>{{0.3f, 0.2f, 2.0f}, 0x40E0E0FFu},
                             std::pair<Vector3, u32>{{-0.5f, 0.6f, 1.2f}, 0xE0E040FFu}}) {
        GFXMaterial* glass = nullptr;
        Box(pane.first, {1.6f, 1.2f, 0.05f}, pane.second, &glass);
        glass->SetOpacity(128);
        glass->SetFlag0x20(true);
        glass->SetFlag2_0x1(true);
    }

    const PNGImage first = Frame();
    if (const char* out = std::getenv(kFrameOut)) {
        std::ofstream file(out, std::ios::binary);
        file.write(reinterpret_cast<const char*>(first.rgba.data()), static_cast<std::streamsize>(first.rgba.size()));
        return;
    }
    const PNGImage second = Frame();
    ASSERT_EQ(first.rgba.size(), second.rgba.size());
    EXPECT_EQ(std::memcmp(first.rgba.data(), second.rgba.data(), first.rgba.size()), 0);
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/reference-frame.png", first, &why)) << why;
}

TEST(RendererReferenceFrameProcesses, TwoProcessesDrawTheSameBytes) {
    if (std::getenv(kFrameOut) != nullptr) {
        GTEST_SKIP() << "child process";
    }
    TempDir dir;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<char>> frames;
    for (const char* name : {"first.rgba", "second.rgba"}) {
        const std::string path = dir.File(name);
        // The child runs the whole filter, not this process's shard of it.
        const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kFrameOut) +
                                    "=" + path + " " + self +
                                    " --gtest_filter=RendererReferenceFrame.* > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(path, std::ios::binary);
        frames.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(frames[0].size(), static_cast<size_t>(renderer_headless::kWindowSize) * renderer_headless::kWindowSize * 4);
    EXPECT_TRUE(frames[0] == frames[1]);
}

}  // namespace
