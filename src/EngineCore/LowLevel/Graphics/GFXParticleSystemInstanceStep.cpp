/*
 * Advances a buffer of particles by one time step. Simulate first lets EmitParticles turn banked
 * time into new records through EmitParticle, then walks the live records once, ageing, moving,
 * colouring and colliding each in place. Live records stay packed in the first count slots, so a
 * death moves the last record into the gap and order is not kept. State that lasts between steps
 * is in ParticleBuffer: the records, their count and the emission clock. Settings should go
 * through Sanitize before Simulate, which divides by the life factor.
 */
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"

namespace {

constexpr float kParticlePi = 3.14159265f;
constexpr float kEpsilon = 0.000001f;

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Spread s (a fraction byte) as the factor 1 - rand(0, s).
float Spread(const ParticleRandom& random, u8 s) {
    return 1.0f - random.Range(0.0f, static_cast<float>(s) / 255.0f);
}

// Multiplies the two colours byte by byte as fractions, alpha included, and truncates: 0x80 with
// 0x80 gives 0.502 * 0.502 * 255 = 64.25, stored as 64.
u32 TintColour(u32 key, u32 ambient) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float k = static_cast<float>((key >> shift) & 0xFF) / 255.0f;
        const float a = static_cast<float>((ambient >> shift) & 0xFF) / 255.0f;
        float v = k * a * 255.0f;
        v = v > 255.0f ? 255.0f : (v > 0.0f ? v : 0.0f);
        out |= static_cast<u32>(v) << shift;
    }
    return out;
}

}  // namespace

float ParticleRandom::Next() const {
    if (next != nullptr) {
        return next(context);
    }
    // The engine generator gives (0, 1]; the step wants [0, 1).
    const float u = Random::GetFloat();
    // A draw of exactly 1 becomes 0, which keeps the upper end open for callers that scale the
    // result, such as the angle in EmitParticle.
    return u < 1.0f ? u : 0.0f;
}

float ParticleRandom::Range(float a, float b) const {
    if (std::fabs(b - a) < kEpsilon) {
        return a;
    }
    return a + (b - a) * Next();
}

namespace ParticleStep {

float FastSin(float x) {
    // Written as a negated range test so that NaN also enters the branch and becomes 0.
    if (!(x >= -kParticlePi && x <= kParticlePi)) {
        x = std::isfinite(x) ? std::remainder(x, 2.0f * kParticlePi) : 0.0f;
    }
    // The parabola matches sine at 0, pi/2 and pi, and the next line bends it closer in between.
    // For pi/6 it gives 0.5556, which the correction brings to 0.5.
    float y = 1.2732395f * x - 0.4052847f * x * std::fabs(x);
    y = y + 0.225f * (y * std::fabs(y) - y);
    return y;
}

float FastCos(float x) {
    if (!(x >= -kParticlePi && x <= kParticlePi)) {
        x = std::isfinite(x) ? std::remainder(x, 2.0f * kParticlePi) : 0.0f;
    }
    // Cosine is sine a quarter turn ahead. The shift can pass pi, so a full turn is taken off to
    // stay in FastSin's direct range: pi becomes 3pi/2, then -pi/2, giving -1.
    x += kParticlePi * 0.5f;
    if (x > kParticlePi) {
        x -= 2.0f * kParticlePi;
    }
    return FastSin(x);
}

void Sanitize(ParticleStepSettings& s) {
    auto clamp = [](float& f, float least) {
        // NaN fails the comparison and positive infinity fails the second test, so both end at the
        // floor.
        if (!(f >= least) || !std::isfinite(f)) {
            f = least;
        }
    };
    // The floor is above zero because Simulate divides by this factor.
    clamp(s.lifeFactor, 0.001f);
    clamp(s.rateFactor, 0.0f);
    clamp(s.sizeFactor, 0.0f);
    clamp(s.speedFactor, 0.0f);
    if (!IsFinite(s.killBoxMin) || !IsFinite(s.killBoxMax)) {
        s.options &= static_cast<u16>(~ParticleStepSettings::kOptionKillBox);
    }
    if (!IsFinite(s.force)) {
        s.options &= static_cast<u16>(~ParticleStepSettings::kOptionForce);
    }
}

u32 LerpColour(u32 from, u32 to, float t) {
    // Both ends return the key itself, which also keeps a t outside 0 to 1 from pushing a byte out
    // of its range.
    if (t < kEpsilon) {
        return from;
    }
    if (t > 0.999999f) {
        return to;
    }
    const i32 n = static_cast<i32>(t * 255.0f);
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        // Signed values are needed because a byte may fall between keys. From 200 to 100 at t =
        // 0.5, n is 127 and -100 * 127 / 255 truncates to -49, giving 151.
        const i32 a = static_cast<i32>((from >> shift) & 0xFF);
        const i32 b = static_cast<i32>((to >> shift) & 0xFF);
        out |= static_cast<u32>(a + (b - a) * n / 255) << shift;
    }
    return out;
}

