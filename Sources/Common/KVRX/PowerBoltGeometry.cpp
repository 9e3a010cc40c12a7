// PowerBolt geometry: the runtime mesh and its subsets, the ribbons of the
// bolts and the quads of the branchings (in the line renderer's local
// space), the atlas cells, the turn toward the camera and the flicker.
// Mesh calls take hMesh, the others hLineRenderer; global space is 0,
// local space 2.

#include <cmath>

#include "Common/KVRX/EngineCalls.h"
#include "Common/KVRX/PowerBolt.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using pEngine::Vector3;
using kvrx::Num;

namespace {

constexpr float kGlobalSpace = 0.0f;
constexpr float kLocalSpace = 2.0f;
constexpr float kLockWrite = 2.0f;
constexpr float kBelowOne = 1.0f - 0.000001f;
constexpr float kDegreesToRadians = 0.017453292f;

void WriteVertex(const Value& mesh, const Value& subset, u32 vertex, const Vector3& at, float u, float v) {
    const Value index = Num(static_cast<float>(vertex));
    kvrx::Do(Slot::mesh_setSubsetVertexPosition, {mesh, subset, index, Num(at.x), Num(at.y), Num(at.z)});
    kvrx::Do(Slot::mesh_setSubsetVertexNormal, {mesh, subset, index, Num(0.0f), Num(0.0f), Num(-1.0f)});
    kvrx::Do(Slot::mesh_setSubsetVertexTexCoord, {mesh, subset, index, Num(0.0f), Num(u), Num(v)});
}

void WriteQuadIndices(const Value& mesh, const Value& subset, u32 quad) {
    const u32 first = 4 * quad;
    const u32 order[6] = {first, first + 3, first + 1, first, first + 2, first + 3};
    for (u32 k = 0; k < 6; ++k) {
        kvrx::Do(Slot::mesh_setSubsetIndexValue, {mesh, subset, Num(0.0f), Num(static_cast<float>(6 * quad + k)),
                                                  Num(static_cast<float>(order[k]))});
    }
}

// Both buffers to dynamic use, the index buffer first.
void MakeDynamic(const Value& mesh, const Value& subset) {
    kvrx::Do(Slot::mesh_setSubsetIndexBufferDynamic, {mesh, subset, Num(0.0f), Value::MakeBoolean(true)});
    kvrx::Do(Slot::mesh_setSubsetVertexBufferDynamic, {mesh, subset, Value::MakeBoolean(true)});
}

}  // namespace

bool PowerBolt::SetUpMesh() {
    if (!kvrx::Call(Slot::shape_createRuntimeMesh, {hLineRenderer}).Succeeded()) {
        return false;
    }
    // Used here only: start and update fetch the mesh again.
    const Value mesh = kvrx::Call(Slot::shape_getMesh, {hLineRenderer}).At(0);
    if (!mesh.IsTrue()) {
        return false;
    }
    const i32 subsets = settings.nMaxBolts + static_cast<i32>(settings.nMaxBranchings);
    for (i32 j = 0; j < subsets; ++j) {
        if (!kvrx::Call(Slot::mesh_addSubset, {mesh}).Succeeded()) {
            return false;
        }
        const std::string& material = j < settings.nMaxBolts ? settings.sMaterialBoltsName
                                                             : settings.sMaterialBranchingName;
        kvrx::Do(Slot::shape_overrideMeshSubsetMaterial,
                 {hLineRenderer, Num(static_cast<float>(j)), kvrx::Text(material.c_str())});
    }
    return true;
}

void PowerBolt::ClearSubset(i32 subset) {
    const float count = kvrx::Call(Slot::mesh_getSubsetCount, {hMesh}).Number(0);
    if (!(static_cast<float>(subset) < count)) {
        return;
    }
    const Value j = Num(static_cast<float>(subset));
    kvrx::Do(Slot::mesh_destroySubsetIndexData, {hMesh, j, Num(0.0f)});
    kvrx::Do(Slot::mesh_destroySubsetVertexData, {hMesh, j});
}

