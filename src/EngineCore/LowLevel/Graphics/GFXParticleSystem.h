/*
 * Keeps one block of plain tuning values, mF, and a texture pointer behind getters and setters.
 * The inline setters that write a field themselves store it first and then mark the resource as
 * modified; the others pass through helpers that convert or limit the value. Particle system
 * instances hold a counted reference to the resource and read it during their steps, so one edit
 * reaches all instances that share it. Two values steer an instance directly: the flags decide
 * which thread may simulate it, and the particle limit decides the size of its buffers.
 */
#pragma once

// GFXParticleSystem (resource type 14, "par" files): the shared tuning of a
// particle effect: emitter shape, emission, motion, colour and size keys,
// texture and frame grid, behaviour flags. Instances hold the particles.
//
// Fraction bytes stand for b / 255; gravity and drag are signed bytes for
// b / 127. Colours are 0xRRGGBBAA.

#include "EngineCore/Kernel/Resource.h"

class GFXTexture;

class GFXParticleSystem : public Resource {
public:
    // Has to equal GFXParticleSystemInstance::kResourceType: an instance finds its system by that
    // number and casts the result to this class without a further check.
    static constexpr i32 kResourceType = 14;
    static constexpr u8 kVersion = 11;
    // The flags are part of the saved fields, so moving a flag to another bit would change the
    // meaning of existing files. 0x80 has no name here.
    enum : u32 {
        kFlagAdditive = 0x1,
        kFlagLocalSpace = 0x2,
        kFlagAutoStart = 0x4,
        kFlagTerrainCollision = 0x8,
        kFlagHorizontal = 0x10,
        kFlagColliderCollision = 0x20,
        kFlagDieOnCollision = 0x40,
        kFlagSynchronousUpdate = 0x100,
        kFlagAlignToVelocity = 0x200,
        kFlagAmbientTint = 0x400,
        kFlagDirectDraw = 0x800,
        kFlagStretchByVelocity = 0x1000,
    };
    // Codes above kShapeLine emit as a point.
    enum : u8 { kShapePoint = 0, kShapeCone, kShapeDisc, kShapeRing, kShapeSphere, kShapeLine };

    // kFlagSavable goes to the inherited resource flags through SetFlag; it has nothing to do with
    // the particle flags in mF.flags.
    GFXParticleSystem() : Resource(kResourceType) { SetFlag(kFlagSavable); }
    ~GFXParticleSystem() override;

