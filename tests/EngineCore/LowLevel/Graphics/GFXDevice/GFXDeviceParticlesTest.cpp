// The particle pass on the GL recorder's fake: billboards, colours, the
// two rings and their placement, frame cells, orientation modes and the
// soft-fade constants.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Runs particle passes on a device whose GL calls are recorded and checks the recorded calls, the
// vertices left in the ring buffers and the pending driver state. Most tests build records with
// Particle, describe the pass in a Style and send both through DrawOnce, which clears the recorder
// first so that the draws it returns belong to that pass alone. The rings carry on from pass to
// pass, so a test reads First or End, or sets End itself, to know where its six vertices per
// particle lie. The soft-fade and empty-batch tests call the device directly because they look
// inside an open pass.
struct Style {
    bool additive = false;
    bool localSpace = false;
    float opacity = 1.0f;
    bool horizontal = false;
    bool rotate = false;
    bool align = false;
    bool stretch = false;
    float softFade = 0.0f;
    u8 columns = 1;
    u8 rows = 1;
};

// The size is a half-extent: size 0.5 at x 1 spans x 0.5 to 1.5. Age, angle and velocity start at
// zero, and the life of 100 keeps age / life a plain fraction unless a test changes it.
ParticleRecord Particle(Vector3 at, float size = 1.0f, u32 colour = 0xFFFFFFFFu) {
    ParticleRecord p = {};
    p.position = at;
    p.size = size;
    p.colour = colour;
    p.life = 100;
    return p;
}

// Puts a render target on the device that uses the fixture's own driver record, so tests can read
// texture units and pending state straight from mDriver.
class ParticleDraw : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
        // The target only borrows this record; TearDown takes the pointer away again before the
        // target is destroyed.
        mTarget.driver = &mDriver;
        mDriver.SurfaceWidth = 320;
        mDriver.SurfaceHeight = 240;
        Device()->CurrentRenderTarget = &mTarget;
        // The soft-fade test finds its depth texture on unit 1, so more than one unit has to be on
        // offer.
        Device()->Caps.MaxTextureUnits = 4;
        Device()->Caps.MaxTextureSize = 4096;
    }
    void TearDown() override {
        for (GFXTexture* t : mTextures) {
            t->Release();
        }
        // The target is a member of the fixture and dies with it, so the device must let go of the
        // pointer first.
        Device()->CurrentRenderTarget = nullptr;
        mTarget.driver = nullptr;  // the fixture owns the record
        // Programs are released while the device is still up, before the base class takes the
        // fixture down.
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        DriverFixture::TearDown();
    }
    // Makes an opaque white texture and keeps it in mTextures. TearDown releases it, so a caller
    // must not.
    GFXTexture* Texture(u16 width, u16 height) {
        GFXTexture* t =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // The cast comes first so that the whole product is formed in size_t; 65,535 x 65,535 x 4
        // would not fit in an int.
        std::vector<u8> texels(static_cast<size_t>(width) * height * 4, 0xFF);
        t->CreateRGBA(width, height, 1, 0, 0, 0, texels.data(), 3, 1);
        mTextures.push_back(t);
        return t;
    }
    std::vector<std::string> Draws() const { return mRecorder.CallsStartingWith("glDrawArrays"); }
    // Draws the particles in a pass of their own.
    std::vector<std::string> DrawOnce(const std::vector<ParticleRecord>& particles, const Style& s = {}) {
        // Without this, draws of an earlier pass in the same test would be returned as well.
        mRecorder.Clear();
        EXPECT_TRUE(Device()->BeginParticles(nullptr, 1.0f, 100.0f, false));
        EXPECT_TRUE(Device()->DrawParticles(particles.data(), static_cast<u32>(particles.size()), nullptr,
                                            s.additive, s.localSpace, s.opacity, s.horizontal, s.rotate, s.align,
                                            s.stretch, s.softFade, s.columns, s.rows));
        EXPECT_TRUE(Device()->EndParticles());
        return Draws();
    }
    // Reads one vertex from the buffer's own data. The index counts from the start of the ring,
    // not of the batch, and the ring must have been drawn into before, since its buffer is null
    // until then.
    ColoredVertex At(u32 ring, u32 index) const {
        const GFXVertexBuffer* buffer = Device()->Rings[ring].Buffer;
        const GFXVertexFormat& f = buffer->GetLayout();
        const u8* v = buffer->GetData() + static_cast<size_t>(index) * buffer->GetStride();
        ColoredVertex out;
        // The offsets come from the buffer's layout, so the plain and the framed ring can be read
        // by the same code whatever their strides.
        std::memcpy(out.position, v + f.position, sizeof(out.position));
        std::memcpy(out.color, v + f.color, sizeof(out.color));
        std::memcpy(out.uv, v + f.texCoord0, sizeof(out.uv));
        return out;
    }
    // Must match the recorder's text for the call letter by letter, as the tests compare whole
    // strings.
    static std::string Triangles(u32 first, u32 count) {
        return "glDrawArrays(GL_TRIANGLES, " + std::to_string(first) + ", " + std::to_string(count) + ")";
    }
    void ExpectCorners(u32 ring, u32 first, const float expected[4][3]) {
        // Four corners become two triangles, 0 1 2 and 3 0 2, so corners 0 and 2 are each checked
        // twice. Expected corners have to be listed in this winding order.
        static const u32 kOrder[6] = {0, 1, 2, 3, 0, 2};
        for (u32 k = 0; k < 6; ++k) {
            const ColoredVertex v = At(ring, first + k);
            for (u32 a = 0; a < 3; ++a) {
                EXPECT_NEAR(v.position[a], expected[kOrder[k]][a], 1e-4f) << "vertex " << k << " axis " << a;
            }
        }
    }

    GFXRenderTarget mTarget;
    // Textures handed out by Texture, each holding a reference until TearDown.
    std::vector<GFXTexture*> mTextures;
};

