// GFXRenderTarget's post chain: effect settings, the frame's preparation,
// the effects in their fixed order and the objects they draw through.
//
//  [SECTION] Settings
//  [SECTION] Effect objects
//  [SECTION] Frame
//  [SECTION] Effects

#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Upper bound on the bloom loop: ApplyBloom reads its iteration count from a float parameter, so a
// setting of 40 still runs 16 rounds, at two passes a round.
constexpr u32 kMaxBloomIterations = 16;
// Order in which ApplyPostEffects runs the enabled effects. 6 and 8 are absent because
// ApplyMidFrameEffects runs them, and 12 has no case in ApplyEffect.
constexpr u32 kChainOrder[] = {5, 10, 7, 11, 0, 1, 2, 9, 4, 15, 14, 3, 13};
// Effects that can carry the image from a texture to the window, in the same relative order as
// kChainOrder. Keep the two in step: an effect wrongly taken as last would draw to the window
// while later ones still work on textures. 1 and 2 are left out because they just lay a quad over
// the current target, 5 and 10 because they refuse to run in render-to-texture mode.
constexpr u32 kLastCandidates[] = {7, 11, 0, 9, 4, 15, 14, 3, 13};

// A channel fraction as a byte, truncated and clamped.
u32 Byte(float value) {
    const float scaled = value * 255.0f;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 and never
    // reaches the integer cast.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

// Red goes in the top byte and a fixed opaque alpha in the lowest. For example (0.5, 0, 1) gives
// 0x7F00FFFF, as 127.5 truncates to 127.
u32 PackColor(float r, float g, float b) {
    return (Byte(r) << 24) | (Byte(g) << 16) | (Byte(b) << 8) | 0xFF;
}

// Keeps the device's matrices across the chain.
struct SavedMatrices {
    // Copies the matrices by value, so passes may overwrite the device's own until Restore.
    // Construct it before the first pass.
    explicit SavedMatrices(GFXDevice* device)
        : view(device->ViewMatrix), projection(device->ProjectionMatrix), second(device->ViewMatrix2) {}
    void Restore(GFXDevice* device) const {
        // The projection is written to the field first because SetViewProjection is handed just
        // the two view matrices.
        device->ProjectionMatrix = projection;
        device->SetViewProjection(view, &second);
    }
    Matrix44 view;
    Matrix44 projection;
    Matrix44 second;
};

}  // namespace

// [SECTION] Settings

void GFXRenderTarget::SetEffectEnabled(u32 effect, u8 on) {
    if (effect >= kEffectCount) {
        return;
    }
    // An unsupported effect stays off whatever is asked, while switching off works for every valid
    // index. The rest of the chain can therefore test effectEnabled alone.
    effectEnabled[effect] = on != 0 && effectSupported[effect];
}

// Parameters are kept as raw 32-bit words, and the effects in this chain read them back as floats.
// Passing the integer 1 here would be read as a tiny denormal, not 1.0; use
// SetEffectParameterFloat, which stores 0x3F800000 for 1.0f.
void GFXRenderTarget::SetEffectParameter(u32 slot, u32 value) {
    if (slot < kEffectParamCount) {
        effectParams[slot] = value;
    }
}

void GFXRenderTarget::SetEffectParameterFloat(u32 slot, float value) {
    u32 bits = 0;
    // Copies the bits instead of converting the number; memcpy does this without breaking the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof(bits));
    SetEffectParameter(slot, bits);
}

float GFXRenderTarget::GetEffectParameterFloat(u32 slot) const {
    if (slot >= kEffectParamCount) {
        return 0.0f;
    }
    float value = 0.0f;
    std::memcpy(&value, &effectParams[slot], sizeof(value));
    return value;
}

// Each slot owns one reference to its resource, and null empties the slot. Setting the resource it
// already holds returns early and leaves the count alone.
void GFXRenderTarget::SetEffectReference(u32 slot, Resource* resource) {
    if (slot >= kReferenceSlotCount || effectReferences[slot] == resource) {
        return;
    }
    // The new reference is taken before the old one is dropped, so a release that tears down the
    // old resource cannot take the new one with it.
    if (resource != nullptr) {
        resource->AddRef();
    }
    if (effectReferences[slot] != nullptr) {
        effectReferences[slot]->Release();
    }
    effectReferences[slot] = resource;
}

// Returns the mode that is really in force, which is false when the mode is unavailable or a
// ping-pong framebuffer cannot be built.
bool GFXRenderTarget::SetRenderToTextureMode(bool on) {
    const bool wanted = on && IsRenderToTextureAvailable();
    // Recorded even when the mode does not change, because PrepareFrame can switch renderToTexture
    // on by itself for effect 6 and needs to know whether a caller asked for it too.
    renderToTextureRequested = wanted ? 1 : 0;
    if ((renderToTexture != 0) == wanted) {
        return wanted;
    }
    renderToTexture = wanted ? 1 : 0;
    const GFXDevice* device = Device();
    const u32 largest = device != nullptr ? device->GetMaxTextureSize() : 0;
    const u16 surfaceWidth = driver != nullptr ? driver->SurfaceWidth : 0;
    const u16 surfaceHeight = driver != nullptr ? driver->SurfaceHeight : 0;
    // A requested size of 0 means the surface size. With no request, a 2560 wide surface and a
    // device limit of 2048, effectWidth becomes 2048. The narrowing casts below lose nothing,
    // since the limit is used just when it is smaller than a 16-bit value.
    effectWidth = requestedEffectWidth != 0 ? requestedEffectWidth : surfaceWidth;
    effectHeight = requestedEffectHeight != 0 ? requestedEffectHeight : surfaceHeight;
    if (largest != 0) {
        effectWidth = effectWidth > largest ? static_cast<u16>(largest) : effectWidth;
        effectHeight = effectHeight > largest ? static_cast<u16>(largest) : effectHeight;
    }
    if (effectWidth != surfaceWidth || effectHeight != surfaceHeight) {
        ReleaseEffectResources(false);
        ReleaseEffectResources(true);
    }
    if (renderToTexture != 0 && (!EnsurePingPongFramebuffer(0) || !EnsurePingPongFramebuffer(1))) {
        renderToTexture = 0;
    }
    return renderToTexture != 0;
}