    static Resource* Allocate();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override;
    bool Save() override;
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                             u8 passThrough) override;

    // ---- fields
    u32 GetSystemFlags() const { return mF.flags; }
    // Replaces the whole word, so bits missing from the argument are cleared. The bool setters
    // further down change one bit and leave the rest.
    void SetSystemFlags(u32 flags) { mF.flags = flags, SetModified(true); }
    // With several bits in the argument, one that is set is enough; UsesUpdaterThread relies on
    // this to test two flags at once.
    bool HasSystemFlag(u32 flag) const { return (mF.flags & flag) != 0; }
    // Particles simulated in world space read the attractors' world points.
    bool IsWorldSpace() const { return !HasSystemFlag(kFlagLocalSpace); }
    void SetWorldSpace(bool worldSpace) { SetLocalSpace(!worldSpace); }
    // Whether its instances may be simulated on the particle updater thread.
    bool UsesUpdaterThread() const { return !HasSystemFlag(kFlagSynchronousUpdate | kFlagColliderCollision); }
    // Changes kFlagSynchronousUpdate alone. While kFlagColliderCollision is set, UsesUpdaterThread
    // stays false even after a call with true.
    void SetUsesUpdaterThread(bool uses) { SetSynchronousUpdate(!uses); }

    GFXTexture* GetTexture() const { return mTexture; }
    u8 GetReservedByte() const { return mF.reservedByte; }
    u8 GetEmitterShape() const { return mF.emitterShape; }
    u8 GetFrameColumns() const { return mF.frameColumns; }
    u8 GetFrameRows() const { return mF.frameRows; }
    // An index past 2 reads as 0 instead of running off the array.
    float GetShapeParameter(u32 index) const { return index < 3 ? mF.shapeParameters[index] : 0.0f; }
    u8 GetForceRandomness() const { return mF.forceRandomness; }
    i8 GetDrag() const { return mF.drag; }
    u8 GetInitialFill() const { return mF.initialFill; }
    u8 GetEmissionRate() const { return mF.emissionRate; }
    u16 GetMaxParticles() const { return mF.maxParticles; }
    u8 GetSpeed() const { return mF.speed; }
    u8 GetLife() const { return mF.life; }
    i8 GetGravity() const { return mF.gravity; }
    u8 GetRotationSpeed() const { return mF.rotationSpeed; }
    u8 GetReservedByte2() const { return mF.reservedByte2; }
    u8 GetSpeedRandomness() const { return mF.speedRandomness; }
    u8 GetLifeRandomness() const { return mF.lifeRandomness; }
    u8 GetGravityRandomness() const { return mF.gravityRandomness; }
    u8 GetRotationSpeedRandomness() const { return mF.rotationSpeedRandomness; }
    u8 GetColourKey1Position() const { return mF.colourKey1Position; }
    u8 GetColourKey2Position() const { return mF.colourKey2Position; }
    // A key past 3 gives 0, which is black with zero alpha.
    u32 GetColour(u32 key) const { return key < 4 ? mF.colours[key] : 0u; }
    float GetSize(u32 key) const { return key < 4 ? mF.sizes[key] : 0.0f; }
    float GetSoftFadeDistance() const { return mF.softFadeDistance; }
    float GetSpeedMultiplier() const { return mF.speedMultiplier; }
    float GetSizeMultiplier() const { return mF.sizeMultiplier; }
    u8 GetSizeRandomness() const { return mF.sizeRandomness; }

    // ---- setters; the integer ones keep the argument's low bits
    void SetTexture(GFXTexture* texture);
    // Nothing is range checked: 258 is stored as 2, a disc, and 9 stays 9.
    void SetEmitterShape(u32 shape) { SetByte(mF.emitterShape, shape); }
    void SetFrameColumns(u32 columns) { SetByte(mF.frameColumns, columns); }
    void SetFrameRows(u32 rows) { SetByte(mF.frameRows, rows); }
    void SetReservedByte(u32 value) { SetByte(mF.reservedByte, value); }
    // Each instance compares this limit with its own capacity in Update; a difference makes it
    // allocate new buffers, drop its particles and restart. Only 16 bits are kept, so 65536
    // becomes 0, and with 0 an instance has no particle buffers at all.
    void SetMaxParticles(u32 count) { mF.maxParticles = static_cast<u16>(count), SetModified(true); }
    void SetShapeParameter(u32 index, float value);

    // 0 at or below 0, 255 at or above 1, else trunc(x × 255).
    void SetInitialFill(float x) { SetFraction(mF.initialFill, x); }
    // The product is cut, not rounded: 0.5 gives 127.5 and stores 127, one below the default of
    // 128.
    void SetEmissionRate(float x) { SetFraction(mF.emissionRate, x); }
    void SetSpeed(float x) { SetFraction(mF.speed, x); }
    void SetLife(float x) { SetFraction(mF.life, x); }
    void SetRotationSpeed(float x) { SetFraction(mF.rotationSpeed, x); }
    void SetSpeedRandomness(float x) { SetFraction(mF.speedRandomness, x); }
    void SetLifeRandomness(float x) { SetFraction(mF.lifeRandomness, x); }
    void SetGravityRandomness(float x) { SetFraction(mF.gravityRandomness, x); }
    void SetRotationSpeedRandomness(float x) { SetFraction(mF.rotationSpeedRandomness, x); }
    void SetForceRandomness(float x) { SetFraction(mF.forceRandomness, x); }
    void SetSizeRandomness(float x) { SetFraction(mF.sizeRandomness, x); }
    void SetColourKey1Position(float x) { SetFraction(mF.colourKey1Position, x); }
    void SetColourKey2Position(float x) { SetFraction(mF.colourKey2Position, x); }
    // -127 at or below -1, 127 at or above 1, else trunc(x × 127).
    void SetGravity(float x) { SetSigned(mF.gravity, x); }
    // Cutting goes toward zero on both sides: -0.5 gives -63.5 and stores -63. The range is
    // symmetric, so -128 does not come out of this conversion.
    void SetDrag(float x) { SetSigned(mF.drag, x); }

    // Sizes are stored as given, without a clamp. The largest of the four keys, or 0 if none is
    // above it, sets how far an instance pads its particle box.
    void SetSize0(float size) { SetSizeKey(0, size); }
    void SetSize1(float size) { SetSizeKey(1, size); }
    void SetSize2(float size) { SetSizeKey(2, size); }
    void SetSize3(float size) { SetSizeKey(3, size); }
    void SetColour0(u32 rgba) { SetColourKey(0, rgba); }
    void SetColour1(u32 rgba) { SetColourKey(1, rgba); }
    void SetColour2(u32 rgba) { SetColourKey(2, rgba); }
    void SetColour3(u32 rgba) { SetColourKey(3, rgba); }
    // x, or 0 at or below 0.
    void SetSpeedMultiplier(float x);
    // Clamped to [1, 32].
    void SetSizeMultiplier(float x);
    // 0 at or below 0, else at most 32.
    void SetSoftFadeDistance(float x);

    void SetAdditive(bool on) { SetSystemFlag(kFlagAdditive, on); }
    void SetLocalSpace(bool on) { SetSystemFlag(kFlagLocalSpace, on); }
    void SetAutoStart(bool on) { SetSystemFlag(kFlagAutoStart, on); }
    void SetTerrainCollision(bool on) { SetSystemFlag(kFlagTerrainCollision, on); }
    void SetHorizontal(bool on) { SetSystemFlag(kFlagHorizontal, on); }
    void SetColliderCollision(bool on) { SetSystemFlag(kFlagColliderCollision, on); }
    void SetDieOnCollision(bool on) { SetSystemFlag(kFlagDieOnCollision, on); }
    // An instance looks at this when it is about to queue a step. One that is already queued still
    // takes that step on the updater thread.
    void SetSynchronousUpdate(bool on) { SetSystemFlag(kFlagSynchronousUpdate, on); }
    void SetAlignToVelocity(bool on) { SetSystemFlag(kFlagAlignToVelocity, on); }
    void SetAmbientTint(bool on) { SetSystemFlag(kFlagAmbientTint, on); }
    void SetDirectDraw(bool on) { SetSystemFlag(kFlagDirectDraw, on); }
    void SetStretchByVelocity(bool on) { SetSystemFlag(kFlagStretchByVelocity, on); }

