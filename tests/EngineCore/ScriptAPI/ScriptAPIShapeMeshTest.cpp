/*
 * Tests the script calls that read and change the mesh of a shape: opacity, counts and name,
 * runtime meshes, replacing the mesh, layer masks, options and triangle culling. MakeMesh builds
 * registered meshes with chosen vertex and index counts, Shaped puts one on an object and returns
 * its mesh instance, and the calls then go through the host with a handle as first argument.
 * Results are checked from the script side and in the instance. Objects without a shape are tried
 * too, since the getters answer with a plain default there while setMesh and createRuntimeMesh
 * create what is missing.
 */
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The handle kind that setMesh accepts as its second argument; an object's handle is refused
// there.
constexpr u32 kMesh = AIModelManager::kHandleMesh;

// A started kernel (with the engine's resource classes) under the host.
class ScriptAPIShapeMesh : public ::testing::Test {
protected:
    void TearDown() override {
        // Gives back only the references that came from NewResource. Instances hold their own, so
        // a mesh still in use outlasts this loop.
        for (GFXMesh* mesh : held) {
            mesh->Release();
        }
    }
    // A registered mesh with one subset per vertex count (0: no buffers);
    // indexCounts, when given, add index buffers of those sizes.
    GFXMesh* MakeMesh(const char* name, const std::vector<u32>& vertexCounts,
                      const std::vector<u32>& indexCounts = {}) {
        GFXMesh* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(2, String(name)));
        EXPECT_NE(mesh, nullptr);
        for (size_t i = 0; i < vertexCounts.size(); ++i) {
            GFXMeshSubset* subset = mesh->AddSubset();
            // A zero skips the index count of that subset as well. indexCounts may be shorter than
            // vertexCounts; the subsets past its end stay non-indexed.
            if (vertexCounts[i] == 0) {
                continue;
            }
            GFXVertexBuffer* vertices = nullptr;
            EXPECT_TRUE(GFXVertexBuffer::Create(1, 0, 0, vertexCounts[i], &vertices));
            Spread(vertices);
            subset->SetVertexBuffer(vertices);
            // The subset keeps its own reference, so the one from Create is given back at once and
            // the buffer then lives as long as the subset uses it.
            vertices->Release();
            if (i < indexCounts.size() && indexCounts[i] != 0) {
                GFXIndexBuffer* indices = nullptr;
                EXPECT_TRUE(GFXIndexBuffer::Create(2, 0, 0, indexCounts[i], &indices));
                subset->SetIndexBuffer(indices);
                indices->Release();
            }
        }
        held.push_back(mesh);
        return mesh;
    }
    // Vertex i at (i, i + 1, i + 2).
    static void Spread(GFXVertexBuffer* buffer) {
        // Quietly does nothing without a buffer; MakeMesh has already reported a failed Create by
        // then.
        if (buffer == nullptr || !buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            return;
        }
        // Byte offset of the position within a vertex. A negative one makes the loop write
        // nothing, but Unlock is still reached.
        const i32 at = buffer->GetLayout().position;
        for (u32 i = 0; at >= 0 && i < buffer->GetCount(); ++i) {
            const float fi = static_cast<float>(i);
            const float position[3] = {fi, fi + 1, fi + 2};
            // Copied as bytes, since stride and offset need not leave the address aligned for
            // floats. The index is widened before multiplying, so the product is computed as
            // size_t. With a stride of 12 and offset 0, vertex 2 would start at byte 24 and hold
            // 2, 3, 4.
            std::memcpy(buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride() + at, position, 12);
        }
        buffer->Unlock();
    }
    // The mesh may be null, which leaves the object with a shape but no mesh. The returned
    // instance belongs to the shape and is not to be released by the caller.
    GFXMeshInstance* Shaped(Object* object, GFXMesh* mesh) {
        object->CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        return shape->GetMeshInstance();
    }
    // Null for an object without a shape. Looking the instance up afresh lets a test see whether a
    // call has created one or kept the old one.
    static GFXMeshInstance* InstanceOf(const Object* object) {
        auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        return shape != nullptr ? shape->GetMeshInstance() : nullptr;
    }

    // Has to outlive the host, so it is declared first.
    KernelScope kernel;
    Host host;
    std::vector<GFXMesh*> held;
};

}  // namespace

