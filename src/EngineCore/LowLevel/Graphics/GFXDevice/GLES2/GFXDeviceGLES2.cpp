/*
 * Translates engine render state into OpenGL ES 2 calls and switches EGL contexts between records.
 * Values enter through SetPendingState, which flags a slot in one of two change masks when it
 * differs from the applied copy; Commit runs ApplyState, then folds the pending slots into the
 * applied ones and clears both masks. Clear writes to GL outside that path, so it adjusts the
 * applied copy and the masks itself. ResetState flags everything, and MakeCurrent relies on this
 * to bring a newly bound context to known values. Device has to be set before a commit, since
 * ApplyState issues nothing without it.
 */
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

#include <cstring>
#include <iterator>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

//  [SECTION] Code maps
//  [SECTION] Reset and pending state
//  [SECTION] Commit
//  [SECTION] Clear, flush, swap, contexts

GFXDeviceGLES2* GFXDeviceGLES2::Current = nullptr;
// Shared by all records. While it is not 3, Commit only does its bookkeeping and makes no GL
// calls, and ReleaseContext refuses.
i32 GFXDeviceGLES2::ActiveDriverId = 0;

// Both the device's own id and the shared active id must name this driver. The result can still be
// null when no record is current, so callers have to test it; device itself must not be null.
GFXDeviceGLES2* GFXDeviceGLES2::For(const GFXDevice* device) {
    if (device->DriverId != GFXDevice::kDriverGLES2 || ActiveDriverId != GFXDevice::kDriverGLES2) {
        return nullptr;
    }
    return Current;
}

namespace {

// Copied whole into a unit's EnvironmentCodes, so the two arrays must keep the same length of 12.
constexpr u32 kEnvironmentDefaults[12] = {15, 4, 7, 7, 7, 7, 15, 4, 7, 7, 7, 7};

// Slots that no reset touches.
constexpr u32 kKeptAtReset[] = {30, 39, 40};

// Reset values of the slots (those of 30, 39 and 40 are never used).
constexpr u32 kResetValues[GFXDeviceGLES2::kSlotCount] = {
    0,      0x100, 0x200,       0,       0x1000,      0,       0,         15,        0,           0,  // 0-9
    0,      0,     255,         0,       0,           0,       0,         0,         0xFFFFFFFFu,     // 10-18
    0x8000, 0,     0xFFFFFFFFu, 0x40000, 0x40000,     0x40000, 0x4000000, 0x2000000,                  // 19-26
    0x100,  0x800, 0,           0,       0x3F800000u,                                                 // 27-31
    0,      0,     0x000000FF,  0,       64,          255,     0,         0,         0,               // 32-40
    0,      0,     0,           0,       0,           0x20,    0x10,      1,                          // 41-48
    0,      0,     0,           0};                                                                   // 49-52

// Accepts any nonzero value, which lets ApplyState pass a masked bit directly: mask & 8 gives 8,
// and this turns it into GL_TRUE.
GLboolean Bool(u32 value) {
    return value != 0 ? GL_TRUE : GL_FALSE;
}

}  // namespace

// [SECTION] Code maps

u32 GFXDeviceGLES2::MapBlendSource(u32 code) {
    // Codes overlap between families (0x400 is both kBlendOneMinusSourceColor and kCompareLess),
    // so a code only has meaning in the map for its slot. The source and destination maps also
    // differ: kBlendSourceColor and kBlendOneMinusSourceColor are not accepted here and become
    // GL_ZERO.
    switch (code) {
        case kBlendZero:
            return GL_ZERO;
        case kBlendOne:
            return GL_ONE;
        case kBlendDestinationColor:
            return GL_DST_COLOR;
        case kBlendSourceAlpha:
            return GL_SRC_ALPHA;
        case kBlendOneMinusSourceAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        default:
            return GL_ZERO;
    }
}

