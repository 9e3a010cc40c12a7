#pragma once

// GFXDeviceGLES2: the OpenGL ES 2 driver record of one window. Render state
// lives in numbered slots held twice, pending and applied; a commit issues
// GL calls for the changed slots only, in a fixed order.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXDevice;
class GFXRenderTarget;
class GFXTexture;

// Per texture unit binding record.
struct TextureUnitState {
    u32 TextureName;
    u8 TextureFlags;
    Matrix44 TexGenMatrix;
    Matrix44 TexModMatrix;
    u32 ChangeBits;
    u32 EnvironmentCodes[12];
    u32 TexGenMode;
    u32 WrapS;
    u32 WrapT;
    u32 MinFilter;
    u32 MagFilter;
    u32 MaxAnisotropy;
    u32 LodBias;
    u32 TexModEnable;
};

// One vertex attribute stream: a buffer object (offset into it) or client
// memory (pointer plus offset). Present when either is set.
struct VertexStream {
    const u8* ClientPointer;
    u32 Buffer;
    u32 Stride;
    u32 Offset;
};

struct DirectionalLightRecord {
    u32 Color;
    float Direction[3];
};

struct PointLightRecord {
    u32 Color;
    float Position[3];
    float Attenuation;
};

class GFXDeviceGLES2 {
public:
    // Render-state slots.
    enum Slot : u32 {
        kBlendEnable = 0,
        kBlendSource = 1,
        kBlendDestination = 2,
        kAlphaTestEnable = 3,
        kAlphaTestCompare = 4,
        kAlphaReference = 5,
        kVertexColorEnable = 6,
        kColorMask = 7,
        kCullEnable = 8,
        kDepthTest = 9,
        kDepthWrite = 10,
        kFogEnable = 11,
        kFogColor = 12,
        kLightingEnable = 14,
        kPolygonOffsetFill = 16,
        kStencilTest = 17,
        kStencilWriteMask = 18,
        kStencilCompare = 19,
        kStencilReference = 20,
        kStencilCompareMask = 21,
        kStencilFailOp = 22,
        kStencilDepthPassOp = 23,
        kStencilDepthFailOp = 24,
        kCullFace = 26,
        kFillMode = 27,
        kDepthCompare = 28,
        kPolygonOffset = 29,
        kEmissiveColor = 32,
        kDiffuseColor = 34,
        kSpecularColor = 35,
        kSpecularPower = 36,
        kViewportX = 41,
        kViewportY = 42,
        kViewportWidth = 43,
        kViewportHeight = 44,
        kAlphaBlendEnable = 45,
        kAlphaBlendSource = 46,
        kAlphaBlendDestination = 47,
        kScissorX = 49,
        kScissorY = 50,
        kScissorWidth = 51,
        kScissorHeight = 52,
        kSlotCount = 53
    };

    // Engine codes of blend factors, compares, stencil operations, culling.
    enum Code : u32 {
        kBlendZero = 0x10,
        kBlendOne = 0x20,
        kBlendSourceColor = 0x40,
        kBlendDestinationColor = 0x80,
        kBlendSourceAlpha = 0x100,
        kBlendOneMinusSourceAlpha = 0x200,
        kBlendOneMinusSourceColor = 0x400,
        kCompareLess = 0x400,
        kCompareLessEqual = 0x800,
        kCompareGreater = 0x1000,
        kCompareGreaterEqual = 0x2000,
        kCompareNever = 0x4000,
        kCompareAlways = 0x8000,
        kCompareEqual = 0x10000,
        kCompareNotEqual = 0x20000,
        kStencilKeep = 0x40000,
        kStencilReplace = 0x100000,
        kStencilIncrement = 0x200000,
        kStencilDecrement = 0x400000,
        kStencilInvert = 0x800000,
        kCullFront = 0x1000000,
        kCullBack = 0x2000000
    };

