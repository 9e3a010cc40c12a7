#pragma once

// GFXMaterial: the material resource (type 3). How a surface looks: four
// lighting colours and an extra colour, opacity and alpha reference, render
// options in two flag words, texture sampling modes, up to four texture
// layers (effect maps 0 and 1, normal map, specular map) and two optional
// texture-coordinate modifier blocks, one per effect map.
//
// A layer holds at most one object and one reference on it; which kind of
// object it is, is told by flag bits (at most one kind bit per layer):
//
//   layer          texture  clip      render map  pixel map   movie       other
//   effect map 0   0x1      0x20000   0x2000000   flags2 0x2  0x8000000   flags2 0x10 frame buffer
//   effect map 1   0x2      0x40000   0x4000000   flags2 0x8  flags2 0x4
//   normal map     0x4      0x100000
//   specular map   0x8      0x200000
//
// Colours are 0xRRGGBBAA words. Sections (GFXMaterial.cpp): creation and
// lifetime; layers; options and modifier blocks; comparison and
// dependencies. GFXMaterialFile.cpp: the material file.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Oscillator.h"

class File;
class GFXPixelMap;
class GFXRenderMap;
class GFXTexture;
class GFXTextureClip;
class MOVMovie;

// An oscillator as modifier blocks keep it: the byte and word beside the
// wave are kept and stored with the block.
struct MaterialOscillator {
    Oscillator wave;
    u8 keptByte = 0;
    u16 keptWord = 0;

    float Evaluate(float time) const { return wave.Evaluate(time); }
};

// Texture-coordinate modifier of one effect map, owned by the material.
struct TextureCoordinateModifier {
    enum Animated : u8 {
        kAnimatedUOffset = 0x1,
        kAnimatedVOffset = 0x2,
        kAnimatedUScale = 0x4,
        kAnimatedVScale = 0x8,
    };

    TextureCoordinateModifier() {
        uScale.wave.base = 1.0f;
        vScale.wave.base = 1.0f;
    }

    u8 mode = 0;
    u8 animated = 0;
    MaterialOscillator uScale;
    MaterialOscillator vScale;
    MaterialOscillator uOffset;
    MaterialOscillator vOffset;
    MaterialOscillator fifth;
};

class GFXMaterial : public Resource {
public:
    static constexpr i32 kResourceType = 3;
    static constexpr u8 kVersion = 20;

    enum Flag : u32 {
        kFlagEffectMap0Texture = 0x1,
        kFlagEffectMap1Texture = 0x2,
        kFlagNormalMapTexture = 0x4,
        kFlagSpecularMapTexture = 0x8,
        kFlag0x10 = 0x10,
        kFlag0x20 = 0x20,
        kFlagAdditiveBlending = 0x40,
        kFlag0x80 = 0x80,
        kFlagEffectMap0Modifier = 0x100,
        kFlagEffectMap1Modifier = 0x200,
        kFlag0x400 = 0x400,
        kFlag0x800 = 0x800,
        kFlagLit = 0x1000,
        kFlag0x2000 = 0x2000,
        kFlag0x4000 = 0x4000,
        kFlag0x8000 = 0x8000,
        kFlag0x10000 = 0x10000,
        kFlagEffectMap0TextureClip = 0x20000,
        kFlagEffectMap1TextureClip = 0x40000,
        kFlagPerPixelLighting = 0x80000,
        kFlagNormalMapTextureClip = 0x100000,
        kFlagSpecularMapTextureClip = 0x200000,
        kFlag0x400000 = 0x400000,
        kFlag0x800000 = 0x800000,
        kFlag0x1000000 = 0x1000000,
        kFlagEffectMap0RenderMap = 0x2000000,
        kFlagEffectMap1RenderMap = 0x4000000,
        kFlagEffectMap0Movie = 0x8000000,
        kFlagTextureAlphaMode = 0x30000000,
        kFlag0x40000000 = 0x40000000,
        kFlag0x80000000 = 0x80000000,
    };
    enum Flag2 : u32 {
        kFlag2_0x1 = 0x1,
        kFlag2EffectMap0PixelMap = 0x2,
        kFlag2EffectMap1Movie = 0x4,
        kFlag2EffectMap1PixelMap = 0x8,
        kFlag2EffectMap0FrameBuffer = 0x10,
        kFlag2_0x20 = 0x20,
    };
    enum Layer : u8 {
        kLayerEffectMap0 = 0,
        kLayerEffectMap1 = 1,
        kLayerNormalMap = 2,
        kLayerSpecularMap = 3,
        kLayerCount = 4,
    };
    enum LayerKind : u8 {
        kKindNone = 0,
        kKindTexture = 1,
        kKindTextureClip = 2,
        kKindRenderMap = 3,
        kKindPixelMap = 4,
        kKindMovie = 5,
        kKindFrameBuffer = 6,
        kKindCount = 7,
    };

    GFXMaterial();
    ~GFXMaterial() override;

