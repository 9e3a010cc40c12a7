// The frame on the software rasteriser: a view without a scene, the
// background and sky box against a reference, a render map that cannot be
// bound drawn through the window, the letterboxed movie, side-by-side
// stereo and a clip plane in place of the near plane.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "RendererSceneHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/PNGImage.h"

namespace {

// A movie whose current frame is a texture the test made.
class StillMovie : public MOVMovie {
public:
    // The movie drawing code asks for its picture here, so no file or decoder is needed. The movie
    // does not own the texture.
    GFXTexture* GetFrameTexture() override { return frame; }
    GFXTexture* frame = nullptr;
};

class RendererFrameHeadless : public renderer_headless::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // lines below would go on with a scene that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        mCamera = Camera({0.0f, 0.0f, 0.0f});
        mScene->SetActiveCamera(mCamera);
    }
    void TearDown() override {
        // The hook's user pointer can refer to a local variable of the test body, which is gone by
        // now, so the hook is removed before the base tears down. TearDown also runs after a
        // failed SetUp, hence the null check.
        if (mRenderer != nullptr) {
            mRenderer->frameStepHook = nullptr;
        }
        SceneFixture::TearDown();
    }

    // A visible camera of the scene at the position, looking down -Z.
    Object* Camera(const Vector3& at) { return Add(mFactory.CreateObject(Object::kAttributeCamera, 0), at); }
    // A size x size RGB texture of one colour (0xRRGGBB), or a 2 x 2
    // checker of two colours.
    GFXTexture* Texture(u32 size, u32 a, u32 b) {
        auto* texture =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // Three bytes per texel, rows packed without gaps.
        std::vector<u8> texels(size * size * 3);
        for (u32 y = 0; y < size; ++y) {
            for (u32 x = 0; x < size; ++x) {
                // Integer division splits each axis into halves 0 and 1, and an even sum picks a.
                // With size 8, texel (3, 0) gives 0 + 0 and a, (4, 0) gives 1 + 0 and b, and (4,
                // 4) gives 1 + 1 and a again. Passing the same colour twice makes a plain texture.
                const u32 c = ((x * 2 / size) + (y * 2 / size)) % 2 == 0 ? a : b;
                u8* t = &texels[(y * size + x) * 3];
                t[0] = static_cast<u8>(c >> 16);
                t[1] = static_cast<u8>(c >> 8);
                t[2] = static_cast<u8>(c);
            }
        }
        EXPECT_TRUE(texture->CreateRGB(static_cast<u16>(size), static_cast<u16>(size), 1, 0, 0, 0, texels.data(), 1,
                                       1));
        // The texture is then handed to the fixture's mResources, so tests do not release it
        // themselves.
        mResources.push_back(texture);
        return texture;
    }
    // ASSERT cannot be used in a function that returns a value, so a failed read is reported and
    // the test goes on with the image as it is.
    static PNGImage Window() {
        PNGImage image;
        EXPECT_TRUE(ReadWindow(Device(), &image));
        return image;
    }
    // The values are fractions of the target, not pixels: a width of 0.5 is 128 pixels of the 256
    // pixel window.
    static void SetViewport(float x, float y, float w, float h) {
        const float v[4] = {x, y, w, h};
        Device()->DefaultRenderTarget->SetViewport(v);
    }

    Object* mCamera = nullptr;
};

