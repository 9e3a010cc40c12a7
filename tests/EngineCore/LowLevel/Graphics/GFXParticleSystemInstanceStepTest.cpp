// The particle step: emission rate and bursts, shapes, the fast sine,
// colour and spin, dying records, kill box, force and guards.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"

namespace {

constexpr float kParticlePi = 3.14159265f;

// A fixed sequence of draws, repeated.
struct ScriptedDraws {
    // Must not be empty, as Next takes the index modulo the size.
    std::vector<float> values;
    // Counts draws without wrapping. Setting it back to 0 replays the sequence, so two births can
    // be compared with only their settings differing.
    size_t next = 0;
    static float Next(void* self) {
        ScriptedDraws* d = static_cast<ScriptedDraws*>(self);
        const float v = d->values[d->next % d->values.size()];
        ++d->next;
        return v;
    }
};

// Runs the step on a bare system and buffer, with no instance around them. The buffer only points
// into the records vector, so whatever resizes the vector has to set the pointer and capacity
// again.
class ParticleStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = new GFXParticleSystem();
        records.resize(system->GetMaxParticles());
        buffer.records = records.data();
        buffer.capacity = static_cast<u16>(records.size());
    }
    void TearDown() override { delete system; }

    // Replaces the storage with blank records and repoints the buffer, since assign may move the
    // data. The emission clock is left as it was.
    void Resize(u16 capacity) {
        records.assign(capacity, ParticleRecord{});
        buffer.records = records.data();
        buffer.capacity = capacity;
        buffer.count = 0;
    }
    // Appends a record without a birth. A free place is needed, as the capacity isn't checked. The
    // vector doesn't grow here, so references from earlier calls stay valid until Resize.
    ParticleRecord& Add(float age, u8 life, const Vector3& position) {
        ParticleRecord& p = records[buffer.count++];
        p = ParticleRecord{};
        p.age = age;
        p.life = life;
        p.position = position;
        p.sizeScale = 255;
        return p;
    }

    GFXParticleSystem* system = nullptr;
    std::vector<ParticleRecord> records;
    ParticleBuffer buffer;
    ParticleStepSettings settings;
};

TEST(ParticleFastSine, StaysNearTheLibrarySine) {
    float worst = 0.0f;
    for (int i = 0; i <= 20000; ++i) {
        const float x = -kParticlePi + 2.0f * kParticlePi * static_cast<float>(i) / 20000.0f;
        worst = std::fmax(worst, std::fabs(ParticleStep::FastSin(x) - std::sin(x)));
        worst = std::fmax(worst, std::fabs(ParticleStep::FastCos(x) - std::cos(x)));
    }
    EXPECT_LT(worst, 0.0011f);
    // Wider or broken arguments stay bounded.
    for (float x : {10.0f, -100.0f, 1e30f, std::nanf(""), INFINITY}) {
        // A NaN result fails this too, since comparisons with NaN are false.
        EXPECT_LE(std::fabs(ParticleStep::FastSin(x)), 1.01f) << x;
    }
}

TEST_F(ParticleStepTest, DefaultSystemEmitsAboutSixtyFourASecond) {
    for (int frame = 0; frame < 120; ++frame) {
        ParticleStep::Simulate(*system, settings, buffer, 1.0f / 60.0f, nullptr);
    }
    // 128 x 128 / 255 a second; life 16 s keeps them all.
    EXPECT_GE(buffer.count, 126);
    EXPECT_LE(buffer.count, 129);
}

TEST_F(ParticleStepTest, RateZeroBanksTimeThenBurstsUpToCapacity) {
    settings.rateFactor = 0.0f;
    // 600 frames bank 10 s of emission. At about 64 births a second some 640 are then due at once,
    // so the burst below has to stop at the capacity.
    for (int frame = 0; frame < 600; ++frame) {
        ParticleStep::Simulate(*system, settings, buffer, 1.0f / 60.0f, nullptr);
    }
    EXPECT_EQ(buffer.count, 0);
    settings.rateFactor = 1.0f;
    ParticleStep::Simulate(*system, settings, buffer, 1.0f / 60.0f, nullptr);
    EXPECT_EQ(buffer.count, buffer.capacity);
    // A clock far past the float's reach is cut back and the step ends.
    Resize(128);
    // Floats near 1e12 are 65536 apart, so taking off one interval of about 0.016 s would leave
    // the clock unchanged, and a loop waiting for it to run down would never end.
    buffer.emissionClock = 1e12f;
    system->SetLife(0.0f);
    ParticleStep::Simulate(*system, settings, buffer, 0.1f, nullptr);
    EXPECT_LT(buffer.emissionClock, 10.0f);
}