TEST_F(ParticleDraw, CameraFacingBillboardsAppendInThePlainRing) {
    const std::vector<ParticleRecord> two = {Particle({1, 2, 3}, 0.5f, 0x11223344u), Particle({0, 0, 0})};
    // Two particles of six vertices share one draw call, which starts at 0 because the ring is
    // new.
    EXPECT_EQ(DrawOnce(two), std::vector<std::string>{Triangles(0, 12)});
    // Corners around the centre along the camera's X and Y axes.
    const float corners[4][3] = {{0.5f, 1.5f, 3}, {1.5f, 1.5f, 3}, {1.5f, 2.5f, 3}, {0.5f, 2.5f, 3}};
    // The first particle has its centre at (1, 2, 3) and half-extent 0.5, so x runs from 0.5 to
    // 1.5 and y from 1.5 to 2.5, starting at the corner left of and below the centre.
    ExpectCorners(GFXDevice::kRingParticle, 0, corners);
    // Colour red first; the ring's fixed texture coordinates stay.
    static const float kUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
    for (u32 k = 0; k < 6; ++k) {
        const ColoredVertex v = At(GFXDevice::kRingParticle, k);
        // 0x11223344 holds red in its top byte and alpha in its lowest, and an opacity of 1 leaves
        // the alpha at 0x44.
        EXPECT_EQ(v.color[0], 0x11u);
        EXPECT_EQ(v.color[3], 0x44u);
        EXPECT_EQ(v.uv[0], kUV[k][0]) << k;
        EXPECT_EQ(v.uv[1], kUV[k][1]) << k;
    }
    EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"),
              std::vector<std::string>{"glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"});
    // Ending the pass unbinds the ring and clears its range flags, so later draws start without
    // particle state.
    EXPECT_EQ(Device()->BoundVertexBuffer, nullptr);
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeParticle], 0u);
    // A 1 x 1 grid uses the plain ring alone; the framed ring gets its buffer only when a grid
    // first needs it.
    EXPECT_EQ(Device()->Rings[GFXDevice::kRingFramedParticle].Buffer, nullptr);

    // The next pass goes behind it; additive blends with ONE.
    Style additive;
    additive.additive = true;
    // The first pass ended at vertex 12, so this one covers 12 to 23.
    EXPECT_EQ(DrawOnce(two, additive), std::vector<std::string>{Triangles(12, 12)});
    EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"),
              std::vector<std::string>{"glBlendFunc(GL_SRC_ALPHA, GL_ONE)"});
}

