// GFXDevice's interlace stencil: one-pixel lines on every other row (or
// column) drawn into the stencil buffer only, each inverting the value
// under it, so that the two eyes of a stereo frame can be drawn with
// stencil tests on the pattern.

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// One line per two rows and two vertices per line make one vertex per row, so 4096 vertices serve
// up to 4096 rows or columns.
constexpr u32 kOverlayVertices = 4096;
constexpr u64 kStencilVertexProgram = 9;
constexpr u64 kStencilFragmentProgram = 64;

}  // namespace

// A nonzero argument draws horizontal lines, zero vertical ones. The first tests fail before any
// state is touched. After that the device's world, view and projection matrices are overwritten
// and this method does not put them back, so the caller must set its own before drawing a scene.
bool GFXDevice::WriteInterlaceStencil(u8 rows) {
    if (CurrentRenderTarget == nullptr || CurrentRenderTarget->driver == nullptr ||
        !EnsureOverlayVertices(kOverlayVertices)) {
        return false;
    }
    GFXDeviceGLES2* driver = CurrentRenderTarget->driver;
    DynamicVertexRing& overlay = Rings[kRingOverlay];
    driver->ResetState();
    ApplyViewport(1.0f);
    WorldMatrix = Matrix44::Identity();
    ViewMatrix = Matrix44::Identity();
    // Maps vertex coordinates straight to viewport pixels, so a line at y = 10 is written as 10.
    // The z of 0 used below lies inside the -1 to 1 range.
    Matrix44::SetOrthographic(ProjectionMatrix, {0.0f, 0.0f},
                              {static_cast<float>(ViewportWidth), static_cast<float>(ViewportHeight)}, -1.0f, 1.0f,
                              false);
    CommitTransformConstants();

    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(overlay.Buffer);
    BindVertexAttributes();

    driver->SetPendingState(GFXDeviceGLES2::kColorMask, 0);
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 0);
    driver->SetPendingState(GFXDeviceGLES2::kDepthWrite, 0);
    driver->SetPendingState(GFXDeviceGLES2::kStencilTest, 1);
    driver->SetPendingState(GFXDeviceGLES2::kStencilWriteMask, 0xFFFFFFFFu);
    // The comparison is set to never pass, so each fragment takes the fail operation and goes no
    // further. Inverting turns 0 into all ones, and a second run over the same lines turns it back
    // to 0, so the result depends on what the stencil held before.
    driver->SetPendingState(GFXDeviceGLES2::kStencilFailOp, GFXDeviceGLES2::kStencilInvert);
    driver->SetPendingState(GFXDeviceGLES2::kStencilDepthFailOp, GFXDeviceGLES2::kStencilKeep);
    driver->SetPendingState(GFXDeviceGLES2::kStencilDepthPassOp, GFXDeviceGLES2::kStencilKeep);
    driver->SetPendingState(GFXDeviceGLES2::kStencilCompare, GFXDeviceGLES2::kCompareNever);
    driver->SetPendingState(GFXDeviceGLES2::kStencilReference, 1);
    driver->SetPendingState(GFXDeviceGLES2::kStencilCompareMask, 1);

    // A fixed-function device draws the lines without a program; otherwise both programs must
    // exist before they can be bound.
    if (Caps.FixedFunctionPipeline == 0 &&
        (!CreateSpecialVertexProgram(kStencilVertexProgram, 0) ||
         !CreateSpecialFragmentProgram(kStencilFragmentProgram, 0) ||
         !BindSpecialProgram(kStencilVertexProgram, kStencilFragmentProgram, 0))) {
        SetBoundVertexBuffer(nullptr);
        return false;
    }

    // Rounded down to whole vertex pairs: a height of 1080 gives 1080 vertices for 540 lines at 0,
    // 2, up to 1078, and 1081 gives the same.
    const u32 lines = (rows != 0 ? ViewportHeight : ViewportWidth) & ~1u;
    GFXVertexBuffer* buffer = overlay.Buffer;
    const u32 stride = buffer->GetStride();
    const u32 count = lines;
    u32 first = overlay.End;
    u8 discard = GFXVertexBuffer::kKeep;
    // Appends behind the last range while there is room. With 4096 vertices, End at 3500 and 1080
    // wanted, 4580 is too far, so writing restarts at 0 and the old contents are discarded.
    if (first + count > buffer->GetCount()) {
        first = 0;
        discard = GFXVertexBuffer::kDiscard;
    }
    // A viewport taller or wider than the ring cannot be drawn at all.
    if (count > buffer->GetCount() || !buffer->Lock(GFXVertexBuffer::kLockWrite, first, count, discard)) {
        SetBoundVertexBuffer(nullptr);
        UnbindPrograms();
        return false;
    }
    // A size of 0 or 1 leaves no line, so nothing is written or drawn and the call still succeeds.
    if (count >= 2) {
        u8* out = buffer->GetLockPointer();
        const i8 position = buffer->GetLayout().position;
        for (u32 j = 0; j < lines / 2; ++j) {
            const float along = static_cast<float>(2 * j);
            const float ends[2][3] = {
                {rows != 0 ? 0.0f : along, rows != 0 ? along : 0.0f, 0.0f},
                {rows != 0 ? static_cast<float>(ViewportWidth) : along,
                 rows != 0 ? along : static_cast<float>(ViewportHeight), 0.0f}};
            for (u32 e = 0; e < 2; ++e) {
                // The two ends of line j go to vertices 2j and 2j + 1. Only the position is
                // written, at the offset the buffer's layout gives.
                std::memcpy(out + static_cast<size_t>(2 * j + e) * stride + position, ends[e], sizeof(ends[e]));
            }
        }
    }
    buffer->Unlock();
    if (count >= 2) {
        overlay.First = first;
        overlay.End = first + count;
        PrimitiveType = 3;
        // Raised only around this draw, after First and End name the range just written.
        DynamicRangeFlags[kRangeOverlay] = 1;
        DrawPrimitives();
        DynamicRangeFlags[kRangeOverlay] = 0;
    }
    SetBoundIndexBuffer(nullptr);
    SetBoundVertexBuffer(nullptr);
    UnbindPrograms();
    return true;
}
