// GFXDevice's overlay rounded rectangles and ellipses: the quad draw's
// state, shapes clamped into the cropped box, textures spanning the box.

#include <cmath>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceOverlay.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

using namespace gfx_overlay;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr u32 kEllipseSegments = 32;

// Polynomial sine for t in [-pi, pi]; the corner arcs need no more.
float FastSin(float t) {
    // The first line is a parabola that meets the sine at 0, pi/2 and pi; the second bends it
    // closer. For pi/6 it gives 0.5556, then 0.5556 + 0.225 * (0.3086 - 0.5556) = 0.5.
    const float y = 1.2732395f * t - 0.4052847f * t * std::fabs(t);
    return y + 0.225f * (y * std::fabs(y) - y);
}

float FastCos(float t) {
    t += kPi / 2.0f;
    // The quarter-turn shift can leave the range FastSin accepts, so anything above pi is brought
    // back by a full turn.
    if (t > kPi) {
        t -= 2.0f * kPi;
    }
    return FastSin(t);
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// The cropped box and the texture ranges every shape point is clamped to.
struct ShapeFrame {
    // The first four are the box as given, uncropped and possibly reversed. The ranges below are
    // cropped and sorted, with u and v in texels when the texture needs them.
    float x0, y0, x1, y1;
    float boxMin[2], boxMax[2];
    float uMin, uMax, vMin, vMax;
};

void MakeFrame(const GFXDevice::OverlayQuad& q, bool texel, ShapeFrame* f) {
    f->x0 = q.min[0];
    f->y0 = q.min[1];
    f->x1 = q.max[0];
    f->y1 = q.max[1];
    const float w = f->x1 - f->x0;
    const float h = f->y1 - f->y0;
    const float xL = f->x0 + q.cropLeft * w;
    const float xR = f->x1 - q.cropRight * w;
    const float yB = f->y0 + q.cropBottom * h;
    const float yT = f->y1 - q.cropTop * h;
    // Clamp needs its low end first, but crops adding up to more than 1 swap the ends: on 0 to 1,
    // cropLeft 0.75 and cropRight 0.5 give 0.75 and 0.5. A negative texture width does the same to
    // u, so those ranges are sorted too.
    f->boxMin[0] = xL < xR ? xL : xR;
    f->boxMax[0] = xL < xR ? xR : xL;
    f->boxMin[1] = yB < yT ? yB : yT;
    f->boxMax[1] = yB < yT ? yT : yB;
    float u0 = q.u + q.cropLeft * q.width;
    float u1 = q.u + q.width * (1.0f - q.cropRight);
    float v0 = q.v + q.cropBottom * q.height;
    float v1 = q.v + q.height * (1.0f - q.cropTop);
    if (texel) {
        const float tw = static_cast<float>(q.texture->GetWidth());
        const float th = static_cast<float>(q.texture->GetHeight());
        u0 *= tw;
        u1 *= tw;
        v0 *= th;
        v1 *= th;
    }
    f->uMin = u0 < u1 ? u0 : u1;
    f->uMax = u0 < u1 ? u1 : u0;
    f->vMin = v0 < v1 ? v0 : v1;
    f->vMax = v0 < v1 ? v1 : v0;
}

void PutShapePoint(const RingWrite& w, u32 index, const ShapeFrame& f, float x, float y, float u, float v) {
    // A point outside the cropped box moves onto its edge, and its texture coordinates stop at the
    // matching limit, so a cropped shape gets flat sides without stretching the texture.
    PutVertex(w, index, Clamp(x, f.boxMin[0], f.boxMax[0]), Clamp(y, f.boxMin[1], f.boxMax[1]),
              Clamp(u, f.uMin, f.uMax), Clamp(v, f.vMin, f.vMax));
}

}  // namespace

namespace {

// The quad draw's steps 1 and 3-7 for a shape. False only when the program
// pair cannot be bound.
bool SetShapeState(GFXDevice* device, GFXDeviceGLES2* driver, const GFXDevice::OverlayQuad& q, bool texel) {
    // Turns about the centre of the uncropped box, as the quad draw does. This only fills
    // WorldMatrix; the caller still has to commit it.
    RotationAbout(device, (q.min[0] + q.max[0]) * 0.5f, (q.min[1] + q.max[1]) * 0.5f, q.rotation,
                  &device->WorldMatrix);
    const bool nearest = q.filterMode == 3;
    // The same wrap and filter codes the quad draw names: clamp 21 or repeat 19, nearest 23 and
    // 29, linear 26 and 30.
    SetUnit0(device, driver, q.texture, q.clampU != 0 ? 21u : 19u, q.clampV != 0 ? 21u : 19u, nearest ? 23u : 26u,
             nearest ? 29u : 30u);
    const bool opaque = q.blendMode == 0 && q.filled != 0 && (q.color & 0xFFu) == 0xFFu &&
                        (q.texture == nullptr || !GFXTexture::HasAlpha(q.texture));
    if (opaque) {
        driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
        driver->SetPendingState(GFXDeviceGLES2::kAlphaTestEnable, 0);
    } else {
        SetBlendMode(driver, q.blendMode);
    }
    if (!BindProgram(device, driver, q.blendMode, texel)) {
        return false;
    }
    SetColor(driver, q.color);
    return true;
}

bool FiniteBox(const GFXDevice::OverlayQuad& q) {
    return Finite(q.min[0]) && Finite(q.min[1]) && Finite(q.max[0]) && Finite(q.max[1]) && Finite(q.rotation);
}

}  // namespace