// The counterpart for the destination factor: it takes the two source colour codes, while
// kBlendDestinationColor falls through to GL_ZERO.
u32 GFXDeviceGLES2::MapBlendDestination(u32 code) {
    switch (code) {
        case kBlendZero:
            return GL_ZERO;
        case kBlendOne:
            return GL_ONE;
        case kBlendSourceColor:
            return GL_SRC_COLOR;
        case kBlendSourceAlpha:
            return GL_SRC_ALPHA;
        case kBlendOneMinusSourceAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case kBlendOneMinusSourceColor:
            return GL_ONE_MINUS_SRC_COLOR;
        default:
            return GL_ZERO;
    }
}

u32 GFXDeviceGLES2::MapStencilCompare(u32 code) {
    switch (code) {
        case kCompareLess:
            return GL_LESS;
        case kCompareLessEqual:
            return GL_LEQUAL;
        case kCompareGreater:
            return GL_GREATER;
        case kCompareGreaterEqual:
            return GL_GEQUAL;
        case kCompareNever:
            return GL_NEVER;
        case kCompareAlways:
            return GL_ALWAYS;
        case kCompareEqual:
            return GL_EQUAL;
        case kCompareNotEqual:
            return GL_NOTEQUAL;
        default:
            return 0;
    }
}

// GL_ZERO is itself a valid stencil operation, so an unknown code makes GL store 0 in the stencil
// buffer; it does not leave the value alone.
u32 GFXDeviceGLES2::MapStencilOp(u32 code) {
    switch (code) {
        case kStencilKeep:
            return GL_KEEP;
        case kStencilReplace:
            return GL_REPLACE;
        case kStencilIncrement:
            return GL_INCR;
        case kStencilDecrement:
            return GL_DECR;
        case kStencilInvert:
            return GL_INVERT;
        default:
            return GL_ZERO;
    }
}

// Two compares are translated. For any other code the 0 tells ApplyState to skip glDepthFunc, and
// GL stays on the function it had.
u32 GFXDeviceGLES2::MapDepthCompare(u32 code) {
    switch (code) {
        case kCompareLessEqual:
            return GL_LEQUAL;
        case kCompareGreater:
            return GL_GREATER;
        default:
            return 0;
    }
}

u32 GFXDeviceGLES2::MapCullFace(u32 code) {
    switch (code) {
        case kCullFront:
            return GL_FRONT;
        case kCullBack:
            return GL_BACK;
        default:
            return 0;
    }
}

// [SECTION] Reset and pending state

GFXDeviceGLES2::GFXDeviceGLES2() {
    // The wipe has to come first: ResetParams then writes NaN and -1 values that it would erase,
    // and ResetState reads Device and the kept slots, which must be zero by then. It also requires
    // that the class has no virtual functions and no members that a byte fill would break.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    ResetParams();
    ResetState();
}