TEST_F(ScriptAPIShapeMesh, OpacityIsStoredAsATruncatedByte) {
    Object* object = host.AddObject(5);
    GFXMeshInstance* instance = Shaped(object, MakeMesh("m", {3}));
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    EXPECT_EQ(instance->GetOpacity(), 255);
    const struct {
        float given;
        u8 stored;
    } cases[] = {{0.5f, 127}, {1.5f, 255}, {-1.0f, 0}, {0.999f, 254}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // 0.999 tells truncation from rounding: 254.745 is stored as 254, where rounding would give
    // 255. 1.5 and -1 are clamped to the ends of the byte's range, and NaN is stored as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        host.Call(Slot::shape_setMeshOpacity, {h, Host::N(c.given)});
        EXPECT_EQ(instance->GetOpacity(), c.stored);
        EXPECT_FLOAT_EQ(Num(host.Call(Slot::shape_getMeshOpacity, {h})), c.stored / 255.0f);
    }
    Object* bare = host.AddObject(6);
    // Without a shape the getter reads 0, not the full opacity that a new instance starts with.
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshOpacity, {host.H(kObject, bare)})), 0.0f);
}

TEST_F(ScriptAPIShapeMesh, CountsAndName) {
    Object* object = host.AddObject(5);
    // Non-indexed 4 and 5 vertices: one triangle each; 7 indices: two; no
    // buffers: nothing.
    Shaped(object, MakeMesh("Crate", {4, 5, 6, 0}, {0, 0, 7}));
    Object* bare = host.AddObject(6);
    Object* empty = host.AddObject(7);
    Shaped(empty, nullptr);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshSubsetCount, {h})), 4.0f);
    // Whole triangles are counted subset by subset: 4/3, 5/3 and 7/3 give 1, 1 and 2. Pooling the
    // 4 and 5 loose vertices first would give 3 triangles for them and 5 in all.
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshTriangleCount, {h})), 4.0f);
    // The indexed subset counts with its 6 vertices, not its 7 indices: 4 + 5 + 6 = 15.
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshVertexCount, {h})), 15.0f);
    EXPECT_STREQ(host.Call(Slot::shape_getMeshName, {h}).results[0].ToString(), "Crate");
    EXPECT_EQ(host.Call(Slot::shape_getMesh, {h}).results[0].type, Value::kTypeHandle);
    // One has no shape at all, the other a shape without a mesh; scripts must get the same answers
    // for both.
    for (const Object* other : {bare, empty}) {
        const Value o = host.H(kObject, const_cast<Object*>(other));
        EXPECT_EQ(Num(host.Call(Slot::shape_getMeshSubsetCount, {o})), 0.0f);
        EXPECT_EQ(Num(host.Call(Slot::shape_getMeshTriangleCount, {o})), 0.0f);
        EXPECT_STREQ(host.Call(Slot::shape_getMeshName, {o}).results[0].ToString(), "");
        EXPECT_EQ(host.Call(Slot::shape_getMesh, {o}).results[0].type, Value::kTypeNil);
    }
}

TEST_F(ScriptAPIShapeMesh, RuntimeMeshes) {
    Object* bare = host.AddObject(5);
    Object* object = host.AddObject(6);
    GFXMesh* first = MakeMesh("first", {3, 6});
    GFXMeshInstance* instance = Shaped(object, first);
    Host::Scope scope(host);
    const Value b = host.H(kObject, bare);
    // This object has no shape yet, so the call has to make the attribute, its instance and an
    // empty mesh. The copy flag may be left out.
    const auto made = host.Call(Slot::shape_createRuntimeMesh, {b});
    EXPECT_EQ(made.results[0].type, Value::kTypeHandle);
    ASSERT_NE(InstanceOf(bare), nullptr);
    ASSERT_NE(InstanceOf(bare)->GetMesh(), nullptr);
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshSubsetCount, {b})), 0.0f);
    EXPECT_STREQ(host.Call(Slot::shape_getMeshName, {b}).results[0].ToString(), "Temporary resource");
    EXPECT_EQ(InstanceOf(bare)->GetMesh()->GetRefCount(), 1) << "the instance's reference only";

    // A copy is independent of the mesh it came from.
    const Value h = host.H(kObject, object);
    EXPECT_EQ(host.Call(Slot::shape_createRuntimeMesh, {h, Host::B(true)}).results[0].type, Value::kTypeHandle);
    // The call replaced the mesh but kept the instance, so the pointer from Shaped still serves.
    // The copy itself is only borrowed and is not used once the next createRuntimeMesh has
    // replaced it.
    GFXMesh* copy = instance->GetMesh();
    ASSERT_NE(copy, first);
    EXPECT_EQ(copy->GetSubsetCount(), 2u);
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshVertexCount, {h})), 9.0f);
    // Leaves the copy with three subsets; if the subset list were shared, first would show three
    // as well.
    copy->RemoveSubset(0);
    copy->AddSubset();
    copy->AddSubset();
    EXPECT_EQ(first->GetSubsetCount(), 2u);
    EXPECT_NE(first->GetSubset(0)->GetVertexBuffer(), nullptr);
    EXPECT_EQ(first->GetRefCount(), 1) << "the instance let it go";

    // Without the copy flag the instance gets an empty mesh.
    host.Call(Slot::shape_createRuntimeMesh, {h, Host::B(false)});
    EXPECT_EQ(Num(host.Call(Slot::shape_getMeshSubsetCount, {h})), 0.0f);
    // A handle of another kind gets nil back instead of a mesh handle.
    EXPECT_EQ(host.Call(Slot::shape_createRuntimeMesh, {host.AnyOfKind(AIModelManager::kHandleUser)}).results[0].type,
              Value::kTypeNil);
}

