#pragma once

// GFXRenderTarget: the window as a place to draw: its platform handles, its
// driver record, the viewport as fractions of the surface and the state of
// the post effects. Reference-counted; the last Release tears the window
// down.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXDevice;
class GFXDeviceGLES2;
class GFXPixelBuffer;
class GFXTexture;
class Resource;

class GFXRenderTarget {
public:
    static constexpr u32 kEffectCount = 16;
    static constexpr u32 kEffectParamCount = 70;

    // Effect flags.
    static constexpr u32 kFlagBlendHistoryInvalid = 0x1;
    static constexpr u32 kFlagBloomHistoryInvalid = 0x2;
    static constexpr u32 kFlagFrameCopied = 0x4;
    static constexpr u32 kFlagDepthCopied = 0x8;
    static constexpr u32 kFlagChainScratch = 0x10;
    static constexpr u32 kFlagSceneInEffect = 0x20;
    static constexpr u32 kFlagMotionHistoryInvalid = 0x40;

    // Effect texture slots.
    enum TextureSlot : u32 {
        kEffectTexture0,
        kEffectTexture1,
        kEffectDepth0,
        kEffectDepth1,
        kPackColor,
        kPackDepth,
        kBloomColor,
        kBloomDepth,
        kExtraColor,
        kBlurA1,
        kBlurB1,
        kBlurA2,
        kBlurB2,
        kBlurA3,
        kBlurB3,
        kBlurDepth1,
        kBlurDepth2,
        kBlurDepth3,
        kHistoryColor,
        kHistoryDepth,
        kTextureSlotCount
    };
    // Effect framebuffer slots; the ping-pong and scene ones are effect
    // framebuffers, the others texture framebuffers.
    enum FramebufferSlot : u32 {
        kPackFramebuffer,
        kBloomFramebuffer,
        kPingPong0,
        kPingPong1,
        kSceneFramebuffer,
        kBlurFA1,
        kBlurFB1,
        kBlurFA2,
        kBlurFB2,
        kBlurFA3,
        kBlurFB3,
        kHistoryFramebuffer,
        kFramebufferSlotCount
    };
    // Resources the renderer lends the chain.
    enum ReferenceSlot : u32 { kDistortionMap, kWarpMesh, kLookupA, kLookupB, kReferenceSlotCount };

    GFXRenderTarget();
    virtual ~GFXRenderTarget();
    GFXRenderTarget(const GFXRenderTarget&) = delete;
    GFXRenderTarget& operator=(const GFXRenderTarget&) = delete;

    virtual void AddReference() { ++referenceCount; }
    // Drops a reference; the last one destroys the target.
    virtual void Release();

    // x, y, width, height as fractions of the target.
    virtual void GetViewport(float* viewport) const;
    virtual void SetViewport(const float* viewport);

    // Stores the window position when it differs; true.
    bool SetViewportPosition(u16 x, u16 y);
    // A size other than the surface's becomes the surface size and the
    // effect resources are rebuilt; false without a driver or for the same
    // size.
    bool SetViewportSize(u16 width, u16 height);
    // Reads a rectangle of the surface into the buffer, rows bottom-up as GL
    // gives them, clipped to the surface; false for a null buffer or
    // without the OpenGL ES 2 driver.
    bool ReadPixels(GFXPixelBuffer* buffer, i32 x, i32 y, i32 width, i32 height);
    // Copies the lower-left part of the bound framebuffer into the texture
    // (re-specified when it has the surface's size); false for a null or
    // depth texture or without the OpenGL ES 2 driver.
    bool CopyToTexture(GFXTexture* texture);
    // A texture that holds the image drawn so far; copies once per chain
    // unless forced. Null when it cannot be made.
    GFXTexture* GetFrameTexture(bool force);
    GFXTexture* GetFrameDepthTexture(bool force);
    // Draws effect texture 0 over the current target.
    bool DrawEffectTexture();
    // Releases every effect object; with rebuild, decides again which post
    // effects the device supports. False when no effect can run.
    bool ReleaseEffectResources(bool rebuild);
    // The device has what render-to-texture needs.
    bool IsRenderToTextureAvailable() const;

    // Effect objects made on first use; false when they cannot be made.
    bool EnsureFrameTexture(u32 index);
    bool EnsureDepthTexture(u32 index);

