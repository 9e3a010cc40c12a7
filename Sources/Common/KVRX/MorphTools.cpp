/*
 * Keeps copies of mesh vertices under tags and writes weighted mixes of two such copies into a
 * mesh through engine calls. Registration has to come first: a morph looks up both tags and gives
 * up when either is missing. Each of the two locks the mesh's vertex data before touching vertices
 * and unlocks it when done, and the checks that can refuse the work all come before the first
 * vertex is read or written.
 */
#include "Common/KVRX/MorphTools.h"

#include <initializer_list>

#include "Common/KVRX/EngineCalls.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using kvrx::Num;
using pEngine::Vector3;

namespace {

// Mode arguments of the vertex lock: registration locks to read, a morph locks to write.
constexpr float kLockRead = 1.0f;
constexpr float kLockWrite = 2.0f;

// One engine warning line joined from the parts.
void Warn(std::initializer_list<Value> parts) {
    kvrx::Do(Slot::log_warning, parts);
}

// Only a boolean true counts as locked; nil, a number or any other type is taken as a failed lock.
bool Locked(const kvrx::EngineResults& result) {
    const Value& value = result.At(0);
    return value.type == Value::kTypeBoolean && value.GetBoolean();
}

Vector3 Scaled(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

}  // namespace

// Made on the first call and kept until exit, so the registered sets last as long as the program.
MorphTools& MorphTools::GetInstance() {
    static MorphTools instance;
    return instance;
}

const std::vector<MorphVertex>* MorphTools::Find(const std::string& tag) const {
    const auto found = mSets.find(tag);
    return found != mSets.end() ? &found->second : nullptr;
}

bool MorphTools::RegisterMesh(const Value& mesh, const std::string& tag) {
    if (mesh.type != Value::kTypeHandle) {
        Warn({kvrx::Text("[MorphTools] RegisterMesh: the first argument should be a mesh handle")});
        return false;
    }
    if (mSets.count(tag) != 0) {
        Warn({kvrx::Text("[MorphTools] RegisterMesh: another mesh is already loaded with the tag "),
              kvrx::Text(tag.c_str())});
        return false;
    }
    const Value subset = Num(0.0f);
    // The count is read before locking and tested ahead of the lock call, so a refused count
    // leaves nothing locked.
    const u32 count = FloatToU32(kvrx::Call(Slot::mesh_getSubsetVertexCount, {mesh, subset}).Number(0));
    // A count no mesh can hold is refused as a buffer that does not lock.
    if (count > kMaxVertices || !Locked(kvrx::Call(Slot::mesh_lockSubsetVertexData, {mesh, subset, Num(kLockRead)}))) {
        Warn({kvrx::Text("[MorphTools] RegisterMesh: register "), kvrx::Text(tag.c_str()),
              kvrx::Text(" failed, could not lock the vertex buffer")});
        return false;
    }
    // The tag's entry is made only once the lock is held. A failed registration therefore leaves
    // the tag free, and the mesh can be tried again under it.
    std::vector<MorphVertex>& vertices = mSets[tag];
    vertices.reserve(count);
    for (u32 i = 0; i < count; ++i) {
        const Value index = Num(static_cast<float>(i));
        const kvrx::EngineResults p = kvrx::Call(Slot::mesh_getSubsetVertexPosition, {mesh, subset, index});
        const kvrx::EngineResults n = kvrx::Call(Slot::mesh_getSubsetVertexNormal, {mesh, subset, index});
        const kvrx::EngineResults t =
            kvrx::Call(Slot::mesh_getSubsetVertexTexCoord, {mesh, subset, index, Num(0.0f)});
        vertices.push_back({{p.Number(0), p.Number(1), p.Number(2)},
                            {n.Number(0), n.Number(1), n.Number(2)},
                            {t.Number(0), t.Number(1)}});
    }
    kvrx::Do(Slot::mesh_unlockSubsetVertexData, {mesh, subset});
    return true;
}

void MorphTools::Morph(const Value& mesh, const std::string& sourceTag, const std::string& targetTag, float f) {
    // Written so that NaN is refused too.
    if (!(f >= 0.0f && f <= 1.0f)) {
        Warn({kvrx::Text("[MorphTools] Morph: Morph factor not in the range [0;1] ")});
        return;
    }
    if (mesh.type != Value::kTypeHandle) {
        Warn({kvrx::Text("[MorphTools] Morph: the first parameter is not a handle")});
        return;
    }
    // Both pointers lead into the map. They stay good during the morph, as nothing here adds,
    // replaces or removes a set. The two tags may be the same.
    const std::vector<MorphVertex>* source = Find(sourceTag);
    const std::vector<MorphVertex>* target = Find(targetTag);
    if (source == nullptr || target == nullptr) {
        // When both tags are missing, only the source is named.
        Warn({kvrx::Text("[MorphTools] Morph: "), kvrx::Text((source == nullptr ? sourceTag : targetTag).c_str()),
              kvrx::Text(" is not registered.")});
        return;
    }
    const Value subset = Num(0.0f);
    if (!Locked(kvrx::Call(Slot::mesh_lockSubsetVertexData, {mesh, subset, Num(kLockWrite)}))) {
        Warn({kvrx::Text("[MorphTools] Morph: Cannot lock the vertex buffer of the mesh to morph.")});
        return;
    }
    const u32 count = FloatToU32(kvrx::Call(Slot::mesh_getSubsetVertexCount, {mesh, subset}).Number(0));
    // The weights add up to 1: with f at 0.25, a coordinate of 2 in the source and 6 in the target
    // gives 2 * 0.75 + 6 * 0.25 = 3.
    const float keep = 1.0f - f;
    // The shortest of the three counts ends the loop. With 100 vertices in the mesh and the source
    // but 80 in the target, vertices 0 to 79 are written and the rest keep their values.
    for (u32 i = 0; i < count && i < source->size() && i < target->size(); ++i) {
        const MorphVertex& a = (*source)[i];
        const MorphVertex& b = (*target)[i];
        const Vector3 position = Scaled(a.position, keep) + Scaled(b.position, f);
        const Vector3 normal = Scaled(a.normal, keep) + Scaled(b.normal, f);
        const float u = a.texCoord.x * keep + b.texCoord.x * f;
        const float v = a.texCoord.y * keep + b.texCoord.y * f;
        const Value index = Num(static_cast<float>(i));
        kvrx::Do(Slot::mesh_setSubsetVertexPosition,
                 {mesh, subset, index, Num(position.x), Num(position.y), Num(position.z)});
        kvrx::Do(Slot::mesh_setSubsetVertexNormal, {mesh, subset, index, Num(normal.x), Num(normal.y), Num(normal.z)});
        kvrx::Do(Slot::mesh_setSubsetVertexTexCoord, {mesh, subset, index, Num(0.0f), Num(u), Num(v)});
    }
    kvrx::Do(Slot::mesh_unlockSubsetVertexData, {mesh, subset});
    // The positions have changed, so the bounds are computed again, after the unlock has ended the
    // writing.
    kvrx::Do(Slot::mesh_updateBoundingVolumes, {mesh});
}