TEST_F(ScriptAPIShapeMesh, SetMeshKeepsTheInstancesRecords) {
    Object* object = host.AddObject(5);
    Object* bare = host.AddObject(6);
    GFXMesh* first = MakeMesh("first", {3, 3});
    GFXMesh* second = MakeMesh("second", {3});
    GFXMeshInstance* instance = Shaped(object, first);
    // Makes records 0 and 1. The colour set here is the one read back as emissiveColor below.
    instance->SetSubsetColorOverride0(1, 0xFF0000FFu);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    EXPECT_TRUE(Bool(host.Call(Slot::shape_setMesh, {h, host.H(kMesh, second)})));
    EXPECT_EQ(InstanceOf(object), instance) << "the same instance";
    EXPECT_EQ(instance->GetMesh(), second);
    // The new mesh has one subset, yet both records stay. They go with the instance and not with
    // the mesh, so their count cannot be taken for the number of subsets.
    EXPECT_EQ(instance->GetSubsetOverrideCount(), 2u);
    EXPECT_EQ(instance->GetSubsetOverride(1)->emissiveColor, 0xFF0000FFu);

    // There is no shape here either; setMesh creates one instead of failing.
    EXPECT_TRUE(Bool(host.Call(Slot::shape_setMesh, {host.H(kObject, bare), host.H(kMesh, first)})));
    ASSERT_NE(InstanceOf(bare), nullptr);
    EXPECT_EQ(InstanceOf(bare)->GetMesh(), first);
    EXPECT_FALSE(Bool(host.Call(Slot::shape_setMesh, {h, host.H(kObject, bare)}))) << "not a mesh";
    EXPECT_FALSE(Bool(host.Call(Slot::shape_setMesh, {h, Value::MakeHandle(0)})));
    // Neither refused handle has changed the mesh.
    EXPECT_EQ(instance->GetMesh(), second);
}