// [SECTION] Effect objects

namespace {

// Divides by any divisor, not just 2, and rounds down: 1080 by 16 gives 67. A side shorter than
// the divisor becomes 0.
void Halve(u16 width, u16 height, u32 divisor, u16* w, u16* h) {
    *w = static_cast<u16>(width / divisor);
    *h = static_cast<u16>(height / divisor);
}

}  // namespace

// Builds one of the two framebuffers the chain alternates between, on first use. A nonzero handle
// means it exists; a failure puts the handle back to 0, so the next call tries again.
bool GFXRenderTarget::EnsurePingPongFramebuffer(u32 index) {
    if (index > 1) {
        return false;
    }
    if (effectFramebuffers[kPingPong0 + index] != 0) {
        return true;
    }
    GFXDevice* device = Device();
    if (device == nullptr || !EnsureFrameTexture(index) || !EnsureDepthTexture(index)) {
        return false;
    }
    GFXTexture* color = effectTextures[kEffectTexture0 + index];
    if (!device->CreateEffectFramebuffer(color, effectTextures[kEffectDepth0 + index], nullptr,
                                         &effectFramebuffers[kPingPong0 + index])) {
        effectFramebuffers[kPingPong0 + index] = 0;
        return false;
    }
    // A new texture has undefined contents, so it is cleared once before anything can sample it. A
    // failed bind here skips the clear but does not fail the call.
    if (device->BindEffectFramebuffer(color)) {
        device->Clear(true, true, true, true, device->ClearColor, true, true, true, true);
        device->UnbindEffectFramebuffer();
    }
    return true;
}

// Uses the same color and depth textures as ping-pong framebuffer 0 and adds kExtraColor as a
// second color attachment. The scene therefore still lands in effect texture 0, where the chain
// expects it, while ApplyAmbientOcclusion gets the extra image to read.
bool GFXRenderTarget::EnsureSceneFramebuffer() {
    if (effectFramebuffers[kSceneFramebuffer] != 0) {
        return true;
    }
    GFXDevice* device = Device();
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    if (device == nullptr || !EnsureFrameTexture(0) || !EnsureDepthTexture(0) ||
        !EnsureColorSlot(kExtraColor, width, height, false)) {
        return false;
    }
    GFXTexture* color = effectTextures[kEffectTexture0];
    if (!device->CreateEffectFramebuffer(color, effectTextures[kEffectDepth0], effectTextures[kExtraColor],
                                         &effectFramebuffers[kSceneFramebuffer])) {
        effectFramebuffers[kSceneFramebuffer] = 0;
        return false;
    }
    if (device->BindEffectFramebuffer(color)) {
        device->Clear(true, true, true, true, device->ClearColor, true, true, true, true);
        device->UnbindEffectFramebuffer();
    }
    return true;
}

// Builds three levels, each with two color textures A and B that share one depth texture, so a
// pass can read one and write the other. One usable framebuffer is enough for success, and any
// nonzero handle ends later calls at once, so callers must cope with a level that is missing.
bool GFXRenderTarget::EnsureBlurChain() {
    if (effectFramebuffers[kBlurFA1] != 0 || effectFramebuffers[kBlurFB1] != 0 || effectFramebuffers[kBlurFA2] != 0 ||
        effectFramebuffers[kBlurFB2] != 0 || effectFramebuffers[kBlurFA3] != 0 || effectFramebuffers[kBlurFB3] != 0) {
        return true;
    }
    GFXDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    u16 sizes[3][2];
    // For a 1920x1080 target the levels are 960x540, 480x270 and 120x67.
    Halve(width, height, 2, &sizes[0][0], &sizes[0][1]);
    Halve(width, height, 4, &sizes[1][0], &sizes[1][1]);
    Halve(width, height, 16, &sizes[2][0], &sizes[2][1]);
    static constexpr u32 kColors[3][2] = {{kBlurA1, kBlurB1}, {kBlurA2, kBlurB2}, {kBlurA3, kBlurB3}};
    static constexpr u32 kDepths[3] = {kBlurDepth1, kBlurDepth2, kBlurDepth3};
    static constexpr u32 kFramebuffers[3][2] = {{kBlurFA1, kBlurFB1}, {kBlurFA2, kBlurFB2}, {kBlurFA3, kBlurFB3}};
    bool any = false;
    for (u32 level = 0; level < 3; ++level) {
        const u16 w = sizes[level][0];
        const u16 h = sizes[level][1];
        const bool depth = EnsureDepthSlot(kDepths[level], w, h, true);
        for (u32 i = 0; i < 2; ++i) {
            if (!EnsureColorSlot(kColors[level][i], w, h, false) || !depth) {
                continue;
            }
            u32* framebuffer = &effectFramebuffers[kFramebuffers[level][i]];
            if (!device->CreateFramebuffer(effectTextures[kColors[level][i]], effectTextures[kDepths[level]], 0,
                                           framebuffer)) {
                *framebuffer = 0;
                continue;
            }
            any = true;
        }
    }
    if (any) {
        Log::MessageF(2, "Created blur textures : %dx%d, %dx%d, %dx%d", sizes[0][0], sizes[0][1], sizes[1][0],
                      sizes[1][1], sizes[2][0], sizes[2][1]);
        return true;
    }
    // Nothing usable was built, so textures that did get created are given back as well. The
    // handles return to 0 and a later call starts afresh.
    for (u32 level = 0; level < 3; ++level) {
        for (u32 i = 0; i < 2; ++i) {
            device->DestroyFramebuffer(&effectFramebuffers[kFramebuffers[level][i]]);
            effectFramebuffers[kFramebuffers[level][i]] = 0;
            ReleaseTextureSlot(kColors[level][i]);
        }
        ReleaseTextureSlot(kDepths[level]);
    }
    return false;
}