void GFXDeviceGLES2::ResetState() {
    ProjectionMatrix.SetIdentity();
    ViewMatrix.SetIdentity();
    WorldMatrix.SetIdentity();
    // With the program and its location tables cleared, CanDraw is false and commits skip the
    // texture units until a program is bound again.
    std::memset(BoundVertexProgram, 0, sizeof(BoundVertexProgram));
    std::memset(BoundFragmentProgram, 0, sizeof(BoundFragmentProgram));
    CurrentProgram = 0;
    ProgramInfo = 0;
    VertexUniformLocations = nullptr;
    FragmentUniformLocations = nullptr;
    SamplerLocations = nullptr;

    // Takes the larger of the two caps, limited to 0..8: caps of 4 and 16 give 8. During
    // construction Device is still null, so units is 0 and the loop below sets no unit; the units
    // get their defaults at a later reset with Device set.
    u32 units = 0;
    if (Device != nullptr) {
        const i32 a = Device->Caps.MaxTextureUnits;
        const i32 b = Device->Caps.MaxFragmentTextureUnits;
        const i32 larger = a > b ? a : b;
        units = larger <= 0
                    ? 0
                    : (larger > static_cast<i32>(kTextureUnitCount) ? kTextureUnitCount : static_cast<u32>(larger));
    }
    TextureUnitsToBind = units;

    // Copied whole, the kept slots put back: a per-slot test cost more than
    // the copy.
    u32 kept[std::size(kKeptAtReset)];
    // Slots 30, 39 and 40 are saved before the table overwrites them, so their values live through
    // every reset.
    for (u32 i = 0; i < std::size(kKeptAtReset); ++i) {
        kept[i] = PendingState[kKeptAtReset[i]];
    }
    std::memcpy(PendingState, kResetValues, sizeof(kResetValues));
    for (u32 i = 0; i < std::size(kKeptAtReset); ++i) {
        PendingState[kKeptAtReset[i]] = kept[i];
    }
    // Setting every bit makes the next commit issue its calls even where pending and applied
    // already agree, which is what a fresh context needs.
    ChangeMask0 = 0xFFFFFFFFu;
    ChangeMask1 = 0xFFFFFFFFu;

    for (u32 u = 0; u < units; ++u) {
        TextureUnitState& unit = TextureUnits[u];
        unit.TextureName = 0;
        unit.TextureFlags = 0;
        unit.ChangeBits = 0xFFFFFFFFu;
        std::memcpy(unit.EnvironmentCodes, kEnvironmentDefaults, sizeof(kEnvironmentDefaults));
        // 31 is the value CommitConstants tests to skip the TexGen rows. Together with
        // TexModEnable at 0 it means the two matrices, which are not reset here, go unread.
        unit.TexGenMode = 31;
        unit.WrapS = 19;
        unit.WrapT = 19;
        unit.MinFilter = 23;
        unit.MagFilter = 29;
        unit.MaxAnisotropy = 1;
        unit.TexModEnable = 0;
    }
}

void GFXDeviceGLES2::SetPendingState(u32 slot, u32 value) {
    if (slot >= kSlotCount) {
        return;
    }
    PendingState[slot] = value;
    // Bits are only ever added here. Changing a slot from 0 to 1 and back to 0 before a commit
    // leaves its bit set, which costs one redundant GL call but never loses a change.
    if (value != AppliedState[slot]) {
        MarkChanged(slot);
    }
}

// [SECTION] Commit

bool GFXDeviceGLES2::Commit() {
    if (ActiveDriverId == 3) {
        ApplyState();
    }
    // Runs after ApplyState, which needs the masks and the pending values. The whole array is
    // copied, so slots without a GL call in ApplyState, such as alpha test and fog, count as
    // applied too.
    std::memcpy(AppliedState, PendingState, sizeof(AppliedState));
    ChangeMask0 = 0;
    ChangeMask1 = 0;
    return true;
}