bool GFXDevice::DrawOverlayRoundedQuad(const OverlayQuad& q, float radius) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    if (!FiniteBox(q)) {
        return true;
    }
    const float width = q.max[0] - q.min[0];
    const float height = q.max[1] - q.min[1];
    // Flat and reversed boxes draw nothing. The texture mapping below divides by both sizes, so it
    // relies on this test.
    if (!(width >= 1e-6f) || !(height >= 1e-6f)) {
        return true;
    }
    const bool texel = UsesTexelCoordinates(this, q.texture);
    if (!SetShapeState(this, driver, q, texel)) {
        return false;
    }
    CommitTransformConstants();
    const bool filled = q.filled != 0;
    // Four corners of nine points make 36, the closing point 37, and a filled shape adds its
    // centre. The writes below must match this count exactly.
    const u32 n = filled ? 38 : 37;
    RingWrite w;
    if (!LockRing(this, n, &w)) {
        return true;
    }
    ShapeFrame f;
    MakeFrame(q, texel, &f);

    // Corners circular in pixels: rx = a ry.
    const float a = AspectFactor;
    const float m = 0.5f * (height < a * width ? height : a * width);
    // The radius is a height, and rx is kept at a times ry in both branches. For a box 1 by 0.5
    // with a = 0.5 and radius 0.1, m is 0.25, ry 0.1 and rx 0.05.
    float rx;
    float ry;
    if (width > height) {
        ry = radius < m ? radius : m;
        rx = a * ry;
    } else {
        rx = a * radius < m ? a * radius : m;
        ry = rx / a;
    }
    const float tw = texel ? static_cast<float>(q.texture->GetWidth()) : 1.0f;
    const float th = texel ? static_cast<float>(q.texture->GetHeight()) : 1.0f;
    // Measured over the uncropped box, so x0 gives q.u and x1 gives q.u + q.width; the crop is
    // applied later by the clamping.
    auto texU = [&](float x) { return (q.u + (x - f.x0) / width * q.width) * tw; };
    auto texV = [&](float y) { return (q.v + (y - f.y0) / height * q.height) * th; };

    u32 index = 0;
    if (filled) {
        PutShapePoint(w, index++, f, (f.x0 + f.x1) * 0.5f, (f.y0 + f.y1) * 0.5f, (q.u + q.width * 0.5f) * tw,
                      (q.v + q.height * 0.5f) * th);
    }
    const float centres[4][2] = {
        {f.x1 - rx, f.y1 - ry}, {f.x0 + rx, f.y1 - ry}, {f.x0 + rx, f.y0 + ry}, {f.x1 - rx, f.y0 + ry}};
    // Goes round from upper right over upper left and lower left to lower right. Each arc covers a
    // quarter turn in eight steps of pi/16, and sine and cosine change places and signs from one
    // corner to the next. Corner 0 ends at (x1 - rx, y1) and corner 1 starts at (x0 + rx, y1);
    // joining the two gives the straight edge.
    for (u32 corner = 0; corner < 4; ++corner) {
        for (u32 k = 0; k <= 8; ++k) {
            const float t = static_cast<float>(k) * kPi / 16.0f;
            const float s = FastSin(t);
            const float c = FastCos(t);
            float dx = 0.0f;
            float dy = 0.0f;
            switch (corner) {
                case 0:
                    dx = rx * c;
                    dy = ry * s;
                    break;
                case 1:
                    dx = -rx * s;
                    dy = ry * c;
                    break;
                case 2:
                    dx = -rx * c;
                    dy = -ry * s;
                    break;
                default:
                    dx = rx * s;
                    dy = -ry * c;
                    break;
            }
            const float x = centres[corner][0] + dx;
            const float y = centres[corner][1] + dy;
            PutShapePoint(w, index++, f, x, y, texU(x), texV(y));
        }
    }
    // Repeats the first arc point, so the right-hand edge is drawn and the shape closes.
    const float closeY = f.y1 - ry;
    PutShapePoint(w, index++, f, f.x1, closeY, texU(f.x1), texV(closeY));
    UnlockRing(this, w);
    PrimitiveType = filled ? 2 : 4;
    DrawPrimitives();
    return true;
}