// Half-size target that also carries bloom from one frame to the next, as ApplyBloom reads it
// before writing it again.
bool GFXRenderTarget::EnsureBloomTarget() {
    if (effectFramebuffers[kBloomFramebuffer] != 0) {
        return true;
    }
    GFXDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    Halve(width, height, 2, &width, &height);
    if (!EnsureColorSlot(kBloomColor, width, height, false)) {
        return false;
    }
    GFXTexture* depth = nullptr;
    // With shared depth the first blur level lends its depth texture. It fits because both are
    // half the full size, but the blur chain has to be built first.
    if (device->Caps.SharedEffectDepth != 0) {
        if (!EnsureBlurChain()) {
            return false;
        }
        depth = effectTextures[kBlurDepth1];
    } else {
        if (!EnsureDepthSlot(kBloomDepth, width, height, true)) {
            return false;
        }
        depth = effectTextures[kBloomDepth];
    }
    if (!device->CreateFramebuffer(effectTextures[kBloomColor], depth, 0, &effectFramebuffers[kBloomFramebuffer])) {
        effectFramebuffers[kBloomFramebuffer] = 0;
        return false;
    }
    return true;
}

bool GFXRenderTarget::EnsureHistoryTarget() {
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    if (!EnsureColorSlot(kHistoryColor, width, height, false)) {
        return false;
    }
    // The framebuffer is needed just in render-to-texture mode, where ApplyFrameBlend draws into
    // the history. Otherwise the window is copied straight into the texture, so having the texture
    // is enough.
    if (renderToTexture == 0 || effectFramebuffers[kHistoryFramebuffer] != 0) {
        return true;
    }
    GFXDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    GFXTexture* depth = nullptr;
    // The history is full size, so the depth it can share is effect depth 0, not the half-size
    // blur depth used by the bloom and pack targets.
    if (device->Caps.SharedEffectDepth != 0) {
        if (!EnsureDepthTexture(0)) {
            return false;
        }
        depth = effectTextures[kEffectDepth0];
    } else {
        if (!EnsureDepthSlot(kHistoryDepth, width, height, true)) {
            return false;
        }
        depth = effectTextures[kHistoryDepth];
    }
    if (!device->CreateFramebuffer(effectTextures[kHistoryColor], depth, 0,
                                   &effectFramebuffers[kHistoryFramebuffer])) {
        effectFramebuffers[kHistoryFramebuffer] = 0;
        return false;
    }
    return true;
}

// Half-size color target for the packed depth that ApplyAmbientOcclusion samples, both for the
// occlusion itself and for its depth-aware blurs.
bool GFXRenderTarget::EnsureDepthPackTarget() {
    if (effectFramebuffers[kPackFramebuffer] != 0) {
        return true;
    }
    GFXDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    Halve(width, height, 2, &width, &height);
    if (!EnsureColorSlot(kPackColor, width, height, false)) {
        return false;
    }
    GFXTexture* depth = nullptr;
    if (device->Caps.SharedEffectDepth != 0) {
        if (!EnsureBlurChain()) {
            return false;
        }
        depth = effectTextures[kBlurDepth1];
    } else {
        if (!EnsureDepthSlot(kPackDepth, width, height, true)) {
            return false;
        }
        depth = effectTextures[kPackDepth];
    }
    if (!device->CreateFramebuffer(effectTextures[kPackColor], depth, 0, &effectFramebuffers[kPackFramebuffer])) {
        effectFramebuffers[kPackFramebuffer] = 0;
        return false;
    }
    return true;
}

// Gives the quarter-size B texture, the one in which ApplyDepthBlur leaves its finished blur.
// Bloom writes the same texture, so what it shows depends on which effect ran last.
GFXTexture* GFXRenderTarget::GetBlurTexture() {
    EnsureBlurChain();
    return effectTextures[kBlurB2];
}

u32 GFXRenderTarget::GetBlurFramebuffer() {
    EnsureBlurChain();
    return effectFramebuffers[kBlurFB2];
}

// Unbinds before flipping, so the texture just drawn can be sampled. It binds nothing: until the
// caller binds the new index, drawing goes to the default target, which is how the last effect
// reaches the window.
bool GFXRenderTarget::SwapPingPong() {
    GFXDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    device->UnbindEffectFramebuffer();
    pingPongIndex = static_cast<u8>(1 - pingPongIndex);
    return true;
}

// [SECTION] Frame

i32 GFXRenderTarget::FindLastEffect() const {
    // No window copy is wanted, so no effect may leave the textures and the result stays in one of
    // them.
    if (renderToTexture != 0 && finalCopyToWindow == 0) {
        return -1;
    }
    i32 last = -1;
    for (u32 effect : kLastCandidates) {
        if (effectEnabled[effect]) {
            last = static_cast<i32>(effect);
        }
    }
    return last;
}

