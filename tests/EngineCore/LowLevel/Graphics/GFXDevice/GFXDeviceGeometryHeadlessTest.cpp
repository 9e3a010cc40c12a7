// The geometry draw on Mesa's software rasteriser through the lit program
// pair: one diffuse term per light, added passes, the projector resources
// and a lit frame with a projector against its reference image.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ProgramBinders.h"

namespace {

using D = GFXDeviceGLES2;

// Fixture that draws lit quads and reads the window back. Quad and Material create objects the
// fixture owns; BeginFrame, any number of Draw calls and EndFrame, in that order, give one image.
// TearDown undoes what the tests leave on the device, apart from fields such as MaxPassLights and
// ProjectorsEnabled, which a test has to put back itself.
class GeometryHeadless : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        LitProgramPair::InstallTexts();
        Device()->SetProgramBinder(&mBinder);
    }
    void TearDown() override {
        GFXDevice* device = Device();
        // The device lets go of the binder, buffer and material while they are still alive; only
        // then are the objects released.
        device->SetProgramBinder(nullptr);
        device->SetBoundVertexBuffer(nullptr);
        device->SetBoundMaterial(nullptr);
        device->ResetInstanceOverrides();
        device->ClearLightLists();
        device->DeferredItems.Clear(true);
        for (GFXVertexBuffer* buffer : mBuffers) {
            buffer->Release();
        }
        for (GFXMaterial* material : mMaterials) {
            material->Release();
        }
        device->ReleaseShaderPrograms();
        GFXDevice::ClearSpecialProgramTexts();
        // Comes last, because every step above still needs the device.
        HeadlessTextures::TearDown();
    }

    // Two triangles over the corners a, b, c, d (counter-clockwise) with
    // one normal.
    GFXVertexBuffer* Quad(const Vector3 corners[4], const Vector3& normal) {
        GFXVertexBuffer* quad = nullptr;
        // EXPECT and not ASSERT, since ASSERT can only return from a void function. The 6 is the
        // number of vertices.
        EXPECT_TRUE(GFXVertexBuffer::Create(1, 0, 0, 6, &quad));
        EXPECT_TRUE(quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        // Both triangles share the diagonal from corner 0 to corner 2, and both keep the winding
        // of the corners.
        const u32 order[6] = {0, 1, 2, 0, 2, 3};
        for (u32 i = 0; i < 6; ++i) {
            // Each vertex is 12 bytes of position followed by 12 bytes of normal. The step between
            // vertices is the buffer's own stride, so padding would do no harm.
            u8* v = quad->GetLockPointer() + i * quad->GetStride();
            std::memcpy(v, &corners[order[i]], 12);
            std::memcpy(v + 12, &normal, 12);
        }
        quad->Unlock();
        // The fixture holds the only reference the test has, and TearDown releases it; callers
        // must not release the quad.
        mBuffers.push_back(quad);
        return quad;
    }
    // Colours are packed with red in the top byte and alpha in the lowest. The default emissive
    // and the fixed specular are opaque black, so unless told otherwise a material shows its
    // diffuse term alone.
    GFXMaterial* Material(u32 diffuse, u32 emissive = 0x000000FF) {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        material->SetDiffuseColor(diffuse);
        material->SetEmissiveColor(emissive);
        material->SetSpecularColor(0x000000FF);
        mMaterials.push_back(material);
        return material;
    }
    void BeginFrame(u32 clear) {
        GFXDevice* device = Device();
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        ASSERT_TRUE(device->Clear(true, true, false, true, clear, true, true, true, true));
        // Quad's six vertices are drawn as two separate triangles under this type.
        device->PrimitiveType = 0;
    }
    void Draw(GFXVertexBuffer* buffer, GFXMaterial* material, const Matrix44& world) {
        GFXDevice* device = Device();
        device->SetWorldMatrices(world, nullptr);
        device->SetBoundVertexBuffer(buffer);
        device->SetBoundMaterial(material);
        // The draw takes the matrices, buffer and material set just above. It returns 1 even when
        // the lights need several passes; DrawCallCount is what counts those.
        EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f), 1u);
    }
    PNGImage EndFrame() {
        PNGImage image;
        // The window is read while the frame is still open. The reset after EndFrame keeps this
        // frame's render state out of the next one.
        EXPECT_TRUE(ReadWindow(Device(), &image));
        Device()->EndFrame();
        Device()->ResetRenderState();
        return image;
    }

    LitProgramPair mBinder;
    std::vector<GFXVertexBuffer*> mBuffers;
    std::vector<GFXMaterial*> mMaterials;
};

