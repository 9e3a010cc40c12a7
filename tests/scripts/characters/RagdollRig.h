#pragma once

// RagdollRig: skinned stick skeletons for ragdoll tests. The body has the
// joints a unit's ragdoll reads, each named with the prefix "P"; the
// carried stone has the joint "ch_workman_neutral_StoneBloc". Joints are
// given by their offset from their parent; the bind pose is computed.

#include <string>
#include <vector>

#include "support/FlowModelHost.h"

class GFXMesh;
class GFXSkeleton;
class Object;

class StickSkeleton {
public:
    struct Joint {
        std::string name;
        std::string parent;  // "" for the root
        float x, y, z;
    };

    // The unit skeleton without the named joints (their children hang on
    // the parent), for a prefix.
    static std::vector<Joint> Body(const std::string& prefix = "P", const std::vector<std::string>& without = {});
    static std::vector<Joint> Stone();

    // Gives the object a skinned mesh over the joints.
    StickSkeleton(Object* object, const std::vector<Joint>& joints);
    ~StickSkeleton();
    StickSkeleton(const StickSkeleton&) = delete;
    StickSkeleton& operator=(const StickSkeleton&) = delete;

    Object* object = nullptr;

private:
    GFXSkeleton* mSkeleton = nullptr;
    GFXMesh* mMesh = nullptr;
};

// Lines of the trace that start with one of the prefixes.
std::vector<std::string> TraceLines(const FlowModelHost& flow, const std::vector<std::string>& prefixes);
// "n:%g".
std::string Num(float value);
