#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

GFXMeshInstance::~GFXMeshInstance() {
    SetMesh(nullptr);
}

void GFXMeshInstance::ClearMaterials() {
    for (u32 i = mMaterials.GetCount(); i > 0; --i) {
        if (mMaterials[i - 1] != nullptr) {
            mMaterials[i - 1]->Release();
        }
    }
    mMaterials.Clear(true);
}

void GFXMeshInstance::SetMesh(GFXMesh* mesh) {
    if (mesh != nullptr) {
        mesh->AddRef();
    }
    if (mMesh != nullptr) {
        mMesh->Release();
    }
    mMesh = mesh;
    if (mPose != nullptr) {
        mPose->Release();
        mPose = nullptr;
    }
    mFlags &= static_cast<u8>(~kFlagSkinned);
    ClearMaterials();
    if (mesh != nullptr && mesh->IsSkinned() && mesh->GetSkeleton() != nullptr) {
        mPose = GFXSkeletonPose::Create(mesh->GetSkeleton());
        if (mPose != nullptr) {
            mFlags |= kFlagSkinned;
        }
    }
}

bool GFXMeshInstance::SetSubsetMaterial(u32 subset, GFXMaterial* material) {
    if (subset >= mMaterials.GetCount()) {
        if (material == nullptr) {
            return true;
        }
        if (!mMaterials.Reserve(subset + 1)) {
            return false;
        }
        while (mMaterials.GetCount() <= subset) {
            mMaterials.Add(nullptr);
        }
    }
    if (material != nullptr) {
        material->AddRef();
    }
    if (mMaterials[subset] != nullptr) {
        mMaterials[subset]->Release();
    }
    mMaterials[subset] = material;
    return true;
}

bool GFXMeshInstance::CopyFrom(const GFXMeshInstance& other) {
    if (&other == this) {
        return true;
    }
    mOptions = other.mOptions;
    mOpacity = other.mOpacity;
    mLightLayerMask = other.mLightLayerMask;
    mProjectorLayerMask = other.mProjectorLayerMask;
    SetMesh(other.mMesh);
    if (!mMaterials.Reserve(other.mMaterials.GetCount())) {
        return false;
    }
    for (u32 i = 0; i < other.mMaterials.GetCount(); ++i) {
        GFXMaterial* material = other.mMaterials[i];
        if (material != nullptr) {
            material->AddRef();
        }
        mMaterials.Add(material);
    }
    return true;
}

bool GFXMeshInstance::Save(File& file) {
    (void)file;
    return true;
}

bool GFXMeshInstance::Load(File& file, u32 version) {
    (void)file;
    (void)version;
    return true;
}
