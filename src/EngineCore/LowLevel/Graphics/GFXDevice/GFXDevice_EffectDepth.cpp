// GFXDevice's depth-based passes: linear depth packed into RGBA8, outlines
// at depth discontinuities, depth of field, camera motion blur, ambient
// occlusion and the passes that write depth back.
//
//  [SECTION] Depth pack and outline
//  [SECTION] Depth of field and motion blur
//  [SECTION] Ambient occlusion
//  [SECTION] Depth writes

#include <cmath>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceEffects.h"

using namespace effect_pass;

namespace {

constexpr u64 kVertexTexture = 58;

// (1/n, 1/f - 1/n, 1/(f - n), 0): window depth to eye distance.
void EyeDistanceParam(GFXDeviceGLES2* driver, u32 slot, float zNear, float zFar) {
    // The distance is 1 / (x + y * d) for window depth d. With near 1 and far 5 the parameter is
    // (1, -0.8, 0.25, 0): depth 0 gives 1 / 1 = 1 and depth 1 gives 1 / 0.2 = 5.
    FragmentParam(driver, slot, Recip(zNear), -(zFar - zNear) * Recip(zFar * zNear), Recip(zFar - zNear), 0.0f);
}

// Rounds to the nearest integer, halves down, at least 1; not a number is 1.
float OutlineTexels(float thickness) {
    // So 0.3 becomes 1, 2.5 becomes 2 and 2.6 becomes 3. Infinity also ends as 1, which keeps the
    // sampling offsets finite.
    if (!std::isfinite(thickness) || thickness <= 1.0f) {
        return 1.0f;
    }
    const float whole = std::floor(thickness);
    return thickness - whole > 0.5f ? whole + 1.0f : whole;
}

// Column c of a matrix (elements c, c + 4, c + 8, c + 12).
void ColumnParam(GFXDeviceGLES2* driver, u32 slot, const Matrix44& m, u32 c) {
    // One column per parameter lets the program get each result component as a dot product with a
    // row vector. The translation sits in elements 12 to 14 and so arrives in the fourth
    // component.
    FragmentParam(driver, slot, m.m[c], m.m[c + 4], m.m[c + 8], m.m[c + 12]);
}

}  // namespace

// [SECTION] Depth pack and outline

bool GFXDevice::DrawDepthPackPass(const GFXTexture* depth, float zNear, float zFar) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (depth == nullptr || driver == nullptr || !BindSource(this, driver, kVertexTexture, 118, 119, depth, true)) {
        return false;
    }
    // With z = 2d - 1 from the last two components, x + y * z runs from far / near at depth 0 to 1
    // at depth 1; its reciprocal is the eye distance as a fraction of far. Near 1 and far 5 give x
    // = 3 and y = -2, so depth 0 yields 1 / 5 = 0.2 and depth 1 yields 1.
    const float half = Recip(2.0f * zNear);
    FragmentParam(driver, 0, (zFar + zNear) * half, -(zFar - zNear) * half, 2.0f, -1.0f);
    // Powers of 255, the usual weights for spreading one value over four 8-bit channels; 1/255 in
    // the next parameter serves to take out the share that the following channel holds.
    // DrawAmbientOcclusionPass sends the reciprocals to join the channels again, so both sets must
    // change together.
    FragmentParam(driver, 1, 1.0f, 255.0f, 65025.0f, 16581375.0f);
    FragmentParam(driver, 2, 1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 0.0f);
    BindUnit(driver, 0, depth);
    Sampling(driver, 0, true);
    // The packed value has to reach the target unblended, since mixing the channels with old
    // contents would spoil the number they encode.
    SetEffectBlendMode(0, 1.0f);
    DrawQuad(this);
    Sampling(driver, 0, false);
    return true;
}

