#pragma once

// DYNColliderRecord: one static triangle mesh of a scene's dynamics
// manager, built from one subset of an object's mesh or from one terrain
// chunk. The mesh data points into the two arrays, which live as long as
// it does.

#include <ode/ode.h>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class Object;

struct DYNColliderRecord {
    // One reference held; null for a terrain chunk.
    Object* object = nullptr;
    dGeomID geometry = nullptr;
    dTriMeshDataID data = nullptr;
    // Three coordinates per vertex.
    Array<dReal, kMemoryTagDynamics> vertices;
    // Three per triangle.
    Array<dTriIndex, kMemoryTagDynamics> indices;
    // The mesh subset, or the chunk index.
    u32 index = 0;
};

// Builds the record's mesh data and geometry in the space from its arrays;
// false (nothing made) when either fails.
bool DYNBuildColliderGeometry(DYNColliderRecord& record, dSpaceID space);
// Destroys the geometry and mesh data and frees the arrays.
void DYNDestroyColliderGeometry(DYNColliderRecord& record);
