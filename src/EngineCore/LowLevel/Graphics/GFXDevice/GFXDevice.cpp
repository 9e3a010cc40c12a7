/*
 * Keeps the device's frame, camera, target and viewport state and passes the parts GL needs to the
 * current driver record. A frame runs from BeginFrame, which acquires the context and sets the
 * viewport, to EndFrame, which swaps, advances the device time and closes the counters. The
 * setters store their values in the device first and then queue them as pending driver state if a
 * driver is current, so the device's copy is kept without one too. Target changes go through
 * SetCurrentRenderTarget, which handles the references and the driver switch; the pixel rectangle
 * follows only when ApplyViewport runs.
 */
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

#include <cfloat>
#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

//  [SECTION] Construction
//  [SECTION] Frame cycle
//  [SECTION] Matrices and camera
//  [SECTION] Render targets and viewport

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

// [SECTION] Construction

GFXDevice::GFXDevice() {
    // The shadow distances have no initialisers in the class, so they must be filled here; FLT_MAX
    // puts them beyond any scene depth.
    for (float& depth : ShadowSplitDepths) {
        depth = FLT_MAX;
    }
    ShadowFar = FLT_MAX;
    ShadowNear = FLT_MAX;
    DeviceClock.Reset();
    FillAmbientOcclusionKernel();
}

GFXDevice::~GFXDevice() {
    if (Initialised != 0) {
        // The qualified name makes plain which version runs: inside a destructor a call never
        // reaches a subclass's override, as that part of the object is already gone.
        GFXDevice::Shutdown();
    }
    // With false only the records are dropped and no GL object is deleted, so this step needs no
    // current context.
    ReleaseShaderPrograms(false);
    Memory::Free(ProgramText, program_names::kTextSize);
    Memory::Free(TranslatedText, program_names::kTextSize);
    ReleaseRingsAndCaches();
    SetBoundVertexBuffer(nullptr);
    SetBoundIndexBuffer(nullptr);
    SetBoundMaterial(nullptr);
    ReleaseSecondVertexBuffer();
    SetTangentStream(nullptr);
    SetLightmapStream(nullptr);
    SetLightmapTexture(nullptr);
    ResetInstanceOverrides();
    DisplayModes.Clear(true);
}

// Both engine generators run from seed 1 for the 32 samples and are given
// their states back, so the same directions come out at every start.
void GFXDevice::FillAmbientOcclusionKernel() {
    const i32 seed = Random::GetSeed();
    const u32 spreadSeed = Random::GetSpreadSeed();
    Random::SetSeed(1);
    Random::SetSpreadSeed(1);
    for (float* sample : AmbientOcclusionKernel) {
        const float x = Random::GetSpread(0.0f, 1.0f);
        const float y = Random::GetSpread(0.0f, 1.0f);
        const float z = 0.5f + 0.5f * Random::GetFloat();
        // The absolute value plus 0.25 keeps each sample at least a quarter unit from the centre.
        // The direction is normalised first, so this length alone decides the distance.
        const float length = std::fabs(Random::GetSpread(0.0f, 0.75f)) + 0.25f;
        const float squared = x * x + y * y + z * z;
        // A direction too short to normalise gives a zero sample instead of a division by zero.
        const float inverse = squared > 1e-10f ? 1.0f / std::sqrt(squared) : 0.0f;
        sample[0] = x * inverse * length;
        sample[1] = y * inverse * length;
        sample[2] = z * inverse * length;
        sample[3] = 0.0f;
    }
    Random::SetSeed(seed);
    Random::SetSpreadSeed(spreadSeed);
}

// [SECTION] Frame cycle

bool GFXDevice::BeginFrame(bool clearColor, bool clearDepth, bool clearStencil) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    // Nothing has been changed yet at this point, so a failed call leaves FrameStarted as it was.
    if (driver == nullptr || !driver->AcquireContext()) {
        return false;
    }
    // GL may have been called outside GLApi since the last frame.
    GLApi::ForgetState();
    FrameStarted = 1;
    // Both branches set the viewport: Clear does it itself through its fourth argument, so a frame
    // without clearing has to ask for it.
    if (clearColor || clearDepth || clearStencil) {
        Clear(clearColor, clearDepth, clearStencil, true, ClearColor, true, true, true, true);
    } else {
        ApplyViewport(1.0f);
    }
    driver->ResetState();
    driver->Commit();
    return true;
}

