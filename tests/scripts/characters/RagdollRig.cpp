/*
 * Builds a skeleton and a skinned mesh from a list of joints and hangs them on an object's shape
 * attributes. Body and Stone supply such lists; the constructor turns a list into resources,
 * linking joints by the CRC32 of their names, and the destructor detaches and releases them. A
 * count shared by the live skeletons decides when the two resource classes are registered and
 * removed. The free functions at the end pick and format trace text for comparisons.
 */
#include "RagdollRig.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"

// The names in without carry no prefix and must match the table's spelling exactly. Offsets are
// not adjusted when a parent goes: without "spine2", "PRihgtArm" hangs on "Pbip" still at (-0.3,
// 0.1, 0), which puts it 0.5 lower than before.
std::vector<StickSkeleton::Joint> StickSkeleton::Body(const std::string& p, const std::vector<std::string>& without) {
    // Parents stand before their children, and the result keeps this order.
    const std::vector<Joint> all = {
        {"bip", "", 0.0f, 1.0f, 0.0f},
        {"spine2", "bip", 0.0f, 0.5f, 0.0f},
        {"LeftUpLeg", "bip", 0.2f, -0.1f, 0.0f},
        {"LeftLeg", "LeftUpLeg", 0.0f, -0.45f, 0.0f},
        {"LeftFoot", "LeftLeg", 0.0f, -0.4f, 0.0f},
        {"RightUpLeg", "bip", -0.2f, -0.1f, 0.0f},
        {"RightLeg", "RightUpLeg", 0.0f, -0.45f, 0.0f},
        {"RightFoot", "RightLeg", 0.0f, -0.4f, 0.0f},
        {"RihgtArm", "spine2", -0.3f, 0.1f, 0.0f},
        {"RightForceArm", "RihgtArm", -0.3f, 0.0f, 0.0f},
        {"RightHand", "RightForceArm", -0.25f, 0.0f, 0.0f},
        {"LeftAM", "spine2", 0.3f, 0.1f, 0.0f},
        {"LeftForceAM", "LeftAM", 0.3f, 0.0f, 0.0f},
        {"LeftHand", "LeftForceAM", 0.25f, 0.0f, 0.0f},
    };
    std::vector<Joint> out;
    for (const Joint& j : all) {
        bool dropped = false;
        for (const std::string& w : without) {
            dropped = dropped || w == j.name;
        }
        if (dropped) {
            continue;
        }
        std::string parent = j.parent;
        // The names are tried once, in the order given, so a dropped child has to be listed before
        // its dropped parent: {"LeftLeg", "LeftUpLeg"} takes LeftFoot's parent to LeftUpLeg and
        // then to bip.
        for (const std::string& w : without) {
            if (parent == w) {
                for (const Joint& a : all) {
                    if (a.name == w) {
                        parent = a.parent;
                    }
                }
            }
        }
        // A root's empty parent stays empty; with the prefix added it would name a joint "P" that
        // is not in the list.
        out.push_back({p + j.name, parent.empty() ? "" : p + parent, j.x, j.y, j.z});
    }
    return out;
}

std::vector<StickSkeleton::Joint> StickSkeleton::Stone() {
    return {{"root", "", 0.0f, 0.0f, 0.0f}, {"ch_workman_neutral_StoneBloc", "root", 0.5f, 1.5f, 0.25f}};
}

namespace {

// The flow host's kernel registers neither class; registered while a
// skeleton lives.
int sClassUsers = 0;

}  // namespace

// The object must outlive the skeleton, since the destructor uses it again.
StickSkeleton::StickSkeleton(Object* object_, const std::vector<Joint>& joints) : object(object_) {
    if (sClassUsers++ == 0) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, &GFXSkeleton::Allocate);
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    // The object's ID keeps the resource names of different objects apart; the mesh adds an "m" to
    // differ from its skeleton.
    const std::string name = "stick" + std::to_string(object->GetID());
    mSkeleton = static_cast<GFXSkeleton*>(factory->NewResource(GFXSkeleton::kResourceType, String(name.c_str())));
    for (const Joint& j : joints) {
        // Identity rotation and unit scale make a joint's bind position the plain sum of the
        // offsets above it: LeftUpLeg lies at (0.2, 1 - 0.1, 0).
        GFXSkeleton::Joint joint(CRC32::ComputeText(j.name.c_str(), 0), {j.x, j.y, j.z}, Quaternion::Identity(),
                                 {1, 1, 1});
        joint.name.Set(String(j.name.c_str()));
        joint.parentKey = j.parent.empty() ? GFXSkeleton::kNoParent : CRC32::ComputeText(j.parent.c_str(), 0);
        EXPECT_TRUE(mSkeleton->AddJoint(joint)) << j.name;
    }
    mSkeleton->ComputeBindPose();
    mMesh = static_cast<GFXMesh*>(factory->NewResource(GFXMesh::kResourceType, String((name + "m").c_str())));
    mMesh->AddSubset();
    mMesh->SetSkeleton(mSkeleton);
    mMesh->SetFlags(static_cast<u32>(GFXMesh::kFlagSkinned));
    if (object->GetAttributes(Object::kAttributeShape) == nullptr) {
        object->CreateAttributes(Object::kAttributeShape, false);
    }
    EXPECT_TRUE(static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))->SetMesh(mMesh));
}

StickSkeleton::~StickSkeleton() {
    // Attributes go first so that the object lets go of the mesh before it is released. They are
    // destroyed even if the object had them before the constructor ran.
    object->DestroyAttributes(Object::kAttributeShape, false);
    mMesh->Release();
    mSkeleton->Release();
    if (--sClassUsers == 0) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
        ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, nullptr);
    }
}

// One pass over the trace keeps the lines of different prefixes in their common order, which
// separate searches would lose. The break stops a line that fits two prefixes from appearing
// twice.
std::vector<std::string> TraceLines(const FlowModelHost& flow, const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : flow.TraceTexts()) {
        for (const std::string& p : prefixes) {
            if (line.rfind(p, 0) == 0) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "n:%g", value);
    return text;
}