bool GFXDevice::DrawDepthOutlinePass(u32 color, i32 mode, float alpha, float threshold, float thickness,
                                     float fadeStart, float fadeEnd, const GFXTexture* depth, float zNear, float zFar) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (depth == nullptr || driver == nullptr) {
        return false;
    }
    const bool texel = TexelMode(this, depth);
    if (!BindSource(this, driver, kVertexTexture, 56, 57, depth, false)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    const float t = OutlineTexels(thickness);
    // The offsets stay in texels when the texture is addressed that way, and otherwise become
    // fractions of its size: a thickness of 2 on a width of 1024 gives 2 / 1024, about 0.00195.
    const float sx = texel ? t : t * Recip(static_cast<float>(depth->GetWidth()));
    const float sy = texel ? t : t * Recip(static_cast<float>(depth->GetHeight()));
    const float start = Finite(fadeStart, 0.0f);
    const float end = Finite(fadeEnd, 0.0f);
    // The threshold does not go below 0.005, and a value that is not finite also becomes 0.005, so
    // tiny depth differences on a flat surface do not count as edges.
    const float limit = std::isfinite(threshold) && threshold > 0.005f ? threshold : 0.005f;
    EyeDistanceParam(driver, 0, zNear, zFar);
    FragmentParam(driver, 1, Channel(color, 24), Channel(color, 16), Channel(color, 8), alpha);
    // Start and the reciprocal of the range form a linear fade: with start 10 and end 30 the
    // factor is 0.05, so distance 20 lies at (20 - 10) * 0.05 = 0.5.
    FragmentParam(driver, 2, start, Recip(end - start), 1.0f, limit);
    // Four offsets, no two of them opposite: diagonal, horizontal, other diagonal and vertical.
    // Together with their negatives they reach the eight neighbours at the chosen thickness.
    FragmentParam(driver, 3, sx, sy, 0.0f, 0.0f);
    FragmentParam(driver, 4, sx, 0.0f, 0.0f, 0.0f);
    FragmentParam(driver, 5, sx, -sy, 0.0f, 0.0f);
    FragmentParam(driver, 6, 0.0f, sy, 0.0f, 0.0f);
    BindUnit(driver, 0, depth);
    Sampling(driver, 0, true);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    Sampling(driver, 0, false);
    return true;
}

// [SECTION] Depth of field and motion blur

