// Bytes as a skeleton file (any version), then a pose of it updated with
// moved joints, scale inheritance and blend targets.

#include <cstdint>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

// Feeds each input to the skeleton loader through a memory-backed open, and builds a pose only
// when the load succeeds. The loop checks and changes the joints one by one, and a single update
// then runs over the whole pose. The engine is static and shared by all inputs; the skeleton and
// pose last for one.
class Maker : public KernelServiceMaker {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Must be in place before Load; declared after the bytes, it is also destroyed before them.
    MemoryOpenScope scope(bytes);
    GFXSkeleton* skeleton = static_cast<GFXSkeleton*>(GFXSkeleton::Allocate());
    if (skeleton == nullptr) {
        return 0;
    }
    skeleton->SetName(String("fuzz"));
    if (skeleton->Load()) {
        FuzzCheck(skeleton->GetJointCount() <= GFXSkeleton::kMaxJoints);
        GFXSkeletonPose* pose = GFXSkeletonPose::Create(skeleton);
        if (pose != nullptr) {
            FuzzCheck(pose->GetJointCount() == skeleton->GetJointCount());
            pose->SetSource(2);
            for (u32 i = 0; i < pose->GetJointCount(); ++i) {
                GFXSkeletonPose::JointState& state = pose->GetJointState(i);
                // With two joints, 0, 1 and kNoParent pass and 2 stops the run, before Update sees
                // the pose.
                FuzzCheck(state.parentIndex == GFXSkeletonPose::kNoParent || state.parentIndex < pose->GetJointCount());
                // Or-ing keeps the flags the joint already has.
                state.jointFlags |= GFXSkeletonPose::kJointInheritScale;
                state.offset = {0.0f, 0.5f, 0.0f};
                state.rotationWeight = 0.5f;
                state.translationWeight = 0.25f;
                pose->SetJoint(i, {{1.0f, 2.0f, 3.0f}, Quaternion::Identity(), {2.0f, 2.0f, 2.0f}});
            }
            pose->Update();
            pose->Release();
        }
    }
    // Also reached when the load fails or no pose is made.
    skeleton->Release();
    return 0;
}