    static constexpr u32 kTextureUnitCount = 8;
    // Vertex streams, in the record's order.
    enum Stream : u32 {
        kStreamPosition = 0,
        kStreamNormal,
        kStreamColor,
        kStreamTexCoord0,
        kStreamTexCoord1,
        kStreamLightmap,
        kStreamWeights,
        kStreamMatrixIndices,
        kStreamTangent,
        kStreamCount
    };
    // Uniform ids of the two parameter banks.
    static constexpr u32 kParamCount = 256;
    static constexpr u32 kVertexUniformCount = 73;
    static constexpr u32 kFragmentUniformCount = 143;
    static constexpr u32 kSamplerCount = 8;
    static constexpr u8 kVPModelMatrixRow1 = 11;
    static constexpr u8 kVPHeightFogParams = 36;
    static constexpr u8 kVPLight0 = 40;
    static constexpr u8 kVPCustom0 = 64;
    static constexpr u8 kVPSkinMatrices = 72;
    static constexpr u8 kFPAlphaParams = 2;
    static constexpr u32 kMaxLights = 6;
    static constexpr u32 kMaxLightRecords = 8;
    static constexpr u32 kFlagAcquired = 0x1;

    // The record whose context is current; null before the first window.
    static GFXDeviceGLES2* Current;
    // 3 once a window has made its driver record; 0 before.
    static i32 ActiveDriverId;
    // The current record when the device draws through it, else null.
    static GFXDeviceGLES2* For(const GFXDevice* device);

    // GL enums of the engine codes; 0 (GL_ZERO) or no call for unknown ones.
    static u32 MapBlendSource(u32 code);
    static u32 MapBlendDestination(u32 code);
    static u32 MapStencilCompare(u32 code);
    static u32 MapStencilOp(u32 code);
    // 0 when the commit issues no call for the code.
    static u32 MapDepthCompare(u32 code);
    static u32 MapCullFace(u32 code);

    GFXDeviceGLES2();

    void ResetState();
    void SetPendingState(u32 slot, u32 value);
    bool Commit();
    void ApplyState();
    bool Clear(bool color, bool depth, bool stencil, u32 clearColor, bool red, bool green, bool blue, bool alpha);
    bool Flush(bool finish);
    bool SwapBuffers();
    static bool MakeCurrent(GFXDeviceGLES2* record);
    bool AcquireContext();
    bool ReleaseContext();
    static bool DeleteShader(u32 shader);
    // eglSwapInterval on this record's display.
    bool SetSwapInterval(u32 interval);
    // Does nothing: the context is never lost here.
    static bool RecoverContext() { return true; }

    // ---- resource calls (GFXDeviceGLES2_Resources.cpp): the device's GL
    // objects outliving a draw. Names go to and leave the device's active
    // lists; destroys clear the handle and ignore 0.
    // Level sizes of the chain's level 0 of a format; 0 for formats with no
    // upload.
    static u32 LevelByteSize(u32 format, u32 width, u32 height);
    // Bytes of a whole chain of levels.
    static u64 ChainByteSize(u32 format, u32 width, u32 height, u32 levels);
    bool CreateTexture(u32* handle, u32 format, u32 width, u32 height, u32 levels, u32 usage, u32 createOptions,
                       const void* pixels, u32 pixelsFormat, u32* driverWord0, u32* driverWord1);
    // Level -1 is level 0.
    bool UpdateTexture(u32 name, i32 level, u32 x, u32 y, u32 width, u32 height, const void* pixels,
                       u32 pixelsFormat);
    void DestroyTexture(u32* handle, u32* driverWord0, u32* driverWord1);
    bool CreateRenderBuffer(u32* handle, u32 width, u32 height);
    void DestroyRenderBuffer(u32* handle);
    // usage 0 static, 1 dynamic.
    bool CreateVertexBuffer(u32* handle, u32 byteSize, u32 usage);
    bool CreateIndexBuffer(u32* handle, u32 byteSize, u32 usage);
    bool UpdateVertexBuffer(u32 name, u32 offset, u32 count, const void* data, bool discard);
    bool UpdateIndexBuffer(u32 name, u32 offset, u32 count, const void* data, bool discard);
    void DestroyVertexBuffer(u32* handle);
    void DestroyIndexBuffer(u32* handle);

    // ---- framebuffers (GFXDeviceGLES2_Framebuffers.cpp): the device's two
    // tables, bind and unbind of texture and effect targets.
    bool CreateFramebuffer(GFXTexture* color, GFXTexture* depth, u32 extraValue, u32* handle);
    bool CreateEffectFramebuffer(GFXTexture* color, GFXTexture* depth, GFXTexture* extra, u32* handle);
    void DestroyFramebuffer(u32* handle);
    void DestroyEffectFramebuffer(u32* handle);
    bool BindFramebuffer(u32 name);
    bool BindEffectFramebuffer(u32 name);
    bool UnbindFramebuffer();
    bool UnbindEffectFramebuffer();
    // True when the bound framebuffer is complete; else the status name is
    // logged.
    bool CheckFramebufferStatus();

