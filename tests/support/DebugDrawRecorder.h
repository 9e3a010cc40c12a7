#pragma once

// Records what RendererDebugDraw sends to the device, in order, installed
// as its output: mesh draws with the device state bound for them, overlay
// quads, lines and texts, grids and box batches.

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"

class DebugDrawRecorder : public RendererDebugDrawOutput {
public:
    struct Call {
        // 'M' mesh, 'Q' quad, 'R' rounded quad, 'L' line, 'T' text,
        // 'G' grid, 'B' box batch, '[' begin overlay, ']' end overlay.
        char kind = 0;
        i32 mesh = -1;  // mesh slot, -1 for another mesh
        u32 subset = 0;
        Matrix44 world = Matrix44::Identity();
        const GFXMaterial* material = nullptr;
        u32 emissive = 0;
        u32 diffuse = 0;
        u8 opacity = 0;
        u8 depthTest = 0;
        u8 depthWrite = 0;
        u32 color = 0;
        float min[2] = {};
        float max[2] = {};
        u8 filled = 0;
        u8 filterMode = 0;
        float radius = 0.0f;
        std::string text;
        GFXDevice::OverlayTextStyle style = {};
        float spacing = 0.0f;
        i32 lineCount = 0;
        u32 colorB = 0;
        u8 flag = 0;
        std::vector<Vector3> positions;
        u32 code = 0;
    };

    explicit DebugDrawRecorder(RendererDebugDraw* owner) : debugDraw(owner) {}

    bool BeginOverlay(bool intoTexture, float scale) override;
    void EndOverlay() override;
    void DrawQuad(const GFXDevice::OverlayQuad& quad) override;
    void DrawRoundedQuad(const GFXDevice::OverlayQuad& quad, float radius) override;
    void DrawLine(const float* from, const float* to, u32 color, u8 blendMode) override;
    void DrawText(const float* min, const float* max, const char* text,
                  const GFXDevice::OverlayTextStyle& style) override;
    void DrawGrid(float spacing, i32 lineCount, u32 colorA, u32 colorB, u8 coloredAxes) override;
    void DrawBoxBatch(const Vector3* positions, u32 count, u32 color, u32 code) override;
    void DrawMesh(GFXMesh* mesh, u32 subset) override;

    // Only the calls of one kind, or the mesh draws of one slot.
    std::vector<Call> Of(char kind) const;
    std::vector<Call> OfMesh(i32 slot) const;
    // The kinds in order, e.g. "[TT]M".
    std::string Kinds() const;

    RendererDebugDraw* debugDraw;
    std::vector<Call> calls;
    bool refuseOverlay = false;
};
