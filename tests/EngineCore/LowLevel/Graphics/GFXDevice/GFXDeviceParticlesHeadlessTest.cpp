// The particle pass on the software rasteriser: colours, additive blending
// and the cell of a frame grid, read back from the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "support/PNGImage.h"
#include "support/SpecialProgramTexts.h"

namespace {

using texture_fixture::HeadlessTextures;

class ParticlesHeadless : public HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        InstallSpecialProgramTexts();
    }
    void TearDown() override {
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        HeadlessTextures::TearDown();
    }
    // A particle at a pixel position, half-extent in pixels.
    static ParticleRecord Particle(float x, float y, float size, u32 colour) {
        ParticleRecord p = {};
        p.position = {x, y, 0.0f};
        p.size = size;
        p.colour = colour;
        p.life = 100;
        return p;
    }
    // Clears to the colour and draws the particles in one pass over a pixel
    // projection.
    static void DrawFrame(u32 clear, const std::vector<ParticleRecord>& particles, const GFXTexture* texture,
                          bool additive, u8 columns, u8 rows) {
        GFXDevice* device = Device();
        device->ClearColor = clear;
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        Matrix44::SetOrthographic(device->ProjectionMatrix, {0.0f, 0.0f},
                                  {static_cast<float>(kWidth), static_cast<float>(kHeight)}, -1.0f, 1.0f, false);
        device->ViewMatrix = Matrix44::Identity();
        device->WorldMatrix = Matrix44::Identity();
        ASSERT_TRUE(device->BeginParticles(nullptr, 1.0f, 100.0f, false));
        EXPECT_TRUE(device->DrawParticles(particles.data(), static_cast<u32>(particles.size()), texture, additive,
                                          false, 1.0f, false, false, false, false, 0.0f, columns, rows));
        EXPECT_TRUE(device->EndParticles());
    }
    // Reads the window back and ends the frame.
    static PNGImage EndFrame() {
        PNGImage image;
        EXPECT_TRUE(ReadWindow(Device(), &image));
        Device()->EndFrame();
        Device()->ResetRenderState();
        return image;
    }
    // Red, green, blue of the pixel at (x, y), y up.
    static std::vector<int> At(const PNGImage& image, u32 x, u32 y) {
        const u8* p = image.Pixel(x, kHeight - 1 - y);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ParticlesHeadless, WhiteAndAdditiveParticles) {
    // A white particle over black, untextured.
    DrawFrame(0x000000FFu, {Particle(40, 40, 10, 0xFFFFFFFFu)}, nullptr, false, 1, 1);
    PNGImage image = EndFrame();
    EXPECT_EQ(At(image, 40, 40), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(At(image, 40, 60), (std::vector<int>{0, 0, 0}));

    // Additive 0x404040 over 0x404040 grey doubles it.
    DrawFrame(0x404040FFu, {Particle(40, 40, 10, 0x404040FFu)}, nullptr, true, 1, 1);
    image = EndFrame();
    for (const int channel : At(image, 40, 40)) {
        EXPECT_NEAR(channel, 128, 2);
    }
    for (const int channel : At(image, 40, 60)) {
        EXPECT_NEAR(channel, 64, 1);
    }
}

TEST_F(ParticlesHeadless, FrameGridShowsTheQuadrantOfTheAge) {
    // A 2 x 2 texture: red, green on the top row; blue, white below (v 0).
    const u8 texels[16] = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    GFXTexture* grid = NewTexture();
    ASSERT_TRUE(grid->CreateRGBA(2, 2, 1, 0, 0, 0, texels, 3, 0));
    struct Case {
        float age;
        std::vector<int> colour;
    };
    const Case cases[] = {
        {10.0f, {255, 0, 0}}, {30.0f, {0, 255, 0}}, {60.0f, {0, 0, 255}}, {99.0f, {255, 255, 255}}};
    for (const Case& c : cases) {
        ParticleRecord p = Particle(64, 64, 32, 0xFFFFFFFFu);
        p.age = c.age;
        DrawFrame(0x000000FFu, {p}, grid, false, 2, 2);
        const PNGImage image = EndFrame();
        // Well inside the cell, clear of filtering at its edges.
        const std::vector<int> seen = At(image, 64, 64);
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(seen[k], c.colour[k], 4) << c.age << " channel " << k;
        }
    }
}

// A Park-Miller sequence, the same on every run.
struct Seeded {
    u32 state = 12345;
    static float Next(void* self) {
        Seeded* s = static_cast<Seeded*>(self);
        s->state = static_cast<u32>(static_cast<u64>(s->state) * 16807u % 2147483647u);
        return static_cast<float>(s->state) * (1.0f / 2147483648.0f);
    }
};

TEST_F(ParticlesHeadless, TexturedFramedRotatingSystemMatchesItsReference) {
    // Four cells: red, green, blue, white, each with a dark border.
    u8 texels[16 * 16 * 4];
    const u8 cells[4][3] = {{255, 64, 64}, {64, 255, 64}, {64, 64, 255}, {255, 255, 255}};
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            const u32 cell = (y < 8 ? 2 : 0) + (x < 8 ? 0 : 1);
            const bool border = x % 8 == 0 || x % 8 == 7 || y % 8 == 0 || y % 8 == 7;
            u8* t = texels + 4 * (16 * y + x);
            for (u32 k = 0; k < 3; ++k) {
                t[k] = border ? 32 : cells[cell][k];
            }
            t[3] = 255;
        }
    }
    GFXTexture* atlas = NewTexture();
    ASSERT_TRUE(atlas->CreateRGBA(16, 16, 1, 0, 0, 0, texels, 3, 0));

    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetSynchronousUpdate(true);
    system->SetTexture(atlas);
    system->SetFrameColumns(2);
    system->SetFrameRows(2);
    system->SetRotationSpeed(1.0f);
    system->SetLife(0.04f);  // a short life runs through the frames
    system->SetMaxParticles(64);
    Seeded seeded;
    GFXParticleSystemInstance* instance = MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
    instance->SetRandom({&Seeded::Next, &seeded});
    instance->SetParticleSystem(system);
    for (u32 i = 0; i < 60; ++i) {
        instance->Update(1.0f / 60.0f, nullptr);
    }
    ASSERT_GT(instance->GetParticleCount(), 0u);

    GFXDevice* device = Device();
    device->ClearColor = 0x000000FFu;
    ASSERT_TRUE(device->BeginFrame(true, true, true));
    Matrix44::SetOrthographic(device->ProjectionMatrix, {-3.0f, -3.0f}, {3.0f, 3.0f}, -10.0f, 10.0f, false);
    device->ViewMatrix = Matrix44::Identity();
    device->WorldMatrix = Matrix44::Identity();
    ASSERT_TRUE(device->BeginParticles(nullptr, 1.0f, 100.0f, false));
    EXPECT_TRUE(device->DrawParticles(instance->GetParticles(), instance->GetParticleCount(), atlas, false, false,
                                      1.0f, false, true, false, false, 0.0f, 2, 2));
    EXPECT_TRUE(device->EndParticles());
    const PNGImage image = EndFrame();
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/particles.png", image, &why))
        << why;

    GFXParticleSystemInstance::Destroy(instance);
    system->Release();
}

}  // namespace