TEST_F(ParticleDraw, NothingToDrawLeavesTheRingsAlone) {
    const ParticleRecord one = Particle({0, 0, 0});
    // One real particle first, so that the plain ring has a buffer and an End of 6 that the empty
    // calls could disturb.
    ASSERT_EQ(DrawOnce({one}).size(), 1u);
    ASSERT_TRUE(Device()->BeginParticles(nullptr, 1.0f, 100.0f, false));
    mRecorder.Clear();
    // A null array with a count of 5 and a valid array with a count of 0 both succeed without
    // drawing. The second asks for a 2 x 2 grid, which would otherwise create the framed ring.
    EXPECT_TRUE(Device()->DrawParticles(nullptr, 5, nullptr, false, false, 1, false, false, false, false, 0, 1, 1));
    EXPECT_TRUE(Device()->DrawParticles(&one, 0, nullptr, false, false, 1, false, false, false, false, 0, 2, 2));
    EXPECT_TRUE(Device()->EndParticles());
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(Device()->Rings[GFXDevice::kRingParticle].End, 6u);
    EXPECT_EQ(Device()->Rings[GFXDevice::kRingFramedParticle].Buffer, nullptr);
}

TEST_F(ParticleDraw, OpacityScalesAlphaOnly) {
    struct Case {
        float opacity;
        u32 colour;
        u8 alpha;
    };
    const Case cases[] = {
        {1.0f, 0x102030FFu, 0xFF},  {0.5f, 0x102030FFu, 127}, {0.5f, 0x10203081u, 64},
        {0.0f, 0x102030FFu, 0},     {-1.0f, 0x102030FFu, 0},  {NAN, 0x10203080u, 0x80},
    };
    // The scaled alpha loses its fraction: 255 x 0.5 = 127.5 gives 127, and 129 x 0.5 = 64.5 gives
    // 64. A negative opacity counts as 0, and NaN leaves the alpha as it was.
    for (const Case& c : cases) {
        Style s;
        s.opacity = c.opacity;
        // Sends each batch back to the start of the ring, so that vertex 0 belongs to the current
        // case.
        Device()->Rings[GFXDevice::kRingParticle].End = 0;
        ASSERT_EQ(DrawOnce({Particle({0, 0, 0}, 1.0f, c.colour)}, s).size(), 1u);
        const ColoredVertex v = At(GFXDevice::kRingParticle, 0);
        const u8 expected[4] = {0x10, 0x20, 0x30, c.alpha};
        // All four bytes are compared, so a change to red, green or blue fails too.
        EXPECT_EQ(std::memcmp(v.color, expected, 4), 0) << c.opacity << " alpha " << u32(v.color[3]);
    }
}

TEST_F(ParticleDraw, RingPlacement) {
    // 1,000 particles: the ring of 4,096 vertices holds 682.
    const std::vector<ParticleRecord> many(1000, Particle({0, 0, 0}));
    // 4,096 / 6 is 682 whole particles, or 4,092 vertices. The other 318 particles are dropped
    // rather than drawn in a second call.
    EXPECT_EQ(DrawOnce(many), std::vector<std::string>{Triangles(0, 4092)});
    EXPECT_EQ(Device()->Rings[GFXDevice::kRingParticle].End, 4092u);

    // A batch ending exactly at the capacity starts again at 0.
    struct Case {
        u32 writePosition;
        u32 first;
    };
    // A batch stays in place only if it ends below the capacity: 4089 + 6 = 4095 fits, while 4090
    // + 6 = 4096 already wraps to 0. Setting End by hand puts the ring at these edges without
    // filling it.
    for (const Case& c : {Case{4089, 4089}, Case{4090, 0}, Case{4095, 0}}) {
        Device()->Rings[GFXDevice::kRingParticle].End = c.writePosition;
        EXPECT_EQ(DrawOnce({Particle({0, 0, 0})}), std::vector<std::string>{Triangles(c.first, 6)})
            << c.writePosition;
        EXPECT_EQ(Device()->Rings[GFXDevice::kRingParticle].End, c.first + 6);
    }
}