bool GFXDevice::DrawOverlayEllipse(const OverlayQuad& q, float startAngle, float endAngle) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    if (!FiniteBox(q) || !Finite(startAngle) || !Finite(endAngle)) {
        return true;
    }
    const bool texel = UsesTexelCoordinates(this, q.texture);
    const bool filled = q.filled != 0;
    const double sweep = static_cast<double>(endAngle) - static_cast<double>(startAngle);
    // The tolerance lets a float 2 pi count as full, being about 1.7e-7 away from the double
    // value. A full turn in the negative direction does not count.
    const bool full = std::fabs(sweep - kTwoPi) < 1e-6;
    GFXVertexBuffer* cached = nullptr;
    // The cached ellipse stands for a whole, filled one starting at angle 0. Partial, turned,
    // cropped or outlined ellipses go through the ring.
    if (std::fabs(q.rotation) < 1e-6f && std::fabs(startAngle) < 1e-6f && full && std::fabs(q.cropLeft) < 1e-6f &&
        std::fabs(q.cropRight) < 1e-6f && std::fabs(q.cropTop) < 1e-6f && std::fabs(q.cropBottom) < 1e-6f &&
        !texel && filled) {
        cached = GetEllipseBuffer(q.u, q.v, q.width, q.height, kEllipseSegments);
    }
    if (!SetShapeState(this, driver, q, texel)) {
        return false;
    }
    const float x0 = q.min[0];
    const float y0 = q.min[1];
    const float x1 = q.max[0];
    const float y1 = q.max[1];
    if (cached != nullptr) {
        GFXVertexBuffer* ring = Rings[kRingOverlay].Buffer;
        cached->SetCountInUse(cached->GetCount());
        SetBoundVertexBuffer(cached);
        BindVertexAttributes();
        WorldMatrix.SetIdentity();
        WorldMatrix.m[0] = x1 - x0;
        WorldMatrix.m[5] = y1 - y0;
        WorldMatrix.m[12] = x0;
        WorldMatrix.m[13] = y0;
        CommitTransformConstants();
        PrimitiveType = 2;
        DrawPrimitives();
        // Gives the ring back to the overlay draws that follow, as in the quad draw.
        SetBoundVertexBuffer(ring);
        BindVertexAttributes();
        return true;
    }

    CommitTransformConstants();
    // 32 segments need 33 points. A filled shape adds its centre and a full outline its closing
    // point; a partial outline stays open with 33.
    const u32 n = filled || full ? 34 : 33;
    RingWrite w;
    if (!LockRing(this, n, &w)) {
        return true;
    }
    ShapeFrame f;
    MakeFrame(q, texel, &f);
    const float tw = texel ? static_cast<float>(q.texture->GetWidth()) : 1.0f;
    const float th = texel ? static_cast<float>(q.texture->GetHeight()) : 1.0f;
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const float hw = (x1 - x0) * 0.5f;
    const float hh = (y1 - y0) * 0.5f;
    // The segment count is fixed, so a shorter sweep has finer steps: pi/16 for a full turn, pi/32
    // for a half. A negative sweep runs backwards.
    const float step = static_cast<float>(sweep) / static_cast<float>(kEllipseSegments);
    u32 index = 0;
    if (filled) {
        // With the centre as first vertex, a partial sweep becomes a wedge.
        PutShapePoint(w, index++, f, cx, cy, (q.u + q.width * 0.5f) * tw, (q.v + q.height * 0.5f) * th);
    }
    const u32 first = index;
    for (u32 i = 0; i <= kEllipseSegments; ++i) {
        // Computed from the start each time, so rounding does not build up. The start angle may be
        // any finite value, hence the library functions instead of FastSin and its limited range.
        const float angle = startAngle + static_cast<float>(i) * step;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Texture coordinates follow the same cosine and sine as the position: angle 0 is the
        // middle of the right edge, with u at q.u + q.width and v halfway.
        PutShapePoint(w, index++, f, cx + hw * c, cy + hh * s, (q.u + (0.5f + 0.5f * c) * q.width) * tw,
                      (q.v + (0.5f + 0.5f * s) * q.height) * th);
    }
    if (!filled && full) {
        // Closes the outline on exactly its first point.
        const u8* from = w.data + static_cast<size_t>(first) * w.stride;
        // The last computed point may differ from the first in its final bits, so the whole vertex
        // is copied, texture coordinates included.
        u8* to = w.data + static_cast<size_t>(index) * w.stride;
        for (u32 b = 0; b < w.stride; ++b) {
            to[b] = from[b];
        }
        ++index;
    }
    UnlockRing(this, w);
    PrimitiveType = filled ? 2 : 4;
    DrawPrimitives();
    return true;
}