// Chooses where the scene will be drawn: the window, effect texture 0, or texture 0 together with
// the extra color target. It must run before the scene is drawn and before ApplyPostEffects, which
// relies on the flag, the index and the copy choice set here.
bool GFXRenderTarget::PrepareFrame() {
    effectFlags &= ~kFlagSceneInEffect;
    GFXDevice* device = Device();
    if (device == nullptr) {
        return true;
    }
    if (effectEnabled[6]) {
        // Effect 6 reads the scene's depth and extra color as textures, so it forces
        // render-to-texture mode at the surface size even if no caller asked for it.
        if (renderToTexture == 0) {
            renderToTexture = 1;
            effectWidth = driver->SurfaceWidth;
            effectHeight = driver->SurfaceHeight;
        }
        if (EnsurePingPongFramebuffer(0) && EnsurePingPongFramebuffer(1) && EnsureSceneFramebuffer() &&
            EnsureBlurChain() && EnsureDepthPackTarget()) {
            sceneInExtraTarget = device->Caps.FragmentPrograms;
        }
    } else {
        sceneInExtraTarget = 0;
    }
    // When a caller asked for the mode, forceFinalCopy decides whether the window gets the image.
    // When effect 6 alone forced it, renderToTexture is 1 and the copy is made, so the image still
    // reaches the window.
    finalCopyToWindow = renderToTextureRequested != 0 ? forceFinalCopy : renderToTexture;
    if (renderToTexture != 0) {
        // The scene goes into texture 0, so the index must start there. ApplyAmbientOcclusion and
        // the first swap in ScreenSource both depend on it.
        pingPongIndex = 0;
        GFXTexture* scene = effectTextures[kEffectTexture0];
        const bool bound = sceneInExtraTarget != 0 ? (EnsureSceneFramebuffer() && device->BindEffectFramebuffer(scene))
                                                   : (EnsurePingPongFramebuffer(0) && device->BindEffectFramebuffer(scene));
        if (bound) {
            device->Clear(true, true, true, true, device->ClearColor, true, true, true, true);
            effectFlags |= kFlagSceneInEffect;
        }
        return true;
    }
    Kernel* kernel = Kernel::GetInstance();
    if (kernel == nullptr || kernel->GetStartMode() != 1 || device->PostEffectsSuspended != 0 ||
        device->FragmentProgramsEnabled == 0 || device->Caps.SingleEffectOffscreen == 0 || effectEnabled[8]) {
        return true;
    }
    // With exactly one of these effects enabled, the scene can be drawn straight into texture 0,
    // which saves copying the window. With two, the second would sample the bare scene again and
    // lose the first one's output, because ScreenSource does not refresh the texture while
    // kFlagSceneInEffect is set.
    u32 count = 0;
    for (u32 effect : {0u, 4u, 7u, 9u, 11u, 13u, 14u, 15u}) {
        count += effectEnabled[effect] ? 1 : 0;
    }
    // These three work on the image in the window: 5 and 10 copy it through CopyFrameOnce, and 3
    // blends over it and then copies it to the history. The scene must therefore stay in the
    // window when one of them is on.
    if (effectEnabled[3] || effectEnabled[5] || effectEnabled[10]) {
        count = 0;
    }
    if (count == 1 && EnsurePingPongFramebuffer(0) && device->BindEffectFramebuffer(effectTextures[kEffectTexture0])) {
        device->Clear(true, true, true, true, device->ClearColor, true, true, true, true);
        effectFlags |= kFlagSceneInEffect;
    }
    return true;
}

// Runs the chain once after the scene is drawn. The result tells only whether the closing swap
// worked; effects that could not run are passed over in silence.
bool GFXRenderTarget::ApplyPostEffects() {
    GFXDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    // The scene sits in texture 0 for a single effect, which has to draw to the window, so the
    // framebuffer is unbound here. In render-to-texture mode it stays bound, because effects 1, 2
    // and 3 draw onto it directly.
    if (renderToTexture == 0 && (effectFlags & kFlagSceneInEffect) != 0) {
        device->UnbindEffectFramebuffer();
    }
    const SavedMatrices saved(device);
    // Copies made for an earlier frame must not be taken for this one, so the flags are dropped
    // before the chain and again after it.
    effectFlags &= ~(kFlagFrameCopied | kFlagDepthCopied | kFlagChainScratch);
    device->EffectPassFlag = device->Caps.EffectPassDefault;
    const i32 last = FindLastEffect();
    for (u32 effect : kChainOrder) {
        if (effectEnabled[effect]) {
            ApplyEffect(effect, static_cast<i32>(effect) == last);
        }
    }
    // An effect that is off this frame leaves its stored matrix or texture to age. Marking it
    // invalid makes the effect's first frame after being switched on ignore that old data.
    if (!effectEnabled[10]) {
        effectFlags |= kFlagMotionHistoryInvalid;
    }
    if (!effectEnabled[0]) {
        effectFlags |= kFlagBloomHistoryInvalid;
    }
    if (!effectEnabled[3]) {
        effectFlags |= kFlagBlendHistoryInvalid;
    }
    bool result = true;
    // No effect drew to the window, so the finished image is still in the current texture. The
    // index is saved because the swap flips it: with index 0, the swap moves to 1 and texture 0 is
    // drawn. The swap is also what unbinds that texture.
    if (renderToTexture != 0 && last < 0) {
        const u8 index = pingPongIndex;
        result = SwapPingPong();
        if (result && finalCopyToWindow != 0 && device->BeginEffectPass()) {
            device->DrawTextureQuad(effectTextures[kEffectTexture0 + index], false);
            device->EndEffectPass();
        }
    }
    device->EffectPassFlag = 0;
    effectFlags &= ~(kFlagFrameCopied | kFlagDepthCopied | kFlagChainScratch);
    saved.Restore(device);
    return result;
}

// Runs the two effects kChainOrder leaves out. Occlusion comes first, so the outlines of effect 8
// are drawn over the darkened image and are not darkened themselves.
bool GFXRenderTarget::ApplyMidFrameEffects() {
    GFXDevice* device = Device();
    if (device == nullptr) {
        return true;
    }
    const SavedMatrices saved(device);
    // The depth copy is forgotten so that effect 8 takes the depth as it stands now.
    // ApplyPostEffects forgets it again, since more may be drawn in between.
    effectFlags &= ~(kFlagDepthCopied | kFlagChainScratch);
    device->EffectPassFlag = device->Caps.EffectPassDefault;
    if (effectEnabled[6]) {
        ApplyEffect(6, false);
    }
    if (effectEnabled[8]) {
        ApplyEffect(8, false);
    }
    device->EffectPassFlag = 0;
    saved.Restore(device);
    return true;
}