    // ---- post chain (GFXRenderTarget_PostChain.cpp)
    // Effect k (0-15) is enabled when supported and on; others ignored.
    void SetEffectEnabled(u32 effect, u8 on);
    // Slot i (0-69); others ignored.
    void SetEffectParameter(u32 slot, u32 value);
    void SetEffectParameterFloat(u32 slot, float value);
    float GetEffectParameterFloat(u32 slot) const;
    // Lends the chain a resource (distortion map, warp mesh, lookups): the
    // target holds a reference to the new one and releases the old.
    void SetEffectReference(u32 slot, Resource* resource);
    // Before the scene: decides where it is drawn.
    bool PrepareFrame();
    bool ApplyMidFrameEffects();
    // After the scene: the enabled effects in their fixed order.
    bool ApplyPostEffects();
    bool SetRenderToTextureMode(bool on);
    GFXTexture* GetBlurTexture();
    u32 GetBlurFramebuffer();
    bool EnsurePingPongFramebuffer(u32 index);
    bool EnsureBloomTarget();
    bool EnsureBlurChain();
    bool EnsureHistoryTarget();
    bool EnsureDepthPackTarget();
    bool EnsureSceneFramebuffer();
    bool SwapPingPong();
    // The last screen effect of the coming chain, or -1.
    i32 FindLastEffect() const;

    Matrix44 previousViewProjection = Matrix44::Identity();
    Matrix44 currentViewProjection = Matrix44::Identity();
    Matrix44 occlusionProjection = Matrix44::Identity();

protected:
    // Runs one effect; last: it draws into the window.
    virtual bool ApplyEffect(u32 effect, bool last);

public:
private:
    // The common source step of a screen effect: the window copied into
    // effect texture 0, or the ping-pong swap.
    bool ScreenSource(bool last, GFXTexture** source);
    template <typename Draw>
    bool RunScreenEffect(bool last, const Draw& draw);
    bool CopyFrameOnce();
    bool CopyDepthOnce();
    bool ApplyBloom(bool last);
    bool ApplyFrameBlend(bool last);
    bool ApplyMeshWarp(bool last);
    bool ApplyDepthBlur();
    bool ApplyDepthOutline();
    bool ApplyMotionBlur();
    bool ApplyAmbientOcclusion();

public:

    GFXTexture* GetEffectTexture(u32 slot) const { return slot < kTextureSlotCount ? effectTextures[slot] : nullptr; }
    u32 GetEffectFramebuffer(u32 slot) const { return slot < kFramebufferSlotCount ? effectFramebuffers[slot] : 0; }

    u32 referenceCount = 1;
    float viewportRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    u64 display = 0;
    u64 window = 0;
    u16 viewportX = 0;
    u16 viewportY = 0;
    GFXDeviceGLES2* driver = nullptr;
    u8 windowOptions[2] = {0, 0};
    u64 screenContext = 0;
    u32 effectFlags = 3;
    GFXTexture* effectTextures[kTextureSlotCount] = {};
    u32 effectFramebuffers[kFramebufferSlotCount] = {};
    Resource* effectReferences[kReferenceSlotCount] = {};
    u16 requestedEffectWidth = 0;
    u16 requestedEffectHeight = 0;
    u16 effectWidth = 0;
    u16 effectHeight = 0;
    u8 forceFinalCopy = 0;
    u8 renderToTextureRequested = 0;
    u8 finalCopyToWindow = 0;
    u8 renderToTexture = 0;
    u8 pingPongIndex = 0;
    u8 sceneInExtraTarget = 0;
    bool effectSupported[kEffectCount] = {};
    bool effectEnabled[kEffectCount] = {};
    u32 effectParams[kEffectParamCount] = {};

private:
    // Full size of the effect buffers: the effect size in render-to-texture
    // mode, else the surface.
    void FullSize(u16* width, u16* height) const;
    // A new temporary texture resource, or null.
    static GFXTexture* NewTexture();
    // Colour texture of the slot at the size; false when it cannot be made.
    bool EnsureColorSlot(u32 slot, u16 width, u16 height, bool allow16);
    // Depth of the slot: a texture with the DepthTexture capability, else
    // a render buffer; renderBuffer forces the latter.
    bool EnsureDepthSlot(u32 slot, u16 width, u16 height, bool renderBuffer);
    void ReleaseTextureSlot(u32 slot);
    GFXDevice* Device() const;

};
