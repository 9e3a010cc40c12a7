// Per-object draw services: which visible lights and projectors reach an
// object or a box, the projector's faded alpha, billboard matrices (checked
// against glm) and the skinning matrices of a subset.

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/GraphicsDoubles.h"
#include "support/MemoryFile.h"
#include "support/RendererSteps.h"
#include "support/SectorSectionWriter.h"

namespace {

using graphics_doubles::Triangle;
using graphics_doubles::TriangleMesh;

// A flat triangle list covering x from x0 to x1 (and -1 to 1 in y).
std::vector<Triangle> Strip(float x0, float x1) {
    // Two triangles sharing the diagonal from (x0, -1) to (x1, 1), flat at z 0.
    return {{{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}}, {{x0, -1, 0}, {x1, 1, 0}, {x0, 1, 0}}};
}

// In these tests type 1 is a point light and type 2 a directional one, whose vector goes into the
// same Position fields. A range of 0 is stored as inverse range 0 instead of dividing by zero.
LightRecord Record(u16 type, const Vector3& at, float range, u32 color = 0xFFFFFFFFu) {
    LightRecord r = {};
    r.Type = type;
    r.Position[0] = at.x;
    r.Position[1] = at.y;
    r.Position[2] = at.z;
    r.InverseRange = range > 0.0f ? 1.0f / range : 0.0f;
    r.Color = color;
    return r;
}

// Holds a renderer wired by hand to a device and a scene. Tests place objects with Make and
// Attach, fill the renderer's visible lists themselves, call one service, and read the result from
// the device. No frame is drawn.
class ObjectServices : public ::testing::Test {
protected:
    void SetUp() override {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        renderer.device = &device;
        renderer.scene = scene;
        // Subset 0 spans x -5 to 5, subset 1 only x 4 to 5.
        mesh = TriangleMesh::Make({Strip(-5, 5), Strip(4, 5)});
    }
    void TearDown() override {
        // The renderer is a member and outlives this method, so it is cut off from the scene and
        // from the listed objects before those are released. The shared mesh goes after the
        // objects whose shapes use it.
        renderer.scene = nullptr;
        renderer.visibleLights.Clear(true);
        renderer.visibleProjectors.Clear(true);
        for (Object* o : made) {
            o->Release();
        }
        mesh->Release();
        scene->Release();
    }

    // The object belongs to the fixture and is released in TearDown. A shape without a mesh of its
    // own gets the shared one, so its bounds span x -5 to 5. Settle comes last, after position and
    // mesh are set, as it does after the other changes of transform or parent in these tests.
    Object* Make(u32 kinds, const Vector3& at, GFXMesh* shapeMesh = nullptr) {
        Object* o = factory.CreateObject(kinds, 0);
        made.push_back(o);
        o->SetStateFlag(Object::kStateVisible, true);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        if ((kinds & Object::kAttributeShape) != 0) {
            static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))
                ->SetMesh(shapeMesh != nullptr ? shapeMesh : mesh);
        }
        Settle(o);
        return o;
    }
    // A parent may be attached to more than once: LightTable gives the same parent a child and a
    // lamp, so CreateGroupAttributes has to succeed again when the group already exists. A failed
    // ASSERT here leaves only this helper, and the calling test carries on.
    void Attach(Object* parent, Object* child) {
        ASSERT_TRUE(parent->CreateGroupAttributes());
        ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(child, true, -1));
        Settle(parent);
        Settle(child);
    }
    // One visible light with its record.
    ObjectLightAttributes* SetLight(Object* light, const LightRecord& record, u32 flags, u16 layers) {
        auto* attributes = static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight));
        attributes->SetFlags(flags);
        attributes->SetLayerMask(layers);
        // Lights and records are parallel arrays, with entry i of one describing entry i of the
        // other, so both are emptied and filled together.
        renderer.visibleLights.Clear(false);
        renderer.lightRecords.Clear(false);
        renderer.visibleLights.Add(light);
        renderer.lightRecords.Add(record);
        return attributes;
    }
    // Adds up the lights over all sets and lists, then clears them. Each count thus covers only
    // what was added since the previous call, and a second call in a row returns 0.
    u32 LightsOnDevice() {
        u32 n = 0;
        for (auto& set : device.LightSets) {
            for (auto& list : set) {
                n += list.GetCount();
            }
        }
        device.ClearLightLists();
        return n;
    }
    GFXMeshSubset* Subset(u32 i) { return mesh->GetSubset(i); }

    // Declared before the renderer that points to it, so it is destroyed after it.
    GFXDevice device;
    Renderer renderer;
    ObjectFactory factory;
    Scene* scene = nullptr;
    GFXMesh* mesh = nullptr;
    std::vector<Object*> made;
};