// [SECTION] Effects

namespace {

// One pass drawn into a texture framebuffer; skipped (false) when the
// framebuffer cannot be bound.
template <typename Draw>
bool PassInto(GFXDevice* device, const GFXTexture* target, const Draw& draw) {
    // Afterwards the default target is current, not the effect framebuffer that may have been
    // bound before. Callers that want to go on in a texture bind it again, as ApplyBloom and
    // ApplyFrameBlend do.
    if (target == nullptr || !device->SetTextureRenderTarget(target)) {
        return false;
    }
    bool drawn = false;
    if (device->BeginEffectPass()) {
        drawn = draw();
        device->EndEffectPass();
    }
    device->SetDefaultRenderTarget();
    return drawn;
}

// A bracket over the current target.
template <typename Draw>
bool Bracket(GFXDevice* device, const Draw& draw) {
    // EndEffectPass is called only after a BeginEffectPass that succeeded, so the two stay paired.
    if (!device->BeginEffectPass()) {
        return false;
    }
    const bool drawn = draw();
    device->EndEffectPass();
    return drawn;
}

}  // namespace

// Supplies the image an effect reads and readies the target it writes. Without render-to-texture
// the source is texture 0, filled from the window, and the target is the window. With it, the
// source is the texture drawn last and the target is the other one, or the window for the last
// effect.
bool GFXRenderTarget::ScreenSource(bool last, GFXTexture** source) {
    GFXDevice* device = Device();
    *source = nullptr;
    if (device == nullptr || device->FragmentProgramsEnabled == 0) {
        return false;
    }
    if (renderToTexture == 0) {
        if (!EnsureFrameTexture(0)) {
            return false;
        }
        // The copy is skipped when texture 0 is already current, either from an earlier copy in
        // this chain or because PrepareFrame had the scene drawn there.
        if ((effectFlags & (kFlagFrameCopied | kFlagSceneInEffect)) == 0) {
            if (!CopyToTexture(effectTextures[kEffectTexture0])) {
                return false;
            }
            effectFlags |= kFlagFrameCopied;
        }
        *source = effectTextures[kEffectTexture0];
        return true;
    }
    // With index 0 holding the image, the swap makes it 1: texture 1 is bound for writing and
    // texture 0 becomes the source. The next effect goes the other way.
    SwapPingPong();
    if (!last && (!EnsurePingPongFramebuffer(pingPongIndex) ||
                  !device->BindEffectFramebuffer(effectTextures[kEffectTexture0 + pingPongIndex]))) {
        return false;
    }
    *source = effectTextures[pingPongIndex == 1 ? kEffectTexture0 : kEffectTexture1];
    return *source != nullptr;
}

// Common path for effects that read the whole image and write it anew in one pass. The draw
// callback receives the source and must not pick a target of its own.
template <typename Draw>
bool GFXRenderTarget::RunScreenEffect(bool last, const Draw& draw) {
    GFXTexture* source = nullptr;
    if (!ScreenSource(last, &source)) {
        return false;
    }
    const bool drawn = Bracket(Device(), [&] { return draw(source); });
    // The window now differs from the copy in texture 0, so the next effect has to copy it again
    // to build on this one's output.
    if (renderToTexture == 0) {
        effectFlags &= ~kFlagFrameCopied;
    }
    return drawn;
}

// Runs one effect, reading its parameters by fixed slot number. Here last means that in
// render-to-texture mode the effect draws to the window instead of the next texture; effects that
// draw over the current target ignore it.
bool GFXRenderTarget::ApplyEffect(u32 effect, bool last) {
    GFXDevice* device = Device();
    if (device == nullptr || device->FragmentProgramsEnabled == 0) {
        return false;
    }
    const auto p = [this](u32 slot) { return GetEffectParameterFloat(slot); };
    const auto whole = [&p](u32 slot) { return SaturateCast<u8>(p(slot)); };
    switch (effect) {
        case 0:
            return ApplyBloom(last);
        case 1: {
            // Slot 5 fades the tint in. At 0 each channel is 0.5, or byte 127, whatever the tint;
            // at 1 it is half the tint's channel.
            const float amount = p(5);
            const u32 color = PackColor(((1.0f - amount) + amount * p(6)) * 0.5f,
                                        ((1.0f - amount) + amount * p(7)) * 0.5f,
                                        ((1.0f - amount) + amount * p(8)) * 0.5f);
            return Bracket(device, [&] { return device->DrawColorQuad(color, 3, 1.0f); });
        }
        case 2: {
            const float intensity = p(9);
            const u32 color = PackColor(intensity * p(10), intensity * p(11), intensity * p(12));
            return Bracket(device, [&] { return device->DrawColorQuad(color, 4, 1.0f); });
        }
        case 3:
            return ApplyFrameBlend(last);
        case 4:
            return RunScreenEffect(last, [&](GFXTexture* source) {
                return renderToTexture == 0
                           ? device->DrawTintedLuminancePass(source, 1, p(14), p(15), p(16), p(17))
                           : device->DrawTintedDesaturatePass(source, p(14), p(15), p(16), p(17));
            });
        case 5:
            return ApplyDepthBlur();
        case 6:
            return ApplyAmbientOcclusion();
        case 7:
            return RunScreenEffect(last, [&](GFXTexture* source) {
                return device->DrawWaveDistortionPass(source, 0, 1.0f, p(34) * p(35), p(36), p(37));
            });
        case 8:
            return ApplyDepthOutline();
        case 9:
            return RunScreenEffect(last, [&](GFXTexture* source) { return device->DrawContrastPass(source, 0, p(48)); });
        case 10:
            return ApplyMotionBlur();
        case 11: {
            const GFXTexture* map = static_cast<const GFXTexture*>(effectReferences[kDistortionMap]);
            return RunScreenEffect(last, [&](GFXTexture* source) {
                return device->DrawMapDistortionPass(source, 0, 1.0f, p(54) * p(55), map, p(56), p(57), p(58), p(59),
                                                     whole(60), whole(61));
            });
        }
        case 13:
            return ApplyMeshWarp(last);
        case 14:
            return RunScreenEffect(last, [&](GFXTexture* source) { return device->DrawGammaPass(source, p(66)); });
        case 15: {
            const GFXTexture* lookupA = static_cast<const GFXTexture*>(effectReferences[kLookupA]);
            const GFXTexture* lookupB = static_cast<const GFXTexture*>(effectReferences[kLookupB]);
            return RunScreenEffect(last, [&](GFXTexture* source) {
                // After the swap the new target still holds older contents, so the current image
                // is laid down first and the lookup pass is drawn over it.
                if (renderToTexture != 0) {
                    device->DrawTextureQuad(source, false);
                }
                return device->DrawColorLookupPass(source, p(67), lookupA, lookupB, p(68), whole(69));
            });
        }
        default:
            return false;
    }
}

