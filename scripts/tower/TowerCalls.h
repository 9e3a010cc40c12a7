/*
 * Wraps engine script calls in inline functions that take plain floats, ints and bools, turn them
 * into AIVariable arguments and unpack the results the caller needs. The template argument of
 * InvokeScriptAPI is the number of results asked for: 0 for calls made for their effect, 3 for a
 * vector. Mesh subset and vertex indices are ints here and become floats at the call, since script
 * numbers are built from float. The functions keep no state, so mesh work depends on the caller's
 * order: lock a subset, read or write its vertices, then unlock it.
 */
#pragma once

// Script API calls the tower models make that the SDK has no stub for yet,
// and the small value helpers the three tower models share.

#include "SDK/OVXXSDK.h"

namespace tower_calls {

using OVXX::AIVariable;
using OVXX::InvokeScriptAPI;
using OVXX::Slot;

// Looks at the type tag alone, so the number 0, a false boolean and an empty string are not nil.
inline bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// A float holds whole numbers exactly only up to 16777216, so larger ids or indices would be
// rounded here.
inline AIVariable Num(float value) {
    return AIVariable::MakeNumber(value);
}

// Hands back the raw script number, unlike SubsetCount, so the caller converts it before using it
// as a loop bound.
inline AIVariable SubObjectCount(const AIVariable& hObject) {
    return InvokeScriptAPI<1>(Slot::group_getSubObjectCount, hObject);
}
inline AIVariable SubObjectAt(const AIVariable& hObject, float index) {
    return OVXX::group.getSubObjectAt(hObject, Num(index));
}
inline AIVariable Parent(const AIVariable& hObject) {
    return InvokeScriptAPI<1>(Slot::object_getParent, hObject);
}
// Leaves the decision to the engine, which compares the objects behind the two handles, not the
// AIVariable values held here.
inline bool SameObject(const AIVariable& a, const AIVariable& b) {
    return InvokeScriptAPI<1>(Slot::object_isEqualTo, a, b).IsTrue();
}
// Moves by (x, y, z) in global space.
inline void TranslateGlobal(const AIVariable& hObject, float x, float y, float z) {
    InvokeScriptAPI<0>(Slot::object_translate, hObject, Num(x), Num(y), Num(z), Num(0.0f));
}
inline void SetCanBeReflected(const AIVariable& hObject, bool value) {
    InvokeScriptAPI<0>(Slot::object_setCanBeReflected, hObject, AIVariable::MakeBoolean(value));
}
inline void SetMeshOption(const AIVariable& hObject, float option, bool value) {
    InvokeScriptAPI<0>(Slot::shape_setMeshOption, hObject, Num(option), AIVariable::MakeBoolean(value));
}
inline void SetMeshFirstMaskBit(const AIVariable& hObject, float bit, bool value) {
    InvokeScriptAPI<0>(Slot::shape_setMeshFirstMaskBit, hObject, Num(bit), AIVariable::MakeBoolean(value));
}
inline void SetMeshSecondMaskBit(const AIVariable& hObject, float bit, bool value) {
    InvokeScriptAPI<0>(Slot::shape_setMeshSecondMaskBit, hObject, Num(bit), AIVariable::MakeBoolean(value));
}
inline void SetLightActive(const AIVariable& hObject, bool value) {
    InvokeScriptAPI<0>(Slot::light_setActive, hObject, AIVariable::MakeBoolean(value));
}
inline void SetBorderColor(const AIVariable& hComponent, float r, float g, float b, float a) {
    InvokeScriptAPI<0>(Slot::hud_setComponentBorderColor, hComponent, Num(r), Num(g), Num(b), Num(a));
}
inline void SetLabelTextAlignment(const AIVariable& hComponent, float h, float v) {
    InvokeScriptAPI<0>(Slot::hud_setLabelTextAlignment, hComponent, Num(h), Num(v));
}

// ---- block animation and construction meshes ----
inline AIVariable SceneUserAt(const AIVariable& hScene, float index) {
    return InvokeScriptAPI<1>(Slot::scene_getUserAt, hScene, Num(index));
}
inline AIVariable ModelName(const AIVariable& hObject) {
    return InvokeScriptAPI<1>(Slot::object_getModelName, hObject);
}
inline bool IsKindOf(const AIVariable& hObject, float kind) {
    return InvokeScriptAPI<1>(Slot::object_isKindOf, hObject, Num(kind)).IsTrue();
}
// The x scale.
inline float ScaleX(const AIVariable& hObject) {
    // The call yields x, y and z, and values[0] keeps x, so the result stands for the whole scale
    // only when the object is scaled evenly.
    return InvokeScriptAPI<3>(Slot::object_getScale, hObject).values[0].ToNumber();
}
// The engine's cosine takes degrees where std::cos takes radians: Cos(60) is about 0.5.
inline float Cos(float degrees) {
    return InvokeScriptAPI<1>(Slot::math_cos, Num(degrees)).ToNumber();
}
inline float Pow(float x, float y) {
    return InvokeScriptAPI<1>(Slot::math_pow, Num(x), Num(y)).ToNumber();
}
inline AIVariable MeshOf(const AIVariable& hObject) {
    return InvokeScriptAPI<1>(Slot::shape_getMesh, hObject);
}
inline AIVariable CreateRuntimeMesh(const AIVariable& hObject) {
    return InvokeScriptAPI<1>(Slot::shape_createRuntimeMesh, hObject);
}
inline int SubsetCount(const AIVariable& hMesh) {
    return OVXX::ToCount(InvokeScriptAPI<1>(Slot::mesh_getSubsetCount, hMesh));
}
inline int SubsetVertexCount(const AIVariable& hMesh, int subset) {
    return OVXX::ToCount(InvokeScriptAPI<1>(Slot::mesh_getSubsetVertexCount, hMesh, Num(static_cast<float>(subset))));
}
inline void AddSubset(const AIVariable& hMesh) {
    // The call's result is dropped, so a caller that needs the new subset's index has to work it
    // out from SubsetCount.
    InvokeScriptAPI<1>(Slot::mesh_addSubset, hMesh);
}
inline void CreateSubsetVertexData(const AIVariable& hMesh, int subset, int count) {
    InvokeScriptAPI<1>(Slot::mesh_createSubsetVertexData, hMesh, Num(static_cast<float>(subset)),
                       Num(static_cast<float>(count)));
}
// Mode 1 reads, 2 writes.
inline bool LockSubsetVertexData(const AIVariable& hMesh, int subset, float mode) {
    // A true result means the lock is held and must be matched by UnlockSubsetVertexData; on false
    // there is nothing to unlock.
    return InvokeScriptAPI<1>(Slot::mesh_lockSubsetVertexData, hMesh, Num(static_cast<float>(subset)), Num(mode))
        .IsTrue();
}
inline void UnlockSubsetVertexData(const AIVariable& hMesh, int subset) {
    InvokeScriptAPI<0>(Slot::mesh_unlockSubsetVertexData, hMesh, Num(static_cast<float>(subset)));
}
inline OVXX::AIResults<3> SubsetVertexPosition(const AIVariable& hMesh, int subset, int vertex) {
    return InvokeScriptAPI<3>(Slot::mesh_getSubsetVertexPosition, hMesh, Num(static_cast<float>(subset)),
                              Num(static_cast<float>(vertex)));
}
inline OVXX::AIResults<3> SubsetVertexNormal(const AIVariable& hMesh, int subset, int vertex) {
    return InvokeScriptAPI<3>(Slot::mesh_getSubsetVertexNormal, hMesh, Num(static_cast<float>(subset)),
                              Num(static_cast<float>(vertex)));
}
inline void SetSubsetVertexPosition(const AIVariable& hMesh, int subset, int vertex, float x, float y, float z) {
    InvokeScriptAPI<0>(Slot::mesh_setSubsetVertexPosition, hMesh, Num(static_cast<float>(subset)),
                       Num(static_cast<float>(vertex)), Num(x), Num(y), Num(z));
}
// Each vertex of the target subset at its position in a, moved toward b by
// at most the distance.
inline void MoveSubsetVertexPositionsToward(const AIVariable& hTarget, int subset, const AIVariable& hA,
                                            const AIVariable& hB, float distance) {
    // One subset index serves the target and both sources, so the three meshes must have the same
    // subset layout.
    const AIVariable s = Num(static_cast<float>(subset));
    InvokeScriptAPI<0>(Slot::mesh_moveSubsetVertexPositionsToward, hTarget, s, hA, s, hB, s, Num(distance));
}
inline void InterpolateSubsetVertexPositions(const AIVariable& hTarget, int subset, const AIVariable& hA,
                                             const AIVariable& hB, float factor) {
    // The step is a share of the gap between a and b, not a fixed length: a vertex with a gap of
    // 10 moves ten times as far as one with a gap of 1.
    const AIVariable s = Num(static_cast<float>(subset));
    InvokeScriptAPI<0>(Slot::mesh_interpolateSubsetVertexPositions, hTarget, s, hA, s, hB, s, Num(factor));
}
inline void SetSubsetVertexBufferDynamic(const AIVariable& hMesh, int subset, bool value) {
    InvokeScriptAPI<1>(Slot::mesh_setSubsetVertexBufferDynamic, hMesh, Num(static_cast<float>(subset)),
                       AIVariable::MakeBoolean(value));
}

// A session bool of a session dictionary; a missing one reads false.
inline bool SessionBool(const char* dictionary, const char* name) {
    // Looks the dictionary up again on every call, so a handle is not kept and the current value
    // is read.
    const AIVariable d = peltoSave::getSessionDictionary(OVXX::S(dictionary));
    return peltoSave::getSessionBool(d, OVXX::S(name)).IsTrue();
}

// The table's size as a whole number.
inline int TableSize(const AIVariable& t) {
    // SaturateCast clamps a number outside the int range, where a plain cast would be undefined.
    return SaturateCast<int>(OVXX::table.getSize(t).ToNumber());
}

// A whole number from 0 up, as a data id or an index must be; -1 for
// anything else (nil, text that is no number, negative or fractional).
inline int WholeIndex(const AIVariable& value) {
    AIVariable n = value;
    if (value.type == AIVariable::kTypeString) {
        n = OVXX::string.toNumber(value);
    }
    // Also catches text that toNumber could not turn into a number, because the converted value is
    // tested and not the original.
    if (n.type != AIVariable::kTypeNumber) {
        return -1;
    }
    const float f = n.GetNumber();
    // Writing the test as !(f >= 0) rejects NaN along with negatives. The 1.0e7 limit is below
    // 2^24, so whole numbers in range are exact as floats and the round trip through int finds
    // fractions: 2.5 becomes 2, which differs, and gives -1, while 12 comes back as 12.
    if (!(f >= 0.0f) || f > 1.0e7f || static_cast<float>(SaturateCast<int>(f)) != f) {
        return -1;
    }
    return SaturateCast<int>(f);
}

}  // namespace tower_calls