    // A material with the defaults and one reference; false (and an error
    // line) when out of memory.
    static bool Create(GFXMaterial** material);
    // Factory entry for the type.
    static Resource* Create();

    // ---- resource
    void Release() override { DropReference(); }
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
    bool Load() override;
    bool Reload() override;
    bool Save() override;

    // The file's content after its header: Load reads it at the version the
    // header gives, Save writes version 20's. ReadContent starts from the
    // defaults and answers false (an error line) for a file that ends early.
    bool ReadContent(File& file, u8 version);
    bool WriteContent(File& file) const;

    // ---- layers: each setter takes a reference on the new object (null
    // clears the layer) and releases what the layer held, whatever its kind.
    void SetEffectMap0Texture(GFXTexture* texture);
    void SetEffectMap0TextureClip(GFXTextureClip* clip);
    void SetEffectMap0RenderMap(GFXRenderMap* renderMap);
    void SetEffectMap0PixelMap(GFXPixelMap* pixelMap);
    void SetEffectMap0Movie(MOVMovie* movie);
    // True releases effect map 0's object and binds the current frame.
    void SetEffectMap0FrameBuffer(bool frameBuffer);
    void SetEffectMap1Texture(GFXTexture* texture);
    void SetEffectMap1TextureClip(GFXTextureClip* clip);
    void SetEffectMap1RenderMap(GFXRenderMap* renderMap);
    void SetEffectMap1PixelMap(GFXPixelMap* pixelMap);
    void SetEffectMap1Movie(MOVMovie* movie);
    void SetNormalMapTexture(GFXTexture* texture);
    void SetNormalMapTextureClip(GFXTextureClip* clip);
    void SetSpecularMapTexture(GFXTexture* texture);
    void SetSpecularMapTextureClip(GFXTextureClip* clip);

    // The texture to bind at a time in seconds; a movie advances. Null for
    // an empty layer and for the frame buffer.
    GFXTexture* GetEffectMap0Texture(float time) const;
    GFXTexture* GetEffectMap1Texture(float time) const;
    // The texture of the layer; a clip's first frame.
    GFXTexture* GetNormalMap() const;
    GFXTexture* GetSpecularMap() const;
    Resource* GetLayerObject(Layer layer) const { return mLayers[layer]; }
    LayerKind GetLayerKind(Layer layer) const;

    // ---- options
    // The two material flag words (the resource's own flags are GetFlags).
    u32 GetMaterialFlags() const { return mFlags; }
    u32 GetMaterialFlags2() const { return mFlags2; }
    void SetFlag0x10(bool on) { SetBit(mFlags, kFlag0x10, on); }
    void SetFlag0x20(bool on) { SetBit(mFlags, kFlag0x20, on); }
    void SetAdditiveBlending(bool on) { SetBit(mFlags, kFlagAdditiveBlending, on); }
    void SetFlag0x80(bool on) { SetBit(mFlags, kFlag0x80, on); }
    void SetFlag0x400(bool on) { SetBit(mFlags, kFlag0x400, on); }
    void SetFlag0x800(bool on) { SetBit(mFlags, kFlag0x800, on); }
    void SetLit(bool on) { SetBit(mFlags, kFlagLit, on); }
    void SetFlag0x2000(bool on) { SetBit(mFlags, kFlag0x2000, on); }
    void SetFlag0x4000(bool on) { SetBit(mFlags, kFlag0x4000, on); }
    void SetFlag0x8000(bool on) { SetBit(mFlags, kFlag0x8000, on); }
    void SetPerPixelLighting(bool on) { SetBit(mFlags, kFlagPerPixelLighting, on); }
    void SetFlag0x400000(bool on) { SetBit(mFlags, kFlag0x400000, on); }
    void SetFlag0x800000(bool on) { SetBit(mFlags, kFlag0x800000, on); }
    void SetFlag0x1000000(bool on) { SetBit(mFlags, kFlag0x1000000, on); }
    // Clearing it clears 0x80000000 too.
    void SetFlag0x40000000(bool on);
    // Setting it sets 0x40000000 too.
    void SetFlag0x80000000(bool on);
    void SetFlag2_0x1(bool on) { SetBit(mFlags2, kFlag2_0x1, on); }
    void SetFlag2_0x20(bool on) { SetBit(mFlags2, kFlag2_0x20, on); }
    void SetFlags2(u32 value) { mFlags2 = value; }
    // Bytes the program keys read; 1 in a new material, not stored in the
    // file.
    u8 GetProgramOption() const { return mProgramOption; }
    void SetProgramOption(u8 value) { mProgramOption = value; }
    u8 GetShadingMode() const { return mShadingMode; }
    void SetShadingMode(u8 value) { mShadingMode = value; }
    // Vertex colour mode: bit 0x10000 set for mode 2 only.
    void SetFlag0x10000Mode(u8 mode) { SetBit(mFlags, kFlag0x10000, mode == 2); }
    // Bits 28-29: 0 blended, 1 alpha-tested, 2 and 3 further uses.
    void SetTextureAlphaMode(u8 mode);
    u8 GetTextureAlphaMode() const { return static_cast<u8>((mFlags & kFlagTextureAlphaMode) >> 28); }

