#include "SampleSkeleton.h"

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "support/MemoryFile.h"

namespace sample_pack {

namespace {

u32 KeyOf(const std::string& name) {
    return CRC32::ComputeText(name.c_str(), 0);
}

bool WriteQuaternion(File& file, const Quaternion& q) {
    return file.WriteVector4({q.x, q.y, q.z, q.w});
}

}  // namespace

GFXSkeleton* MakeSkeleton(const char* name, const SkeletonJoint* joints, size_t count, const char* prefix) {
    auto* skeleton = static_cast<GFXSkeleton*>(GFXSkeleton::Allocate());
    if (skeleton == nullptr) {
        return nullptr;
    }
    skeleton->SetName(String(name));
    for (size_t i = 0; i < count; ++i) {
        const std::string full = std::string(prefix) + joints[i].name;
        GFXSkeleton::Joint joint(KeyOf(full), joints[i].offset, Quaternion::Identity(), {1.0f, 1.0f, 1.0f});
        joint.name.Set(String(full.c_str()));
        const std::string parent = joints[i].parent;
        joint.parentKey = parent.empty() ? GFXSkeleton::kNoParent : KeyOf(std::string(prefix) + parent);
        if (!skeleton->AddJoint(joint)) {
            skeleton->Release();
            return nullptr;
        }
    }
    skeleton->ComputeBindPose();
    return skeleton;
}

bool SkinMesh(GFXMesh* mesh, GFXSkeleton* skeleton) {
    if (mesh == nullptr || skeleton == nullptr) {
        return false;
    }
    mesh->SetSkeleton(skeleton);
    return mesh->IsSkinned() && mesh->GetSkeleton() == skeleton;
}

// The layout of GFXSkeleton::Save, written to memory.
std::string SkeletonBytes(const GFXSkeleton& skeleton) {
    File file;
    if (!OpenMemoryFile(file, "")) {
        return {};
    }
    bool ok = file.WriteString(String("NcX")) && file.WriteUInt8(GFXSkeleton::kVersion) &&
              file.WriteUInt32(skeleton.GetHeaderValue()) && file.WriteUInt32(skeleton.GetJointCount());
    for (u32 i = 0; ok && i < skeleton.GetJointCount(); ++i) {
        const GFXSkeleton::Joint& joint = skeleton.GetJoint(i);
        ok = file.BeginWriteChunk() && file.WriteUInt32(joint.nameCrc) && file.WriteVector3(joint.translation) &&
             WriteQuaternion(file, joint.rotation) && WriteQuaternion(file, joint.orientation) &&
             file.WriteVector3(joint.scale) && file.WriteUInt32(joint.parentKey) && file.WriteString(joint.name) &&
             file.EndWriteChunk();
    }
    return ok ? MemoryFileBytes(file) : std::string();
}

}  // namespace sample_pack