TEST_F(ParticleDraw, FrameGridsUseTheFramedRing) {
    struct Case {
        u8 columns, rows;
        bool framed;
    };
    // One dimension above 1 is enough for the framed ring, even beside a 0, as in 0 x 3. A 0 x 0
    // grid is treated like 1 x 1.
    const Case cases[] = {{1, 1, false}, {0, 0, false}, {1, 2, true}, {2, 1, true}, {0, 3, true}};
    for (const Case& c : cases) {
        Style s;
        s.columns = c.columns;
        s.rows = c.rows;
        const u32 plainBefore = Device()->Rings[GFXDevice::kRingParticle].End;
        const GFXVertexBuffer* framed = Device()->Rings[GFXDevice::kRingFramedParticle].Buffer;
        // The framed ring has no buffer before its first use, and its first batch is then expected
        // to start from 0.
        const u32 framedBefore = framed != nullptr ? Device()->Rings[GFXDevice::kRingFramedParticle].End : 0;
        ASSERT_EQ(DrawOnce({Particle({0, 0, 0})}, s).size(), 1u);
        if (c.framed) {
            EXPECT_EQ(Device()->Rings[GFXDevice::kRingFramedParticle].End, framedBefore + 6) << u32(c.columns);
            // A framed batch must leave the plain ring's position alone.
            EXPECT_EQ(Device()->Rings[GFXDevice::kRingParticle].End, plainBefore);
        } else {
            EXPECT_EQ(Device()->Rings[GFXDevice::kRingParticle].End, plainBefore + 6) << u32(c.columns);
        }
    }
}

TEST_F(ParticleDraw, FrameCellFollowsTheAge) {
    struct Case {
        float age;
        u8 life;
        float left, low;  // of a 2 x 2 grid's cell
    };
    // The cell is age / life times the four cells, rounded down: 30 / 100 x 4 = 1.2 is cell 1, the
    // right column of the first row. The first row has v 0.5 to 1 and the second v 0 to 0.5, so 60
    // / 100, cell 2, starts at (0, 0). A life of 0 gives the first cell at age 0 and the last one
    // at age 1.
    const Case cases[] = {
        {0.0f, 100, 0.0f, 0.5f},   {30.0f, 100, 0.5f, 0.5f}, {60.0f, 100, 0.0f, 0.0f}, {80.0f, 100, 0.5f, 0.0f},
        {100.0f, 100, 0.5f, 0.0f},  // age = life clamps to the last cell
        {0.0f, 0, 0.0f, 0.5f},      // 0 / 0
        {1.0f, 0, 0.5f, 0.0f},      // 1 / 0
    };
    Style s;
    s.columns = 2;
    s.rows = 2;
    for (const Case& c : cases) {
        ParticleRecord p = Particle({0, 0, 0});
        p.age = c.age;
        p.life = c.life;
        // The place of the next batch is taken before drawing. That holds because seven batches of
        // six vertices come nowhere near the end of the ring.
        const u32 first = Device()->Rings[GFXDevice::kRingFramedParticle].Buffer != nullptr
                              ? Device()->Rings[GFXDevice::kRingFramedParticle].End
                              : 0;
        ASSERT_EQ(DrawOnce({p}, s).size(), 1u);
        const float expected[6][2] = {{c.left, c.low},        {c.left + 0.5f, c.low},        {c.left + 0.5f, c.low + 0.5f},
                                      {c.left, c.low + 0.5f}, {c.left, c.low},               {c.left + 0.5f, c.low + 0.5f}};
        // Exact comparison works here, since 0, 0.5 and 1 have exact float values.
        for (u32 k = 0; k < 6; ++k) {
            const ColoredVertex v = At(GFXDevice::kRingFramedParticle, first + k);
            EXPECT_EQ(v.uv[0], expected[k][0]) << c.age << " / " << u32(c.life) << " vertex " << k;
            EXPECT_EQ(v.uv[1], expected[k][1]) << c.age << " / " << u32(c.life) << " vertex " << k;
        }
    }
}