TEST_F(ParticleStepTest, ADeadRecordIsReplacedByTheLastOneInTheSameStep) {
    settings.emissionOff = true;
    Add(0.0f, 0, {1, 0, 0});   // dies
    Add(0.0f, 200, {2, 0, 0});
    Add(0.0f, 0, {3, 0, 0});   // dies after taking the first place
    Add(0.0f, 200, {4, 0, 0});
    EXPECT_TRUE(ParticleStep::Simulate(*system, settings, buffer, 0.1f, nullptr));
    // The record at x = 4 fills the first place and the one at x = 3 is dropped, so the order of
    // records isn't kept across a death.
    ASSERT_EQ(buffer.count, 2);
    EXPECT_EQ(records[0].position.x, 4.0f);
    EXPECT_EQ(records[1].position.x, 2.0f);
    // Both survivors aged in this step.
    EXPECT_FLOAT_EQ(records[0].age, 0.8f);
    EXPECT_FLOAT_EQ(records[1].age, 0.8f);
}

TEST_F(ParticleStepTest, ColourKeysAndSpin) {
    // Halfway between 0xFF and 0x00 is 127.5: the falling channel stops at 0x80 and the rising one
    // at 0x7F, each on the side it started from.
    EXPECT_EQ(ParticleStep::LerpColour(0xFF0000FFu, 0x0000FFFFu, 0.5f), 0x80007FFFu);
    EXPECT_EQ(ParticleStep::LerpColour(0x10203040u, 0x50607080u, 0.0000001f), 0x10203040u);
    // Plain truncation would give 0x4F in the top channel, as 64 x 0.9999999 falls just short of
    // 64. A weight this near 1 has to reach the end key.
    EXPECT_EQ(ParticleStep::LerpColour(0x10203040u, 0x50607080u, 0.9999999f), 0x50607080u);

    settings.emissionOff = true;
    system->SetRotationSpeed(1.0f / 255.0f);
    // Angles are u16 and wrap at 65536: 0 - 2 gives 65534, and 65534 + 2 gives 0. A spin of 0
    // still turns by one unit, from 100 to 99.
    const struct {
        i8 spin;
        u16 from;
        u16 to;
    } cases[] = {{0, 100, 99}, {-127, 0, 65534}, {127, 65534, 0}};
    for (const auto& c : cases) {
        buffer.count = 0;
        ParticleRecord& p = Add(0.0f, 200, {0, 0, 0});
        p.spin = c.spin;
        p.angle = c.from;
        ParticleStep::Simulate(*system, settings, buffer, 0.005f, nullptr);
        EXPECT_EQ(records[0].angle, c.to) << int(c.spin);
    }
    // Rotation off in the system: angles stay.
    system->SetRotationSpeed(0.0f);
    records[0].angle = 7;
    ParticleStep::Simulate(*system, settings, buffer, 0.005f, nullptr);
    EXPECT_EQ(records[0].angle, 7);
}

TEST_F(ParticleStepTest, ShapesStayWithinTheirShape) {
    const Vector3 e = {1.0f, 2.0f, 3.0f};
    settings.emitterPosition = e;
    const float tolerance = 0.01f;
    for (u8 shape : {0, 1, 2, 3, 4, 5, 9}) {
        system->SetEmitterShape(shape);
        system->SetShapeParameter(0, 0.5f);
        system->SetShapeParameter(1, 4.0f);
        Resize(500);
        Random::SetSeed(1234 + shape);
        // Ends only because each EmitParticle call adds a record while there is room; no time or
        // rate is involved.
        while (buffer.count < buffer.capacity) {
            ParticleStep::EmitParticle(*system, settings, buffer);
        }
        for (u32 i = 0; i < buffer.count; ++i) {
            const Vector3 d = records[i].position - e;
            const Vector3& v = records[i].velocity;
            const float radius = std::sqrt(d.x * d.x + d.y * d.y);
            const float speed = v.Length();
            switch (shape) {
                case 1:  // within 0.5 rad of -Z
                    ASSERT_TRUE(d.IsZero());
                    // -v.z / speed is the cosine of the angle to -Z. It falls as the angle grows,
                    // so the widest angle gives a lower bound: cos(0.5) is about 0.878.
                    ASSERT_GE(-v.z / speed, std::cos(0.5f) - tolerance);
                    break;
                case 2:
                    ASSERT_LE(radius, 4.0f * (1.0f + tolerance));
                    ASSERT_EQ(d.z, 0.0f);
                    break;
                case 3:
                    ASSERT_NEAR(radius, 4.0f, 4.0f * tolerance);
                    ASSERT_EQ(d.z, 0.0f);
                    break;
                case 4:
                    ASSERT_NEAR(d.Length(), 4.0f, 4.0f * tolerance);
                    break;
                case 5:
                    ASSERT_LE(std::fabs(d.x), 4.0f);
                    ASSERT_EQ(d.y, 0.0f);
                    ASSERT_EQ(d.z, 0.0f);
                    ASSERT_NEAR(v.y / speed, std::sin(0.5f), tolerance);
                    break;
                default:  // point, and codes past the last shape
                    ASSERT_TRUE(d.IsZero()) << int(shape);
                    break;
            }
            // Speed: 8 x 128 / 255 at most, lowered by the spread only.
            ASSERT_LE(speed, 8.0f * 128.0f / 255.0f * 1.0001f) << int(shape);
        }
    }
}