bool GFXDevice::DrawDepthOfFieldPass(const GFXTexture* blurred, i32 mode, float alpha, const GFXTexture* depth,
                                     float zNear, float zFar, float focusStart, float focusEnd) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (blurred == nullptr || depth == nullptr || driver == nullptr || !ProgramsEnabled(this)) {
        return false;
    }
    // The two sources can differ in how they are addressed, so there are four programs: bit 0
    // stands for the blurred image and bit 1 for the depth. If only the depth uses texels, the key
    // is 20 + 2 = 22.
    const u64 key = 20 + (TexelMode(this, blurred) ? 1 : 0) + (TexelMode(this, depth) ? 2 : 0);
    if (!BindPair(this, kVertexTexture, key)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    const float s = Finite(focusStart, 0.0f);
    const float e = Finite(focusEnd, 0.0f);
    VertexParam(driver, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    FragmentParam(driver, 0, Recip(s), s, 0.0f, alpha);
    // focusEnd has to lie strictly between 0 and 1, since the divisor 2e(1 - e) is zero at both
    // ends; 0.5 gives 1 / 0.5 = 2.
    FragmentParam(driver, 1, Recip(2.0f * e * (1.0f - e)), e, 1.0f, alpha);
    FragmentParam(driver, 2, static_cast<float>(blurred->GetWidth()), static_cast<float>(blurred->GetHeight()),
                  static_cast<float>(depth->GetWidth()), static_cast<float>(depth->GetHeight()));
    EyeDistanceParam(driver, 3, zNear, zFar);
    BindUnit(driver, 0, blurred);
    BindUnit(driver, 1, depth);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    // The depth texture is taken off unit 1 so that a later pass with a single source does not
    // find it there.
    UnbindUnit(driver, 1);
    return true;
}

// Blurs along the camera's own movement: the inverse matrix takes a pixel and its depth back to a
// point in the world, and the previous matrix tells where that point was on screen. Objects that
// moved by themselves are not covered, as neither matrix knows about them.
bool GFXDevice::DrawMotionBlurPass(const GFXTexture* color, i32 mode, float velocityScale, const GFXTexture* depth,
                                   const Matrix44& previousViewProjection, const Matrix44& inverseViewProjection) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (color == nullptr || depth == nullptr || driver == nullptr || !ProgramsEnabled(this)) {
        return false;
    }
    const u64 key = 24 + (TexelMode(this, color) ? 1 : 0) + (TexelMode(this, depth) ? 2 : 0);
    if (!BindPair(this, kVertexTexture, key)) {
        return false;
    }
    VertexParam(driver, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    FragmentParam(driver, 0, static_cast<float>(color->GetWidth()), static_cast<float>(color->GetHeight()),
                  static_cast<float>(depth->GetWidth()), static_cast<float>(depth->GetHeight()));
    // A scale of 1.4 arrives as 0.1, and one that is not finite as 0, which means no blur.
    FragmentParam(driver, 1, Finite(velocityScale, 0.0f) * 0.5f / 7.0f, 0.5f, 1.0f, 2.0f);
    for (u32 c = 0; c < 4; ++c) {
        // The previous matrix fills slots 2 to 5 and the inverse slots 6 to 9, in column order.
        ColumnParam(driver, 2 + c, previousViewProjection, c);
        ColumnParam(driver, 6 + c, inverseViewProjection, c);
    }
    BindUnit(driver, 0, color);
    BindUnit(driver, 1, depth);
    // Depth is read without filtering, because a mean of two depths across an edge belongs to
    // neither surface and would give a false position.
    Sampling(driver, 1, true);
    SetEffectBlendMode(mode, 1.0f);
    DrawQuad(this);
    Sampling(driver, 1, false);
    UnbindUnit(driver, 1);
    return true;
}

// [SECTION] Ambient occlusion

bool GFXDevice::DrawAmbientOcclusionPass(u32 color, i32 mode, float alpha, float radius, float intensity, float bias,
                                         float zNear, float zFar, u32 sampleCount, const GFXTexture* packedDepth,
                                         const GFXTexture* normals, float depthScale, const Matrix44& projection) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (packedDepth == nullptr || normals == nullptr || driver == nullptr || !ProgramsEnabled(this)) {
        return false;
    }
    u64 key = 0;
    // The count selects a program built for just that many samples, so any other number is
    // refused. Each entry is the even key of a pair and texel addressing adds 1: 16 samples with
    // texel addressing use 113.
    switch (sampleCount) {
        case 8:
            key = 54;
            break;
        case 16:
            key = 112;
            break;
        case 24:
            key = 114;
            break;
        case 32:
            key = 116;
            break;
        default:
            return false;
    }
    const bool texel = TexelMode(this, packedDepth);
    key += texel ? 1 : 0;
    // The program first, so that a device without it makes no noise
    // texture.
    if (!CreateSpecialFragmentProgram(key, 0) || !EnsureNoiseTexture() || !BindPair(this, 55, key)) {
        return false;
    }
    // The projection is needed both ways: the inverse goes to the vertex program to get from the
    // screen to view space, and the original goes to the fragment program to project the samples
    // back. Hence the copy.
    Matrix44 inverse = projection;
    inverse.Invert();
    const float noiseW = static_cast<float>(NoiseTexture->GetWidth());
    const float noiseH = static_cast<float>(NoiseTexture->GetHeight());
    const bool normalTexel = TexelMode(this, normals);
    VertexParam(driver, 0, 2.0f, -1.0f, 1.0f, 0.0f);
    if (texel) {
        VertexParam(driver, 1, static_cast<float>(packedDepth->GetWidth()),
                    static_cast<float>(packedDepth->GetHeight()), 1.0f, 1.0f);
    } else {
        VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Repeats the noise so that one of its texels covers one texel of the normals: normals 1280
    // wide over noise 4 wide give 320 repeats. Coordinates this far above 1 need the mirror wrap
    // set on unit 2.
    VertexParam(driver, 2, static_cast<float>(normals->GetWidth()) * Recip(noiseW),
                static_cast<float>(normals->GetHeight()) * Recip(noiseH), 1.0f, 1.0f);
    for (u32 c = 0; c < 4; ++c) {
        VertexParam(driver, 3 + c, inverse.m[c], inverse.m[c + 4], inverse.m[c + 8], inverse.m[c + 12]);
    }
    if (normalTexel) {
        VertexParam(driver, 7, static_cast<float>(normals->GetWidth()), static_cast<float>(normals->GetHeight()), 1.0f,
                    1.0f);
    } else {
        VertexParam(driver, 7, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    alpha = Finite(alpha, 0.0f);
    radius = Finite(radius, 0.0f);
    const float count = static_cast<float>(sampleCount);
    FragmentParam(driver, 0, static_cast<float>(packedDepth->GetWidth()), static_cast<float>(packedDepth->GetHeight()),
                  0.0f, radius);
    // Intensity is divided by the count so that the overall darkening does not grow with more
    // samples: intensity 2 over 16 samples gives 0.125 each. The switch above rules out a count of
    // zero.
    FragmentParam(driver, 1, Finite(depthScale, 0.0f), Recip(radius), 0.5f, Finite(intensity, 0.0f) / count);
    // The sign of the bias is dropped, so -0.02 works like 0.02.
    FragmentParam(driver, 2, 1.0f, std::fabs(Finite(bias, 0.0f)), 2.0f, 0.0f);
    // Columns 0, 1 and 3 yield clip x, y and w, enough to find a sample's place on screen. Column
    // 2, clip z, is not sent.
    ColumnParam(driver, 3, projection, 0);
    ColumnParam(driver, 4, projection, 1);
    ColumnParam(driver, 5, projection, 3);
    FragmentParam(driver, 6, Finite(zNear, 0.0f), Recip(zFar - zNear), 0.0f, 0.0f);
    // Reciprocals of the weights in DrawDepthPackPass; a dot product with the four channels
    // restores the depth. packedDepth must therefore come in that packing, not as a plain depth
    // texture.
    FragmentParam(driver, 7, 1.0f, 1.0f / 255.0f, 1.0f / 65025.0f, 1.0f / 16581375.0f);
    FragmentParam(driver, 8, Channel(color, 24), Channel(color, 16), Channel(color, 8), 0.0f);
    // The kernel takes slots 9 to 8 + sampleCount, up to slot 40 for 32 samples, so nothing else
    // may be put above slot 8.
    for (u32 i = 0; i < sampleCount; ++i) {
        const float* v = AmbientOcclusionKernel[i];
        FragmentParam(driver, 9 + i, v[0], v[1], v[2], 0.0f);
    }
    BindUnit(driver, 0, packedDepth);
    BindUnit(driver, 1, normals);
    BindUnit(driver, 2, NoiseTexture);
    for (u32 u = 0; u < 3; ++u) {
        Sampling(driver, u, true);
    }
    Wrap(driver, 2, kWrapMirror, kWrapMirror);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    return true;
}

// [SECTION] Depth writes

namespace {

// With one texture, whichever argument holds it, the pass writes depth alone; with two it writes
// colour from the first and depth from the second.
bool DepthWrite(GFXDevice* device, const GFXTexture* color, const GFXTexture* depth) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(device);
    const GFXTexture* source = color != nullptr ? color : depth;
    if (source == nullptr || driver == nullptr) {
        return false;
    }
    const bool both = color != nullptr && depth != nullptr;
    if (!BindSource(device, driver, kVertexTexture, both ? 74 : 68, both ? 77 : 69, source, true)) {
        return false;
    }
    BindUnit(driver, 0, source);
    Sampling(driver, 0, true);
    if (both) {
        BindUnit(driver, 1, depth);
        Sampling(driver, 1, true);
    }
    // Mask 0 keeps the colour target untouched when only depth is written.
    driver->SetPendingState(GFXDeviceGLES2::kColorMask, both ? 15u : 0u);
    driver->SetPendingState(GFXDeviceGLES2::kDepthWrite, 1);
    device->SetEffectBlendMode(0, 1.0f);
    DrawQuad(device);
    // Back to the values BeginEffectPass sets. Later passes in the same bracket do not set them
    // again, and would otherwise lose their colour or overwrite depth.
    driver->SetPendingState(GFXDeviceGLES2::kColorMask, 15);
    driver->SetPendingState(GFXDeviceGLES2::kDepthWrite, 0);
    Sampling(driver, 0, false);
    if (both) {
        Sampling(driver, 1, false);
        UnbindUnit(driver, 1);
    }
    return true;
}

}  // namespace

bool GFXDevice::DrawDepthWritePass(const GFXTexture* texture) {
    return DepthWrite(this, texture, nullptr);
}

bool GFXDevice::DrawColorDepthWritePass(const GFXTexture* color, const GFXTexture* depth) {
    // Both are required here, because DepthWrite would take a single texture as a request to write
    // depth only.
    if (color == nullptr || depth == nullptr) {
        return false;
    }
    return DepthWrite(this, color, depth);
}
