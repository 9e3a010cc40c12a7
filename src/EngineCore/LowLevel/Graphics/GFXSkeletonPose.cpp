#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"

GFXSkeletonPose* GFXSkeletonPose::Create(GFXSkeleton* skeleton) {
    if (skeleton == nullptr) {
        return nullptr;
    }
    GFXSkeletonPose* pose = MEM_NEW(kMemoryTagMeshes, GFXSkeletonPose, skeleton);
    if (pose == nullptr) {
        return nullptr;
    }
    if (!pose->mJoints.Reserve(skeleton->GetJointCount())) {
        pose->Release();
        return nullptr;
    }
    for (u32 i = 0; i < skeleton->GetJointCount(); ++i) {
        pose->mJoints.Add({});
    }
    pose->ResetToBindPose();
    return pose;
}

GFXSkeletonPose::GFXSkeletonPose(GFXSkeleton* skeleton) : mSkeleton(skeleton) {
    mSkeleton->AddRef();
}

GFXSkeletonPose::~GFXSkeletonPose() {
    mSkeleton->Release();
}

void GFXSkeletonPose::Release() {
    if (--mRefCount == 0) {
        GFXSkeletonPose* self = this;
        MEM_DELETE(self);
    }
}

void GFXSkeletonPose::ResetToBindPose() {
    const u32 count = mJoints.GetCount() < mSkeleton->GetJointCount() ? mJoints.GetCount() : mSkeleton->GetJointCount();
    for (u32 i = 0; i < count; ++i) {
        const GFXSkeleton::Joint& bind = mSkeleton->GetJoint(i);
        mJoints[i] = {bind.translation, bind.rotation, {1.0f, 1.0f, 1.0f}};
    }
    mMode = 2;
    mFlags |= kFlagValuesPending;
}

bool GFXSkeletonPose::SetSource(u8 mode) {
    mMode = mode;
    mFlags &= static_cast<u8>(~kFlagValuesPending);
    return true;
}

void GFXSkeletonPose::Update() {
    if (mMode != 1 && (mFlags & kFlagValuesPending) != 0) {
        mFlags &= static_cast<u8>(~kFlagValuesPending);
    }
}
