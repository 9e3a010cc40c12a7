// The device's own per-draw steps on Mesa's software rasteriser: a lit,
// textured frame against its reference image, and a skinned mesh drawn
// with the hardware palette and skinned on the processor.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GLHeadless.h"
#include "support/PNGImage.h"

namespace {

// The pixel positions the tests read, such as (75, 185) and (128, 128), hold only for this size.
// The window is square, which is why the projection has the same 1.5 for x and y.
constexpr u16 kSize = 256;

// Brings up a real device per test and owns what the tests draw with. Buffer, Material and Texture
// record each object they make and TearDown releases it, so a test must not release one itself. A
// frame runs BeginFrame, one or more Draw calls, then EndFrame, which hands back the pixels.
// Lights, fog, bones and draw streams are set on the device directly, before the Draw that needs
// them.
class DrawStateHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Device(), kSize, kSize));
        GFXDevice* device = Device();
        device->SetDepthState(1, 1);
        device->PerPixelLightingAllowed = 1;
        // Camera at (0, 1, 4) looking down -z; f = 1.5, near 1, far 100.
        Matrix44 camera = Matrix44::Identity();
        // Matrices keep their translation in elements 12 to 14, so these two lines put the camera
        // at y = 1 and z = 4.
        camera.m[13] = 1.0f;
        camera.m[14] = 4.0f;
        // Invert works in place, and SetViewProjection takes both the view and the camera matrix,
        // so the inversion is done on a copy.
        Matrix44 view = camera;
        ASSERT_TRUE(view.Invert());
        device->SetViewProjection(view, &camera);
        // Depth check: z = -1 gives (101 - 200) / 99 = -1 over w = 1, and z = -100 gives (10100 -
        // 200) / 99 = 100 over w = 100, so near and far land on -1 and 1.
        device->ProjectionMatrix = {
            {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0}};
    }
    void TearDown() override {
        GFXDevice* device = Device();
        // The device lets go of buffers, materials and streams first; the loops below then give up
        // the fixture's references.
        device->SetBoundVertexBuffer(nullptr);
        device->SetBoundMaterial(nullptr);
        device->SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
        device->ResetInstanceOverrides();
        device->ClearLightLists();
        // The bones are a local array of the test body, which has already returned when TearDown
        // runs, so the pointer must not stay behind.
        device->DrawBones = nullptr;
        device->DrawBoneCount = 0;
        for (GFXVertexBuffer* buffer : mBuffers) {
            buffer->Release();
        }
        for (GFXMaterial* material : mMaterials) {
            material->Release();
        }
        for (GFXTexture* texture : mTextures) {
            texture->Release();
        }
        // The programs are released while the kernel that provides the device is still up;
        // Shutdown comes last.
        device->ReleaseShaderPrograms();
        Kernel::GetInstance()->Shutdown();
    }

    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }

    GFXVertexBuffer* Buffer(u8 format, u32 count) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(format, 0, 0, count, &buffer));
        mBuffers.push_back(buffer);
        return buffer;
    }
    GFXMaterial* Material() {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        mMaterials.push_back(material);
        return material;
    }
    // An RGB texture of size x size from a texel function.
    template <typename F>
    GFXTexture* Texture(u32 size, F texel) {
        auto* texture =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        std::vector<u8> texels(size * size * 3);
        for (u32 y = 0; y < size; ++y) {
            for (u32 x = 0; x < size; ++x) {
                // Texels are tightly packed, three bytes each, row after row. With size 8, texel
                // (2, 1) starts at byte (1 * 8 + 2) * 3 = 30, and the callback must write the
                // three bytes from there.
                texel(x, y, &texels[(y * size + x) * 3]);
            }
        }
        EXPECT_TRUE(texture->CreateRGB(static_cast<u16>(size), static_cast<u16>(size), 1, 0, 0, 0, texels.data(), 1,
                                       1));
        mTextures.push_back(texture);
        return texture;
    }
    // Each channel follows the square's value differently, so swapped channels would show.
    // Checker(200, 90) gives (200, 150, 155) on even squares and (90, 67, 210) on odd ones; the
    // products are computed as int, so v * 3 does not wrap.
    GFXTexture* Checker(u8 a, u8 b) {
        return Texture(8, [a, b](u32 x, u32 y, u8* t) {
            const u8 v = (x + y) % 2 == 0 ? a : b;
            t[0] = v;
            t[1] = static_cast<u8>(v * 3 / 4);
            t[2] = static_cast<u8>(255 - v / 2);
        });
    }

    // Writes vertex i of a format-1, 9 or 10 buffer.
    static void Put(GFXVertexBuffer* buffer, u32 i, const Vector3& p, const Vector3& n, float u, float v) {
        // Offsets come from the buffer's own layout, which lets one function serve several
        // formats. The buffer must be locked for writing, and other attributes of the vertex, such
        // as skin weights, are left untouched.
        const GFXVertexFormat& f = buffer->GetLayout();
        u8* at = buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride();
        std::memcpy(at + f.position, &p, sizeof(p));
        std::memcpy(at + f.normal, &n, sizeof(n));
        const float uv[2] = {u, v};
        std::memcpy(at + f.texCoord0, uv, sizeof(uv));
    }

    // A UV sphere of radius r as a triangle list.
    GFXVertexBuffer* Sphere(float r, u32 stacks, u32 slices, u8 format = 1) {
        // Vertices are not shared: each cell of the grid writes two whole triangles, so 16 stacks
        // and 24 slices take 16 * 24 * 6 = 2304 vertices.
        GFXVertexBuffer* buffer = Buffer(format, stacks * slices * 6);
        EXPECT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        const float pi = 3.14159265f;
        // Row i = 0 is the +y pole and i = stacks the -y pole. The minus sign on z makes the
        // corner order below run counterclockwise seen from outside. Column j = slices repeats the
        // positions of column 0 but with u = 1, so the texture does not run backwards across the
        // seam.
        auto point = [&](u32 i, u32 j, Vector3* n, float* u, float* v) {
            const float theta = pi * static_cast<float>(i) / static_cast<float>(stacks);
            const float phi = 2.0f * pi * static_cast<float>(j) / static_cast<float>(slices);
            *n = {std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi)};
            *u = static_cast<float>(j) / static_cast<float>(slices);
            *v = static_cast<float>(i) / static_cast<float>(stacks);
        };
        u32 k = 0;
        for (u32 i = 0; i < stacks; ++i) {
            for (u32 j = 0; j < slices; ++j) {
                // In the first and last stack two corners of one triangle meet at the pole, so
                // that triangle has practically no area and its neighbour closes the cap.
                const u32 corners[6][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j}, {i + 1, j + 1}, {i, j + 1}};
                for (const auto& c : corners) {
                    Vector3 n;
                    float u, v;
                    point(c[0], c[1], &n, &u, &v);
                    Put(buffer, k++, {n.x * r, n.y * r, n.z * r}, n, u, v);
                }
            }
        }
        buffer->Unlock();
        return buffer;
    }

    // Fog, lights, bones and draw streams are taken as the caller left them, so whatever one
    // object needs has to be set before its Draw and undone before the next.
    void Draw(GFXVertexBuffer* buffer, GFXMaterial* material, const Matrix44& world) {
        GFXDevice* device = Device();
        device->SetWorldMatrices(world, nullptr);
        device->SetBoundVertexBuffer(buffer);
        device->SetBoundMaterial(material);
        device->PrimitiveType = 0;
        EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f), 1u);
    }
    void BeginFrame() {
        GFXDevice* device = Device();
        // An ASSERT in a helper leaves only the helper, not the calling test; the failure is still
        // recorded.
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        // The tests later look for the bytes 0x20, 0x30, 0x40 of this clear colour to tell
        // background from drawn pixels; change them together.
        ASSERT_TRUE(device->Clear(true, true, false, true, 0x203040FF, true, true, true, true));
    }
    PNGImage EndFrame() {
        PNGImage image;
        // The window is read before the device ends the frame. EXPECT is used because the ASSERT
        // macros cannot stand in a function that returns a value.
        EXPECT_TRUE(ReadWindow(Device(), &image));
        Device()->EndFrame();
        Device()->ResetRenderState();
        return image;
    }
    static Matrix44 At(float x, float y, float z) {
        Matrix44 m = Matrix44::Identity();
        m.m[12] = x;
        m.m[13] = y;
        m.m[14] = z;
        return m;
    }

    texture_fixture::HeadlessMaker mMaker;
    // Members are built in declaration order and before SetUp runs, so the maker is installed by
    // the time the kernel initialises. It follows mMaker because it holds its address and must be
    // destroyed first.
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    std::vector<GFXVertexBuffer*> mBuffers;
    std::vector<GFXMaterial*> mMaterials;
    std::vector<GFXTexture*> mTextures;
};

