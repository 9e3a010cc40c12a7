// The scene's ambient colour reaches the draw: a lit box under a light that
// shines straight down shows its unlit front face in emissive + material
// ambient x scene ambient, doubled by the fragment stage.

#include <gtest/gtest.h>

#include "RendererSceneHeadlessFixture.h"
#include "support/PNGImage.h"

namespace {

class SceneAmbientFrame : public renderer_headless::SceneFixture {};

// Channel 0 is the top byte and channel 3 the lowest, so Channel(0x80C040FF, 1) shifts by 16 and
// gives 0xC0.
u32 Channel(u32 rgba, u32 c) {
    return (rgba >> (24 - 8 * c)) & 0xFFu;
}

TEST_F(SceneAmbientFrame, UnlitFacesShowEmissivePlusAmbientTimesTheSceneAmbient) {
    constexpr u32 kEmissive = 0x20100800u | 0xFFu;
    constexpr u32 kAmbient = 0x80C040FFu;
    Object* camera = Add(mFactory.CreateObject(Object::kAttributeCamera, 0), {0.0f, 0.0f, 5.0f});
    Lens(camera)->SetFieldOfView(0.7f);
    mScene->SetActiveCamera(camera);
    Quaternion down;
    Quaternion::SetFromEulerAngles(down, -1.5707963f, 0.0f, 0.0f);
    AddSun({0.0f, 10.0f, 0.0f}, down, 0xFFFFFFFFu);
    GFXMaterial* material = NewMaterial();
    material->SetEmissiveColor(kEmissive);
    material->SetAmbientColor(kAmbient);
    material->SetDiffuseColor(0xFFFFFFFFu);
    material->SetSpecularColor(0x000000FFu);
    material->SetLit(true);
    AddShape(NewBoxMesh({2.0f, 2.0f, 2.0f}), material, {0.0f, 0.0f, 0.0f});
    // With a black scene ambient the front face still shows 64, 32, 16 from the emissive colour
    // alone, so a black background pixel at the centre cannot pass for the box.
    mScene->EditEnvironment().BackgroundColor = 0x000000FFu;

    for (const u32 sceneAmbient : {0x404040FFu, 0x000000FFu, 0xFF8000FFu}) {
        mScene->EditEnvironment().AmbientColor = sceneAmbient;
        ASSERT_TRUE(mRenderer->RenderUserView(mScene, true));
        PNGImage image;
        ASSERT_TRUE(ReadWindow(Device(), &image));
        const u8* front = image.Pixel(kSize / 2, kSize / 2);
        for (u32 c = 0; c < 3; ++c) {
            // Adding 127 before the division rounds to the nearest value. For red with scene
            // ambient 0x40: 128 * 64 = 8192, which gives 32, plus emissive 32 is 64, and doubling
            // makes 128.
            const u32 constant = Channel(kEmissive, c) + (Channel(kAmbient, c) * Channel(sceneAmbient, c) + 127) / 255;
            const u32 expected = 2 * (constant > 255 ? 255 : constant);
            // Doubling can leave the byte range again, hence the second clamp: red under scene
            // ambient 0xFF is 32 + 128 = 160, doubled 320, shown as 255.
            EXPECT_NEAR(front[c], expected > 255 ? 255 : expected, 2)
                << std::hex << "scene ambient 0x" << sceneAmbient << " channel " << c;
        }
        EXPECT_EQ(Device()->AmbientColor, 0u) << "the frame leaves the constant at 0";
    }
}

}  // namespace