void GFXDeviceGLES2::ApplyState() {
    // Commit still copies the slots and clears the masks after this early return, so changes
    // committed without a device are not issued later.
    if (Device == nullptr) {
        return;
    }
    GLApi& gl = GLApi::Get();
    const u32* s = PendingState;
    if ((ChangeMask0 | ChangeMask1) != 0) {
        // The four viewport slots are consecutive, 41 to 44, so one mask covers them: 0xF << 9 is
        // 0x1E00. The scissor slots 49 to 52 give 0xF << 17 in the same way. Renumbering these
        // slots must keep each group together and above 31.
        if ((ChangeMask1 & (0xFu << (kViewportX - 32))) != 0) {
            gl.Viewport(static_cast<GLint>(s[kViewportX]), static_cast<GLint>(s[kViewportY]),
                        static_cast<GLsizei>(s[kViewportWidth]), static_cast<GLsizei>(s[kViewportHeight]));
        }
        if ((ChangeMask1 & (0xFu << (kScissorX - 32))) != 0) {
            gl.Scissor(static_cast<GLint>(s[kScissorX]), static_cast<GLint>(s[kScissorY]),
                       static_cast<GLsizei>(s[kScissorWidth]), static_cast<GLsizei>(s[kScissorHeight]));
            gl.Enable(GL_SCISSOR_TEST);
        }
        if (IsChanged(kBlendEnable)) {
            s[kBlendEnable] != 0 ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND);
        }
        // GL takes both factors in one call, so a change to either sends the pair.
        if ((ChangeMask0 & ((1u << kBlendSource) | (1u << kBlendDestination))) != 0) {
            gl.BlendFunc(MapBlendSource(s[kBlendSource]), MapBlendDestination(s[kBlendDestination]));
        }
        if (IsChanged(kColorMask)) {
            const u32 mask = s[kColorMask];
            // One bit per channel in the order red, green, blue, alpha: 15 writes all of them, 7
            // leaves alpha untouched.
            gl.ColorMask(Bool(mask & 1), Bool(mask & 2), Bool(mask & 4), Bool(mask & 8));
        }
        if (IsChanged(kCullEnable)) {
            s[kCullEnable] != 0 ? gl.Enable(GL_CULL_FACE) : gl.Disable(GL_CULL_FACE);
        }
        if (IsChanged(kCullFace)) {
            if (const u32 face = MapCullFace(s[kCullFace])) {
                gl.CullFace(face);
            }
        }
        if (IsChanged(kDepthTest)) {
            s[kDepthTest] != 0 ? gl.Enable(GL_DEPTH_TEST) : gl.Disable(GL_DEPTH_TEST);
        }
        if (IsChanged(kDepthCompare)) {
            if (const u32 function = MapDepthCompare(s[kDepthCompare])) {
                gl.DepthFunc(function);
            }
        }
        if (IsChanged(kDepthWrite)) {
            gl.DepthMask(Bool(s[kDepthWrite]));
        }
        if (IsChanged(kPolygonOffsetFill)) {
            s[kPolygonOffsetFill] != 0 ? gl.Enable(GL_POLYGON_OFFSET_FILL) : gl.Disable(GL_POLYGON_OFFSET_FILL);
        }
        if (IsChanged(kPolygonOffset)) {
            float offset;
            // The slot holds the bits of a float, so they are copied rather than converted. The
            // GPU vendor cap then decides whether the value serves as factor only, as both factor
            // and units, or is replaced by zeros.
            std::memcpy(&offset, &s[kPolygonOffset], sizeof(offset));
            const i32 vendor = Device->Caps.GpuVendor;
            if (vendor == 2) {
                gl.PolygonOffset(offset, 0.0f);
            } else if (vendor == 10) {
                gl.PolygonOffset(0.0f, 0.0f);
            } else {
                gl.PolygonOffset(offset, offset);
            }
        }
        // Without a stencil buffer no stencil call is issued at all, whatever the slots hold.
        if (Device->Caps.StencilBuffer != 0) {
            if (IsChanged(kStencilTest)) {
                s[kStencilTest] != 0 ? gl.Enable(GL_STENCIL_TEST) : gl.Disable(GL_STENCIL_TEST);
            }
            if (IsChanged(kStencilWriteMask)) {
                gl.StencilMask(s[kStencilWriteMask]);
            }
            if (IsChanged(kStencilCompare) || IsChanged(kStencilReference) || IsChanged(kStencilCompareMask)) {
                gl.StencilFunc(MapStencilCompare(s[kStencilCompare]), static_cast<GLint>(s[kStencilReference]),
                               s[kStencilCompareMask]);
            }
            if (IsChanged(kStencilFailOp) || IsChanged(kStencilDepthPassOp) || IsChanged(kStencilDepthFailOp)) {
                // glStencilOp expects stencil fail, depth fail, depth pass, whereas the slots are
                // numbered fail (22), pass (23), fail on depth (24); the swap here is needed.
                gl.StencilOp(MapStencilOp(s[kStencilFailOp]), MapStencilOp(s[kStencilDepthFailOp]),
                             MapStencilOp(s[kStencilDepthPassOp]));
            }
        }
    }
    // Stands outside the mask test, so textures are bound even when no slot has changed.
    if (CurrentProgram != 0 && SamplerLocations != nullptr) {
        BindTextureUnits();
    }
}