    u8 GetTextureAddressMode() const { return mTextureAddressMode; }
    void SetTextureAddressMode(u8 mode) { mTextureAddressMode = mode; }
    u8 GetTextureFilterMode() const { return mTextureFilterMode; }
    void SetTextureFilterMode(u8 mode) { mTextureFilterMode = mode; }
    u8 GetEffectMapMode() const { return mEffectMapMode; }
    void SetEffectMapMode(u8 mode) { mEffectMapMode = mode; }
    // Index 0 to 3; others are ignored (0 answered).
    float GetBlendFactor(u32 index) const { return index < 4 ? mBlendFactors[index] : 0.0f; }
    void SetBlendFactor(u32 index, float factor);

    u8 GetParameterA() const { return mParameterA; }
    void SetParameterA(u8 value) { mParameterA = value; }
    u8 GetParameterB() const { return mParameterB; }
    void SetParameterB(u8 value) { mParameterB = value; }
    u8 GetShininess() const { return mShininess; }
    void SetShininess(u8 value) { mShininess = value; }
    u8 GetOpacity() const { return mOpacity; }
    void SetOpacity(u8 value) { mOpacity = value; }
    u8 GetAlphaReference() const { return mAlphaReference; }
    void SetAlphaReference(u8 value) { mAlphaReference = value; }
    u32 GetEmissiveColor() const { return mEmissiveColor; }
    void SetEmissiveColor(u32 rgba) { mEmissiveColor = rgba; }
    u32 GetAmbientColor() const { return mAmbientColor; }
    void SetAmbientColor(u32 rgba) { mAmbientColor = rgba; }
    u32 GetDiffuseColor() const { return mDiffuseColor; }
    void SetDiffuseColor(u32 rgba) { mDiffuseColor = rgba; }
    u32 GetSpecularColor() const { return mSpecularColor; }
    void SetSpecularColor(u32 rgba) { mSpecularColor = rgba; }
    u32 GetExtraColor() const { return mExtraColor; }
    void SetExtraColor(u32 rgba) { mExtraColor = rgba; }
    float GetExtraFactor() const { return mExtraFactor; }
    void SetExtraFactor(float value) { mExtraFactor = value; }
    // The surface identifier ray casts report.
    u8 GetExtraByte() const { return mExtraByte; }
    void SetExtraByte(u8 value) { mExtraByte = value; }

    // ---- modifier blocks: Ensure allocates a new block when absent and
    // sets bit 0x100 (0x200); false when it cannot be allocated.
    bool EnsureEffectMap0Modifier() { return EnsureModifier(0); }
    bool EnsureEffectMap1Modifier() { return EnsureModifier(1); }
    void FreeEffectMap0Modifier() { FreeModifier(0); }
    void FreeEffectMap1Modifier() { FreeModifier(1); }
    TextureCoordinateModifier* GetEffectMap0Modifier() const { return mModifiers[0]; }
    TextureCoordinateModifier* GetEffectMap1Modifier() const { return mModifiers[1]; }

    // Every member equal; blocks and layers by pointer, factors within
    // 1e-6. False for null.
    bool Equals(const GFXMaterial* other) const;

    // Stamped from one counter at construction: an order of materials
    // that repeats run to run, unlike their addresses.
    u32 GetCreationSerial() const { return mCreationSerial; }

private:
    static void SetBit(u32& word, u32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); }
    void SetLayer(Layer layer, LayerKind kind, Resource* object);
    void ReleaseLayers();
    void ResetContent();
    bool EnsureModifier(u32 index);
    void FreeModifier(u32 index);
    void ResolveLayer(Layer layer, LayerKind kind, const String& name);

    u32 mFlags = kFlag0x20;
    u32 mFlags2 = kFlag2_0x1;
    u8 mTextureAddressMode = 0;
    u8 mTextureFilterMode = 1;
    u8 mEffectMapMode = 1;
    u8 mParameterA = 127;
    u8 mParameterB = 0;
    u8 mShininess = 128;
    u8 mOpacity = 255;
    u8 mAlphaReference = 0;
    u32 mEmissiveColor = 0x000000FF;
    u32 mAmbientColor = 0x3F3F3FFF;
    u32 mDiffuseColor = 0x7F7F7FFF;
    u32 mSpecularColor = 0x000000FF;
    u32 mExtraColor = 0;
    Resource* mLayers[kLayerCount] = {};
    TextureCoordinateModifier* mModifiers[2] = {};
    float mBlendFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mExtraFactor = 1.0f;
    u8 mExtraByte = 0;
    u8 mProgramOption = 1;
    u8 mShadingMode = 1;
    u32 mCreationSerial = 0;
};