// Bright parts go to the half-size blur level, are blurred at a quarter and a sixteenth, are
// combined in the bloom target and are then added to the image. The ping-pong index does not
// change, because the glow can be added to the current texture in place.
bool GFXRenderTarget::ApplyBloom(bool last) {
    GFXDevice* device = Device();
    if ((renderToTexture == 0 && !EnsureFrameTexture(0)) || !EnsureBloomTarget()) {
        return false;
    }
    GFXTexture* source = nullptr;
    if (renderToTexture == 0) {
        source = effectTextures[kEffectTexture0];
        if ((effectFlags & (kFlagFrameCopied | kFlagSceneInEffect)) == 0) {
            if (!CopyToTexture(source)) {
                return false;
            }
            effectFlags |= kFlagFrameCopied;
        }
    } else {
        // The current texture is about to be sampled, so it must not stay bound as the target.
        device->UnbindEffectFramebuffer();
        source = effectTextures[kEffectTexture0 + pingPongIndex];
    }
    const float intensity = GetEffectParameterFloat(0);
    const float threshold = GetEffectParameterFloat(1);
    const float iterations = GetEffectParameterFloat(2);
    const float saturation = GetEffectParameterFloat(3);
    const float persistence = GetEffectParameterFloat(4);
    // Share of the new frame in the glow: a persistence of 0.75 gives 0.25. After a frame without
    // valid history it is 1.0, so the old bloom texture has no say.
    const float mix = (effectFlags & kFlagBloomHistoryInvalid) != 0 ? 1.0f : 1.0f - persistence;
    effectFlags &= ~kFlagBloomHistoryInvalid;
    u32 n = SaturateCast<u32>(iterations);
    n = n > kMaxBloomIterations ? kMaxBloomIterations : n;

    GFXTexture* const* t = effectTextures;
    const bool partial = viewportRect[0] != 0.0f || viewportRect[1] != 0.0f || viewportRect[2] != 1.0f ||
                         viewportRect[3] != 1.0f;
    const bool clearFirst = device->Caps.ViewportClear != 0 && partial;
    float saved[4];
    GetViewport(saved);
    static constexpr float kFull[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (clearFirst && t[kBlurA1] != nullptr && device->SetTextureRenderTarget(t[kBlurA1])) {
        SetViewport(kFull);
        device->Clear(true, false, false, true, 0x000000FF, true, true, true, true);
        SetViewport(saved);
        device->SetDefaultRenderTarget();
    }
    // This reads last frame's glow from kBloomColor, so it has to come before the combining pass
    // below overwrites that texture.
    PassInto(device, t[kBlurA1], [&] {
        return device->DrawBloomExtractPass(source, t[kBloomColor], mix, threshold, saturation);
    });
    PassInto(device, t[kBlurA2], [&] { return device->DrawBlurPassH(t[kBlurA1], 0, 1.0f, 1.0f); });
    PassInto(device, t[kBlurA3], [&] { return device->DrawBlurPassV(t[kBlurA2], 0, 1.0f, 1.0f); });
    // Even rounds read A and write B, odd rounds go back, and each texture is blurred in the
    // direction opposite to the pass before it. With n = 3 the newest images are in B2 and B3,
    // with n = 2 or 0 in A2 and A3.
    for (u32 i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            PassInto(device, t[kBlurB2], [&] { return device->DrawBlurPassV(t[kBlurA2], 0, 1.0f, 1.0f); });
            PassInto(device, t[kBlurB3], [&] { return device->DrawBlurPassH(t[kBlurA3], 0, 1.0f, 1.0f); });
        } else {
            PassInto(device, t[kBlurA2], [&] { return device->DrawBlurPassH(t[kBlurB2], 0, 1.0f, 1.0f); });
            PassInto(device, t[kBlurA3], [&] { return device->DrawBlurPassV(t[kBlurB3], 0, 1.0f, 1.0f); });
        }
    }
    // Picks the side written last, and the final blur again takes the direction that side has not
    // just had. The quarter level gets a third of the intensity and the sixteenth level half: 1.5
    // gives 0.5 and 0.75.
    const bool odd = n % 2 == 1;
    PassInto(device, t[kBloomColor], [&] {
        if (odd) {
            device->DrawBlurPassH(t[kBlurB2], 0, intensity / 3.0f, 1.0f);
            return device->DrawBlurPassV(t[kBlurB3], 4, intensity * 0.5f, 1.0f);
        }
        device->DrawBlurPassV(t[kBlurA2], 0, intensity / 3.0f, 1.0f);
        return device->DrawBlurPassH(t[kBlurA3], 4, intensity * 0.5f, 1.0f);
    });
    if (clearFirst) {
        SetViewport(kFull);
        DrawEffectTexture();
        SetViewport(saved);
        // On these devices a partial viewport leaves no history fit for reuse, so the next frame
        // starts with a mix of 1.0 and persistence has no effect there.
        effectFlags |= kFlagBloomHistoryInvalid;
    }
    bool drawn = false;
    // When more effects follow, the current texture is bound again and just the glow is drawn onto
    // it. Otherwise the window is the target and one pass adds source and glow together.
    if (renderToTexture != 0 && !last) {
        if (device->BindEffectFramebuffer(effectTextures[kEffectTexture0 + pingPongIndex])) {
            drawn = Bracket(device, [&] { return device->DrawTextureQuadAlpha(t[kBloomColor], 4, 1.0f); });
        }
    } else {
        drawn = Bracket(device, [&] { return device->DrawAddTexturesPass(source, 0, 1.0f, t[kBloomColor], 1.0f); });
    }
    effectFlags &= ~kFlagFrameCopied;
    return drawn;
}