bool GFXDevice::Clear(bool color, bool depth, bool stencil, bool applyViewport, u32 clearColor, bool red, bool green,
                      bool blue, bool alpha) {
    // Done before the driver test, so the stored rectangle and aspect are refreshed even when the
    // call then answers false.
    if (applyViewport) {
        ApplyViewport(1.0f);
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr || GFXDeviceGLES2::ActiveDriverId != kDriverGLES2) {
        return false;
    }
    driver->Clear(color, depth, stencil, clearColor, red, green, blue, alpha);
    return true;
}

bool GFXDevice::ResetRenderState() {
    // The frame flag and the light lists are reset even without a driver; only the program
    // bindings, the pending state and the context need one.
    FrameStarted = 0;
    ClearLightLists();
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr) {
        return false;
    }
    // Emptying the recorded program keys keeps the next frame from taking a program bound in this
    // one as still current.
    for (u64& word : driver->BoundVertexProgram) {
        word = 0;
    }
    for (u64& word : driver->BoundFragmentProgram) {
        word = 0;
    }
    driver->ResetState();
    driver->Commit();
    return driver->ReleaseContext();
}

void GFXDevice::EndFrame() {
    // A suspended device leaves early, so its clock reading and counters stay open and carry over
    // into the next frame that is presented.
    if (Suspended != 0) {
        return;
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver != nullptr && GFXDeviceGLES2::ActiveDriverId == kDriverGLES2) {
        // The hook must run before SwapBuffers, because the back buffer's content is undefined
        // after a swap.
        if (mFrameHook != nullptr) {
            mFrameHook(this, mFrameHookUser);
        }
        driver->SwapBuffers();
    }
    // DeviceClock is a game timer, so under a host's fixed clock DeviceTime stands still or steps
    // with that clock. The wrap below turns 90000 seconds into 3600.
    DeviceClock.Update();
    // Kept in double and wrapped, so that time-driven effects go on after
    // a day instead of stopping at 0.
    DeviceTime = static_cast<float>(std::fmod(DeviceClock.GetElapsedSeconds(), kSecondsPerDay));
    // The totals are copied before they are zeroed, so the Last values describe a whole frame
    // while the others count the next one.
    LastDrawCallCount = DrawCallCount;
    LastTriangleCount = TriangleCount;
    LastVertexCount = VertexCount;
    LastShadersCompiled = ShadersCompiled;
    LastShaderCompileTime = ShaderCompileTime;
    LastProgramsLinked = ProgramsLinked;
    LastProgramLinkTime = ProgramLinkTime;
    DrawCallCount = 0;
    TriangleCount = 0;
    VertexCount = 0;
    ShadersCompiled = 0;
    ShaderCompileTime = 0.0f;
    ProgramsLinked = 0;
    ProgramLinkTime = 0.0f;
    if (driver != nullptr) {
        driver->ResetState();
        driver->Commit();
    }
}

bool GFXDevice::Flush(bool finish) {
    if (Suspended != 0 || GFXDeviceGLES2::Current == nullptr || GFXDeviceGLES2::ActiveDriverId != kDriverGLES2) {
        return false;
    }
    return GFXDeviceGLES2::Current->Flush(finish);
}

void GFXDevice::SetFrameHook(FrameHook hook, void* user) {
    mFrameHook = hook;
    mFrameHookUser = user;
}

void GFXDevice::SetSwapInterval(u32 interval) {
    // The limit is applied before the narrowing cast: 256 becomes 4, where a bare cast to u8 would
    // give 0.
    SwapInterval = static_cast<u8>(interval < kMaxSwapInterval ? interval : kMaxSwapInterval);
    if (DriverId == kDriverGLES2) {
        SetDriverSwapInterval(SwapInterval);
    }
}

// [SECTION] Matrices and camera

bool GFXDevice::SetViewProjection(const Matrix44& view, const Matrix44* second) {
    ViewMatrix = view;
    // The axes start as the unit vectors and keep them when the matrix cannot be decomposed.
    CameraAxisX = {1.0f, 0.0f, 0.0f};
    CameraAxisY = {0.0f, 1.0f, 0.0f};
    CameraAxisZ = {0.0f, 0.0f, 1.0f};
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale;
    Vector3 shear;
    if (ViewMatrix.Decompose(translation, rotation, scale, shear)) {
        CameraRotation = rotation;
        CameraScale = scale;
        CameraShear = shear;
        const Vector3 unitX = {1.0f, 0.0f, 0.0f};
        const Vector3 unitY = {0.0f, 1.0f, 0.0f};
        const Vector3 unitZ = {0.0f, 0.0f, 1.0f};
        rotation.RotateVector(CameraAxisX, unitX);
        rotation.RotateVector(CameraAxisY, unitY);
        rotation.RotateVector(CameraAxisZ, unitZ);
        // The camera position is the negated view translation turned by the same rotation as the
        // axes; scale and shear are stored but take no part in it.
        const Vector3 negated = {-translation.x, -translation.y, -translation.z};
        rotation.RotateVector(CameraPosition, negated);
    }
    // Without a second matrix the first is copied, so readers of ViewMatrix2 need no special case;
    // SetWorldMatrices does the same.
    ViewMatrix2 = second != nullptr ? *second : ViewMatrix;
    return true;
}

