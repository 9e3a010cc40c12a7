/*
 * Answers renderer calls without drawing and keeps what tests need to check. FakeQueryDevice hands
 * out query handles, records each batch of occlusion draws and looks results up in a map.
 * EffectRecordingDevice lists its calls as text in order and, for draws other than the particle
 * layer's, saves the world matrix of that moment. Its Begin methods answer beginResult, so a test
 * can make them fail; its draw and End methods answer true.
 */
#include "support/RendererFakeDevices.h"

#include <cstdarg>
#include <cstdio>

namespace renderer_fakes {

bool FakeQueryDevice::CreateQuery(u32* handle) {
    // With queryLimit 2 and created at 0, the calls give handles 1 and 2, then fail with handle 0.
    if (created >= queryLimit) {
        *handle = 0;
        return false;
    }
    *handle = ++created;
    return true;
}

bool FakeQueryDevice::GetQueryResult(u32 handle, u32* samples) {
    const auto it = results.find(handle);
    if (it == results.end()) {
        *samples = 0;
        return false;
    }
    *samples = it->second;
    return true;
}

void FakeQueryDevice::DrawOcclusionQueries(u32 count, const Matrix44* matrices, const u32* queries) {
    Batch batch;
    // The arrays are copied, so the batch stays valid after the caller reuses them.
    batch.queries.assign(queries, queries + count);
    batch.matrices.assign(matrices, matrices + count);
    batches.push_back(batch);
    // A query drawn again waits for its new result.
    for (u32 q : batch.queries) {
        // If handle 2 had a result of 40, GetQueryResult now answers false with 0 samples until
        // results gets a new entry.
        results.erase(q);
    }
}

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace

bool EffectRecordingDevice::BeginCurves() {
    calls.push_back("begin curves");
    return beginResult;
}

bool EffectRecordingDevice::DrawCurvePath(Curve&, u32 startColor, u32, u32 samplesPerSpan, u8 additive,
                                          float alphaScale) {
    // The colour is written as eight hex digits, so 0xFF00 reads 0000ff00. The curve itself and
    // the unnamed u32 are left out.
    calls.push_back(
        Format("curve %08x level=%u switch=%u opacity=%g", startColor, samplesPerSpan, additive, alphaScale));
    worlds.push_back(WorldMatrix);
    return true;
}

bool EffectRecordingDevice::EndCurves() {
    calls.push_back("end curves");
    return true;
}

bool EffectRecordingDevice::BeginPolygonTrails() {
    // The depth states are read here, so only what the caller set before the begin shows in the
    // text.
    calls.push_back(Format("begin trails depth=%u/%u", DepthTestEnabled, DepthWriteEnabled));
    return beginResult;
}

bool EffectRecordingDevice::DrawPolygonTrail(const GFXPolygonTrailInstance*, float opacity) {
    calls.push_back(Format("trail opacity=%g", opacity));
    worlds.push_back(WorldMatrix);
    return true;
}

bool EffectRecordingDevice::EndPolygonTrails() {
    calls.push_back("end trails");
    return true;
}

bool EffectRecordingDevice::BeginParticles(const GFXTexture* depthTexture, float nearDistance, float farDistance,
                                           bool offscreen) {
    calls.push_back(Format("begin particles frame=%d near=%g far=%g distortion=%d", depthTexture != nullptr ? 1 : 0,
                           nearDistance, farDistance, offscreen ? 1 : 0));
    return beginResult;
}

bool EffectRecordingDevice::DrawParticles(const ParticleRecord*, u32 count, const GFXTexture* texture, bool additive,
                                          bool localSpace, float opacity, bool horizontal, bool rotate,
                                          bool alignToVelocity, bool stretchByVelocity, float softFadeDistance,
                                          u8 frameColumns, u8 frameRows) {
    // Paired digits keep the argument order: flags=10 means additive without localSpace,
    // velocity=01 stretchByVelocity without alignToVelocity. The rotate argument is listed as
    // option51.
    calls.push_back(Format(
        "particles count=%u texture=%d flags=%d%d opacity=%g horizontal=%d option51=%d "
        "velocity=%d%d soft=%g frames=%ux%u",
        count, texture != nullptr ? 1 : 0, additive ? 1 : 0, localSpace ? 1 : 0, opacity, horizontal ? 1 : 0,
        rotate ? 1 : 0, alignToVelocity ? 1 : 0, stretchByVelocity ? 1 : 0, softFadeDistance, frameColumns, frameRows));
    worlds.push_back(WorldMatrix);
    return true;
}

bool EffectRecordingDevice::EndParticles() {
    calls.push_back("end particles");
    return true;
}

bool EffectRecordingDevice::DrawOcean(const OceanDraw& ocean) {
    calls.push_back("ocean");
    oceans.push_back(ocean);
    worlds.push_back(WorldMatrix);
    // The lists depthWrites and oceans grow together here, while worlds also takes entries from
    // other draws.
    depthWrites.push_back(DepthWriteEnabled);
    return true;
}

bool EffectRecordingDevice::BeginParticleLayer() {
    calls.push_back("begin layer");
    return beginResult;
}

bool EffectRecordingDevice::DrawParticleLayer(const GFXParticleLayerRecord* records, u32 count, const GFXTexture*,
                                              const float values[3], u8 mode) {
    calls.push_back(Format("layer count=%u values=%g,%g,%g mode=%u", count, values[0], values[1], values[2], mode));
    for (u32 i = 0; i < count; ++i) {
        // Of each record only the colour is kept, in record order, after those of earlier calls.
        layerValues.push_back(records[i].Color);
    }
    return true;
}

bool EffectRecordingDevice::EndParticleLayer() {
    calls.push_back("end layer");
    return true;
}

}  // namespace renderer_fakes