// Draws the stored history over the current image, then stores the blended result as the next
// history, so older frames fade over several frames and do not vanish at once.
bool GFXRenderTarget::ApplyFrameBlend(bool last) {
    GFXDevice* device = Device();
    if (renderToTexture == 0 && !EnsureFrameTexture(0)) {
        return false;
    }
    if (!EnsureHistoryTarget()) {
        return false;
    }
    // Alpha is 0 while the history is invalid, so stale contents do not show. It is capped at
    // 0.99, since at 1.0 the image would stay frozen on the history.
    const float alpha = (effectFlags & kFlagBlendHistoryInvalid) != 0
                            ? 0.0f
                            : (GetEffectParameterFloat(13) < 0.99f ? GetEffectParameterFloat(13) : 0.99f);
    GFXTexture* history = effectTextures[kHistoryColor];
    Bracket(device, [&] { return device->DrawTextureQuadAlpha(history, 1, alpha); });
    if (renderToTexture != 0) {
        GFXTexture* current = effectTextures[kEffectTexture0 + pingPongIndex];
        // The current texture is the source of the next pass, so it is unbound first. PassInto
        // then leaves the default target current, which suits the last effect; the other case has
        // to bind the texture again for the effects that follow.
        device->UnbindEffectFramebuffer();
        PassInto(device, history, [&] { return device->DrawTextureQuad(current, false); });
        if (last) {
            Bracket(device, [&] { return device->DrawTextureQuad(current, false); });
        } else {
            device->BindEffectFramebuffer(current);
        }
    } else {
        CopyToTexture(history);
    }
    effectFlags &= ~kFlagBlendHistoryInvalid;
    return true;
}

bool GFXRenderTarget::ApplyMeshWarp(bool last) {
    GFXDevice* device = Device();
    const GFXMesh* mesh = static_cast<const GFXMesh*>(effectReferences[kWarpMesh]);
    GFXTexture* source = nullptr;
    // The mesh is tested first, so without one there is neither a copy nor a swap and the index
    // still points at the image.
    if (mesh == nullptr || !ScreenSource(last, &source)) {
        return false;
    }
    // A mesh need not cover the whole target, so a positive slot 62 fills it with a color first.
    // This has to follow ScreenSource, which is what binds the target.
    if (GetEffectParameterFloat(62) > 0.0f) {
        const u32 color = PackColor(GetEffectParameterFloat(63), GetEffectParameterFloat(64), GetEffectParameterFloat(65));
        device->Clear(true, false, false, true, color, true, true, true, true);
    }
    const bool drawn = Bracket(device, [&] { return device->DrawTextureOnMesh(source, mesh); });
    if (renderToTexture == 0) {
        effectFlags &= ~kFlagFrameCopied;
    }
    return drawn;
}

// Copies the window's depth into effect depth 0 once per chain; the
// OpenGL ES 2 copy refuses depth textures.
bool GFXRenderTarget::CopyDepthOnce() {
    if ((effectFlags & kFlagDepthCopied) != 0) {
        return true;
    }
    if (!CopyToTexture(effectTextures[kEffectDepth0])) {
        return false;
    }
    effectFlags |= kFlagDepthCopied;
    return true;
}

// Does not look at kFlagSceneInEffect as ScreenSource does. Its callers, effects 5 and 10, can
// rely on that because PrepareFrame keeps the scene in the window when either is enabled.
bool GFXRenderTarget::CopyFrameOnce() {
    if ((effectFlags & kFlagFrameCopied) != 0) {
        return true;
    }
    if (!CopyToTexture(effectTextures[kEffectTexture0])) {
        return false;
    }
    effectFlags |= kFlagFrameCopied;
    return true;
}