bool GFXDevice::SetWorldMatrices(const Matrix44& world, const Matrix44* second) {
    WorldMatrix = world;
    WorldMatrix2 = second != nullptr ? *second : WorldMatrix;
    return true;
}

bool GFXDevice::SetRenderRegion(float originX, float originY, float sizeX, float sizeY) {
    RenderRegionOrigin[0] = originX;
    RenderRegionOrigin[1] = originY;
    RenderRegionSize[0] = sizeX;
    RenderRegionSize[1] = sizeY;
    return true;
}

// [SECTION] Render targets and viewport

GFXRenderTarget* GFXDevice::SetRenderTarget(GFXRenderTarget* target) {
    GFXRenderTarget* previous = CurrentRenderTarget;
    if (previous != nullptr) {
        // The reference is taken before the switch, which releases the device's own and could
        // destroy the target. It is added even when the same target is set again, so the caller
        // owes a release in that case too.
        previous->AddReference();
    }
    SetCurrentRenderTarget(target);
    return previous;
}

bool GFXDevice::SetCurrentRenderTarget(GFXRenderTarget* target) {
    // Setting the current target again changes no reference and keeps the light lists; a real
    // change empties them.
    if (target == CurrentRenderTarget) {
        return true;
    }
    ClearLightLists();
    // The new target is referenced before the old one is released, so it survives if the old one
    // held its last other reference.
    if (target != nullptr) {
        target->AddReference();
    }
    if (CurrentRenderTarget != nullptr) {
        CurrentRenderTarget->Release();
    }
    CurrentRenderTarget = target;
    if (target == nullptr) {
        return GFXDeviceGLES2::MakeCurrent(nullptr);
    }
    // A target without a driver record of its own leaves the current driver in place.
    if (target->driver != nullptr) {
        return GFXDeviceGLES2::MakeCurrent(target->driver);
    }
    return true;
}

bool GFXDevice::ApplyViewport(float scale) {
    // The size is chosen in steps: the surface of the current or default target, else the current
    // driver's surface, then a bound texture target or, failing that, a bound effect target
    // replaces it. The fractions still come from the render target. On 1280 x 720 with fractions
    // 0.5, 0, 0.5, 1 the rectangle is x 640, y 0, width 640, height 720.
    const GFXRenderTarget* target = CurrentRenderTarget != nullptr ? CurrentRenderTarget : DefaultRenderTarget;
    const GFXDeviceGLES2* surface =
        target != nullptr && target->driver != nullptr ? target->driver : GFXDeviceGLES2::Current;
    float width = surface != nullptr ? static_cast<float>(surface->SurfaceWidth) : 0.0f;
    float height = surface != nullptr ? static_cast<float>(surface->SurfaceHeight) : 0.0f;
    // A bound texture or effect target gives its own size (a depth-only
    // texture target, its depth texture's).
    const GFXTexture* bound = BoundTextureTarget.Name != 0
                                  ? (BoundTextureTarget.Color != nullptr ? BoundTextureTarget.Color
                                                                         : BoundTextureTarget.Depth)
                              : BoundEffectTarget.Name != 0 ? BoundEffectTarget.Color
                                                            : nullptr;
    if (bound != nullptr) {
        width = static_cast<float>(bound->GetWidth());
        height = static_cast<float>(bound->GetHeight());
    }
    float fractions[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(fractions);
    }
    ViewportX = SaturateCast<u16>(width * fractions[0]);
    ViewportY = SaturateCast<u16>(height * fractions[1]);
    ViewportWidth = SaturateCast<u16>(width * fractions[2]);
    ViewportHeight = SaturateCast<u16>(height * fractions[3]);
    ViewportReciprocalWidth = ViewportWidth == 0 ? 0.0f : 1.0f / static_cast<float>(ViewportWidth);
    ViewportReciprocalHeight = ViewportHeight == 0 ? 0.0f : 1.0f / static_cast<float>(ViewportHeight);
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::Current) {
        const u32 rectangle[4] = {ViewportX, ViewportY, ViewportWidth, ViewportHeight};
        // The loop relies on x, y, width and height having consecutive state codes after
        // kViewportX and kScissorX; reordering those codes would send values to the wrong states.
        for (u32 i = 0; i < 4; ++i) {
            driver->SetPendingState(GFXDeviceGLES2::kViewportX + i, rectangle[i]);
            driver->SetPendingState(GFXDeviceGLES2::kScissorX + i, rectangle[i]);
        }
    }
    // The aspect is height over width, taken from the unrounded sizes: 720 / 640 at scale 1 gives
    // 1.125, and a screen turned by 90 degrees gets the inverse, about 0.889.
    const float denominator = width * fractions[2];
    float aspect = std::fabs(denominator) < 1e-6f ? 0.0f : scale * (height * fractions[3]) / denominator;
    // Written as a negated test so that NaN also falls back to 1, along with the 0 of an empty
    // width. It also keeps the inversion below from dividing by zero.
    if (!(aspect >= 0.01f)) {
        aspect = 1.0f;
    } else if (ScreenRotation == 90 || ScreenRotation == -90) {
        aspect = 1.0f / aspect;
    }
    AspectFactor = aspect;
    return true;
}

