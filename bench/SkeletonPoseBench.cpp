// Skeleton poses.
//
// PoseUpdate: 1,000 GFXSkeletonPose::Update calls on a 64-joint pose (a
// chain of four branches of 16), skinning matrices included, against the
// same per-joint arithmetic written with glm (quaternion products, parent
// composition and a scaled rotation-translation matrix per joint).

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

namespace {

// Both benchmarks evaluate the same joint tree, whose shape comes from ParentOf. The local offsets
// and rotations are written out twice, in MakeSkeleton and in Peer_PoseUpdate, and have to be
// changed together to stay comparable. The engine side flags its pose as pending before each
// Update, while the peer recomputes its joints unconditionally from plain structs.
constexpr u32 kJoints = 64;
constexpr u32 kUpdates = 1000;

// Joint i's parent: the previous joint, except at the start of each branch
// of 16, which hangs from the root.
u32 ParentOf(u32 i) {
    // For example, 17 gives 16, 16 gives 0 and 15 gives 14; the root gets the all-ones value,
    // which callers must test before using it as an index.
    return i == 0 ? 0xFFFFFFFFu : (i % 16 == 0 ? 0 : i - 1);
}

GFXSkeleton* MakeSkeleton() {
    GFXSkeleton* s = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    for (u32 i = 0; i < kJoints; ++i) {
        GFXSkeleton::Joint j(i + 1, {0.1f * static_cast<float>(i % 7), 1.0f, 0.0f}, {0.0f, 0.0f, 0.0998f, 0.995f},
                             {1, 1, 1});
        j.orientation = {0.0499f, 0.0f, 0.0f, 0.9988f};
        const u32 parent = ParentOf(i);
        // Keys are the index plus one, so joint 17 has key 18 and names its parent, joint 16, by
        // key 17.
        j.parentKey = parent == 0xFFFFFFFFu ? GFXSkeleton::kNoParent : parent + 1;
        s->AddJoint(j);
    }
    s->ComputeBindPose();
    return s;
}

void Ours_PoseUpdate(benchmark::State& state) {
    GFXSkeleton* skeleton = MakeSkeleton();
    GFXSkeletonPose* pose = GFXSkeletonPose::Create(skeleton);
    for (auto _ : state) {
        for (u32 k = 0; k < kUpdates; ++k) {
            pose->SetSource(2);
            // The flag is raised again before each call, so that every Update has pending values
            // to work on.
            pose->SetFlags(pose->GetFlags() | GFXSkeletonPose::kFlagValuesPending);
            pose->Update();
        }
        benchmark::DoNotOptimize(pose->GetJointState(kJoints - 1).skinMatrix.m[12]);
    }
    pose->Release();
    skeleton->Release();
}
BENCHMARK(Ours_PoseUpdate);

struct PeerJoint {
    u32 parent;
    glm::vec3 localPosition;
    glm::quat localRotation;
    glm::quat orientation;
    glm::vec3 localScale;
    glm::vec3 bindPosition;
    glm::quat bindRotation;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    glm::mat4 skin;
};

void Peer_PoseUpdate(benchmark::State& state) {
    std::vector<PeerJoint> joints(kJoints);
    for (u32 i = 0; i < kJoints; ++i) {
        PeerJoint& j = joints[i];
        j.parent = ParentOf(i);
        j.localPosition = {0.1f * static_cast<float>(i % 7), 1.0f, 0.0f};
        // glm takes w first, whereas the engine's initialisers put it last; this is the same
        // rotation as {0, 0, 0.0998, 0.995}.
        j.localRotation = glm::quat(0.995f, 0.0f, 0.0f, 0.0998f);
        j.orientation = glm::quat(0.9988f, 0.0499f, 0.0f, 0.0f);
        j.localScale = {1, 1, 1};
        j.bindPosition = {0, 0, 0};
        j.bindRotation = glm::quat(1, 0, 0, 0);
    }
    for (auto _ : state) {
        for (u32 k = 0; k < kUpdates; ++k) {
            // Parents come before their children: one pass in index order.
            for (u32 i = 0; i < kJoints; ++i) {
                PeerJoint& j = joints[i];
                // The right-hand factor acts first: the local rotation, then the joint's
                // orientation.
                j.rotation = j.orientation * j.localRotation;
                j.position = j.localPosition;
                j.scale = j.localScale;
                if (j.parent != 0xFFFFFFFFu) {
                    const PeerJoint& p = joints[j.parent];
                    j.rotation = p.rotation * j.rotation;
                    // The parent's scale stretches the child's offset before the parent's rotation
                    // turns it. The scale is not passed on to the child's own scale.
                    j.position = p.position + p.rotation * (p.scale * j.position);
                }
                // The conjugate undoes the bind rotation, as it is the inverse of a unit
                // quaternion. It is identity here, but the product is still computed so that its
                // cost counts.
                const glm::quat skin = j.rotation * glm::conjugate(j.bindRotation);
                glm::mat4 m = glm::mat4_cast(skin);
                m[0] *= j.scale.x;
                m[1] *= j.scale.y;
                m[2] *= j.scale.z;
                // Moves the bind position to the origin before rotation and scale apply; the
                // joint's position is then added to give the translation.
                const glm::vec3 back = glm::mat3(m) * -j.bindPosition;
                m[3] = glm::vec4(j.position + back, 1.0f);
                j.skin = m;
            }
        }
        benchmark::DoNotOptimize(joints[kJoints - 1].skin[3][0]);
    }
}
BENCHMARK(Peer_PoseUpdate);

}  // namespace