void PowerBolt::FaceCamera(const Value& camera) {
    const float ry = kvrx::Call(Slot::object_getRotation, {camera, Num(kGlobalSpace)}).Number(1);
    kvrx::Do(Slot::object_setRotation, {hLineRenderer, Num(0.0f), Num(ry + 180.0f), Num(0.0f), Num(kGlobalSpace)});
    auto toGlobal = [this](const Vector3& v) {
        const kvrx::EngineResults r =
            kvrx::Call(Slot::object_transformVector,
                       {hLineRenderer, Num(v.x), Num(v.y), Num(v.z), Num(kLocalSpace), Num(kGlobalSpace)});
        return Vector3{r.Number(0), r.Number(1), r.Number(2)};
    };
    rendererRight = toGlobal(Vector3::UNIT_X);
    rendererForward = toGlobal(Vector3::UNIT_Z);
}

void PowerBolt::UpdateEmissive() {
    const Settings& s = settings;
    const float factor = s.nBoltMaxEmissiveFactor * (std::cos(elapsedTime * s.nBoltEmissiveFrequency) + 1.0f) * 0.5f;
    kvrx::Do(Slot::shape_overrideMeshMaterialEmissive,
             {hLineRenderer, Num(s.emissiveColor.x), Num(s.emissiveColor.y), Num(s.emissiveColor.z), Num(factor)});
}

Vector3 PowerBolt::ToLocal(const Vector3& point) const {
    const kvrx::EngineResults r =
        kvrx::Call(Slot::object_transformPoint,
                   {hLineRenderer, Num(point.x), Num(point.y), Num(point.z), Num(kGlobalSpace), Num(kLocalSpace)});
    return {r.Number(0), r.Number(1), r.Number(2)};
}

PowerBolt::Cell PowerBolt::PickBoltImage(bool last) {
    const Settings& s = settings;
    const float draw = Random(0.0f, kBelowOne);
    const u32 cell = last ? FloatToU32(std::floor(draw * static_cast<float>(s.endCellCount))) + s.regularCellCount
                          : FloatToU32(std::floor(draw * static_cast<float>(s.regularCellCount)));
    const float column = static_cast<float>(cell % s.nTextureBoltsNbColumns);
    const float row = static_cast<float>(cell / s.nTextureBoltsNbColumns);
    return {column * s.cellWidth, (column + 1.0f) * s.cellWidth, 1.0f - row * s.cellHeight,
            1.0f - (row + 1.0f) * s.cellHeight};
}

void PowerBolt::PickBranchingImage(float* uMin, float* uMax) {
    const Settings& s = settings;
    const float image = std::floor(Random(0.0f, kBelowOne) * static_cast<float>(s.nTextureBranchingNbImages));
    *uMin = image * s.branchingImageWidth;
    *uMax = (image + 1.0f) * s.branchingImageWidth;
}