// Builds position and direction around the emitter in its unrotated frame, draws the random
// properties, then applies the emitter rotation and, for world-space systems, the owner's
// transform. The order of the draws matters to an injected generator: moving one changes every
// later value of the particle.
void EmitParticle(const GFXParticleSystem& system, const ParticleStepSettings& s, ParticleBuffer& buffer) {
    const ParticleRandom& random = s.random;
    ParticleRecord& p = buffer.records[buffer.count];
    const float p0 = system.GetShapeParameter(0);
    const float p1 = system.GetShapeParameter(1);
    Vector3 position = s.emitterPosition;
    Vector3 direction;
    switch (system.GetEmitterShape()) {
        case GFXParticleSystem::kShapeCone: {
            // The angle from the -z axis is between 0 and p0, so p0 = 0 sends everything along (0,
            // 0, -1).
            const float theta = p0 * random.Next();
            const float phi = random.Range(-kParticlePi, kParticlePi);
            const float st = FastSin(theta);
            direction = {st * FastSin(phi), st * FastCos(phi), -FastCos(theta)};
            break;
        }
        case GFXParticleSystem::kShapeDisc:
        case GFXParticleSystem::kShapeRing: {
            // The disc draws its radius evenly rather than by area, so particles are denser near
            // the centre; the ring uses p1 as it is.
            const float r = system.GetEmitterShape() == GFXParticleSystem::kShapeDisc ? p1 * random.Next() : p1;
            const float phi = random.Range(-kParticlePi, kParticlePi);
            const float c = FastCos(phi);
            const float sn = FastSin(phi);
            position += Vector3{r * c, r * sn, 0.0f};
            // Particles leave along -z, tilted outward from the centre by p0.
            const float tilt = FastSin(p0);
            direction = {c * tilt, sn * tilt, -FastCos(p0)};
            break;
        }
        case GFXParticleSystem::kShapeSphere: {
            const float phi1 = random.Range(-kParticlePi, kParticlePi);
            const float phi2 = random.Range(-kParticlePi, kParticlePi);
            const float c2 = FastCos(phi2);
            position += Vector3{p1 * FastCos(phi1) * c2, p1 * FastSin(phi1) * c2, p1 * FastSin(phi2)};
            direction = position * p0;
            break;
        }
        case GFXParticleSystem::kShapeLine:
            position.x += random.Range(-p1, p1);
            direction = {0.0f, FastSin(p0), -FastCos(p0)};
            break;
        default: {
            // The point, and codes past the last shape.
            const float x = random.Range(-1.0f, 1.0f);
            const float y = random.Range(-1.0f, 1.0f);
            const float z = random.Range(-1.0f, 1.0f);
            direction = {x, y, z};
            break;
        }
    }
    p.age = 0.0f;
    // Truncated to a whole number of life units: a life of 100 with randomness 51 ends between 80
    // and 100, which is 10 to 12.5 seconds at life factor 1.
    p.life = static_cast<u8>(static_cast<float>(system.GetLife()) * Spread(random, system.GetLifeRandomness()));
    p.gravity =
        static_cast<i8>(static_cast<float>(system.GetGravity()) * Spread(random, system.GetGravityRandomness()));
    const float lengthSquared = direction.LengthSquared();
    // The direction is normalised below, so its length does not affect speed. A direction of
    // almost no length, possible with the random point shape, leaves the particle at rest instead
    // of dividing by zero.
    if (lengthSquared > 1e-10f) {
        const float speed = s.speedFactor * system.GetSpeedMultiplier() * static_cast<float>(system.GetSpeed()) /
                            255.0f * Spread(random, system.GetSpeedRandomness());
        p.velocity = direction * (speed / std::sqrt(lengthSquared));
    } else {
        p.velocity = {0.0f, 0.0f, 0.0f};
    }
    // 255 stands for full size. The byte is kept for the particle's whole life because Simulate
    // recomputes size from it on each step.
    p.sizeScale = system.GetSizeRandomness() == 0
                      ? 255
                      : static_cast<u8>(Spread(random, system.GetSizeRandomness()) * 255.0f);
    // A starting value without the size factor and multiplier. Simulate emits before its particle
    // loop, so a survivor's size and colour are computed afresh in the same step.
    p.size = static_cast<float>(p.sizeScale) * system.GetSize(0) / 255.0f;
    p.colour = system.GetColour(0);
    if (system.GetRotationSpeed() > 0) {
        p.angle = static_cast<u16>(random.Range(0.0f, 65535.0f));
        const float turn = Spread(random, system.GetRotationSpeedRandomness()) * 127.0f;
        const float side = random.Range(-1.0f, 1.0f);
        // The sign picks the turning direction, and its magnitude of at most 127 fits the signed
        // byte.
        const float sign = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
        p.spin = static_cast<i8>(turn * sign);
    } else {
        p.angle = 0;
        p.spin = 0;
    }
    if ((s.options & ParticleStepSettings::kOptionForce) != 0) {
        p.forceScale = system.GetForceRandomness() == 0
                           ? 255
                           : static_cast<u8>(Spread(random, system.GetForceRandomness()) * 255.0f);
    } else {
        p.forceScale = 0;
    }
    const Quaternion& q = s.emitterRotation;
    // (0, 0, 0, -1) turns nothing either.
    if (!(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && std::fabs(q.w) == 1.0f)) {
        // Rotation is about the emitter position, so only the offset from it is turned. Velocity
        // is a direction and needs no such shift.
        Vector3 offset = position - s.emitterPosition;
        q.RotateVector(offset, offset);
        position = offset + s.emitterPosition;
        q.RotateVector(p.velocity, p.velocity);
    }
    // World-space particles take the owner's placement once, at birth, and do not follow it
    // afterwards. Local-space records stay in the owner's space, and Simulate converts them only
    // for scene queries.
    if (s.hasTransform && !system.HasSystemFlag(GFXParticleSystem::kFlagLocalSpace)) {
        Matrix44::TransformPoint(position, s.world, position);
        s.worldRotation.RotateVector(p.velocity, p.velocity);
    }
    p.position = position;
    // Counted last, once the record is completely filled.
    ++buffer.count;
}