TEST_F(ParticleDraw, OrientationModes) {
    // A camera turned away from the world axes.
    Device()->CameraAxisX = {0, 0, -1};
    Device()->CameraAxisY = {0, 1, 0};
    Device()->CameraAxisZ = {1, 0, 0};
    const ParticleRecord centre = Particle({1, 1, 1});

    Style horizontal;
    horizontal.horizontal = true;
    ASSERT_EQ(DrawOnce({centre}, horizontal).size(), 1u);
    // All corners keep the centre's y of 1, while x and z run from 0 to 2: the quad lies flat
    // instead of facing the camera.
    const float flat[4][3] = {{0, 1, 0}, {0, 1, 2}, {2, 1, 2}, {2, 1, 0}};
    ExpectCorners(GFXDevice::kRingParticle, 0, flat);

    // A quarter turn about the camera's Z.
    Style rotate;
    rotate.rotate = true;
    ParticleRecord turned = centre;
    turned.angle = 16384;  // a quarter of 65,535 and a bit
    ASSERT_EQ(DrawOnce({turned}, rotate).size(), 1u);
    // First is where the latest batch begins, so the vertex read next is the first corner, P - R -
    // U before any turn.
    const u32 at = Device()->Rings[GFXDevice::kRingParticle].First;
    const ColoredVertex c1 = At(GFXDevice::kRingParticle, at);
    // R turns into U and U into -R: c1 = P - U + R lies at y 0, z 0.
    EXPECT_NEAR(c1.position[0], 1.0f, 1e-3f);
    // With R = (0, 0, -1) and U = (0, 1, 0) the unturned corner would be (1, 0, 2), and a turn the
    // other way would give (1, 2, 2). Only the right turn in the right sense reaches (1, 0, 0).
    EXPECT_NEAR(c1.position[1], 0.0f, 2e-3f);
    EXPECT_NEAR(c1.position[2], 0.0f, 2e-3f);

    // Along the velocity, stretched by its length 2.
    Style align;
    align.align = true;
    align.stretch = true;
    ParticleRecord moving = centre;
    moving.velocity = {0, 2, 0};
    ASSERT_EQ(DrawOnce({moving}, align).size(), 1u);
    // The half-length is size 1 times speed 2, so y runs from -1 to 3 about the centre. The width
    // keeps its half-extent of 1, z from 0 to 2.
    const float stretched[4][3] = {{1, -1, 0}, {1, 3, 0}, {1, 3, 2}, {1, -1, 2}};
    ExpectCorners(GFXDevice::kRingParticle, Device()->Rings[GFXDevice::kRingParticle].First, stretched);

    // Near-zero velocity collapses to the centre and still draws.
    for (const bool stretch : {false, true}) {
        // A velocity of 1e-6 is too short to give a direction. The batch must still hold its six
        // vertices, all at the centre, with or without stretching.
        align.stretch = stretch;
        ParticleRecord still = centre;
        still.velocity = {1e-6f, 0, 0};
        EXPECT_EQ(DrawOnce({still}, align).size(), 1u);
        const float point[4][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
        ExpectCorners(GFXDevice::kRingParticle, Device()->Rings[GFXDevice::kRingParticle].First, point);
    }
}

TEST_F(ParticleDraw, LocalSpaceTurnsTheAxesByTheSecondMatrix) {
    // The object is turned a quarter about Y; its inverse turns back.
    Matrix44 world = Matrix44::Identity();
    world.m[0] = 0;
    world.m[2] = -1;
    world.m[8] = 1;
    world.m[10] = 0;
    Matrix44 inverse = world;
    ASSERT_TRUE(inverse.Invert());
    // The device takes the world matrix and its inverse as a pair; local space turns the billboard
    // axes by the inverse.
    Device()->SetWorldMatrices(world, &inverse);
    Style local;
    local.localSpace = true;
    ASSERT_EQ(DrawOnce({Particle({0, 0, 0})}, local).size(), 1u);
    Vector3 r;
    // The expected right axis is the camera's (1, 0, 0) taken through the inverse. With the
    // particle at the origin, corner 1 is simply this vector minus the up axis.
    Matrix44::RotateVector(r, inverse, {1, 0, 0});
    const ColoredVertex c2 = At(GFXDevice::kRingParticle, 1);  // P + R - U
    EXPECT_NEAR(c2.position[0], r.x, 1e-5f);
    // A turn about Y leaves the up axis as it was, so y is still -1.
    EXPECT_NEAR(c2.position[1], -1.0f, 1e-5f);
    EXPECT_NEAR(c2.position[2], r.z, 1e-5f);
    // Guards the test itself: without a turn r.z would be 0, and the checks above could pass on an
    // unturned axis.
    EXPECT_NEAR(std::fabs(r.z), 1.0f, 1e-5f);
}

TEST_F(ParticleDraw, SoftParticlesSetTheFadeConstants) {
    GFXTexture* depth = Texture(64, 32);
    Device()->ViewportX = 10;
    Device()->ViewportY = 20;
    // The range 2 to 10 gives the first fade constant checked below, and the last argument asks
    // for the offscreen pass.
    ASSERT_TRUE(Device()->BeginParticles(depth, 2.0f, 10.0f, true));
    // ApplyViewport set the size from the surface.
    const float w = Device()->ViewportWidth;
    // Read after BeginParticles, because the expected constants must use the viewport the pass
    // really has and not the values set above.
    const float h = Device()->ViewportHeight;
    const float x = Device()->ViewportX;
    const float y = Device()->ViewportY;
    EXPECT_EQ(Device()->SoftParticles, 1u);
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kDepthTest], 0u);
    EXPECT_EQ(mDriver.TextureUnits[1].TextureName, depth->GetDeviceHandle());
    EXPECT_EQ(mDriver.TextureUnits[1].MinFilter, 23u);
    // The constants reach the program with the first draw.
    auto uniform = [&](const char* name) { return mRecorder.uniforms[mRecorder.uniformLocations[name]]; };
    const ParticleRecord one = Particle({0, 0, 0});
    struct Case {
        float distance;
        float scale;
    };
    // The scale is one over the fade distance, so 4 gives 0.25. Zero, negative and NaN distances
    // have no usable reciprocal and all give 1000.
    for (const Case& c : {Case{4.0f, 0.25f}, Case{0.0f, 1000.0f}, Case{-3.0f, 1000.0f}, Case{NAN, 1000.0f}}) {
        EXPECT_TRUE(Device()->DrawParticles(&one, 1, nullptr, false, false, 1, false, false, false, false,
                                            c.distance, 1, 1));
        const std::vector<float> fade = uniform("uFPCustom4");
        ASSERT_EQ(fade.size(), 4u);
        EXPECT_FLOAT_EQ(fade[0], c.scale) << c.distance;
        EXPECT_EQ(fade[1], 1.0f);
        if (c.distance == 4.0f) {
            // With n = 2 and f = 10 the first constant is 1 / n, (n - f) / (n x f) and 1 / (f -
            // n). Depth 1 then gives 0.5 - 0.4 = 0.1, which is 1 / f. The others hold the depth
            // texture's size, the viewport's centre and its half-size.
            const std::vector<float> expected[4] = {{0.5f, -8.0f / 20.0f, 1.0f / 8.0f, 0},
                                                    {64, 32, 0, 0},
                                                    {x + w / 2, y + h / 2, 0, 0},
                                                    {w / 2, h / 2, 1, 1}};
            for (u32 i = 0; i < 4; ++i) {
                const std::string name = "uFPCustom" + std::to_string(i);
                EXPECT_EQ(uniform(name.c_str()), expected[i]) << name;
            }
        }
    }
    // Offscreen and not additive: the alpha-blend slots for the batch only.
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kAlphaBlendEnable], 0u);
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kAlphaBlendSource], 16u);
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kAlphaBlendDestination], 512u);
    // The soft and offscreen flags last for one pass; left set, they would carry over into the
    // next one.
    EXPECT_TRUE(Device()->EndParticles());
    EXPECT_EQ(Device()->SoftParticles, 0u);
    EXPECT_EQ(Device()->ParticlesOffscreen, 0u);
}

TEST_F(ParticleDraw, BeginNeedsTheProgram) {
    // The texts go before the first pass, so there is no program built earlier to fall back on.
    // TearDown removes them a second time.
    RemoveSpecialProgramTexts();
    EXPECT_FALSE(Device()->BeginParticles(nullptr, 1.0f, 100.0f, false));
    // The soft variant must fail in the same way when a depth texture is given.
    EXPECT_FALSE(Device()->BeginParticles(Texture(4, 4), 1.0f, 100.0f, false));
}

}  // namespace