void PowerBolt::BuildBoltGeometry(i32 subset, const std::vector<Vector3>& points, float startWidth,
                                  float endWidth) {
    if (points.size() < 2) {
        kvrx::Do(Slot::log_error, {kvrx::Text("Not enough points")});
        return;
    }
    const u32 segments = static_cast<u32>(points.size() - 1);
    const Value j = Num(static_cast<float>(subset));
    if (!kvrx::Call(Slot::mesh_createSubsetVertexData, {hMesh, j, Num(static_cast<float>(4 * segments + 1))})
             .Succeeded() ||
        !kvrx::Call(Slot::mesh_createSubsetIndexData, {hMesh, j, Num(0.0f), Num(static_cast<float>(6 * segments))})
             .Succeeded()) {
        return;
    }
    MakeDynamic(hMesh, j);
    if (kvrx::Call(Slot::mesh_lockSubsetVertexData, {hMesh, j, Num(kLockWrite)}).Succeeded()) {
        // Each point is turned into local space once: it ends one segment
        // and starts the next.
        Vector3 b = ToLocal(points[0]);
        for (u32 i = 0; i < segments; ++i) {
            const float along = static_cast<float>(i) / static_cast<float>(segments);
            const float w = kvrx::Call(Slot::math_interpolate, {Num(startWidth), Num(endWidth), Num(along)}).Number(0);
            const Vector3 a = b;
            b = ToLocal(points[i + 1]);
            const Cell cell = PickBoltImage(i == segments - 1);
            const Vector3 half{w / 2.0f, 0.0f, 0.0f};
            WriteVertex(hMesh, j, 4 * i, a + half, cell.uMin, cell.vTop);
            WriteVertex(hMesh, j, 4 * i + 1, a - half, cell.uMax, cell.vTop);
            WriteVertex(hMesh, j, 4 * i + 2, b + half, cell.uMin, cell.vBottom);
            WriteVertex(hMesh, j, 4 * i + 3, b - half, cell.uMax, cell.vBottom);
        }
        kvrx::Do(Slot::mesh_unlockSubsetVertexData, {hMesh, j});
    }
    if (kvrx::Call(Slot::mesh_lockSubsetIndexData, {hMesh, j, Num(0.0f), Num(kLockWrite)}).Succeeded()) {
        for (u32 i = 0; i < segments; ++i) {
            WriteQuadIndices(hMesh, j, i);
        }
        kvrx::Do(Slot::mesh_unlockSubsetIndexData, {hMesh, j, Num(0.0f)});
    }
    kvrx::Do(Slot::mesh_updateBoundingVolumes, {hMesh});
}

void PowerBolt::BuildBranching(i32 subset, const Vector3& start, float length) {
    const Settings& s = settings;
    const Value j = Num(static_cast<float>(subset));
    if (!kvrx::Call(Slot::mesh_createSubsetVertexData, {hMesh, j, Num(4.0f)}).Succeeded() ||
        !kvrx::Call(Slot::mesh_createSubsetIndexData, {hMesh, j, Num(0.0f), Num(6.0f)}).Succeeded()) {
        return;
    }
    // At least the minimum and at most the maximum away from straight
    // down, to either side; a draw of 0 leans to the negative side.
    const float range = s.nBranchingAngleFromVerticalMax - s.nBranchingAngleFromVerticalMin;
    const float m = Random(-range, range);
    const float theta = m > 0.0f ? m + s.nBranchingAngleFromVerticalMin : m - s.nBranchingAngleFromVerticalMin;
    pEngine::Matrix3 rotation(false);
    rotation.InitRotationZ(theta * kDegreesToRadians);
    const Vector3 d = pEngine::Matrix3::Transform(rotation, Vector3::NEGATIVE_UNIT_Y) * length;
    const Vector3 from = ToLocal(start);
    const Vector3 to = from + d;
    const float w = s.branchingImageWidth * d.Length();
    MakeDynamic(hMesh, j);
    if (kvrx::Call(Slot::mesh_lockSubsetVertexData, {hMesh, j, Num(kLockWrite)}).Succeeded()) {
        const Vector3 side = Vector3::Cross(d, Vector3::UNIT_Z) * (w / 2.0f);
        float uMin = 0.0f;
        float uMax = 0.0f;
        PickBranchingImage(&uMin, &uMax);
        WriteVertex(hMesh, j, 0, from - side, uMin, 1.0f);
        WriteVertex(hMesh, j, 1, from + side, uMax, 1.0f);
        WriteVertex(hMesh, j, 2, to - side, uMin, 0.0f);
        WriteVertex(hMesh, j, 3, to + side, uMax, 0.0f);
        kvrx::Do(Slot::mesh_unlockSubsetVertexData, {hMesh, j});
    }
    if (kvrx::Call(Slot::mesh_lockSubsetIndexData, {hMesh, j, Num(0.0f), Num(kLockWrite)}).Succeeded()) {
        WriteQuadIndices(hMesh, j, 0);
        kvrx::Do(Slot::mesh_unlockSubsetIndexData, {hMesh, j, Num(0.0f)});
    }
    kvrx::Do(Slot::mesh_updateBoundingVolumes, {hMesh});
}