void EmitParticles(const GFXParticleSystem& system, const ParticleStepSettings& s, ParticleBuffer& buffer,
                   float dt) {
    const float rate = s.rateFactor * static_cast<float>(system.GetEmissionRate()) / 255.0f;
    if (buffer.count < buffer.capacity && rate > kEpsilon && system.GetMaxParticles() > 0) {
        // Seconds between particles: a maximum of 100 at full rate gives 0.01, or 100 particles a
        // second.
        const float interval = 1.0f / (static_cast<float>(system.GetMaxParticles()) * rate);
        // Banked time beyond one full buffer is dropped: a float clock far
        // above the interval would stop shrinking.
        const float most = interval * static_cast<float>(buffer.capacity + 1);
        if (buffer.emissionClock - buffer.emissionDelay > most) {
            buffer.emissionClock = buffer.emissionDelay + most;
        }
        // Whatever is left under one interval carries over. With an interval of 0.01, 0.035 banked
        // seconds emit three particles and leave 0.005.
        while (buffer.emissionClock - buffer.emissionDelay > interval && buffer.count < buffer.capacity) {
            EmitParticle(system, s, buffer);
            buffer.emissionClock -= interval;
        }
    }
    // Time is banked even when the rate is zero or the buffer is full; the cap above limits how
    // much of it can be spent later.
    buffer.emissionClock += dt;
}

