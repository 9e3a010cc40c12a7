/*
 * Stands in for the drawing side of the debug renderer: each draw call becomes a Call record
 * appended to one list instead of reaching a device. A one-letter kind tells the records apart,
 * and fields that a kind doesn't use keep their defaults. Mesh draws also capture the device state
 * of that moment. Tests then filter the list by kind or mesh slot, or compare the string of all
 * kinds, with the drawing order kept throughout.
 */
#include "DebugDrawRecorder.h"

#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"

bool DebugDrawRecorder::BeginOverlay(bool intoTexture, float scale) {
    (void)intoTexture;
    (void)scale;
    // A refused overlay leaves no '[' record, so a test can tell it from one that was opened.
    if (refuseOverlay) {
        return false;
    }
    Call c;
    c.kind = '[';
    calls.push_back(c);
    return true;
}

void DebugDrawRecorder::EndOverlay() {
    Call c;
    c.kind = ']';
    calls.push_back(c);
}

namespace {

// Fills the fields that plain and rounded quads share; the rounded form adds its radius
// afterwards.
DebugDrawRecorder::Call QuadCall(char kind, const GFXDevice::OverlayQuad& quad) {
    DebugDrawRecorder::Call c;
    c.kind = kind;
    c.min[0] = quad.min[0];
    c.min[1] = quad.min[1];
    c.max[0] = quad.max[0];
    c.max[1] = quad.max[1];
    c.filled = quad.filled;
    c.color = quad.color;
    c.filterMode = quad.filterMode;
    return c;
}

}  // namespace

void DebugDrawRecorder::DrawQuad(const GFXDevice::OverlayQuad& quad) {
    calls.push_back(QuadCall('Q', quad));
}

void DebugDrawRecorder::DrawRoundedQuad(const GFXDevice::OverlayQuad& quad, float radius) {
    Call c = QuadCall('R', quad);
    c.radius = radius;
    calls.push_back(c);
}

void DebugDrawRecorder::DrawLine(const float* from, const float* to, u32 color, u8 blendMode) {
    (void)blendMode;
    Call c;
    c.kind = 'L';
    // For a line, min and max hold the start and the end as given, not sorted corners: from (5,5)
    // to (1,2) leaves min at (5,5).
    c.min[0] = from[0];
    c.min[1] = from[1];
    c.max[0] = to[0];
    c.max[1] = to[1];
    c.color = color;
    calls.push_back(c);
}

void DebugDrawRecorder::DrawText(const float* min, const float* max, const char* text,
                                 const GFXDevice::OverlayTextStyle& style) {
    Call c;
    c.kind = 'T';
    c.min[0] = min[0];
    c.min[1] = min[1];
    c.max[0] = max[0];
    c.max[1] = max[1];
    c.text = text;
    c.style = style;
    // The colour is copied out of the style so that tests can read color in the same way for text
    // as for quads and lines.
    c.color = style.color;
    calls.push_back(c);
}

void DebugDrawRecorder::DrawGrid(float spacing, i32 lineCount, u32 colorA, u32 colorB, u8 coloredAxes) {
    Call c;
    c.kind = 'G';
    c.spacing = spacing;
    c.lineCount = lineCount;
    c.color = colorA;
    c.colorB = colorB;
    c.flag = coloredAxes;
    calls.push_back(c);
}

void DebugDrawRecorder::DrawBoxBatch(const Vector3* positions, u32 count, u32 color, u32 code) {
    Call c;
    c.kind = 'B';
    // The points are copied, so the caller may reuse its array after the call. A count of 0
    // records an empty batch.
    c.positions.assign(positions, positions + count);
    c.color = color;
    c.code = code;
    calls.push_back(c);
}

// debugDraw must be set before the first mesh draw, since both the mesh slots and the device are
// read through it.
void DebugDrawRecorder::DrawMesh(GFXMesh* mesh, u32 subset) {
    Call c;
    c.kind = 'M';
    // Turns the mesh pointer into its slot number, which tests can name. If one mesh sits in
    // several slots, the last one is recorded; a mesh found in no slot leaves the field at its
    // default.
    for (u32 slot = 0; slot < RendererDebugDraw::kMeshCount; ++slot) {
        if (debugDraw->meshes[slot] == mesh) {
            c.mesh = static_cast<i32>(slot);
        }
    }
    c.subset = subset;
    GFXDevice* device = debugDraw->GetDevice();
    // The matrix, the material's values and the depth flags are read now because later draws may
    // change them on the same device. The material itself is kept just as a pointer, and without
    // one the colours and the opacity keep their defaults.
    c.world = device->WorldMatrix;
    c.material = device->BoundMaterial;
    if (c.material != nullptr) {
        c.emissive = c.material->GetEmissiveColor();
        c.diffuse = c.material->GetDiffuseColor();
        c.opacity = c.material->GetOpacity();
    }
    c.depthTest = device->DepthTestEnabled;
    c.depthWrite = device->DepthWriteEnabled;
    calls.push_back(c);
}

std::vector<DebugDrawRecorder::Call> DebugDrawRecorder::Of(char kind) const {
    std::vector<Call> found;
    for (const Call& c : calls) {
        if (c.kind == kind) {
            found.push_back(c);
        }
    }
    return found;
}

std::vector<DebugDrawRecorder::Call> DebugDrawRecorder::OfMesh(i32 slot) const {
    std::vector<Call> found;
    for (const Call& c : calls) {
        // The kind is tested as well because records of other kinds also have a mesh field,
        // holding its default.
        if (c.kind == 'M' && c.mesh == slot) {
            found.push_back(c);
        }
    }
    return found;
}

// An overlay with one quad and one text reads "[QT]", which lets a test check order and nesting in
// one comparison.
std::string DebugDrawRecorder::Kinds() const {
    std::string kinds;
    for (const Call& c : calls) {
        kinds += c.kind;
    }
    return kinds;
}