private:
    // Touches only the given bits: turning on 0x100 in 0x4 gives 0x104, turning it off again gives
    // 0x4. The resource counts as modified even if the bit already had that value.
    void SetSystemFlag(u32 flag, bool on) {
        mF.flags = on ? (mF.flags | flag) : (mF.flags & ~flag);
        SetModified(true);
    }
    // The cast keeps the low eight bits, so 300 becomes 44.
    void SetByte(u8& field, u32 value) { field = static_cast<u8>(value), SetModified(true); }
    void SetFraction(u8& field, float x);
    void SetSigned(i8& field, float x);
    // The key is not checked here; the public setters pass the constants 0 to 3. The same holds
    // for SetColourKey.
    void SetSizeKey(u32 key, float size) { mF.sizes[key] = size, SetModified(true); }
    void SetColourKey(u32 key, u32 rgba) { mF.colours[key] = rgba, SetModified(true); }

    // Everything the file holds except the texture; a load reads into a
    // copy and keeps it only when the whole body was there.
    struct Fields {
        // With this default an instance given a fresh system is not stopped by SetParticleSystem.
        u32 flags = kFlagAutoStart;
        u8 reservedByte = 127;
        u8 emitterShape = kShapePoint;
        u8 frameColumns = 1;
        u8 frameRows = 1;
        float shapeParameters[3] = {0.0f, 0.0f, 0.0f};
        u8 forceRandomness = 128;
        i8 drag = 0;
        u8 initialFill = 128;
        u8 emissionRate = 128;
        // An instance allocates two records per particle, one published and one simulated, so 128
        // here means 256 records for each instance.
        u16 maxParticles = 128;
        u8 speed = 128;
        u8 life = 128;
        i8 gravity = 0;
        u8 rotationSpeed = 0;
        u8 reservedByte2 = 0;
        u8 speedRandomness = 128;
        u8 lifeRandomness = 128;
        u8 gravityRandomness = 128;
        u8 rotationSpeedRandomness = 128;
        // 85 / 255 is one third and 170 / 255 two thirds, so the two inner colour keys divide the
        // range evenly.
        u8 colourKey1Position = 85;
        u8 colourKey2Position = 170;
        // The lowest byte is alpha: the first three keys are opaque, the fourth is fully
        // transparent.
        u32 colours[4] = {0xFFFF22FFu, 0xFF2222FFu, 0x222222FFu, 0x00000000u};
        float sizes[4] = {0.1f, 1.0f, 0.5f, 0.0f};
        float softFadeDistance = 0.5f;
        float speedMultiplier = 1.0f;
        float sizeMultiplier = 1.0f;
        u8 sizeRandomness = 128;
    };

    Fields mF;
    // Kept outside Fields, so replacing mF as a whole leaves the texture pointer alone.
    GFXTexture* mTexture = nullptr;
};