TEST_F(ParticleStepTest, EmitterRotation) {
    ScriptedDraws draws{{0.25f, 0.75f, 0.5f}};
    settings.random = {&ScriptedDraws::Next, &draws};
    system->SetEmitterShape(GFXParticleSystem::kShapeRing);
    system->SetShapeParameter(0, 0.0f);
    system->SetShapeParameter(1, 2.0f);
    settings.emitterPosition = {0.0f, 0.0f, 5.0f};
    // A quaternion and its negative stand for the same rotation, so both births must land on
    // exactly equal positions.
    const Quaternion identities[] = {{0, 0, 0, 1}, {0, 0, 0, -1}};
    Vector3 positions[2];
    for (int i = 0; i < 2; ++i) {
        draws.next = 0;
        buffer.count = 0;
        settings.emitterRotation = identities[i];
        ParticleStep::EmitParticle(*system, settings, buffer);
        positions[i] = records[0].position;
    }
    EXPECT_EQ(positions[0].x, positions[1].x);
    EXPECT_EQ(positions[0].y, positions[1].y);
    EXPECT_EQ(positions[0].z, positions[1].z);
    // Half a turn about Y: the offset and the downward direction flip,
    // the emitter position stays.
    draws.next = 0;
    buffer.count = 0;
    // Maps (x, y, z) to (-x, y, -z). The ring lies in the XY plane, so its offset has no z to flip
    // and the birth stays at z = 5, while the velocity turns from -Z to +Z.
    settings.emitterRotation = {0.0f, 1.0f, 0.0f, 0.0f};
    ParticleStep::EmitParticle(*system, settings, buffer);
    EXPECT_NEAR(records[0].position.x, -positions[0].x, 1e-5f);
    EXPECT_NEAR(records[0].position.z, 5.0f, 1e-5f);
    EXPECT_GT(records[0].velocity.z, 0.0f);
}

TEST_F(ParticleStepTest, KillBoxForceAndGuards) {
    settings.emissionOff = true;
    settings.options = ParticleStepSettings::kOptionKillBox;
    settings.killBoxMin = {-1.0f, -1.0f, -1.0f};
    settings.killBoxMax = {1.0f, 1.0f, 1.0f};
    Add(0.0f, 200, {1.0f, 0.0f, 0.0f});  // on a face: inside
    Add(0.0f, 200, {1.5f, 0.0f, 0.0f});
    Add(0.0f, 200, {0.0f, 0.0f, -1.01f});
    ParticleStep::Simulate(*system, settings, buffer, 0.01f, nullptr);
    EXPECT_EQ(buffer.count, 1);

    // A broken box or force is ignored; broken factors are clamped.
    ParticleStepSettings broken;
    broken.options = ParticleStepSettings::kOptionKillBox | ParticleStepSettings::kOptionForce;
    broken.killBoxMin.x = std::nanf("");
    broken.force.y = INFINITY;
    broken.lifeFactor = 0.0f;
    broken.rateFactor = std::nanf("");
    broken.sizeFactor = -2.0f;
    broken.speedFactor = INFINITY;
    ParticleStep::Sanitize(broken);
    EXPECT_EQ(broken.options, 0);
    // Life is held above 0, while the other factors may reach it; NaN and infinity become 0 as
    // well, not the largest value.
    EXPECT_EQ(broken.lifeFactor, 0.001f);
    EXPECT_EQ(broken.rateFactor, 0.0f);
    EXPECT_EQ(broken.sizeFactor, 0.0f);
    EXPECT_EQ(broken.speedFactor, 0.0f);

    // The force acts on its share; attractors pull.
    buffer.count = 0;
    settings.options = ParticleStepSettings::kOptionForce;
    settings.force = {0.0f, 10.0f, 0.0f};
    ParticleRecord& pushed = Add(0.0f, 200, {0, 0, 0});
    pushed.forceScale = 255;
    ParticleRecord& unpushed = Add(0.0f, 200, {0, 0, 0});
    unpushed.forceScale = 0;
    const ParticleAttractorPull pull = {{3.0f, 0.0f, 0.0f}, 2.0f};
    settings.pulls = &pull;
    settings.pullCount = 1;
    ParticleStep::Simulate(*system, settings, buffer, 0.1f, nullptr);
    EXPECT_FLOAT_EQ(records[0].velocity.y, 1.0f);
    EXPECT_EQ(records[1].velocity.y, 0.0f);
    // The pull point is 3 away and the divisor 10 equals 1 + 3 x 3, which fits strength x offset /
    // (1 + distance squared): 2 x 3 / 10 x 0.1 s = 0.06.
    EXPECT_FLOAT_EQ(records[1].velocity.x, 0.1f * 2.0f * 3.0f / 10.0f);
}

}  // namespace