TEST_F(DrawStateHeadless, LitTexturedFrameMatchesItsReference) {
    GFXDevice* device = Device();
    // The reference image is meant for the program path, so a device without either kind of
    // program stops the test here instead of failing on pixels.
    ASSERT_NE(device->VertexProgramsEnabled, 0);
    ASSERT_NE(device->FragmentProgramsEnabled, 0);
    // For a directional light the vector is the direction it shines along and need not have length
    // 1; for the point light below it is a position.
    const GFXLightRecord sun = {GFXLightRecord::kTypeDirectional, 0, {0.4f, -1.0f, -0.6f}, 0.0f, 0xC0B0A0FF};
    const GFXLightRecord fill = {GFXLightRecord::kTypeDirectional, 0, {-0.8f, -0.2f, -0.3f}, 0.0f, 0x405080FF};
    const GFXLightRecord lamp = {GFXLightRecord::kTypePoint, 0, {1.5f, 1.5f, 1.0f}, 0.15f, 0xFFD090FF};
    device->AddLight(&sun);
    device->AddLight(&fill);
    device->AddLight(&lamp);

    // The fogged plane with a lightmap, seen from above its near edge.
    GFXVertexBuffer* plane = Buffer(1, 6);
    GFXVertexBuffer* planeLightmap = Buffer(7, 6);
    {
        // The plane lies two units below the camera and runs from z = 3, one unit ahead of it, to
        // z = -12. Texture coordinates reach 4 and 6, so the tiles repeat over it.
        const Vector3 corners[4] = {{-4, -1, 3}, {4, -1, 3}, {4, -1, -12}, {-4, -1, -12}};
        const float uv[4][2] = {{0, 0}, {4, 0}, {4, 6}, {0, 6}};
        const u32 order[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(plane->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        ASSERT_TRUE(planeLightmap->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        for (u32 i = 0; i < 6; ++i) {
            const u32 c = order[i];
            Put(plane, i, corners[c], {0, 1, 0}, uv[c][0], uv[c][1]);
            // Dividing by the repeats brings the lightmap back to one span over the whole plane:
            // corner 2 goes from (4, 6) to (1, 1). Vertex i here must match vertex i of the plane,
            // hence the shared loop.
            const float lm[2] = {uv[c][0] / 4.0f, uv[c][1] / 6.0f};
            std::memcpy(planeLightmap->GetLockPointer() + i * planeLightmap->GetStride(), lm, sizeof(lm));
        }
        plane->Unlock();
        planeLightmap->Unlock();
    }
    GFXTexture* tiles = Checker(200, 90);
    // Red grows along x and green along y, up to 80 + 20 * 7 = 220, so a swapped or mirrored
    // lightmap coordinate changes the picture.
    GFXTexture* lightmap = Texture(8, [](u32 x, u32 y, u8* t) {
        t[0] = static_cast<u8>(80 + 20 * x);
        t[1] = static_cast<u8>(80 + 20 * y);
        t[2] = 160;
    });
    GFXMaterial* ground = Material();
    ground->SetEffectMap0Texture(tiles);
    ground->SetFlag0x800(true);
    ground->SetFlag0x10000Mode(2);
    ground->SetTextureFilterMode(3);

    // The vertex-lit textured sphere.
    GFXVertexBuffer* sphere = Sphere(0.9f, 16, 24);
    GFXMaterial* globe = Material();
    globe->SetEffectMap0Texture(Checker(250, 60));
    globe->SetDiffuseColor(0xE0E0E0FF);
    globe->SetTextureFilterMode(3);

    // The per-pixel lit, normal-mapped box with specular (tangents along u).
    GFXVertexBuffer* box = Buffer(1, 36);
    GFXVertexBuffer* tangents = Buffer(4, 36);
    {
        const Vector3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
        const Vector3 us[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}};
        ASSERT_TRUE(box->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        ASSERT_TRUE(tangents->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        u32 k = 0;
        for (u32 face = 0; face < 6; ++face) {
            const Vector3 n = normals[face];
            const Vector3 u = us[face];
            // v is n x u, which makes u, v and n right-handed on each face. For the first face, n
            // = (0, 0, 1) and u = (1, 0, 0) give v = (0, 1, 0), and the corner order winds
            // counterclockwise from outside.
            const Vector3 v = {n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
            const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            const u32 order[6] = {0, 1, 2, 0, 2, 3};
            for (u32 i = 0; i < 6; ++i) {
                const float a = s[order[i]][0] * 0.6f;
                const float b = s[order[i]][1] * 0.6f;
                // The centre of the face is 0.6 along the normal and the corners 0.6 to each side,
                // giving a cube of side 1.2. Corner (-1, -1) of the first face is (-0.6, -0.6,
                // 0.6) with texture coordinate (0, 0).
                const Vector3 p = {n.x * 0.6f + u.x * a + v.x * b, n.y * 0.6f + u.y * a + v.y * b,
                                   n.z * 0.6f + u.z * a + v.z * b};
                Put(box, k, p, n, s[order[i]][0] * 0.5f + 0.5f, s[order[i]][1] * 0.5f + 0.5f);
                // The fourth component is the tangent frame's handedness, 1 throughout since v was
                // built as n x u on each face.
                const float t[4] = {u.x, u.y, u.z, 1.0f};
                std::memcpy(tangents->GetLockPointer() + k * tangents->GetStride(), t, sizeof(t));
                ++k;
            }
        }
        box->Unlock();
        tangents->Unlock();
    }
    GFXTexture* bumps = Texture(8, [](u32 x, u32 y, u8* t) {
        // Every fourth column and row is tilted, the rest point straight out. Components map from
        // -1..1 to bytes: 0.4 becomes 178, -0.4 becomes 76 and 0 becomes 127. The root stays real,
        // as the two squares add up to at most 0.32.
        const float nx = (x % 4 == 0) ? 0.4f : 0.0f;
        const float ny = (y % 4 == 0) ? -0.4f : 0.0f;
        const float nz = std::sqrt(1.0f - nx * nx - ny * ny);
        t[0] = static_cast<u8>(127.5f + 127.5f * nx);
        t[1] = static_cast<u8>(127.5f + 127.5f * ny);
        t[2] = static_cast<u8>(127.5f + 127.5f * nz);
    });
    GFXMaterial* crate = Material();
    crate->SetEffectMap0Texture(Checker(230, 140));
    crate->SetNormalMapTexture(bumps);
    crate->SetPerPixelLighting(true);
    crate->SetDiffuseColor(0xD0A070FF);
    crate->SetSpecularColor(0xFFFFFFFF);
    crate->SetShininess(40);
    crate->SetTextureFilterMode(3);

    BeginFrame();
    device->FogEnabled = 1;
    device->DistanceFogEnabled = 1;
    device->FogDensity = 0.08f;
    device->FogColor = 0x8090A0FF;
    device->SetDrawStreams(nullptr, nullptr, planeLightmap, lightmap);
    Draw(plane, ground, Matrix44::Identity());
    // The lightmap stream holds six vertices and the sphere has 2304, so it must be gone before
    // the next draw. Fog is switched off with it, as only the plane is fogged.
    device->SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
    device->FogEnabled = 0;
    Draw(sphere, globe, At(-1.1f, 0.0f, 0.0f));
    Matrix44 turn = At(1.2f, 0.0f, -0.5f);
    const float c = std::cos(0.6f);
    const float s = std::sin(0.6f);
    // A turn of 0.6 radians about y. The front normal (0, 0, 1) becomes (s, 0, c), about (0.56, 0,
    // 0.83), so the camera sees the front and one side of the box.
    turn.m[0] = c;
    turn.m[2] = -s;
    turn.m[8] = s;
    turn.m[10] = c;
    device->SetDrawStreams(nullptr, tangents, nullptr, nullptr);
    Draw(box, crate, turn);
    device->SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
    const PNGImage image = EndFrame();
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/lit-textured-draw-state.png", image,
                               &why))
        << why;
    // The three objects are there: not the clear colour at their centres.
    for (const auto& p : {std::pair<u32, u32>{75, 185}, {180, 175}, {128, 240}}) {
        // The points are on the sphere, the box and the plane, with rows counted from the top. The
        // sphere's centre, for one, projects to x = 128 * (1 - 1.5 * 1.1 / 4) = 75.
        const u8* px = image.Pixel(p.first, p.second);
        EXPECT_FALSE(px[0] == 0x20 && px[1] == 0x30 && px[2] == 0x40) << p.first << "," << p.second;
    }
}

TEST_F(DrawStateHeadless, PaletteAndProcessorSkinningGiveTheSamePixels) {
    GFXDevice* device = Device();
    const GFXLightRecord sun = {GFXLightRecord::kTypeDirectional, 0, {0.3f, -0.8f, -0.5f}, 0.0f, 0xFFFFFFFF};
    // A sphere whose vertices follow bone (stack band) i of 18.
    GFXVertexBuffer* sphere = Sphere(1.0f, 18, 24, 10);
    // Locked for reading as well, because the weights are worked out from the positions Sphere has
    // already written.
    ASSERT_TRUE(sphere->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0));
    const GFXVertexFormat& f = sphere->GetLayout();
    for (u32 v = 0; v < sphere->GetCount(); ++v) {
        u8* at = sphere->GetLockPointer() + static_cast<size_t>(v) * sphere->GetStride();
        Vector3 p;
        std::memcpy(&p, at + f.position, sizeof(p));
        // Maps y from 1 down to -1 onto 0 to 17.999; staying below 18 keeps the bottom pole on
        // bone 17. At y = 0 the band is 8.9995, so bone is 8 and its weight truncates to 0; the
        // vertex then stores weight 255 for bone 9 first and 0 for bone 8 second.
        const float band = (1.0f - p.y) * 0.5f * 17.999f;
        const u8 bone = static_cast<u8>(band);
        // Bone 17 is its own neighbour, so no vertex refers to bone 18. That lets the same mesh be
        // drawn with 18 or 19 bones and look the same.
        const u8 next = bone < 17 ? static_cast<u8>(bone + 1) : bone;
        const u8 w = static_cast<u8>(255.0f * (1.0f - (band - static_cast<float>(bone))));
        // Largest weight first, as meshes keep them: skinning stops at a 0.
        const bool first = w >= 128;
        // The second weight is 255 minus the first, so the pair adds up to 255 whichever way round
        // it is stored.
        at[f.skinWeights] = first ? w : static_cast<u8>(255 - w);
        at[f.skinWeights + 1] = first ? static_cast<u8>(255 - w) : w;
        at[f.skinWeights + 2] = 0;
        at[f.skinWeights + 3] = 0;
        at[f.skinJoints] = first ? bone : next;
        at[f.skinJoints + 1] = first ? next : bone;
    }
    sphere->Unlock();
    sphere->ComputeMaxInfluences();
    Matrix44 bones[19];
    for (u32 b = 0; b < 19; ++b) {
        // Each bone has its own turn and shift, for example 0.5 radians and 0.3 units for bone 10,
        // so a wrong index or weight moves the surface.
        const float a = 0.05f * static_cast<float>(b);
        bones[b] = Matrix44::Identity();
        bones[b].m[0] = std::cos(a);
        bones[b].m[2] = -std::sin(a);
        bones[b].m[8] = std::sin(a);
        bones[b].m[10] = std::cos(a);
        bones[b].m[12] = 0.03f * static_cast<float>(b);
    }
    GFXMaterial* skin = Material();
    skin->SetEffectMap0Texture(Checker(240, 70));
    skin->SetDiffuseColor(0xE0C0A0FF);
    skin->SetTextureFilterMode(3);
    device->DrawBones = bones;
    PNGImage images[2];
    for (u32 run = 0; run < 2; ++run) {
        // The bone count is the one thing that differs between the two frames, and it selects the
        // skinning path.
        device->DrawBoneCount = run == 0 ? 18 : 19;
        device->AddLight(&sun);  // the frame's end empties the lists
        BeginFrame();
        // Lifted to the camera's height, the sphere lies on the view axis, so pixel (128, 128)
        // checked below falls on it.
        Draw(sphere, skin, At(0.0f, 1.0f, 0.0f));
        images[run] = EndFrame();
    }
    // 19 bones is beyond the palette: the second frame was skinned here.
    EXPECT_EQ(device->ScratchRingOffset, sphere->GetCount());
    std::string why;
    EXPECT_TRUE(CompareImages(images[0], images[1], 2, 0.001, &why)) << why;
    // Two empty frames would match each other as well; this rules that out.
    const u8* centre = images[0].Pixel(128, 128);
    EXPECT_FALSE(centre[0] == 0x20 && centre[1] == 0x30 && centre[2] == 0x40) << "the sphere is drawn";
}

// Flat quads facing the camera under two directional lights: the lighting
// is the same over each quad, so its centre follows the formulas.
TEST_F(DrawStateHeadless, MarkedPixelsFollowTheLightingFormulas) {
    GFXDevice* device = Device();
    const GFXLightRecord sun = {GFXLightRecord::kTypeDirectional, 0, {0.0f, 0.0f, -1.0f}, 0.0f, 0xCC9966FF};
    // This direction has length 1.414, so the expected N.L of 0.7071 holds only if the device
    // normalises it.
    const GFXLightRecord fill = {GFXLightRecord::kTypeDirectional, 0, {1.0f, 0.0f, -1.0f}, 0.0f, 0x6080A0FF};
    device->AddLight(&sun);
    device->AddLight(&fill);
    GFXVertexBuffer* quad = Buffer(1, 6);
    {
        const Vector3 corners[4] = {{-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0.8f, 0.8f, 0}, {-0.8f, 0.8f, 0}};
        const u32 order[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        for (u32 i = 0; i < 6; ++i) {
            // A single texture coordinate over the quad, on a texture of one colour, keeps
            // filtering out of the result.
            Put(quad, i, corners[order[i]], {0, 0, 1}, 0.5f, 0.5f);
        }
        quad->Unlock();
    }
    const u8 texel[3] = {200, 150, 100};
    GFXTexture* flat = Texture(4, [&texel](u32, u32, u8* t) { std::memcpy(t, texel, 3); });
    GFXMaterial* materials[2];
    for (u32 i = 0; i < 2; ++i) {
        materials[i] = Material();
        materials[i]->SetEffectMap0Texture(flat);
        materials[i]->SetDiffuseColor(0xC0A080FF);
        materials[i]->SetEmissiveColor(0x100C08FF);
        materials[i]->SetAmbientColor(0x202020FF);
        materials[i]->SetPerPixelLighting(i == 1);
    }
    device->AmbientColor = 0x808080FF;
    BeginFrame();
    Draw(quad, materials[0], At(-1.0f, 1.0f, 0.0f));
    Draw(quad, materials[1], At(1.0f, 1.0f, 0.0f));
    const PNGImage image = EndFrame();

    // Emissive plus ambient x the device ambient, then each light's colour x
    // diffuse x N.L (N = +z; the lights shine along -z and 45 degrees off),
    // times the texel.
    const float ndotl[2] = {1.0f, 0.70710678f};
    const u32 colors[2] = {sun.Color, fill.Color};
    const u32 diffuse = 0xC0A080FF;
    const u32 base = 0x100C08FF;
    const u32 ambient = 0x202020FF;
    for (u32 q = 0; q < 2; ++q) {
        // The quads' centres at x = -1 and 1 are 4 units away, so they project to 128 -/+ 128 *
        // 1.5 / 4 = 80 and 176.
        const u8* px = image.Pixel(q == 0 ? 80 : 176, 128);
        for (u32 c = 0; c < 3; ++c) {
            // Colours are packed with red in the top byte, so the shifts are 24, 16 and 8 and
            // alpha is skipped.
            const u32 shift = 24 - 8 * c;
            // Adding 127 before dividing rounds to the nearest byte. For red: 16 + (32 * 128 +
            // 127) / 255 = 16 + 16 = 32.
            const u32 e = ((base >> shift) & 0xFF) + (((ambient >> shift) & 0xFF) * 0x80 + 127) / 255;
            float light = static_cast<float>(e) / 255.0f;
            for (u32 l = 0; l < 2; ++l) {
                light += static_cast<float>((colors[l] >> shift) & 0xFF) / 255.0f *
                         static_cast<float>((diffuse >> shift) & 0xFF) / 255.0f * ndotl[l];
            }
            // Per pixel the light sum is capped at 1.
            if (q == 1 && light > 1.0f) {
                // With these colours the largest sum is red's, about 0.93, so the cap leaves the
                // numbers alone and both quads expect the same bytes.
                light = 1.0f;
            }
            // The programs' output scale of 2, saturated.
            float value = 2.0f * static_cast<float>(texel[c]) / 255.0f * light;
            // Green's light sum is about 0.709, giving 2 * 150 / 255 * 0.709 = 0.834, or byte 213.
            // Red would come to about 1.46 and saturates to 255.
            value = value > 1.0f ? 1.0f : value;
            EXPECT_NEAR(px[c], value * 255.0f, 2.0f) << (q == 0 ? "vertex-lit" : "per-pixel") << " channel " << c;
        }
    }
}

}  // namespace