TEST_F(GeometryHeadless, ProjectorFalloffTexturesHaveBlackEdgeRows) {
    GFXDevice* device = Device();
    ASSERT_TRUE(device->EnsureProjectorResources());
    // The table copies the device's texture pointers, so it can be built only after
    // EnsureProjectorResources has succeeded.
    const struct {
        const GFXTexture* texture;
        u8 inside[4];
    } cases[] = {{device->ProjectorFalloffTexture, {255, 255, 255, 255}},
                 {device->ProjectorFalloffTexture2, {127, 127, 127, 255}}};
    for (const auto& c : cases) {
        ASSERT_NE(c.texture, nullptr);
        ASSERT_EQ(c.texture->GetWidth(), 32u);
        ASSERT_EQ(c.texture->GetHeight(), 32u);
        const std::vector<u8> rgba = Read(c.texture);
        // Mismatches are counted and checked once, so a bad texture gives one failure instead of
        // up to 4096.
        u32 wrong = 0;
        for (u32 y = 0; y < 32; ++y) {
            // Only the first and last rows are black, and their alpha is 0 as well. Columns 0 and
            // 31 hold the inside value in all other rows.
            const bool edge = y == 0 || y == 31;
            for (u32 x = 0; x < 32; ++x) {
                for (u32 k = 0; k < 4; ++k) {
                    wrong += rgba[(y * 32 + x) * 4 + k] != (edge ? 0 : c.inside[k]);
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// A window-filling quad facing the viewer under white directional lights
// shining straight at it.
TEST_F(GeometryHeadless, EachLightAddsItsDiffuseTerm) {
    GFXDevice* device = Device();
    // With identity view, projection and world matrices these are clip coordinates, so the quad
    // covers the whole window.
    const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    GFXVertexBuffer* quad = Quad(corners, {0, 0, 1});
    // Diffuse 0x40 is 64. The light runs along -z against a normal of +z, so the cosine is 1 and
    // each white light adds 64: one gives 64, two give 128.
    GFXMaterial* material = Material(0x404040FF);
    const GFXLightRecord light = {GFXLightRecord::kTypeDirectional, 0, {0, 0, -1}, 0.0f, 0xFFFFFFFF};
    device->SetViewProjection(Matrix44::Identity(), nullptr);
    device->ProjectionMatrix = Matrix44::Identity();

    const struct {
        const char* name;
        u32 lights;
        i32 totalLimit;
        int value;
    } cases[] = {{"one light", 1, 6, 64}, {"two lights, one a pass", 2, 1, 128}, {"two lights, one pass", 2, 6, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit on lights in a pass. With 1, two lights take two added passes; with 6 they
        // share one. Both ways must come to 128.
        device->MaxPassLights[3] = c.totalLimit;
        device->ClearLightLists();
        for (u32 i = 0; i < c.lights; ++i) {
            device->AddLight(&light);
        }
        BeginFrame(0x000000FF);
        // Read after BeginFrame, so the difference counts this draw's passes and nothing of the
        // clear.
        const u32 draws = device->DrawCallCount;
        Draw(quad, material, Matrix44::Identity());
        EXPECT_EQ(device->DrawCallCount - draws, c.totalLimit == 1 ? c.lights : 1u);
        const PNGImage image = EndFrame();
        for (const auto& point : {std::pair<u32, u32>{64, 64}, {5, 5}, {120, 100}}) {
            const u8* p = image.Pixel(point.first, point.second);
            for (u32 k = 0; k < 3; ++k) {
                // A tolerance of 2 leaves room for rounding, which happens once more when a second
                // pass is added.
                EXPECT_NEAR(p[k], c.value, 2) << point.first << "," << point.second << " channel " << k;
            }
        }
    }
    // TearDown does not restore this limit, so the test does.
    device->MaxPassLights[3] = 6;
}

// A floor and two walls under a directional and a point light, with a
// checker projected on them from above.
TEST_F(GeometryHeadless, LitFrameWithAProjectorMatchesItsReference) {
    GFXDevice* device = Device();
    const Vector3 floor[4] = {{-4, -1, -2}, {4, -1, -2}, {4, -1, -12}, {-4, -1, -12}};
    const Vector3 back[4] = {{-4, -1, -10}, {4, -1, -10}, {4, 3, -10}, {-4, 3, -10}};
    // A slope, not an upright wall: from z = 1 at the bottom to z = -1 at the top, hence the
    // normal halfway between +y and +z.
    const Vector3 side[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, -1}, {-1, 1, -1}};
    GFXVertexBuffer* floorQuad = Quad(floor, {0, 1, 0});
    GFXVertexBuffer* backQuad = Quad(back, {0, 0, 1});
    GFXVertexBuffer* sideQuad = Quad(side, {0, 0.7071f, 0.7071f});
    GFXMaterial* grey = Material(0x909090FF, 0x101010FF);
    GFXMaterial* red = Material(0xD05040FF, 0x100000FF);
    GFXMaterial* blue = Material(0x4060E0FF);

    GFXTexture* checker = NewTexture();
    u8 texels[8 * 8 * 4];
    for (u32 i = 0; i < 64; ++i) {
        // Texels whose column and row add up to an even number are white, except on the border,
        // which is all black so that a lookup clamped to the edge finds no light. Texel 9 (column
        // 1, row 1) is white, texel 10 (column 2, row 1) is black, and texel 0 is black as a
        // border texel.
        const bool on = ((i % 8) + (i / 8)) % 2 == 0 && i % 8 != 0 && i % 8 != 7 && i / 8 != 0 && i / 8 != 7;
        const u8 value = on ? 255 : 0;
        texels[4 * i] = value;
        texels[4 * i + 1] = value;
        texels[4 * i + 2] = value;
        texels[4 * i + 3] = 255;
    }
    ASSERT_TRUE(checker->CreateRGBA(8, 8, 1, 0, 0, 0, texels, 3, 1));

    // Camera at (0, 1, 0) looking down -z; f = 1.5, near 1, far 100.
    Matrix44 camera = Matrix44::Identity();
    // Translation sits in elements 12 to 14, so this raises the camera by 1.
    camera.m[13] = 1.0f;
    Matrix44 view = camera;
    // Invert works in place, hence the copy: SetViewProjection below takes both the view and the
    // camera's world matrix.
    ASSERT_TRUE(view.Invert());
    device->SetViewProjection(view, &camera);
    // The depth terms are -(far + near) / (far - near) and -2 * far * near / (far - near). At z =
    // -1 they give (101 - 200) / 99 = -1 with w = 1, at z = -100 they give 100 with w = 100, so
    // depth runs from -1 to 1.
    device->ProjectionMatrix = {{1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0}};

    const GFXLightRecord sun = {GFXLightRecord::kTypeDirectional, 0, {0.4f, -1.0f, -0.6f}, 0.0f, 0xB0B0A0FF};
    const GFXLightRecord lamp = {GFXLightRecord::kTypePoint, 0, {2.0f, 1.5f, -5.0f}, 0.1f, 0x8090FFFF};
    device->ClearLightLists();
    device->AddLight(&sun);
    device->AddLight(&lamp);

    // The projector 5 above (0, -1, -6) looking down, 90 degrees wide.
    Matrix44 projectorWorld = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 4, -6, 1}};
    // The world matrix's third row, (0, 1, 0), is the projector's backward axis, so it looks along
    // -y from (0, 4, -6).
    Matrix44 projectorView = projectorWorld;
    ASSERT_TRUE(projectorView.Invert());
    // The same form with near 1 and far 10. A scale of 1 means 45 degrees to each side, so at the
    // floor, 5 below, the light reaches 5 units each way.
    const Matrix44 projectorProjection = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.0f / 9.0f, -1, 0, 0, -20.0f / 9.0f, 0}};
    // Minimum corner, then maximum corner. It encloses the projector's reach: x from -5 to 5 and z
    // from -11 to -1 on the floor at y = -1, up to the projector at y = 4.
    const float box[6] = {-5, -1, -11, 5, 4, -1};
    device->DeferredItems.Clear(false);
    // The 1 and 10 repeat the near and far of the projection matrix and have to change together
    // with it.
    device->AddProjector(box, projectorView, projectorProjection, 1.0f, 10.0f, GFXMaterial::kKindTexture, checker,
                         0x60C060FF, 2);
    device->ProjectorsEnabled = 1;

    BeginFrame(0x203040FF);
    Draw(floorQuad, grey, Matrix44::Identity());
    Draw(backQuad, red, Matrix44::Identity());
    Matrix44 place = Matrix44::Identity();
    place.m[12] = -1.8f;
    place.m[13] = 0.2f;
    place.m[14] = -6.0f;
    Draw(sideQuad, blue, place);
    // Switched off here because TearDown clears the projector list but not this flag.
    device->ProjectorsEnabled = 0;
    const PNGImage image = EndFrame();
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/lit-projector-frame.png", image, &why))
        << why;
}

}  // namespace
