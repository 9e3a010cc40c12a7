#pragma once

// Program records of the device's six program caches, the two byte
// descriptors the generic keys are packed from, the render state they are
// filled from, and the bounded text writer of the generators and the
// translator.

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

// A compiled shader of a cache; handle -1 records a key whose creation
// failed (not tried again until a release).
struct VertexProgramEntry {
    i32 Shader;
    u8* Data;  // length-prefixed block; always null with this driver
    u32 Reserved;
};

struct FragmentProgramEntry {
    i32 Shader;
    u8* Data;
};

// A linked program with its uniform locations in the name tables' order
// (-1: absent). Program -1 records a pair whose link failed.
struct LinkedProgram {
    static constexpr u32 kVertexSlots = 96;
    static constexpr u32 kFragmentSlots = 192;
    static constexpr u32 kSamplerSlots = 8;
    i32 Program;
    u32 Reserved[6];
    i32 VertexLocations[kVertexSlots];
    i32 FragmentLocations[kFragmentSlots];
    i32 SamplerLocations[kSamplerSlots];
    u32 Reserved2;
};

// Linked records in blocks that never move, so the driver's pointers into
// a record survive the tables' growth. Reset keeps the blocks.
class LinkedProgramStore {
public:
    static constexpr u32 kBlockRecords = 64;
    LinkedProgramStore() = default;
    ~LinkedProgramStore();
    LinkedProgramStore(const LinkedProgramStore&) = delete;
    LinkedProgramStore& operator=(const LinkedProgramStore&) = delete;

    // A zeroed record and its index; false when memory runs out.
    bool Add(u32* index);
    LinkedProgram& Get(u32 index) { return mBlocks[index / kBlockRecords][index % kBlockRecords]; }
    u32 GetCount() const { return mCount; }
    void Reset() { mCount = 0; }

private:
    Array<LinkedProgram*, kMemoryTagShaders> mBlocks;
    u32 mCount = 0;
};

// Bytes d0-d31 of the generic vertex key; d20-d23 and d28-d31 (texture
// generation and texture matrix per layer) belong to the texture stage.
struct GenericVertexDescriptor {
    u8 d[32];
};

// Bytes e0-e31 of the generic fragment key and the two factors uploaded
// with it (second layer strength, normal map strength).
struct GenericFragmentDescriptor {
    u8 e[32];
    float SecondLayerFactor;
    float NormalMapStrength;
};

// The render state of one draw as the descriptor fills read it.
struct GFXProgramInputs {
    static constexpr u32 kMaxListedLights = 16;
    // Material (HasMaterial 0: every material field is ignored).
    u8 HasMaterial;
    u32 Flags;   // F
    u32 Flags2;  // F2
    u8 CombineMode;
    u32 Diffuse;   // 0xRRGGBBAA
    u32 Specular;  // 0xRRGGBBAA
    u8 FresnelAlpha;
    float EffectMap1Factor;
    u8 ModifierKind[2];
    u8 NormalMapFormat;  // pixel format code of the material's normal map; 0 none
    // Device overrides: colour whose alpha byte is the weight.
    u32 DiffuseOverride;
    u32 SpecularOverride;
    u8 OverridePass;
    float SecondLayerOverride;
    float SecondLayerOverrideWeight;
    float NormalStrengthTarget;
    float NormalStrengthWeight;
    // Lights: counts and the flags words of the leading point and ambient
    // point lights (0x200 squared linear falloff).
    u32 DirectionalLights;
    u32 PointLights;
    u32 AmbientLights;
    u16 PointFlags[kMaxListedLights];
    u16 AmbientFlags[kMaxListedLights];
    u8 PerPixelAllowed;
    // Fog.
    u8 FogOn;
    float FogDensity;
    u8 DistanceFog;
    u8 HeightFog;
    u8 FogByMinimum;
    // Output requests and the special geometry flag.
    u8 RequestNormalOnly;
    u8 RequestNormalSecond;
    u8 RequestDepth;
    u8 SpecialGeometry;
    u8 SpecialGeometryNormal;
    // Layer textures bound.
    u8 BaseTexture;
    u8 SecondTexture;
    u8 NormalMapTexture;
    u8 SpecularMapTexture;
    u8 LightmapTexture;
    // Streams.
    u8 HasWeights;
    u8 BoneInfluences;
    u32 BoneCount;
    u8 HasSecondUV;
    u8 ColorStream;  // the colour stream has a colour element
    u8 TangentStream;
    u8 LightmapStream;
    u8 FeedsColorAttribute;  // the vertex stage feeds aColor
    // Driver and capabilities.
    u8 AlphaTest;
    u8 FixedFunctionAlphaTest;
    u8 BaseLayerEffect;
    u8 ForbidHardwareSkinning;
    u32 TextureUnits;
    u32 VertexUniformVectors;
};

// An append-only text in a fixed buffer. A write that does not fit fails
// the writer for good and leaves the text empty: never a cut text.
class ProgramTextWriter {
public:
    ProgramTextWriter(char* buffer, u32 capacity);
    void Append(const char* text);
    void AppendN(const char* text, u32 length);
    void Line(const char* text);  // the text and a newline
    void LineF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Failed() const { return mFailed; }
    u32 GetLength() const { return mLength; }
    // The text, or "" after a failure.
    const char* Finish();

private:
    char* mBuffer;
    u32 mCapacity;
    u32 mLength = 0;
    bool mFailed = false;
};

// Shared vocabulary of the program texts and the link step.
namespace program_names {
constexpr u32 kVertexUniforms = 73;
constexpr u32 kFragmentUniforms = 143;
constexpr u32 kSamplers = 8;
constexpr u32 kTextSize = 64 * 1024;
// Names by index into a buffer of at least 32 bytes.
void VertexUniform(u32 index, char* name, u32 size);
void FragmentUniform(u32 index, char* name, u32 size);
}  // namespace program_names