TEST_F(RendererFrameHeadless, ViewWithoutSceneReadsBackOpaqueBlack) {
    // An orange clear colour, so that a window merely cleared with it cannot pass for black.
    Device()->ClearColor = 0xFF8000FF;
    ASSERT_TRUE(mRenderer->RenderUserView(nullptr, true));
    const PNGImage image = Window();
    ASSERT_EQ(image.width, kSize);
    u32 other = 0;
    for (u32 y = 0; y < image.height; ++y) {
        for (u32 x = 0; x < image.width; ++x) {
            const u8* p = image.Pixel(x, y);
            // Counts the pixels that are not exactly 0, 0, 0, 255. Alpha is part of the check, and
            // a single total keeps a failure from printing a line for every pixel.
            other += p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0u);
}

// Left half: a scene with a background texture; right half: a scene whose
// six sky faces each have a colour of their own, seen across a corner.
TEST_F(RendererFrameHeadless, BackgroundTextureAndSkyFacesMatchTheirReference) {
    mScene->EditEnvironment().BackgroundColor = 0x000000FF;
    mScene->SetBackgroundTexture(Texture(8, 0xC04020, 0x2060C0));
    mScene->SetBackgroundTextureUVScale(2.0f, 1.0f);
    mScene->SetBackgroundTextureAddressingU(0);

    Scene* sky = MEM_NEW(kMemoryTagObjects, Scene);
    sky->EditEnvironment().BackgroundColor = 0x000000FF;
    sky->SetSkyBoxColor(0x7F7F7FFF);
    // Six different colours, so a face drawn in the wrong place changes the picture.
    const u32 faces[6] = {0xE03030, 0x30E030, 0x3030E0, 0xE0E030, 0x30E0E0, 0xE030E0};
    for (u32 i = 0; i < 6; ++i) {
        ASSERT_TRUE(sky->SetSkyBoxTexture(i, Texture(4, faces[i], faces[i])));
    }
    // The Camera() helper would add this camera to mScene. It belongs to the other scene, so it is
    // made visible, added and later released by hand.
    Object* skyCamera = mFactory.CreateObject(Object::kAttributeCamera, 0);
    skyCamera->SetStateFlag(Object::kStateVisible, true);
    Quaternion turn;
    // The angles are in radians: 0.785 is about 45 degrees and -0.5 about -29. The view is turned
    // away from the axes, so several faces are in sight at once.
    Quaternion::SetFromEulerAngles(turn, -0.5f, 0.785f, 0.0f);
    skyCamera->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
    Lens(skyCamera)->SetFieldOfView(1.2f);
    Lens(skyCamera)->SetFarClipDistance(50.0f);
    ASSERT_TRUE(sky->AddObject(skyCamera));
    sky->SetActiveCamera(skyCamera);

    Device()->ClearColor = 0x000000FF;
    // The frame is opened here, around both views, so that the two halves end up in one window
    // image.
    ASSERT_TRUE(Device()->BeginFrame(true, true, true));
    Device()->ResetRenderState();
    SetViewport(0.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
    SetViewport(0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_TRUE(mRenderer->RenderUserView(sky, true));
    // The whole window is set again after the two halves.
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    const PNGImage image = Window();
    // The renderer still points at the scene it drew last, so that pointer is cleared before the
    // scene is released. The scene likewise lets go of its active camera first.
    mRenderer->scene = nullptr;
    sky->SetActiveCamera(nullptr);
    sky->Release();
    skyCamera->Release();

    // Both halves drawn: the background's two colours, three faces or more.
    std::set<u32> left;
    std::set<u32> right;
    for (u32 y = 0; y < image.height; y += 4) {
        for (u32 x = 0; x < image.width; x += 4) {
            const u8* p = image.Pixel(x, y);
            // The top four bits of each channel form the key, so 0xC04020 becomes 0xC42. Small
            // rounding differences mostly fall together and do not count as new colours.
            const u32 c = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            (x < kSize / 2 ? left : right).insert(c);
        }
    }
    // These counts do not depend on the reference image, so they tell a half that drew too little
    // from one that merely differs in detail.
    EXPECT_GE(left.size(), 2u);
    EXPECT_GE(right.size(), 3u);
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/background-and-sky.png", image, &why))
        << why;
}

TEST_F(RendererFrameHeadless, UnbindableRenderMapIsDrawnInTheWindowAndCopied) {
    mScene->EditEnvironment().BackgroundColor = 0x20C040FF;
    auto* map = static_cast<GFXRenderMap*>(
        ResourceFactory::GetInstance()->CreateTemporaryResource(GFXRenderMap::kResourceType));
    ASSERT_NE(map, nullptr);
    map->SetDesiredSize(64, 64);
    ASSERT_TRUE(map->Resize(64, 64));
    ASSERT_NE(map->GetTexture(), nullptr);
    Object* mapCamera = Camera({0.0f, 0.0f, 5.0f});
    Lens(mapCamera)->SetRenderMap(map);
    // The test gives up its own reference here and goes on using map, which the camera's lens now
    // keeps alive.
    map->Release();

    // Without framebuffers the map cannot be a target: copy mode.
    const u8 framebuffers = Device()->Caps.Framebuffers;
    // The capability is switched off for this one view and put back straight after it, before the
    // texture and the window state are read.
    Device()->Caps.Framebuffers = 0;
    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"glViewport", "glCopyTex", "glBindFramebuffer"});
    EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
    Device()->Caps.Framebuffers = framebuffers;
    const std::vector<std::string> calls = recorder.Calls();

    ASSERT_FALSE(calls.empty());
    // The first viewport is the map's 64 x 64 corner of the window, so the map's camera is drawn
    // before the main view covers that area.
    EXPECT_EQ(calls.front(), "glViewport(0, 0, 64, 64)");
    bool copied = false;
    for (const std::string& call : calls) {
        // In this mode no framebuffer may be bound at all; the picture has to reach the map
        // through a glCopyTex call.
        EXPECT_EQ(call.rfind("glBindFramebuffer", 0), std::string::npos) << call;
        copied = copied || call.rfind("glCopyTex", 0) == 0;
    }
    EXPECT_TRUE(copied);
    // The map holds the camera's frame: the scene's background.
    std::vector<u8> rgba;
    GFXTexture* texture = map->GetTexture();
    ASSERT_TRUE(ReadTexture(texture->GetDeviceHandle(), texture->GetWidth(), texture->GetHeight(), &rgba));
    // The background 0x20C040FF, channel by channel. It is read from the map's texture, so it
    // shows that the copy was taken after the map's view had been drawn.
    EXPECT_NEAR(rgba[0], 0x20, 2);
    EXPECT_NEAR(rgba[1], 0xC0, 2);
    EXPECT_NEAR(rgba[2], 0x40, 2);
    // The window's viewport is whole again.
    float viewport[4] = {};
    Device()->DefaultRenderTarget->GetViewport(viewport);
    // Width and height are fractions again, so 1 means that the 64 x 64 area did not stay behind.
    EXPECT_EQ(viewport[2], 1.0f);
    EXPECT_EQ(viewport[3], 1.0f);
}

TEST_F(RendererFrameHeadless, WideMovieGetsBlackBarsAboveAndBelow) {
    // The window is 256 x 256. A 2:1 movie as wide as the window is 128 pixels high, which leaves
    // a bar of 64 pixels above and below: the picture takes rows 64 to 191.
    StillMovie movie;
    movie.frame = Texture(64, 0xFFFFFF, 0xFFFFFF);
    const struct {
        const char* name;
        u16 width, height;
        float pixelAspect;
        bool drawn;
    } cases[] = {
        {"2:1 movie", 64, 32, 1.0f, true},
        {"movie without size", 0, 0, 1.0f, false},
        {"pixel aspect 0", 64, 32, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        movie.SetFrameSize(c.width, c.height);
        Device()->AspectCorrection = c.pixelAspect;
        // Red, unlike both the bars and the movie. The black checks then show that the bar areas
        // were painted over, also in the two cases where no movie is drawn.
        Device()->ClearColor = 0xFF0000FF;
        ASSERT_TRUE(Device()->BeginFrame(true, true, true));
        mRenderer->DrawFullScreenMovie(&movie);
        const PNGImage image = Window();
        Device()->ResetRenderState();
        // The correction is put back before the next case and before the checks, so a failure
        // cannot carry it over.
        Device()->AspectCorrection = 1.0f;
        // Blue is tested along with red, because the red clear colour alone would pass a test of
        // the first channel.
        const auto bright = [&](u32 x, u32 y) { return image.Pixel(x, y)[0] > 200 && image.Pixel(x, y)[2] > 200; };
        const auto black = [&](u32 x, u32 y) {
            const u8* p = image.Pixel(x, y);
            return p[0] < 3 && p[1] < 3 && p[2] < 3;
        };
        // Bars: the top and bottom quarters; the movie spans the width.
        EXPECT_TRUE(black(128, 10));
        EXPECT_TRUE(black(128, 245));
        EXPECT_EQ(bright(128, 128), c.drawn);
        // Columns 3 and 252 lie close to the left and right edges, so a picture with bars at the
        // sides would fail here.
        EXPECT_EQ(bright(3, 128), c.drawn);
        EXPECT_EQ(bright(252, 100), c.drawn);
        if (c.drawn) {
            // The four samples lie about four pixels on either side of the picture's edges at rows
            // 64 and 192, which leaves room for filtering along the edge.
            EXPECT_TRUE(black(128, 60));
            EXPECT_TRUE(bright(128, 68));
            EXPECT_TRUE(bright(128, 187));
            EXPECT_TRUE(black(128, 195));
        }
    }
}

// What one eye was drawn with, copied while its frame is under way, because the renderer puts
// these values back before RenderStereoView returns.
struct EyeRecord {
    float viewport[4];
    float aspect;
    Vector3 position;
    u8 pass;
};

// The hook gets this through its user pointer. It lives on the test's stack and owns neither the
// renderer nor the camera.
struct EyeWatch {
    Renderer* renderer;
    Object* camera;
    std::vector<EyeRecord> eyes;
};

// The hook is called with a step number, and all steps but 1 are ignored. This gives one record
// per eye, which the test confirms by expecting exactly two.
void NoteEye(void* user, u32 step) {
    if (step != 1) {
        return;
    }
    auto* watch = static_cast<EyeWatch*>(user);
    EyeRecord r = {};
    watch->renderer->device->DefaultRenderTarget->GetViewport(r.viewport);
    r.aspect = static_cast<ObjectCameraAttributes*>(watch->camera->GetAttributes(Object::kAttributeCamera))
                   ->GetAspectRatioFactor();
    r.position = watch->camera->GetTransform().GetTranslation();
    r.pass = watch->renderer->device->StereoPass;
    watch->eyes.push_back(r);
}

TEST_F(RendererFrameHeadless, SideBySideStereoDrawsTwoHalvesAndPutsTheCameraBack) {
    mScene->EditEnvironment().BackgroundColor = 0x4080C0FF;
    // Coordinates that have no exact binary form. Moving the camera by an offset and back again
    // could leave them off by a last bit, and the bitwise comparison at the end would notice that.
    const Vector3 start = {0.3f, 1.7f, -4.1f};
    mCamera->GetTransform().SetTranslation(start, Transform::kSpaceParent);
    Lens(mCamera)->SetAspectRatioFactor(1.25f);
    EyeWatch watch = {mRenderer, mCamera, {}};
    mRenderer->frameStepHook = NoteEye;
    mRenderer->frameStepUser = &watch;

    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"glViewport"});
    // The eye distance of 0.2 is split evenly, so the eyes stand 0.1 to the left and 0.1 to the
    // right of the start.
    EXPECT_TRUE(mRenderer->RenderStereoView(mScene, 0.2f, 3.0f, 1, true));

    ASSERT_EQ(watch.eyes.size(), 2u);
    const float halves[2][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
    const float offsets[2] = {-0.1f, 0.1f};
    for (u32 eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        EXPECT_EQ(std::memcmp(watch.eyes[eye].viewport, halves[eye], sizeof(halves[eye])), 0);
        // Half the width at full height halves the factor: 1.25 becomes 0.625.
        EXPECT_FLOAT_EQ(watch.eyes[eye].aspect, 0.625f);
        EXPECT_NEAR(watch.eyes[eye].position.x, start.x + offsets[eye], 1e-5f);
        // The passes are numbered 1 and 2; 0 means that no stereo is being drawn, as checked
        // further down.
        EXPECT_EQ(watch.eyes[eye].pass, eye + 1);
    }
    const std::vector<std::string>& calls = recorder.Calls();
    // The same halves in pixels: 0.5 of 256 is 128, used as the width for both eyes and as the
    // left edge of the second.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glViewport(0, 0, 128, 256)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glViewport(128, 0, 128, 256)"), calls.end());

    const Vector3 end = mCamera->GetTransform().GetTranslation();
    // Compared bit by bit, so the saved position itself has to be put back, not one worked out
    // from the offsets.
    EXPECT_EQ(std::memcmp(&end, &start, sizeof(Vector3)), 0);
    EXPECT_EQ(Lens(mCamera)->GetAspectRatioFactor(), 1.25f);
    EXPECT_EQ(Lens(mCamera)->GetStereoEyeOffset(), 0.0f);
    EXPECT_EQ(Lens(mCamera)->GetStereoFocalDistance(), 0.0f);
    EXPECT_EQ(Device()->StereoPass, 0);
    EXPECT_EQ(mRenderer->stereoMode, 0u);
    float viewport[4] = {};
    Device()->DefaultRenderTarget->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 1.0f);
    // Both halves hold the scene's background.
    const PNGImage image = Window();
    // One column well inside each half, at the middle row.
    for (u32 x : {20u, 236u}) {
        EXPECT_NEAR(image.Pixel(x, 128)[0], 0x40, 2);
        EXPECT_NEAR(image.Pixel(x, 128)[2], 0xC0, 2);
    }
}