TEST_F(ObjectServices, LightTable) {
    // The lamp is a child of parent, which makes parent the object that flags 0x8 and 0x10 refer
    // to. Child and grandchild stand for descendants at two depths, and stranger lies outside the
    // tree. All stand at the origin under a directional light, so only flags and layers decide.
    Object* parent = Make(0, {0, 0, 0});
    Object* child = Make(Object::kAttributeShape, {0, 0, 0});
    Object* grandchild = Make(Object::kAttributeShape, {0, 0, 0});
    Object* stranger = Make(Object::kAttributeShape, {0, 0, 0});
    Object* lamp = Make(Object::kAttributeLight, {0, 0, 0});
    Attach(parent, child);
    Attach(child, grandchild);
    Attach(parent, lamp);
    const LightRecord sun = Record(2, {0, 0, -1}, 0);

    struct Case {
        const char* what;
        u32 flags;
        u16 lightLayers;
        u16 mask;
        bool parentLit, childLit, grandchildLit, strangerLit;
    };
    // Layers match when the two masks share at least one bit: 0x6 and 0x3 share 0x2, while 0x2 and
    // 0x1 share none.
    const Case cases[] = {
        {"plain", 0, 0x1, 0x1, true, true, true, true},
        {"0x8: only the parent", 0x8, 0x1, 0x1, true, false, false, false},
        {"0x10: descendants, not the parent", 0x10, 0x1, 0x1, false, true, true, false},
        {"0x40: never on objects", 0x40, 0x1, 0x1, false, false, false, false},
        {"no layer in common", 0, 0x2, 0x1, false, false, false, false},
        {"one layer in common", 0, 0x6, 0x3, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLight(lamp, sun, c.flags, c.lightLayers);
        const std::pair<Object*, bool> targets[] = {
            {parent, c.parentLit}, {child, c.childLit}, {grandchild, c.grandchildLit}, {stranger, c.strangerLit}};
        for (const auto& [object, lit] : targets) {
            // The return value is true in the unlit rows too, so it does not tell whether a light
            // was added; the count on the device does.
            EXPECT_TRUE(renderer.AddObjectLights(object, Subset(0), c.mask));
            EXPECT_EQ(LightsOnDevice(), lit ? 1u : 0u);
        }
    }

    // A black record lights nothing.
    SetLight(lamp, Record(2, {0, 0, -1}, 0, 0x000000FFu), 0, 0x1);
    renderer.AddObjectLights(stranger, Subset(0), 0x1);
    EXPECT_EQ(LightsOnDevice(), 0u);
}

TEST_F(ObjectServices, PointLightsMeetTheSphereThenTheSubsetFaces) {
    // The bounding sphere belongs to the whole mesh, with a radius of sqrt(25 + 1), about 5.1,
    // whichever subset is asked for. Only the later face test looks at the subset itself.
    Object* target = Make(Object::kAttributeShape, {0, 0, 0});
    Object* lamp = Make(Object::kAttributeLight, {0, 0, 0});
    struct Case {
        const char* what;
        Vector3 at;
        float range;
        u32 subset;
        bool lit;
    };
    // A light at -2 with range 3 covers the sphere's centre and is taken, although the narrow
    // subset starts 6 away. At -8 with range 1 it would have to reach 8 - 5.1 = 2.9 and fails on
    // the sphere. At 6 with range 1.5 it passes the sphere and is 1 away from the face at x = 5.
    const Case cases[] = {
        {"within reach of the wide subset", {-4, 0, 0}, 1.0f, 0, true},
        // The sphere (radius about 5.1) is touched, but the light is 8
        // beyond the narrow subset's x = 4 face.
        {"beyond a face of the narrow subset", {-4, 0, 0}, 1.0f, 1, false},
        {"reaching the sphere centre needs no face test", {-2, 0, 0}, 3.0f, 1, true},
        {"outside the sphere", {-8, 0, 0}, 1.0f, 0, false},
        {"a face within range", {6, 0, 0}, 1.5f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLight(lamp, Record(1, c.at, c.range), 0, 0x1);
        renderer.AddObjectLights(target, Subset(c.subset), 0x1);
        EXPECT_EQ(LightsOnDevice(), c.lit ? 1u : 0u);
    }
}

TEST_F(ObjectServices, PointLightsNeedNestedSectors) {
    SceneSectorManager* sectors = scene->GetSectorManager();
    ASSERT_NE(sectors, nullptr);
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, MakeBalancedSectorTree({{-50, -50, -50}, {50, 50, 50}}, 2).Write(42)));
    ASSERT_TRUE(sectors->Load(file, 42));
    // Two levels of splitting give 1 + 2 + 4 sectors. Sector 0 is the root and 1 and 2 are its
    // halves; the asserts below make sure that under1 and under2 are from the lowest level.
    ASSERT_EQ(sectors->GetSectorCount(), 7u);
    const i32 under1 = sectors->GetSectorAt(1).firstChild;
    const i32 under2 = sectors->GetSectorAt(2).firstChild;
    ASSERT_GT(under1, 2);
    ASSERT_GT(under2, 2);

    Object* target = Make(Object::kAttributeShape, {0, 0, 0});
    Object* lamp = Make(Object::kAttributeLight, {0, 0, 0});
    // The light stands 1 from the object with a range of 10, so distance never rejects it and the
    // sectors alone decide.
    SetLight(lamp, Record(1, {1, 0, 0}, 10.0f), 0, 0x1);
    struct Case {
        i32 objectSector, lightSector;
        bool lit;
    };
    // The light counts when both sectors are the same or one encloses the other, in either
    // direction: the root 0 matches under2, but under1 and 2 lie in different halves. A sector of
    // -1 on either side skips the restriction.
    const Case cases[] = {
        {under1, under1, true}, {under1, 1, true},       {1, under1, true},  {0, under2, true},
        {under1, 2, false},     {under1, under2, false}, {-1, under2, true}, {under1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.objectSector << " " << c.lightSector);
        target->SetSector(c.objectSector);
        lamp->SetSector(c.lightSector);
        renderer.AddObjectLights(target, Subset(0), 0x1);
        EXPECT_EQ(LightsOnDevice(), c.lit ? 1u : 0u);
    }
}

