#pragma once

// The particle step of a GFXParticleSystemInstance, apart from the
// instance: emission of new records and one simulation step over a buffer.
// It reads the system's fields and a copy of the instance's settings made
// when the step was handed out, so it runs on any thread without a lock.

#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXParticleSystem;

// One particle; copied as plain memory between buffers and read by the draw.
struct ParticleRecord {
    float age;  // in life units: 8 a second at life factor 1
    Vector3 position;
    float size;
    u32 colour;  // 0xRRGGBBAA
    Vector3 velocity;
    u8 life;  // dies when age > life
    i8 gravity;
    u16 angle;  // 0..65534, a full turn is 65535
    i8 spin;
    u8 sizeScale;
    u8 forceScale;
};

// What the step asks of the owner's scene; the scene implements it.
class ParticleSceneQueries {
public:
    virtual ~ParticleSceneQueries() = default;
    // 0xRRGGBBAA.
    virtual u32 GetParticleAmbientColour() const = 0;
    virtual bool HasParticleTerrain() const = 0;
    // False where the terrain has no answer.
    virtual bool GetParticleTerrainHeightAndNormal(float x, float z, float& height, Vector3& normal) const = 0;
    virtual bool HasParticleColliders() const = 0;
    // Held around the particle loop of a colliding step.
    virtual void LockParticleColliders() = 0;
    virtual void UnlockParticleColliders() = 0;
    // A segment against the colliders; the hit's normal when it hits.
    virtual bool CastParticleRay(const Vector3& from, const Vector3& direction, float length, Vector3& normal) = 0;
};

// Uniform in [0, 1); the thread's engine generator unless a test injects one.
struct ParticleRandom {
    float (*next)(void* context) = nullptr;
    void* context = nullptr;
    float Next() const;
    // a when |b - a| < 0.000001 (nothing drawn), else a + (b - a) u.
    float Range(float a, float b) const;
};

struct ParticleAttractorPull {
    Vector3 point;
    float strength;
};

// The instance's settings as the step reads them.
struct ParticleStepSettings {
    enum : u16 { kOptionKillBox = 0x2, kOptionForce = 0x4 };

    Vector3 emitterPosition = {0.0f, 0.0f, 0.0f};
    Quaternion emitterRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    float rateFactor = 1.0f;
    float sizeFactor = 1.0f;
    float lifeFactor = 1.0f;
    float speedFactor = 8.0f;
    u16 options = 0;
    Vector3 killBoxMin = {-9999.0f, -9999.0f, -9999.0f};
    Vector3 killBoxMax = {9999.0f, 9999.0f, 9999.0f};
    Vector3 force = {0.0f, 0.0f, 0.0f};
    bool emissionOff = false;
    // The engine's particle-rotation option.
    bool rotation = true;
    // The owner's placement; without it the local space is world space.
    bool hasTransform = false;
    Matrix44 world = Matrix44::Identity();
    Quaternion worldRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    const ParticleAttractorPull* pulls = nullptr;
    u32 pullCount = 0;
    ParticleRandom random;
};

// The simulated buffer and the emission clock.
struct ParticleBuffer {
    ParticleRecord* records = nullptr;
    u16 count = 0;
    u16 capacity = 0;
    float emissionClock = 0.0f;
    float emissionDelay = 0.0f;
};

namespace ParticleStep {

// Parabolic sine for x in [-pi, pi]; wider arguments are wrapped first.
float FastSin(float x);
float FastCos(float x);
// Factors that are 0, negative or not finite are clamped (life at 0.001,
// the others at 0); a kill box or force that is not finite is dropped.
void Sanitize(ParticleStepSettings& settings);
// Appends one particle at buffer.count; the caller leaves room.
void EmitParticle(const GFXParticleSystem& system, const ParticleStepSettings& settings, ParticleBuffer& buffer);
// Emits what the gathered time allows, then gathers dt.
void EmitParticles(const GFXParticleSystem& system, const ParticleStepSettings& settings, ParticleBuffer& buffer,
                   float dt);
// One step: emission unless off, then ageing, motion, colour and size,
// rotation, force, attractors and collisions; dead records are replaced
// by the last one. True while records live.
bool Simulate(const GFXParticleSystem& system, const ParticleStepSettings& settings, ParticleBuffer& buffer, float dt,
              ParticleSceneQueries* scene);
// Colour between two keys at t, byte by byte with t in 255ths.
u32 LerpColour(u32 from, u32 to, float t);

}  // namespace ParticleStep
