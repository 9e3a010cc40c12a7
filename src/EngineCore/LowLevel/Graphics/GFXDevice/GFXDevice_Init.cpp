/*
 * Brings the graphics device up, records what the GL driver offers, answers size and mode queries,
 * and takes the device down again. Init logs the build and display facts, chooses a driver,
 * creates the window and, for GLES2, runs ProbeCapabilities, which fills Caps and raises
 * Initialised, the flag Init returns. The probe asks GL, so it has to follow window creation. One
 * window target is held under two members, CurrentRenderTarget and DefaultRenderTarget, with a
 * reference for each. Shutdown releases programs, frame resources and caches first and lets
 * ShutdownDriver give both references back last.
 */
#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

//  [SECTION] Start-up
//  [SECTION] Capability probe
//  [SECTION] Shutdown
//  [SECTION] Window and display queries

namespace {

constexpr u32 kCategory = 2;
constexpr const char* kRule = "--------------------------------------------";
constexpr size_t kMaxExtensionPiece = 127;

void Rule() {
    Log::Message(kCategory, kRule);
}

// A driver text: null counts as empty.
const char* DriverText(GLenum name) {
    // The text belongs to the driver and is not freed here. Turning null into an empty string lets
    // callers pass the result straight to strstr, strnlen or %s.
    const GLubyte* text = GLApi::Get().GetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// At most 63 characters and a NUL.
void CopyBounded(char (&out)[64], const char* text) {
    // out is a reference to an array, so sizeof gives 64 and not the size of a pointer. A text of
    // 70 characters keeps its first 63.
    const size_t length = strnlen(text, sizeof(out) - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

bool HasExtension(const char* extensions, const char* name) {
    return extensions[0] != '\0' && std::strstr(extensions, name) != nullptr;
}

// Gives the vendor code on which ProbeCapabilities bases its per-GPU choices, 0 for an unknown
// vendor. The first entry found anywhere in the text wins, with case respected: "NVIDIA
// Corporation" gives 7.
i32 VendorCode(const char* vendor) {
    struct Match {
        const char* text;
        i32 code;
    };
    // Codes are not unique: ATI, AMD and Qualcomm share 2, Imagination and QNX share 10, so a test
    // for 10 covers both.
    static constexpr Match kMatches[] = {{"NVIDIA", 7},   {"ATI", 2},       {"AMD", 2},
                                         {"Qualcomm", 2}, {"ARM", 14},      {"Imagination", 10},
                                         {"Samsung", 12}, {"Broadcom", 13}, {"QNX", 10}};
    for (const Match& match : kMatches) {
        if (std::strstr(vendor, match.text) != nullptr) {
            return match.code;
        }
    }
    return 0;
}

// A GL query that fails writes nothing, so the zero start value makes the answer 0 instead of
// garbage.
i32 GetInteger(GLenum name) {
    GLint value = 0;
    GLApi::Get().GetIntegerv(name, &value);
    return value;
}

i32 AtMost8(i32 value) {
    return value > 8 ? 8 : value;
}

// Each piece of the space-separated list on its own line; empty and
// over-long pieces are skipped.
void LogExtensions(const char* extensions) {
    const char* at = extensions;
    while (*at != '\0') {
        // Walks the list from space to space. In "A  B" the second space ends a piece of length 0,
        // which is skipped, and a trailing space leaves at on the NUL, which ends the loop.
        const char* end = std::strchr(at, ' ');
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        if (length >= 1 && length <= kMaxExtensionPiece) {
            char piece[kMaxExtensionPiece + 1];
            std::memcpy(piece, at, length);
            piece[length] = '\0';
            Log::MessageF(kCategory, "    %s", piece);
        }
        // No further space means this was the last piece; going on would step from a null pointer.
        if (end == nullptr) {
            break;
        }
        at = end + 1;
    }
}

}  // namespace

// [SECTION] Start-up

bool GFXDevice::Init(u16 x, u16 y, u32 width, u32 height, u8 fullScreen, u8 option2, u8 multisampleTaps, u8 postEffects,
                     void* platformData, u8 noMultisampling, u8 option3, u8 noDriver) {
    (void)option3;
    PostEffectPasses = postEffects != 0 ? 1 : 0;
    Rule();
    Log::MessageF(kCategory, "Engine build    : %s", SystemInfo::GetBuildStamp());
    Rule();
    Log::MessageF(kCategory, "Size of bool    : %d", static_cast<int>(sizeof(bool)));
    Log::MessageF(kCategory, "Size of float   : %d", static_cast<int>(sizeof(float)));
    Log::MessageF(kCategory, "Size of uint8   : %d", static_cast<int>(sizeof(u8)));
    Log::MessageF(kCategory, "Size of uint16  : %d", static_cast<int>(sizeof(u16)));
    Log::MessageF(kCategory, "Size of uint32  : %d", static_cast<int>(sizeof(u32)));
    Log::MessageF(kCategory, "Size of uint64  : %d", static_cast<int>(sizeof(u64)));
    Log::MessageF(kCategory, "Size of uintptr : %d", static_cast<int>(sizeof(uintptr_t)));
    Rule();
    Log::MessageF(kCategory, "Support SSE     : %d", 0);
    Log::MessageF(kCategory, "Support VFP     : %d", 0);
    Log::MessageF(kCategory, "Support VFPU    : %d", 0);
    Log::MessageF(kCategory, "Support NEON    : %d", 0);
    Rule();
    Log::MessageF(kCategory, "Primary display adapter : %s", GetAdapterName());
    const char* driverInfo = SystemInfo::GetDisplayAdapterDriverInfo();
    if (driverInfo != nullptr && driverInfo[0] != '\0') {
        Log::MessageF(kCategory, "Primary display adapter driver infos : %s", driverInfo);
    }
    if (const u32 memory = SystemInfo::GetDisplayAdapterMemorySize()) {
        Log::MessageF(kCategory, "Primary display adapter memory size : %dMb", static_cast<int>(memory));
    }
    u16 screenWidth = 0;
    u16 screenHeight = 0;
    // The size comes from a render target, so before the first window exists this returns false
    // and no current mode is logged.
    if (GetScreenSize(&screenWidth, &screenHeight)) {
        Log::MessageF(kCategory, "Current display mode : %d x %d", screenWidth, screenHeight);
    }
    Log::MessageF(kCategory, "Desired display mode : %d x %d", static_cast<int>(width), static_cast<int>(height));
    Log::MessageF(kCategory, "Desired multisampling taps : %d", multisampleTaps);
    DisplayModes.Clear(false);
    GetDisplayModes(&DisplayModes);
    if (DisplayModes.GetCount() > 0) {
        Rule();
        Log::Message(kCategory, "Valid display modes :");
        for (u32 i = 0; i < DisplayModes.GetCount(); ++i) {
            // The index on two digits at least.
            Log::MessageF(kCategory, "%.2d) %d x %d", static_cast<int>(i), DisplayModes[i].width,
                          DisplayModes[i].height);
        }
    }

    // CreateWindow answers null for every driver other than kDriverGLES2, so a different id set
    // here ends in the window warning and false below.
    if (noDriver != 0) {
        DriverId = kDriverDisabled;
    } else {
        DriverId = ChooseDriver(noMultisampling);
        if (DriverId == kDriverNone) {
            Log::Warning(kCategory, "Could not find a suitable 3D driver");
            return false;
        }
    }
    GFXRenderTarget* window = CreateWindow(x, y, width, height, fullScreen, option2,
                                           noMultisampling != 0 ? 0 : multisampleTaps, platformData);
    if (window == nullptr) {
        Log::Warning(kCategory, "Could not create 3D window");
        return false;
    }
    // The window's own reference becomes the current target's.
    CurrentRenderTarget = window;
    // ProbeCapabilities reads CurrentRenderTarget, so the assignment above has to come first. It
    // also raises Initialised, which decides the result below.
    if (DriverId == kDriverGLES2) {
        ProbeCapabilities();
    }
    if (Initialised != 0) {
        DefaultRenderTarget->ReleaseEffectResources(postEffects != 0);
        Log::Message(kCategory, "Graphic device initialized !");
    }
    return Initialised != 0;
}

// [SECTION] Capability probe

void GFXDevice::ProbeCapabilities() {
    // The window becomes the default target as well. The extra reference keeps the two members
    // independent: ShutdownDriver releases each of them once.
    DefaultRenderTarget = CurrentRenderTarget;
    if (DefaultRenderTarget != nullptr) {
        DefaultRenderTarget->AddReference();
    }
    // Back to defaults first, since some fields are written only under a condition: MaxAnisotropy
    // and DepthOffsetBias keep their default when it fails.
    Caps = GFXCapabilities{};
    GLApi& gl = GLApi::Get();

    struct SurfaceBits {
        GLenum name;
        const char* format;
        u8* field;
    };
    // Each row ties a GL query to its log text and the Caps field it fills. The format must hold
    // exactly one %d, as the loop passes it straight to MessageF with one value.
    const SurfaceBits bits[] = {
        {GL_RED_BITS, "Surface R bits : %d", &Caps.SurfaceRedBits},
        {GL_GREEN_BITS, "Surface G bits : %d", &Caps.SurfaceGreenBits},
        {GL_BLUE_BITS, "Surface B bits : %d", &Caps.SurfaceBlueBits},
        {GL_ALPHA_BITS, "Surface A bits : %d", &Caps.SurfaceAlphaBits},
        {GL_DEPTH_BITS, "Surface Z bits : %d", &Caps.SurfaceDepthBits},
        {GL_STENCIL_BITS, "Surface S bits : %d", &Caps.SurfaceStencilBits},
    };
    for (const SurfaceBits& entry : bits) {
        const i32 value = GetInteger(entry.name);
        Log::MessageF(kCategory, entry.format, value);
        *entry.field = SaturateCast<u8>(static_cast<float>(value));
    }
    Rule();

    const char* vendor = DriverText(GL_VENDOR);
    Log::MessageF(kCategory, "GPU Vendor : %s", vendor);
    Caps.GpuVendor = VendorCode(vendor);
    CopyBounded(Caps.RendererName, DriverText(GL_RENDERER));
    Log::MessageF(kCategory, "GPU Device : %s", Caps.RendererName);
    CopyBounded(Caps.DriverVersion, DriverText(GL_VERSION));
    Log::MessageF(kCategory, "GPU Driver : %s", Caps.DriverVersion);
    Log::MessageF(kCategory, "GPU Language : %s", DriverText(GL_SHADING_LANGUAGE_VERSION));

    const i32 vendorCode = Caps.GpuVendor;
    const bool platform7 = SystemInfo::GetPlatformType() == 7;
    const i32 platformType = SystemInfo::GetPlatformType();
    Caps.Color16Format = 22;
    Caps.RgbFormat = 1;
    Caps.RgbaFormat = 3;
    Caps.Multitexture = 1;
    Caps.StaticVertexBuffers = 1;
    Caps.StaticIndexBuffers = 1;
    // Decided by vendor: only codes 13 (Broadcom) and 7 (NVIDIA) get dynamic buffers, and the
    // index flag follows the vertex flag.
    Caps.DynamicVertexBuffers = (vendorCode == 13 || vendorCode == 7) ? 1 : 0;
    Caps.DynamicIndexBuffers = Caps.DynamicVertexBuffers;
    Caps.Mipmaps = 1;
    Caps.NonPowerOfTwo = 1;
    Caps.VertexPrograms = 1;
    Caps.FragmentPrograms = 1;
    Caps.Framebuffers = 1;
    Caps.StencilBuffer = Caps.SurfaceStencilBits != 0 ? 1 : 0;
    Caps.PlatformType7 = platform7 ? 1 : 0;
    Caps.NotNvidia = vendorCode != 7 ? 1 : 0;
    // Code 10 also comes from a QNX vendor text, so this flag is set there too.
    Caps.ImaginationGpu = vendorCode == 10 ? 1 : 0;
    Caps.LinkedPrograms = 1;
    // Platform type 10 sets KeepTextureCopies and clears FramebufferBindingQuery; type 6 sets
    // both.
    Caps.KeepTextureCopies = (platformType == 10 || platformType == 6) ? 1 : 0;
    Caps.FramebufferBindingQuery = platformType != 10 ? 1 : 0;
    Caps.SingleEffectOffscreen = 1;

    const char* extensions = DriverText(GL_EXTENSIONS);
    // Set by the one s3tc extension or by the dxt1, dxt3 and dxt5 extensions together; dxt1 alone
    // gives 0.
    Caps.TextureS3TC = (HasExtension(extensions, "GL_EXT_texture_compression_s3tc") ||
                        (HasExtension(extensions, "GL_EXT_texture_compression_dxt1") &&
                         HasExtension(extensions, "GL_CHROMIUM_texture_compression_dxt3") &&
                         HasExtension(extensions, "GL_CHROMIUM_texture_compression_dxt5")))
                           ? 1
                           : 0;
    Caps.TexturePVRTC = HasExtension(extensions, "GL_IMG_texture_compression_pvrtc") ? 1 : 0;
    DrawBuffersExtension = HasExtension(extensions, "GL_EXT_draw_buffers") ? 1 : 0;
    Caps.TextureETC1 = HasExtension(extensions, "GL_OES_compressed_ETC1_RGB8_texture") ? 1 : 0;
    Caps.TexturePaletted = HasExtension(extensions, "GL_OES_compressed_paletted_texture") ? 1 : 0;
    Caps.TextureBGRA8888 = (HasExtension(extensions, "GL_EXT_texture_format_BGRA8888") ||
                            HasExtension(extensions, "GL_IMG_texture_format_BGRA8888"))
                               ? 1
                               : 0;
    Caps.TextureAnisotropy = HasExtension(extensions, "GL_EXT_texture_filter_anisotropic") ? 1 : 0;
    Caps.DepthTexture =
        (HasExtension(extensions, "GL_OES_depth_texture") || HasExtension(extensions, "GL_GOOGLE_depth_texture")) ? 1
                                                                                                                  : 0;
    Caps.PackedDepthStencil = HasExtension(extensions, "GL_OES_packed_depth_stencil") ? 1 : 0;

    // The same capped count goes into both fields, so a GPU that reports 16 units is recorded as
    // having 8.
    const i32 units = AtMost8(GetInteger(GL_MAX_TEXTURE_IMAGE_UNITS));
    Caps.MaxTextureUnits = units;
    Caps.MaxFragmentTextureUnits = units;
    Caps.MaxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE);
    Caps.MaxVertexUniformVectors = GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS);
    Caps.MaxFragmentUniformVectors = GetInteger(GL_MAX_FRAGMENT_UNIFORM_VECTORS);
    Caps.MaxVertexAttribs = GetInteger(GL_MAX_VERTEX_ATTRIBS);
    const i32 varyings = GetInteger(GL_MAX_VARYING_VECTORS);
    GLfloat range[2] = {0.0f, 0.0f};
    gl.GetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    Caps.MinLineWidth = range[0];
    Caps.MaxLineWidth = range[1];
    // Cleared again so that a query that writes nothing gives 0 and not the line width left from
    // before.
    range[0] = 0.0f;
    range[1] = 0.0f;
    gl.GetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    Caps.MaxPointSize = SaturateCast<u32>(range[1]);
    // The anisotropy enum belongs to the extension; without it the query would be a GL error, so
    // MaxAnisotropy stays at its default.
    if (Caps.TextureAnisotropy != 0) {
        GLfloat anisotropy = 0.0f;
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        Caps.MaxAnisotropy = SaturateCast<i32>(anisotropy);
    }
    // NVIDIA, code 10 and ARM GPUs get this bias unless the platform type is 7; in other cases the
    // default from the reset stays.
    if (!platform7 && (vendorCode == 7 || vendorCode == 10 || vendorCode == 14)) {
        Caps.DepthOffsetBias = 0.005f;
    }

    Rule();
    Log::MessageF(kCategory, "GPU Max Texture Units............... : %d", Caps.MaxFragmentTextureUnits);
    Log::MessageF(kCategory, "GPU Max Texture Size................ : %d", Caps.MaxTextureSize);
    Log::MessageF(kCategory, "GPU Max Texture Anisotropy.......... : %d", Caps.MaxAnisotropy);
    Log::MessageF(kCategory, "GPU Max Point Size.................. : %d", static_cast<int>(Caps.MaxPointSize));
    Log::MessageF(kCategory, "GPU Min Line Width.................. : %.2f", static_cast<double>(Caps.MinLineWidth));
    Log::MessageF(kCategory, "GPU Max Line Width.................. : %.2f", static_cast<double>(Caps.MaxLineWidth));
    Rule();
    Log::MessageF(kCategory, "GPU Max Vertex Shader Uniforms...... : %d", Caps.MaxVertexUniformVectors);
    Log::MessageF(kCategory, "GPU Max Vertex Shader Attributes.... : %d", Caps.MaxVertexAttribs);
    Log::MessageF(kCategory, "GPU Max Fragment Shader Uniforms.... : %d", Caps.MaxFragmentUniformVectors);
    Log::MessageF(kCategory, "GPU Max Shader Varying Vectors...... : %d", varyings);
    Rule();
    Log::Message(kCategory, "GLES2 Extensions :");
    LogExtensions(extensions);
    Rule();

    VertexProgramsEnabled = Caps.VertexPrograms;
    FragmentProgramsEnabled = Caps.FragmentPrograms;
    // Raised last, when Caps is complete; Shutdown does nothing while it is 0.
    Initialised = 1;
}

// [SECTION] Shutdown

bool GFXDevice::Shutdown() {
    // Makes a second call a no-op, as ShutdownDriver has set the flag to 0 by then.
    if (Initialised == 0) {
        return true;
    }
    Log::Message(kCategory, "Graphic device shutting down...");
    // Full screen is left while the default target still exists, since its options tell whether
    // that is needed.
    if (DefaultRenderTarget != nullptr && DefaultRenderTarget->windowOptions[0] != 0) {
        LeaveFullScreen();
    }
    DisplayModes.Clear(false);
    // GL objects can be deleted only with a context current, so these releases come before
    // ShutdownDriver, which makes none current.
    ReleaseVertexPrograms();
    ReleaseFragmentPrograms();
    ReleaseLinkedPrograms();
    ReleaseFrameResources();
    ReleaseRingsAndCaches();
    SetCurrentRenderTarget(DefaultRenderTarget);
    if (DriverId == kDriverGLES2) {
        ShutdownDriver();
    }
    return true;
}

// Gives back one reference through each member, even when both point to the same target, then
// lowers Initialised.
bool GFXDevice::ShutdownDriver() {
    GFXDeviceGLES2::MakeCurrent(nullptr);
    if (CurrentRenderTarget != nullptr) {
        Log::Message(0, "Releasing current render target...");
        // The member is cleared before Release, so code reached from Release can't find a target
        // that is going away.
        GFXRenderTarget* target = CurrentRenderTarget;
        CurrentRenderTarget = nullptr;
        target->Release();
    }
    if (DefaultRenderTarget != nullptr) {
        Log::Message(0, "Releasing default render target...");
        GFXRenderTarget* target = DefaultRenderTarget;
        DefaultRenderTarget = nullptr;
        target->Release();
    }
    Initialised = 0;
    Log::Message(0, "Graphic device shut down...");
    return true;
}

// [SECTION] Window and display queries

GFXRenderTarget* GFXDevice::CreateWindow(u16 x, u16 y, u32 width, u32 height, u8 option1, u8 option2, u8 taps,
                                         void* platformData) {
    (void)taps;
    (void)platformData;
    if (DriverId != kDriverGLES2) {
        return nullptr;
    }
    return GFXDeviceGLES2::CreateWindow(this, x, y, width, height, option1, option2);
}

u8 GFXDevice::IsFullScreen() const {
    return DefaultRenderTarget != nullptr && DefaultRenderTarget->windowOptions[0] != 0 ? 1 : 0;
}

// Prefers the default target, so drawing into another target doesn't change the answer; the
// current one serves until the default is set. Failure writes 0 to both outputs, which must not be
// null.
bool GFXDevice::GetScreenSize(u16* width, u16* height) const {
    const GFXRenderTarget* target = DefaultRenderTarget != nullptr ? DefaultRenderTarget : CurrentRenderTarget;
    if (target == nullptr || target->driver == nullptr) {
        *width = 0;
        *height = 0;
        return false;
    }
    *width = target->driver->SurfaceWidth;
    *height = target->driver->SurfaceHeight;
    return true;
}

// Reports at most one mode, the size of the present surface, after emptying the list. False means
// no surface or a failed Add, which shows as a negative index.
bool GFXDevice::GetDisplayModes(Array<GFXDisplayMode>* modes) const {
    modes->Clear(false);
    u16 width = 0;
    u16 height = 0;
    return GetScreenSize(&width, &height) && modes->Add(GFXDisplayMode{width, height}) >= 0;
}

bool GFXDevice::RecoverContext() {
    return DriverId == kDriverGLES2 && GFXDeviceGLES2::RecoverContext();
}

// Acts on the driver that is current, not on this device's own DriverId, and gives false when none
// is current or the active id is not GLES2.
bool GFXDevice::SetDriverSwapInterval(u32 interval) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr || GFXDeviceGLES2::ActiveDriverId != kDriverGLES2) {
        return false;
    }
    return driver->SetSwapInterval(interval);
}