// Texture units are not change-tracked: every commit with a program binds
// them and sets their parameters again.
void GFXDeviceGLES2::BindTextureUnits() {
    GLApi& gl = GLApi::Get();
    // glUniform1i writes to the program in use, so the program must be made current before the
    // sampler uniforms are set.
    gl.UseProgram(CurrentProgram);
    const i32 units = Device->Caps.MaxTextureUnits;
    const u32 count =
        units <= 0 ? 0 : (units > static_cast<i32>(kTextureUnitCount) ? kTextureUnitCount : static_cast<u32>(units));
    for (u32 u = 0; u < count; ++u) {
        const TextureUnitState& unit = TextureUnits[u];
        gl.ActiveTexture(GL_TEXTURE0 + u);
        gl.BindTexture(GL_TEXTURE_2D, unit.TextureName);
        // A negative location means the program does not use this sampler. The texture is already
        // bound to the unit by then, but its parameters stay as they were.
        if (SamplerLocations[u] < 0) {
            continue;
        }
        gl.Uniform1i(SamplerLocations[u], static_cast<GLint>(u));
        if (unit.TextureName == 0) {
            continue;
        }
        // In ES 2 wrap and filter settings belong to the texture object, not to the unit. If two
        // sampled units hold the same texture, the settings of the higher unit are the ones that
        // remain.
        const u32 wraps[2] = {unit.WrapS, unit.WrapT};
        const GLenum names[2] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
        for (u32 i = 0; i < 2; ++i) {
            if (wraps[i] == 19) {
                gl.TexParameteri(GL_TEXTURE_2D, names[i], GL_REPEAT);
            } else if (wraps[i] == 20) {
                gl.TexParameteri(GL_TEXTURE_2D, names[i], GL_MIRRORED_REPEAT);
            } else if (wraps[i] == 21 || wraps[i] == 22) {
                gl.TexParameteri(GL_TEXTURE_2D, names[i], GL_CLAMP_TO_EDGE);
            }
        }
        const u32 min = unit.MinFilter;
        // MagFilter also picks the filtering inside a level for minification; MinFilter only
        // chooses how levels are used. MagFilter 30 with MinFilter 24 gives
        // GL_LINEAR_MIPMAP_NEAREST, and 23 and 26 both mean no mipmaps. With a MagFilter other
        // than 29 or 30 neither filter is set.
        if (unit.MagFilter == 29 || unit.MagFilter == 30) {
            const bool linear = unit.MagFilter == 30;
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            if (min == 25 || min == 28) {
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                 linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
            } else if (min == 24 || min == 27) {
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                 linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
            } else if (min == 23 || min == 26) {
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            }
        }
        if (Device->Caps.TextureAnisotropy != 0) {
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<GLint>(unit.MaxAnisotropy));
        }
    }
    TextureUnitsToBind = 0;
    // Leaves unit 0 active, so a later glBindTexture that selects no unit acts on unit 0.
    gl.ActiveTexture(GL_TEXTURE0);
}

// [SECTION] Clear, flush, swap, contexts