bool GFXDevice::SetColorWrite(bool on) {
    const u8 flag = on ? 1 : 0;
    return SetColorMask(flag, flag, flag, flag);
}

bool GFXDevice::SetColorMask(u8 red, u8 green, u8 blue, u8 alpha) {
    ColorWriteR = red;
    ColorWriteG = green;
    ColorWriteB = blue;
    ColorWriteA = alpha;
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::Current) {
        // One bit per channel: red 1, green 2, blue 4, alpha 8. Red and alpha alone give 9, and
        // SetColorWrite(true) gives 15.
        const u32 mask =
            static_cast<u32>(red) | (green != 0 ? 2u : 0u) | (blue != 0 ? 4u : 0u) | (alpha != 0 ? 8u : 0u);
        driver->SetPendingState(GFXDeviceGLES2::kColorMask, mask);
    }
    return true;
}

bool GFXDevice::SetDepthState(u8 test, u8 write) {
    DepthTestEnabled = test;
    DepthWriteEnabled = write;
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::Current) {
        driver->SetPendingState(GFXDeviceGLES2::kDepthTest, test);
        driver->SetPendingState(GFXDeviceGLES2::kDepthWrite, write);
    }
    return true;
}

bool GFXDevice::SetStereoPass(u8 pass) {
    StereoPass = pass;
    return true;
}

bool GFXDevice::ReleaseFrameResources() {
    // False here means only that the device is not initialised; otherwise the bound buffers give
    // up their references and the frame's lists are emptied.
    if (Initialised == 0) {
        return false;
    }
    SetBoundVertexBuffer(nullptr);
    SetBoundIndexBuffer(nullptr);
    ClearLightLists();
    DeferredItems.Clear(false);
    return true;
}

// [SECTION] Occlusion queries, lightmap transform, particle layers

bool GFXDevice::CreateQuery(u32* handle) {
    // The output is zeroed although the call fails, so a caller that ignores the answer holds
    // handle 0, not an uninitialised value.
    if (handle != nullptr) {
        *handle = 0;
    }
    return false;
}

bool GFXDevice::GetQueryResult(u32 handle, u32* samples) {
    (void)handle;
    if (samples != nullptr) {
        *samples = 0;
    }
    return false;
}

void GFXDevice::DrawOcclusionQueries(u32 count, const Matrix44* matrices, const u32* queries) {
    (void)count;
    (void)matrices;
    (void)queries;
}

void GFXDevice::SetLightmapUVTransform(float offsetU, float offsetV, float scaleU, float scaleV) {
    LightmapUVOffset[0] = offsetU;
    LightmapUVOffset[1] = offsetV;
    LightmapUVScale[0] = scaleU;
    LightmapUVScale[1] = scaleV;
    // The comparisons are exact, so a component counts as inactive only at precisely 0 for offsets
    // and 1 for scales. Offset (0.5, 0) with scale (1, 2) gives 0x1 | 0x8 = 0x9.
    LightmapUVActive = static_cast<u8>((offsetU != 0.0f ? 0x1 : 0) | (offsetV != 0.0f ? 0x2 : 0) |
                                       (scaleU != 1.0f ? 0x4 : 0) | (scaleV != 1.0f ? 0x8 : 0));
}