bool Simulate(const GFXParticleSystem& system, const ParticleStepSettings& s, ParticleBuffer& buffer, float dt,
              ParticleSceneQueries* scene) {
    if (!s.emissionOff) {
        EmitParticles(system, s, buffer, dt);
    }
    float drag = dt * static_cast<float>(system.GetDrag()) / 127.0f * 16.0f;
    // Limited to one so that drag can at most stop a particle, not reverse it, as age / life is at
    // most 1 for a live record.
    drag = drag > 1.0f ? 1.0f : (drag < -1.0f ? -1.0f : drag);
    const float lifeStep = dt * 8.0f / s.lifeFactor;
    // Angle units per unit of spin in this step. A rotation speed of 255 with spin 127 makes 65535
    // units, one full turn, a second.
    const float rotationStep =
        s.rotation ? static_cast<float>(static_cast<u32>(static_cast<float>(system.GetRotationSpeed()) / 255.0f *
                                                         65535.0f)) /
                         127.0f * dt
                   : 0.0f;
    const bool terrain =
        system.HasSystemFlag(GFXParticleSystem::kFlagTerrainCollision) && scene != nullptr && scene->HasParticleTerrain();
    const bool colliders = system.HasSystemFlag(GFXParticleSystem::kFlagColliderCollision) && scene != nullptr &&
                           scene->HasParticleColliders();
    const bool local = system.HasSystemFlag(GFXParticleSystem::kFlagLocalSpace) && s.hasTransform;
    const bool die = system.HasSystemFlag(GFXParticleSystem::kFlagDieOnCollision);
    const bool killBox = (s.options & ParticleStepSettings::kOptionKillBox) != 0;
    const bool force = (s.options & ParticleStepSettings::kOptionForce) != 0;
    // Tinted keys and sizes are worked out once here, since they are the same for all particles in
    // the step.
    u32 keys[4];
    for (u32 k = 0; k < 4; ++k) {
        keys[k] = system.GetColour(k);
        if (system.HasSystemFlag(GFXParticleSystem::kFlagAmbientTint) && scene != nullptr) {
            keys[k] = TintColour(keys[k], scene->GetParticleAmbientColour());
        }
    }
    float sizes[4];
    for (u32 k = 0; k < 4; ++k) {
        sizes[k] = system.GetSize(k);
    }
    // The division by 255 cancels the byte scale of sizeScale, so 255 there means the full key
    // size.
    const float sizeFactor = s.sizeFactor * system.GetSizeMultiplier() / 255.0f;
    const float k1 = static_cast<float>(system.GetColourKey1Position()) / 255.0f;
    const float k2 = static_cast<float>(system.GetColourKey2Position()) / 255.0f;
    // The flag is fixed for the whole step, so lock and unlock match. An early return added to the
    // loop would leave the colliders locked.
    if (colliders) {
        scene->LockParticleColliders();
    }
    auto toWorld = [&](Vector3 p) {
        if (local) {
            Matrix44::TransformPoint(p, s.world, p);
        }
        return p;
    };
    u32 i = 0;
    while (i < buffer.count) {
        ParticleRecord& p = buffer.records[i];
        bool dead = false;
        p.age += lifeStep;
        // The comparison is strict, so a record with life 0 survives a step whose dt is 0; the
        // drag code below tests life for that reason.
        dead = p.age > static_cast<float>(p.life);
        // Tests the position before this step's move, in the record's own space, so a particle
        // that leaves the box is removed one step later. Points on the boundary stay.
        if (!dead && killBox) {
            const Vector3& v = p.position;
            dead = v.x < s.killBoxMin.x || v.y < s.killBoxMin.y || v.z < s.killBoxMin.z || v.x > s.killBoxMax.x ||
                   v.y > s.killBoxMax.y || v.z > s.killBoxMax.z;
        }
        if (!dead && colliders) {
            // The ray covers the path about to be travelled, before the position changes.
            // Particles that hardly move are skipped, which also avoids dividing by a zero length.
            const Vector3 d = p.velocity * dt;
            const float length = d.Length();
            Vector3 normal;
            if (length > kEpsilon) {
                Vector3 from = toWorld(p.position);
                Vector3 direction = d * (1.0f / length);
                if (local) {
                    s.worldRotation.RotateVector(direction, direction);
                }
                if (scene->CastParticleRay(from, direction, length, normal)) {
                    if (die) {
                        dead = true;
                    } else {
                        // Removes the part of the velocity along the normal so the particle
                        // slides: (3, -4, 0) against normal (0, 1, 0) becomes (3, 0, 0).
                        p.velocity -= normal * Dot(p.velocity, normal);
                    }
                }
            }
        }
        if (!dead) {
            p.position += p.velocity * dt;
            if (p.gravity != 0) {
                // Positive gravity pulls down, and 32 means one unit per second squared. The
                // position has already moved, so the change shows from the next step.
                p.velocity.y += dt * static_cast<float>(p.gravity) * (-1.0f / 32.0f);
            }
            const float life = static_cast<float>(p.life);
            if (std::fabs(drag) > kEpsilon && life > 0.0f) {
                // Drag grows with age, from nothing at birth to its full share at the end of life.
                p.velocity -= p.velocity * (drag * p.age / life);
            }
            const float phase1 = k1 * life;
            const float phase2 = k2 * life;
            u32 from;
            float t;
            // Key positions are fractions of life: k1 = 0.2 and life 100 put the first key at age
            // 20, so age 5 gives t = 0.25. The strict test keeps a phase1 of 0 out of the
            // division.
            if (p.age < phase1) {
                from = 0;
                t = p.age / phase1;
            } else if (p.age < phase2) {
                from = 1;
                t = (p.age - phase1) / (phase2 - phase1 + kEpsilon);
            } else {
                from = 2;
                // The epsilon matters when the second key sits at the very end of life, where the
                // span is zero.
                t = (p.age - phase2) / (life - phase2 + kEpsilon);
            }
            p.colour = LerpColour(keys[from], keys[from + 1], t);
            p.size = (sizes[from] + t * (sizes[from + 1] - sizes[from])) * sizeFactor * static_cast<float>(p.sizeScale);
            if (rotationStep != 0.0f) {
                const i32 spin = p.spin < 0 ? -p.spin : p.spin;
                u32 d = static_cast<u32>(rotationStep * static_cast<float>(spin));
                // At least one unit, because truncation would otherwise hold slowly turning
                // particles still.
                d = d < 1 ? 1 : d;
                const u32 angle = p.angle;
                // Adding a full turn before subtracting keeps the unsigned value from wrapping:
                // angle 5 less 10 becomes 65530.
                p.angle = static_cast<u16>(p.spin > 0 ? (angle + d) % 65535u : (angle + 65535u - d % 65535u) % 65535u);
            }
            if (force) {
                p.velocity += s.force * (dt * static_cast<float>(p.forceScale) / 255.0f);
            }
            for (u32 a = 0; a < s.pullCount; ++a) {
                const Vector3 toward = s.pulls[a].point - p.position;
                // The pull is strength * r / (r * r + 1): zero at the point itself, half the
                // strength at distance 1, and fading beyond. The added 1 prevents a division by
                // zero.
                p.velocity += toward * (dt * s.pulls[a].strength / (toward.LengthSquared() + 1.0f));
            }
            if (terrain) {
                const Vector3 at = toWorld(p.position);
                float height = 0.0f;
                Vector3 normal;
                if (scene->GetParticleTerrainHeightAndNormal(at.x, at.z, height, normal) && p.position.y < height) {
                    if (die) {
                        dead = true;
                    } else {
                        p.position.y = height;
                        p.velocity -= normal * Dot(p.velocity, normal);
                    }
                }
            }
        }
        if (dead) {
            // The last record takes the place and is processed next.
            buffer.records[i] = buffer.records[buffer.count - 1];
            --buffer.count;
        } else {
            ++i;
        }
    }
    if (colliders) {
        scene->UnlockParticleColliders();
    }
    // This can be false while emission is still on, when the next particle is not yet due.
    return buffer.count > 0;
}

}  // namespace ParticleStep