TEST_F(ScriptAPIShapeMesh, MasksAndOptions) {
    Object* object = host.AddObject(5);
    GFXMeshInstance* instance = Shaped(object, MakeMesh("m", {3}));
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    struct Case {
        Slot set;
        Slot get;
        float bit;
        bool on;
        u16 light;
        u16 projector;
        bool reads;
    };
    // The cases build on each other, so their order matters. Both masks start as 0x0001: setting
    // bit 3 gives 0x0009, and clearing bit 0 then leaves 0x0008. Bits 20 and 16 lie outside the
    // 16-bit masks, change nothing and read false. Both masks are compared each time to show that
    // a call for one leaves the other alone.
    const Case cases[] = {
        {Slot::shape_setMeshFirstMaskBit, Slot::shape_getMeshFirstMaskBit, 3, true, 0x0009, 0x0001, true},
        {Slot::shape_setMeshFirstMaskBit, Slot::shape_getMeshFirstMaskBit, 20, true, 0x0009, 0x0001, false},
        {Slot::shape_setMeshFirstMaskBit, Slot::shape_getMeshFirstMaskBit, 0, false, 0x0008, 0x0001, false},
        {Slot::shape_setMeshSecondMaskBit, Slot::shape_getMeshSecondMaskBit, 15, true, 0x0008, 0x8001, true},
        {Slot::shape_setMeshSecondMaskBit, Slot::shape_getMeshSecondMaskBit, 16, false, 0x0008, 0x8001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        host.Call(c.set, {h, Host::N(c.bit), Host::B(c.on)});
        EXPECT_EQ(instance->GetLightLayerMask(), c.light);
        EXPECT_EQ(instance->GetProjectorLayerMask(), c.projector);
        EXPECT_EQ(Bool(host.Call(c.get, {h, Host::N(c.bit)})), c.reads);
    }

    // Unlike the mask calls, these take a bit value and not a bit number: 0x12 sets 0x10 and 0x02
    // together, and clearing 0x02 later leaves 0x10.
    host.Call(Slot::shape_setMeshOption, {h, Host::N(0x12), Host::B(true)});
    EXPECT_EQ(instance->GetOptions(), 0x12u);
    EXPECT_TRUE(Bool(host.Call(Slot::shape_getMeshOption, {h, Host::N(0x2)})));
    // Zero selects no bit, so it reads false even while options are set.
    EXPECT_FALSE(Bool(host.Call(Slot::shape_getMeshOption, {h, Host::N(0)})));
    EXPECT_FALSE(Bool(host.Call(Slot::shape_getMeshOption, {h, Host::N(0x1)})));
    host.Call(Slot::shape_setMeshOption, {h, Host::N(0x2), Host::B(false)});
    EXPECT_EQ(instance->GetOptions(), 0x10u);
}

TEST_F(ScriptAPIShapeMesh, TriangleCulling) {
    Object* plain = host.AddObject(5);
    Object* skinned = host.AddObject(6);
    GFXMeshInstance* instance = Shaped(plain, MakeMesh("plain", {65534, 65535, 0, 6}));
    GFXMesh* skinnedMesh = MakeMesh("skinned", {3});
    // The mesh is made skinned before Shaped builds an instance on it. It keeps its own reference
    // to the skeleton, so the creating one is released at once.
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    skinnedMesh->SetFlags(GFXMesh::kFlagSkinned);
    skinnedMesh->SetSkeleton(skeleton);
    skeleton->Release();
    GFXMeshInstance* skinnedInstance = Shaped(skinned, skinnedMesh);
    Host::Scope scope(host);
    const Value h = host.H(kObject, plain);
    // Each subset is decided on its own: 65,534 vertices still get a buffer, 65,535 do not, and
    // the subset without buffers is passed over without stopping the one after it.
    host.Call(Slot::shape_setMeshTriangleCullingEnabled, {h, Host::B(true)});
    ASSERT_NE(instance->GetSubsetCullingIndexBuffer(0), nullptr) << "65,534 vertices";
    EXPECT_EQ(instance->GetSubsetCullingIndexBuffer(1), nullptr) << "65,535 vertices";
    EXPECT_EQ(instance->GetSubsetCullingIndexBuffer(2), nullptr) << "no buffers";
    ASSERT_NE(instance->GetSubsetCullingIndexBuffer(3), nullptr);
    // The flag covers the instance as a whole and is set although only subsets 0 and 3 got a
    // buffer.
    EXPECT_NE(instance->GetFlags() & GFXMeshInstance::kFlagCullingBuffers, 0);
    // Kept only to compare addresses; disabling drops the buffer, so the pointer is of no use
    // after that.
    const GFXIndexBuffer* made = instance->GetSubsetCullingIndexBuffer(3);
    host.Call(Slot::shape_setMeshTriangleCullingEnabled, {h, Host::B(true)});
    EXPECT_EQ(instance->GetSubsetCullingIndexBuffer(3), made) << "enabling twice makes nothing new";

    host.Call(Slot::shape_setMeshTriangleCullingEnabled, {h, Host::B(false)});
    EXPECT_EQ(instance->GetSubsetCullingIndexBuffer(0), nullptr);
    EXPECT_EQ(instance->GetFlags() & GFXMeshInstance::kFlagCullingBuffers, 0);

    host.Call(Slot::shape_setMeshTriangleCullingEnabled, {host.H(kObject, skinned), Host::B(true)});
    // Three vertices are far below the limit seen above, so it is being skinned that rules this
    // mesh out.
    EXPECT_EQ(skinnedInstance->GetSubsetCullingIndexBuffer(0), nullptr);
}