    // ---- draw path (GFXDeviceGLES2_Draw.cpp): streams, the constants of
    // the linked program, the three draw forms and the device's draw.
    void BindVertexStreams();
    void UnbindVertexStreams();
    void CommitConstants();
    void DrawArrays(u32 mode, u32 first, u32 count);
    void DrawElements(u32 mode, const void* indices, u32 count, u32 type, u32 offset);
    void DrawIndexBuffer(u32 mode, u32 offset, u32 count, u32 type, u32 buffer);
    void SetVertexParam(u32 k, u8 id, float x, float y, float z, float w);
    void SetFragmentParam(u32 k, u8 id, float x, float y, float z, float w);
    // Both banks empty (every value NaN, nothing dirty).
    void ResetParams();
    // Draws the device's bound geometry with its primitive type.
    void DrawPrimitives();

    // Creates the window, its render target and driver record; null on
    // failure (logged).
    static GFXRenderTarget* CreateWindow(GFXDevice* device, u16 x, u16 y, u32 width, u32 height, u8 option1,
                                         u8 option2);
    // When set, windows take only configs with a stencil buffer of at
    // least 8 bits (the host's stencil setting; off by default, as the
    // software rasteriser's first matching config has none).
    static void SetStencilRequired(bool required);
    static bool IsStencilRequired();
    // Releases the EGL objects and the platform window of a target.
    static void Teardown(GFXRenderTarget* target);

    GFXDevice* Device;
    void* EglContext;
    void* EglDisplay;
    void* EglSurface;
    u16 SurfaceWidth;
    u16 SurfaceHeight;
    u32 Flags;
    u64 BoundVertexProgram[3];
    u64 BoundFragmentProgram[2];
    u32 CurrentProgram;
    u16 ProgramInfo;
    const i32* VertexUniformLocations;
    const i32* FragmentUniformLocations;
    const i32* SamplerLocations;
    u32 TextureUnitsToBind;
    u32 ChangeMask0;
    u32 ChangeMask1;
    u32 PendingState[kSlotCount];
    u32 AppliedState[kSlotCount];
    TextureUnitState TextureUnits[kTextureUnitCount];
    Matrix44 ProjectionMatrix;
    Matrix44 ViewMatrix;
    Matrix44 WorldMatrix;
    VertexStream VertexStreams[kStreamCount];
    float VertexParams[kParamCount][4];
    u8 VertexParamIds[kParamCount];
    i32 VertexParamLowestId;
    i32 VertexParamEndId;
    i32 VertexParamFirstDirty;
    i32 VertexParamCount;
    u32 VertexParamDirty[kParamCount / 32];
    float FragmentParams[kParamCount][4];
    u8 FragmentParamIds[kParamCount];
    i32 FragmentParamFirstDirty;
    i32 FragmentParamCount;
    u32 FragmentParamDirty[kParamCount / 32];
    DirectionalLightRecord DirectionalLights[kMaxLightRecords];
    u32 DirectionalLightCount;
    PointLightRecord PointLights[kMaxLightRecords];
    u32 PointLightCount;

private:
    bool CanDraw() const {
        return CurrentProgram != 0 && VertexUniformLocations != nullptr && FragmentUniformLocations != nullptr;
    }
    bool IsChanged(u32 slot) const {
        return slot < 32 ? (ChangeMask0 & (1u << slot)) != 0 : (ChangeMask1 & (1u << (slot - 32))) != 0;
    }
    void MarkChanged(u32 slot) {
        if (slot < 32) {
            ChangeMask0 |= 1u << slot;
        } else {
            ChangeMask1 |= 1u << (slot - 32);
        }
    }
    void BindTextureUnits();
    void BindTextureUnit0(u32 name);
    bool CreateBuffer(u32* handle, u32 byteSize, u32 usage, bool index);
    bool UpdateBuffer(u32 name, u32 offset, u32 count, const void* data, bool discard, bool index);
    void DestroyBuffer(u32* handle, bool index);
    u32 CurrentFramebufferBinding() const;
    bool AttachAndCheck(GFXTexture* color, GFXTexture* depth, u32* handle);
};