bool GFXDeviceGLES2::Clear(bool color, bool depth, bool stencil, u32 clearColor, bool red, bool green, bool blue,
                           bool alpha) {
    GLApi& gl = GLApi::Get();
    GLbitfield mask = 0;
    // glClear obeys the write masks, so each buffer's mask is opened first. The applied copy
    // records what GL now has, and the change bit makes the next commit put the pending mask back.
    if (color) {
        gl.ColorMask(red, green, blue, alpha);
        AppliedState[kColorMask] = (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u);
        MarkChanged(kColorMask);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        gl.DepthMask(GL_TRUE);
        AppliedState[kDepthWrite] = 1;
        MarkChanged(kDepthWrite);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        gl.StencilMask(0xFFFFFFFFu);
        AppliedState[kStencilWriteMask] = 0xFFFFFFFFu;
        MarkChanged(kStencilWriteMask);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // GL takes the pending rectangles now: they count as applied.
    ChangeMask1 &= ~((0xFu << (kViewportX - 32)) | (0xFu << (kScissorX - 32)));
    for (u32 i = 0; i < 4; ++i) {
        AppliedState[kViewportX + i] = PendingState[kViewportX + i];
        AppliedState[kScissorX + i] = PendingState[kScissorX + i];
    }
    const u32* s = PendingState;
    gl.Viewport(static_cast<GLint>(s[kViewportX]), static_cast<GLint>(s[kViewportY]),
                static_cast<GLsizei>(s[kViewportWidth]), static_cast<GLsizei>(s[kViewportHeight]));
    gl.Scissor(static_cast<GLint>(s[kScissorX]), static_cast<GLint>(s[kScissorY]),
               static_cast<GLsizei>(s[kScissorWidth]), static_cast<GLsizei>(s[kScissorHeight]));
    // glClear is confined to the scissor rectangle, so the pending one must be in place before the
    // clear. The viewport does not limit a clear, but is sent here because its change bits were
    // dropped above.
    gl.Enable(GL_SCISSOR_TEST);
    // The first component sits in the top byte: 0xFF800000 becomes 1.0, about 0.5, 0 and 0.
    gl.ClearColor(
        static_cast<float>((clearColor >> 24) & 0xFF) / 255.0f, static_cast<float>((clearColor >> 16) & 0xFF) / 255.0f,
        static_cast<float>((clearColor >> 8) & 0xFF) / 255.0f, static_cast<float>(clearColor & 0xFF) / 255.0f);
    gl.ClearDepthf(1.0f);
    gl.ClearStencil(0);
    gl.Clear(mask);
    return true;
}

bool GFXDeviceGLES2::Flush(bool finish) {
    if (finish) {
        GLApi::Get().Finish();
    } else {
        GLApi::Get().Flush();
    }
    return true;
}

// A record without a surface has nothing to present and reports success.
bool GFXDeviceGLES2::SwapBuffers() {
    if (EglSurface != nullptr) {
        GLApi::Get().SwapBuffers(EglDisplay, EglSurface);
    }
    return true;
}

bool GFXDeviceGLES2::MakeCurrent(GFXDeviceGLES2* record) {
    if (record == Current) {
        return true;
    }
    // GL calls go to the context that is current, so the outgoing record must be reset, committed
    // and flushed before the switch. ResetState has cleared its program, so this commit binds no
    // textures.
    if (Current != nullptr) {
        Current->ResetState();
        Current->Commit();
        Current->Flush(false);
    }
    Current = record;
    if (record == nullptr) {
        GLApi::Get().MakeCurrent(EGL_NO_DISPLAY, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        return true;
    }
    if (GLApi::Get().MakeCurrent(record->EglDisplay, record->EglSurface, record->EglSurface, record->EglContext) !=
        EGL_TRUE) {
        return false;
    }
    // The applied copy says nothing about the state of the context just bound; the reset flags
    // every slot and the commit sends the defaults.
    record->ResetState();
    record->Commit();
    return true;
}

// Only a flag on the record: no EGL call is made, and a second acquire without a release between
// them returns false.
bool GFXDeviceGLES2::AcquireContext() {
    if ((Flags & kFlagAcquired) != 0) {
        return false;
    }
    Flags |= kFlagAcquired;
    return true;
}

bool GFXDeviceGLES2::ReleaseContext() {
    if ((Flags & kFlagAcquired) == 0 || ActiveDriverId != 3) {
        return false;
    }
    Flags &= ~kFlagAcquired;
    return true;
}

// 0 is never a shader name in GL. A shader still attached to a program is only marked, and GL
// frees it once it is detached.
bool GFXDeviceGLES2::DeleteShader(u32 shader) {
    if (shader == 0) {
        return false;
    }
    GLApi::Get().DeleteShader(shader);
    return true;
}

// EGL applies the interval to the surface of the current context, so this record should be current
// when it is called.
bool GFXDeviceGLES2::SetSwapInterval(u32 interval) {
    if (EglDisplay == nullptr) {
        return false;
    }
    return GLApi::Get().SwapInterval(EglDisplay, static_cast<EGLint>(interval)) == EGL_TRUE;
}