// Works just on the window's image and depth, so it refuses render-to-texture mode. The blurred
// image is drawn back with the depth copy as a guide.
bool GFXRenderTarget::ApplyDepthBlur() {
    GFXDevice* device = Device();
    if (renderToTexture != 0 || !EnsureFrameTexture(0) || !EnsureDepthTexture(0) || !EnsureBlurChain() ||
        !CopyFrameOnce() || !CopyDepthOnce()) {
        return false;
    }
    GFXTexture* const* t = effectTextures;
    // Five passes alternate direction, and the route A1, A2, B2, A2, B2 never reads the texture it
    // writes. The result ends in B2, which the final pass samples.
    PassInto(device, t[kBlurA1], [&] { return device->DrawBlurPassH(t[kEffectTexture0], 0, 1.0f, 1.0f); });
    PassInto(device, t[kBlurA2], [&] { return device->DrawBlurPassV(t[kBlurA1], 0, 1.0f, 1.0f); });
    PassInto(device, t[kBlurB2], [&] { return device->DrawBlurPassH(t[kBlurA2], 0, 1.0f, 1.0f); });
    PassInto(device, t[kBlurA2], [&] { return device->DrawBlurPassV(t[kBlurB2], 0, 1.0f, 1.0f); });
    PassInto(device, t[kBlurB2], [&] { return device->DrawBlurPassH(t[kBlurA2], 0, 1.0f, 1.0f); });
    const auto p = [this](u32 slot) { return GetEffectParameterFloat(slot); };
    const bool drawn = Bracket(device, [&] {
        return device->DrawDepthOfFieldPass(t[kBlurB2], 1, p(18) * 0.999f, t[kEffectDepth0], p(21), p(22), p(19),
                                            p(20));
    });
    // Only the color copy is out of date now. The depth copy stays marked, so ApplyMotionBlur,
    // which runs next in the chain, can use it again.
    effectFlags &= ~kFlagFrameCopied;
    return drawn;
}

// Needs depth but no color source, because the lines are drawn over whatever the current target
// holds. If the depth cannot be copied, the effect is skipped.
bool GFXRenderTarget::ApplyDepthOutline() {
    GFXDevice* device = Device();
    if (!EnsureDepthTexture(0) || !CopyDepthOnce()) {
        return false;
    }
    const auto p = [this](u32 slot) { return GetEffectParameterFloat(slot); };
    const u32 color = PackColor(p(43), p(44), p(45));
    const float alpha = p(38) < 0.999f ? p(38) : 0.999f;
    return Bracket(device, [&] {
        return device->DrawDepthOutlinePass(color, 1, alpha, p(39), p(40), p(41), p(42), effectTextures[kEffectDepth0],
                                            p(46), p(47));
    });
}

// Compares this frame's camera with the last one's: the pass gets the inverse of the current
// view-projection and the previous matrix. It needs the window's color and depth, so it too
// refuses render-to-texture mode.
bool GFXRenderTarget::ApplyMotionBlur() {
    GFXDevice* device = Device();
    if (renderToTexture != 0 || !EnsureFrameTexture(0) || !EnsureDepthTexture(0) || !CopyFrameOnce() ||
        !CopyDepthOnce()) {
        return false;
    }
    Matrix44 inverse = currentViewProjection;
    inverse.Invert();
    bool drawn = false;
    // With no valid previous matrix nothing is drawn. The frame just records its own matrix below,
    // and false is returned although nothing failed.
    if ((effectFlags & kFlagMotionHistoryInvalid) != 0) {
        effectFlags &= ~kFlagMotionHistoryInvalid;
    } else {
        drawn = Bracket(device, [&] {
            return device->DrawMotionBlurPass(effectTextures[kEffectTexture0], 0, GetEffectParameterFloat(51),
                                              effectTextures[kEffectDepth0], previousViewProjection, inverse);
        });
    }
    // Must follow the draw; set earlier, both matrices would describe the same camera and there
    // would be no movement to blur.
    previousViewProjection = currentViewProjection;
    return drawn;
}

// Darkens the scene in place. It expects PrepareFrame to have drawn the scene into texture 0 with
// index 0 and the extra color target attached, which sceneInExtraTarget stands for.
bool GFXRenderTarget::ApplyAmbientOcclusion() {
    GFXDevice* device = Device();
    if (sceneInExtraTarget == 0 || !EnsureBlurChain() || !EnsureDepthPackTarget()) {
        return false;
    }
    const auto p = [this](u32 slot) { return GetEffectParameterFloat(slot); };
    const u32 color = PackColor(p(29), p(30), p(31));
    GFXTexture* const* t = effectTextures;
    // Unbinds the scene so its depth and extra color can be sampled, and moves the index to 1, the
    // target of the combining pass below.
    SwapPingPong();
    PassInto(device, t[kPackColor], [&] { return device->DrawDepthPackPass(t[kEffectDepth0], p(32), p(33)); });
    PassInto(device, t[kBlurB1], [&] {
        return device->DrawAmbientOcclusionPass(color, 0, 1.0f, p(24), p(23), p(26), p(27), p(28),
                                                SaturateCast<u32>(p(25)), t[kPackColor], t[kExtraColor], p(32),
                                                occlusionProjection);
    });
    // The occlusion goes from B1 to A1 and back to B1, one direction each way. Both passes also
    // read the packed depth, which lets them take depth differences into account.
    PassInto(device, t[kBlurA1], [&] {
        return device->DrawDepthAwareBlurPassH(t[kBlurB1], 0, 1.0f, 2.0f, t[kPackColor], p(32), p(33));
    });
    PassInto(device, t[kBlurB1], [&] {
        return device->DrawDepthAwareBlurPassV(t[kBlurA1], 0, 1.0f, 2.0f, t[kPackColor], p(32), p(33));
    });
    // Texture 0 cannot be read and written at once, so the scene and the occlusion are combined in
    // texture 1.
    if (device->BindEffectFramebuffer(t[kEffectTexture0 + pingPongIndex])) {
        Bracket(device, [&] {
            device->DrawTextureQuad(t[kEffectTexture0], false);
            return device->DrawTextureQuadAlpha(t[kBlurB1], 2, 1.0f);
        });
    }
    // The index returns to 0 and the combined image is copied back to texture 0, which stays
    // bound. Later drawing then continues in the same target, with the scene's depth.
    SwapPingPong();
    if (device->BindEffectFramebuffer(t[kEffectTexture0 + pingPongIndex])) {
        Bracket(device, [&] { return device->DrawTextureQuad(t[kEffectTexture1], false); });
    }
    return true;
}