TEST_F(ObjectServices, BoxLights) {
    Object* lamp = Make(Object::kAttributeLight, {0, 0, 0});
    const Box box = {{-1, -1, -1}, {1, 1, 1}};
    struct Case {
        const char* what;
        LightRecord record;
        u32 flags;
        bool lit;
    };
    // A point light is measured by its true distance to the box. At (2.5, 0, 0) that is 1.5,
    // within the range of 2. At (2.5, 2.5, 0) each axis is still 1.5 away, but the corner is
    // sqrt(4.5), about 2.12, and out of reach. Inside the box the distance is 0, so even a range
    // of 0.1 is enough.
    const Case cases[] = {
        {"directional", Record(2, {0, 0, -1}, 0), 0, true},
        {"0x80: never on boxes", Record(2, {0, 0, -1}, 0), 0x80, false},
        {"0x40 does not apply to boxes", Record(2, {0, 0, -1}, 0), 0x40, true},
        {"point beside the box", Record(1, {2.5f, 0, 0}, 2.0f), 0, true},
        {"point off a corner", Record(1, {2.5f, 2.5f, 0}, 2.0f), 0, false},
        {"point inside", Record(1, {0, 0, 0}, 0.1f), 0, true},
        {"point far", Record(1, {4, 0, 0}, 2.0f), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLight(lamp, c.record, c.flags, 0x1);
        EXPECT_TRUE(renderer.AddBoxLights(&box));
        EXPECT_EQ(LightsOnDevice(), c.lit ? 1u : 0u);
    }
}

TEST_F(ObjectServices, Projectors) {
    // The target's box (-20 to 20 on every axis) holds the projector and
    // the near part of its volume, whichever way it looks.
    GFXMesh* wide = TriangleMesh::Make({{{{-20, -20, -20}, {20, -20, -20}, {20, 20, 20}}}});
    Object* parent = Make(0, {0, 0, 0});
    Object* target = Make(Object::kAttributeShape, {0, 0, 0}, wide);
    Object* far = Make(Object::kAttributeShape, {0, 500, 0});
    Object* projector = Make(Object::kAttributeProjector, {0, 0, 0});
    Attach(parent, projector);
    auto* attributes = static_cast<ObjectProjectorAttributes*>(projector->GetAttributes(Object::kAttributeProjector));
    attributes->SetColor(0x336699FFu);
    Settle(projector);
    // Projectors and their opacities are parallel arrays like the lights and their records; the
    // 0.5 belongs to this projector.
    renderer.visibleProjectors.Add(projector);
    renderer.projectorOpacities.Add(0.5f);

    struct Case {
        const char* what;
        u32 flags;
        u16 mask;
        Object* object;
        bool added;
    };
    // As with the lamp, the projector's parent decides flags 0x2 and 0x4. The target is not
    // attached to that parent, so both flags turn it away, although its box holds the projector.
    const Case cases[] = {
        {"plain", 0, 0x1, target, true},
        {"0x8: off", 0x8, 0x1, target, false},
        {"no layer in common", 0, 0x2, target, false},
        {"0x2: only its parent", 0x2, 0x1, target, false},
        {"0x2: its parent", 0x2, 0x1, parent, true},
        {"0x4: not a descendant of its parent", 0x4, 0x1, target, false},
        {"boxes apart", 0, 0x1, far, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        attributes->SetFlags(c.flags);
        device.DeferredItems.Clear(false);
        // Unlike AddObjectLights, the return value here tells whether a projector was added, and
        // it has to agree with the number of items on the device.
        EXPECT_EQ(renderer.AddObjectProjectors(c.object, c.mask), c.added);
        EXPECT_EQ(device.DeferredItems.GetCount(), c.added ? 1u : 0u);
    }

    // Fade 0.5 of alpha 255 gives 127; the rest of the colour is kept.
    attributes->SetFlags(0);
    device.DeferredItems.Clear(false);
    ASSERT_TRUE(renderer.AddObjectProjectors(target, 0x1));
    const GFXProjectorItem& item = device.DeferredItems[0];
    EXPECT_EQ(item.Color, 0x3366997Fu);
    EXPECT_EQ(item.Near, attributes->GetNearDistance());
    EXPECT_EQ(item.Far, attributes->GetFarDistance());
    // Index 4 is the upper Y bound when the six floats run minimum x, y, z and then maximum x, y,
    // z.
    EXPECT_EQ(item.Box[4], projector->GetBoundingBox().max.y);

    // Boxes: flag 0x10 keeps the projector off them.
    const Box box = target->GetBoundingBox();
    device.DeferredItems.Clear(false);
    EXPECT_TRUE(renderer.AddBoxProjectors(&box));
    attributes->SetFlags(0x10);
    EXPECT_FALSE(renderer.AddBoxProjectors(&box));
    // The list is not cleared between the two calls, so a count of 1 shows that the refused call
    // added nothing.
    EXPECT_EQ(device.DeferredItems.GetCount(), 1u);
    // Gives up only the test's own reference; the target's shape uses the mesh until TearDown
    // releases the object.
    wide->Release();
}

// [SECTION] World matrices

glm::vec3 G(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Rows 0 to 2 of the matrix are the scaled axes and row 3 is the position, so the translation sits
// in m[12] to m[14]. The last column has to be exactly 0, 0, 0, 1, while the other values may
// differ by 1e-5.
void ExpectRows(const Matrix44& m, const glm::vec3& x, const glm::vec3& y, const glm::vec3& z, const glm::vec3& p) {
    const glm::vec3 rows[4] = {x, y, z, p};
    for (u32 r = 0; r < 4; ++r) {
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.m[r * 4 + k], rows[r][static_cast<int>(k)], 1e-5f) << "row " << r << " column " << k;
        }
        EXPECT_EQ(m.m[r * 4 + 3], r == 3 ? 1.0f : 0.0f);
    }
}

TEST_F(ObjectServices, BillboardsMatchGlm) {
    // Camera and board are both turned and the three scale factors differ, so swapped axes, a
    // wrong up vector or a scale on the wrong row would show up in the comparison.
    Object* camera = Make(Object::kAttributeCamera, {3, 4, -10});
    Quaternion turn;
    Quaternion::SetFromAxisAngle(turn, {1, 0, 1}, 0.4f);
    camera->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
    Settle(camera);
    Object* parent = Make(0, {0, 0, 0});
    parent->GetTransform().SetScale({2, 2, 2});
    Settle(parent);
    Object* board = Make(Object::kAttributeShape, {1, 2, 3});
    Attach(parent, board);
    Quaternion tilt;
    Quaternion::SetFromAxisAngle(tilt, {0, 0, 1}, 0.3f);
    board->GetTransform().SetRotation(tilt, Transform::kSpaceGlobal);
    board->GetTransform().SetScale({1, 1.5f, 0.5f});
    Settle(board);
    GFXMeshInstance* instance =
        static_cast<ObjectShapeAttributes*>(board->GetAttributes(Object::kAttributeShape))->GetMeshInstance();

    const glm::vec3 c = G(camera->GetGlobalPosition());
    Vector3 up;
    camera->GetTransform().GetGlobalYAxis(up);

    struct Case {
        const char* what;
        u32 options;
        bool inheritsScale;
    };
    const Case cases[] = {
        {"facing the camera", 0x2, false},
        {"facing the camera, scale inherited", 0x2, true},
        {"both options: facing wins", 0x12, false},
        {"about its own Y axis", 0x10, false},
        {"about its own Y axis, scale inherited", 0x10, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        board->GetTransform().SetOptions(k.inheritsScale ? Transform::kFollowMatrix : Transform::kFollowPosition);
        Settle(board);
        instance->SetOptions(k.options);
        renderer.SetObjectWorldMatrices(camera, board, instance);
        // Position and axis are read again for each row, after Settle, because the transform
        // option just changed decides what the board takes over from its parent.
        const glm::vec3 p = G(board->GetGlobalPosition());
        Vector3 axis;
        board->GetTransform().GetGlobalYAxis(axis);
        // The board's own scale, doubled when it follows the parent's full matrix, since the
        // parent is scaled by 2. With position only, the parent's scale stays out.
        const glm::vec3 s = glm::vec3(1.0f, 1.5f, 0.5f) * (k.inheritsScale ? 2.0f : 1.0f);
        glm::vec3 x, y, z;
        // Facing the camera fixes z along the line from camera to board and builds x from the
        // camera's up axis. Turning about the own axis fixes y instead and only swings x and z
        // towards the camera. The third vector is a cross product of two perpendicular unit
        // vectors and needs no normalising. Options 0x12 contain both bits and take the first
        // branch.
        if ((k.options & 0x2) != 0) {
            z = glm::normalize(p - c);
            x = glm::normalize(glm::cross(G(up), z));
            y = glm::cross(z, x);
        } else {
            y = G(axis);
            x = glm::normalize(glm::cross(y, p - c));
            z = glm::cross(x, y);
        }
        ExpectRows(device.WorldMatrix, x * s.x, y * s.y, z * s.z, p);
    }

    // Without a billboard option the node's matrices go as they are.
    instance->SetOptions(0);
    renderer.SetObjectWorldMatrices(camera, board, instance);
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(device.WorldMatrix.m[i], board->GetTransform().GetGlobalMatrix().m[i]);
        EXPECT_EQ(device.WorldMatrix2.m[i], board->GetTransform().GetInverseGlobalMatrix().m[i]);
    }
}

// [SECTION] Skinning

TEST_F(ObjectServices, SkinningTakesTheBoneMapAndTheIdentityForMissingJoints) {
    // The subset's joints bind against three joints; the mesh's pose has
    // two, so joint 2 and the unbound one (255) skin with the identity.
    GFXSkeleton* wide = MEM_NEW(kMemoryTagResources, GFXSkeleton);
    GFXSkeleton* narrow = MEM_NEW(kMemoryTagResources, GFXSkeleton);
    // Both skeletons get joints 10 and 20 at indices 0 and 1; only the wide one also has 30, at
    // index 2.
    for (u32 key : {10u, 20u, 30u}) {
        GFXSkeleton::Joint joint;
        joint.nameCrc = key;
        ASSERT_TRUE(wide->AddJoint(joint));
        if (key != 30u) {
            ASSERT_TRUE(narrow->AddJoint(joint));
        }
    }
    GFXMesh* skinned = TriangleMesh::Make({Strip(-1, 1)});
    GFXMeshSubset* subset = skinned->GetSubset(0);
    // The order differs from the skeleton's on purpose. Against the wide skeleton these keys bind
    // to 1, 0, 2 and 255, the last because no joint has key 99.
    for (u32 key : {20u, 10u, 30u, 99u}) {
        subset->AddSkinJoint(key);
    }
    subset->BindSkinJoints(wide);
    ASSERT_EQ(subset->GetJoint(2).index, 2u);
    ASSERT_EQ(subset->GetJoint(3).index, 255u);
    // The smaller skeleton is set only after the subset has been bound to the wide one, which
    // leaves the subset with index 2, one past the end of the two-joint pose.
    skinned->SetSkeleton(narrow);
    ASSERT_TRUE(skinned->IsSkinned());

    Object* o = factory.CreateObject(Object::kAttributeShape, 0);
    made.push_back(o);
    auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
    ASSERT_TRUE(shape->SetMesh(skinned));
    GFXMeshInstance* instance = shape->GetMeshInstance();
    GFXSkeletonPose* pose = instance->GetSkeletonPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_EQ(pose->GetJointCount(), 2u);
    for (u32 j = 0; j < 2; ++j) {
        pose->GetJointState(j).skinMatrix = Matrix44::Identity();
        // The translation marks the joint: 100 for pose joint 0 and 101 for joint 1.
        pose->GetJointState(j).skinMatrix.m[12] = 100.0f + static_cast<float>(j);
    }

    renderer.PrepareSubsetSkinning(skinned, instance, subset);
    ASSERT_EQ(device.DrawBoneCount, 4u);
    ASSERT_NE(device.DrawBones, nullptr);
    // Bones follow the subset's order, not the pose's: bone 0 binds to joint 1 and gets 101, bone
    // 1 binds to joint 0 and gets 100.
    EXPECT_EQ(device.DrawBones[0].m[12], 101.0f);
    EXPECT_EQ(device.DrawBones[1].m[12], 100.0f);
    for (u32 b = 2; b < 4; ++b) {
        for (u32 i = 0; i < 16; ++i) {
            EXPECT_EQ(device.DrawBones[b].m[i], Matrix44::Identity().m[i]) << b;
        }
    }

    // A subset without bone indices empties the list.
    renderer.PrepareSubsetSkinning(mesh, instance, Subset(0));
    // Count and pointer have to be cleared together; otherwise an unskinned subset would be drawn
    // with the four bones left by the one before it.
    EXPECT_EQ(device.DrawBoneCount, 0u);
    EXPECT_EQ(device.DrawBones, nullptr);

    // The object itself lives until TearDown, so its mesh instance and pose are dropped here,
    // before the test gives up its references to the mesh and the skeletons.
    shape->ClearMeshInstance();
    skinned->Release();
    wide->Release();
    narrow->Release();
}

}  // namespace
