#include "EngineCore/LowLevel/Graphics/GFXMesh.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"

GFXMesh::~GFXMesh() {
    SetSkeleton(nullptr);
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        MEM_DELETE(mSubsets[i]);
    }
    mSubsets.Clear(true);
}

void GFXMesh::SetSkeleton(GFXSkeleton* skeleton) {
    if (skeleton == mSkeleton) {
        return;
    }
    if (skeleton != nullptr) {
        skeleton->AddRef();
    }
    if (mSkeleton != nullptr) {
        mSkeleton->Release();
    }
    mSkeleton = skeleton;
}

GFXMeshSubset* GFXMesh::AddSubset() {
    GFXMeshSubset* subset = MEM_NEW(kMemoryTagMeshes, GFXMeshSubset);
    if (subset != nullptr && mSubsets.Add(subset) < 0) {
        MEM_DELETE(subset);
        subset = nullptr;
    }
    return subset;
}

bool GFXMesh::IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                               Array<u32>* triangles) const {
    (void)segment;
    (void)subsets;
    (void)distances;
    (void)triangles;
    return false;
}