TEST_F(RendererFrameHeadless, ClipPlaneReplacesTheNearPlane) {
    // RenderSceneFrame is called directly here, without RenderUserView, so the test sets the scene
    // itself.
    mRenderer->scene = mScene;
    // Inside beyond z = -5, facing the camera at the origin.
    const Plane clip = {0.0f, 0.0f, -1.0f, -5.0f};
    ASSERT_TRUE(Device()->BeginFrame(true, true, true));
    // The plane's value at a point is -z - 5: at z = -20 it is 15, which is inside, and at the
    // camera it is -5, which is outside.
    EXPECT_TRUE(mRenderer->RenderSceneFrame(mCamera, &clip, nullptr));
    // Both matrices are copied before the render state is reset, so they are the ones the frame
    // was drawn with.
    const Matrix44 view = Device()->ViewMatrix;
    const Matrix44 projection = Device()->ProjectionMatrix;
    Device()->ResetRenderState();

    // Slot 5 of the frustum must hold the given plane unchanged, so culling uses the same limit as
    // the projection.
    EXPECT_EQ(std::memcmp(&mRenderer->frustum[5], &clip, sizeof(Plane)), 0);
    // Takes a world point through view and projection and divides by w. In OpenGL's range -1 is
    // the near plane and 1 the far plane.
    const auto ndcZ = [&](const Vector3& p) {
        Vector4 eye;
        Vector4 clipped;
        Matrix44::TransformVector4(eye, view, {p.x, p.y, p.z, 1.0f});
        Matrix44::TransformVector4(clipped, projection, eye);
        return clipped.z / clipped.w;
    };
    // A point off the view axis as well as one on it, so the whole plane has to land on -1 and not
    // just its centre.
    EXPECT_NEAR(ndcZ({0.3f, -0.2f, -5.0f}), -1.0f, 1e-4f);
    EXPECT_NEAR(ndcZ({0.0f, 0.0f, -5.0f}), -1.0f, 1e-4f);
    // This point is 15 units behind the clip plane and has to stay within the depth range, so the
    // changed projection must not push it past the far end.
    const float beyond = ndcZ({0.0f, 0.0f, -20.0f});
    EXPECT_GT(beyond, -1.0f);
    EXPECT_LT(beyond, 1.0f);
    // The camera's own near distance is no longer on the near plane.
    EXPECT_LT(ndcZ({0.0f, 0.0f, -Lens(mCamera)->GetNearClipDistance()}), -1.0f);
}

}  // namespace
