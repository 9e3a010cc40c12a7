#pragma once

// Devices for the renderer's pass tests: a query device that answers
// occlusion queries as a test scripts them, and a device that records the
// effect, ocean and terrain-layer calls in order.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace renderer_fakes {

// Queries are numbered from 1; `queryLimit` of them can be made. A
// result is available when the test has set it.
class FakeQueryDevice : public GFXDevice {
public:
    FakeQueryDevice() { Caps.QueryObjects = 1; }

    bool CreateQuery(u32* handle) override;
    bool GetQueryResult(u32 handle, u32* samples) override;
    void DrawOcclusionQueries(u32 count, const Matrix44* matrices, const u32* queries) override;

    // Makes the result of a query available with its sample count.
    void SetResult(u32 query, u32 samples) { results[query] = samples; }
    void ClearResults() { results.clear(); }

    u32 queryLimit = 1000;
    u32 created = 0;
    std::map<u32, u32> results;
    struct Batch {
        std::vector<u32> queries;
        std::vector<Matrix44> matrices;
    };
    std::vector<Batch> batches;
};

// Every recorded call as a line of text, e.g. "particles 3 tex=0 ...".
class EffectRecordingDevice : public GFXDevice {
public:
    bool BeginCurves() override;
    bool DrawCurvePath(Curve& curve, u32 startColor, u32 endColor, u32 samplesPerSpan, u8 additive,
                       float alphaScale) override;
    bool EndCurves() override;
    bool BeginPolygonTrails() override;
    bool DrawPolygonTrail(const GFXPolygonTrailInstance* instance, float opacity) override;
    bool EndPolygonTrails() override;
    bool BeginParticles(const GFXTexture* depthTexture, float nearDistance, float farDistance, bool offscreen) override;
    bool DrawParticles(const ParticleRecord* particles, u32 count, const GFXTexture* texture, bool additive,
                       bool localSpace, float opacity, bool horizontal, bool rotate, bool alignToVelocity,
                       bool stretchByVelocity, float softFadeDistance, u8 frameColumns, u8 frameRows) override;
    bool EndParticles() override;
    bool DrawOcean(const OceanDraw& ocean) override;
    bool BeginParticleLayer() override;
    bool DrawParticleLayer(const GFXParticleLayerRecord* records, u32 count, const GFXTexture* texture,
                           const float values[3], u8 mode) override;
    bool EndParticleLayer() override;

    bool beginResult = true;
    std::vector<std::string> calls;
    std::vector<OceanDraw> oceans;
    // The world matrix and depth state at each draw call.
    std::vector<Matrix44> worlds;
    std::vector<u8> depthWrites;
    // Values of the particle-layer records drawn (their last word).
    std::vector<u32> layerValues;
};

}  // namespace renderer_fakes
