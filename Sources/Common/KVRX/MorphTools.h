#pragma once

// MorphTools: blends the vertices of subset 0 of a mesh between two vertex
// sets registered under text tags. A registration copies the positions,
// normals and texture coordinates (set 0) of a mesh; a morph writes into a
// mesh (any mesh with the same vertex order) the blend of two sets by a
// factor in [0, 1]. Registrations are never removed or replaced. Failures
// are engine log warnings and change nothing.

#include <map>
#include <string>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "EngineCore/OVXX/AIVariable.h"

struct MorphVertex {
    pEngine::Vector3 position;
    pEngine::Vector3 normal;
    pEngine::Vector2 texCoord;
};

class MorphTools {
public:
    // Meshes of more vertices are refused.
    static constexpr u32 kMaxVertices = 1u << 20;

    // The plug-in's one instance, made on first use.
    static MorphTools& GetInstance();

    // True when the tag was registered.
    bool RegisterMesh(const OVXX::AIVariable& mesh, const std::string& tag);
    void Morph(const OVXX::AIVariable& mesh, const std::string& sourceTag, const std::string& targetTag,
               float factor);

    // Null when the tag is not registered.
    const std::vector<MorphVertex>* Find(const std::string& tag) const;

private:
    std::map<std::string, std::vector<MorphVertex>> mSets;
};
