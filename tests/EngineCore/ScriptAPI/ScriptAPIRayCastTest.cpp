/*
 * Casts rays into a scene through the script functions and checks which object is hit, at what
 * distance and with which surface byte or sensor ID. The fixture's builders put floors with
 * colliders or objects with sensors into the scene and return plain pointers. `Cast` lays out the
 * script arguments, `Hit` turns the returned handle back into a pointer for comparison, and
 * `IsMiss` checks the result list of a ray that found nothing. Colliders and sensors treat the
 * length of the direction differently, so each kind has its own distance cases.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/GraphicsDoubles.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
using graphics_doubles::Triangle;
using graphics_doubles::TriangleMesh;

namespace {

// A horizontal square of two triangles at height 0, half side h.
std::vector<Triangle> Floor(float h) {
    // Both triangles are wound the same way, with normals towards +y. They share the diagonal from
    // (-h, 0, -h) to (h, 0, h), which passes through the origin, right where the collider rays
    // come down.
    return {{{-h, 0, -h}, {-h, 0, h}, {h, 0, h}}, {{-h, 0, -h}, {h, 0, h}, {h, 0, -h}}};
}

// A scene with a physics world beside the host's game; the factory
// outlives the host, which outlives the scene.
class ScriptAPIRayCasts : public ::testing::Test {
protected:
    void SetUp() override {
        // Noted before the library is initialised, so that TearDown closes it only if this test
        // opened it.
        opened = !SceneDynamicsManager::IsPhysicsLibraryOpen();
        ASSERT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        ASSERT_NE(scene->GetDynamicsManager(), nullptr);
    }
    // The order matters: the scene with its physics world goes first, then the test's references
    // to meshes and materials, and the physics library closes last.
    void TearDown() override {
        scene->Release();
        for (Resource* r : held) {
            r->Release();
        }
        if (opened) {
            SceneDynamicsManager::ClosePhysicsLibrary();
        }
    }

    // A floor collider at height y, with a material of that surface byte
    // on its subset unless none.
    Object* Floor(float y, int surface = -1) {
        Object* o = factory.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
        // The `::` is needed because this method hides the free function of the same name. The
        // floor reaches 5 units to each side.
        GFXMesh* mesh = TriangleMesh::Make({::Floor(5)}, "floor");
        held.push_back(mesh);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        // 0 is a real surface byte, so only a negative number means that no material is set.
        if (surface >= 0) {
            GFXMaterial* material = MEM_NEW(kMemoryTagResources, GFXMaterial);
            material->SetExtraByte(static_cast<u8>(surface));
            held.push_back(material);
            shape->GetMeshInstance()->SetSubsetMaterial(0, material);
        }
        o->GetTransform().SetTranslation({0, y, 0}, Transform::kSpaceGlobal);
        // The mesh lies at height 0 and the translation lifts it to y. The transform is brought up
        // to date before the scene takes the object.
        o->UpdateTransformHierarchy(true);
        EXPECT_TRUE(scene->AddObject(o));
        // Gives up the reference from creation. The scene keeps the object alive, so the returned
        // pointer is valid until TearDown releases the scene and must not be released by the
        // caller.
        o->Release();
        return o;
    }
    // An object at position with one sensor per entry.
    struct SensorSpec {
        u8 id;
        bool box;
        // The minimum corner of a box, or the centre of a sphere, relative to the object.
        Vector3 first;
        Vector3 second;  // box maximum
        float radius;
    };
    // Sensors are added in the order of the list, which decides between equally distant hits. As
    // with the floors, the scene owns the object and the caller only borrows the pointer.
    Object* Sensors(const Vector3& position, const std::vector<SensorSpec>& sensors) {
        Object* o = factory.CreateObject(Object::kAttributeSensor, 0);
        auto* attributes = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
        for (const SensorSpec& s : sensors) {
            i32 index = -1;
            EXPECT_TRUE(attributes->AddSensor(index));
            const u32 i = static_cast<u32>(index);
            attributes->SetSensorID(i, s.id);
            if (s.box) {
                attributes->SetSensorShapeType(i, SensorRecord::kShapeBox);
                attributes->SetSensorBox(i, {s.first, s.second});
            } else {
                attributes->SetSensorSphere(i, {s.first, s.radius});
            }
            attributes->SetSensorActive(i, true);
        }
        o->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
        EXPECT_TRUE(scene->AddObject(o));
        o->Release();
        return o;
    }

    // Arguments go in as scene handle, start, direction and length, eight values in all, followed
    // by `extra` for a mask or the two ends of a mask range.
    Host::CallResult Cast(Slot slot, const Vector3& p, const Vector3& d, float length, std::vector<Value> extra = {}) {
        std::vector<Value> args = {host.H(kScene, scene), Host::N(p.x), Host::N(p.y), Host::N(p.z),
                                   Host::N(d.x),          Host::N(d.y), Host::N(d.z), Host::N(length)};
        args.insert(args.end(), extra.begin(), extra.end());
        return host.Call(slot, args);
    }
    // Gives null when the first result does not resolve to a handle entry, so an unexpected miss
    // shows up as a pointer mismatch.
    Object* Hit(const Host::CallResult& r) {
        const HandleEntry* entry = host.GetManager()->ResolveHandle(r.results[0]);
        return entry != nullptr ? static_cast<Object*>(entry->object) : nullptr;
    }

    ObjectFactory factory;
    Host host;
    Scene* scene = nullptr;
    std::vector<Resource*> held;
    bool opened = false;
};

// Exactly nil then count zeros.
::testing::AssertionResult IsMiss(const Host::CallResult& r, i32 count) {
    // `count` includes the nil: 3 asks for nil and two zeros.
    if (r.count != count || r.results[0].type != Value::kTypeNil) {
        return ::testing::AssertionFailure() << r.count << " results, first of type " << int(r.results[0].type);
    }
    for (i32 i = 1; i < count; ++i) {
        // NaN is rejected as well, since it compares unequal to 0.
        if (r.results[i].type != Value::kTypeNumber || r.results[i].GetNumber() != 0.0f) {
            return ::testing::AssertionFailure() << "result " << i << " is not 0";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ScriptAPIRayCasts, CollidersUseTheNormalisedDirectionSkipDisabledOnesAndFilterBySurface) {
    // Seen from above, the disabled floor at 3 comes first, then `high` at 2 with surface 0, then
    // `low` at 1 with surface 3.
    Object* low = Floor(1, 3);
    Object* high = Floor(2, 0);
    Object* off = Floor(3, 3);
    static_cast<ObjectColliderAttributes*>(off->GetAttributes(Object::kAttributeCollider))->SetDisabled(true);
    Host::Scope scope(host);

    // Direction length 2, length 10: colliders reach 10 units only.
    const Host::CallResult reach = Cast(Slot::scene_castRayColliders, {0, 11.5f, 0}, {0, -2, 0}, 10);
    ASSERT_EQ(reach.count, 3);
    EXPECT_EQ(Hit(reach), high) << "the disabled floor is skipped";
    EXPECT_NEAR(reach.results[1].GetNumber(), 9.5f, 1e-4f);
    EXPECT_EQ(reach.results[2].GetNumber(), 0.0f);
    // The floor is 11.5 - 2 = 9.5 away, so 9 falls short. Multiplied by the direction's length of
    // 2 the ray would reach 18 and hit, which is why this miss shows that the direction is
    // normalised.
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRayColliders, {0, 11.5f, 0}, {0, -2, 0}, 9), 3));

    // The start lies between `high` and `low`, so the ray meets `low` after 0.5. Result 4 matches
    // that floor's height of 1, and result 7 is the vertical part of the normal, whose sign is
    // left open.
    const Host::CallResult ex = Cast(Slot::scene_castRayCollidersEx, {0, 1.5f, 0}, {0, -1, 0}, 5);
    ASSERT_EQ(ex.count, 9);
    EXPECT_EQ(Hit(ex), low);
    EXPECT_NEAR(ex.results[1].GetNumber(), 0.5f, 1e-4f);
    EXPECT_EQ(ex.results[2].GetNumber(), 3.0f);
    EXPECT_NEAR(ex.results[4].GetNumber(), 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(ex.results[7].GetNumber()), 1.0f, 1e-4f);

    // Masks keep the low byte; -5 reads as 0.
    struct MaskCase {
        float mask;
        Object* hit;
    };
    // 259 - 256 = 3, the same as the first case. With mask 3 the ray passes through `high`, which
    // is nearer but has surface 0, and goes on to `low`. No floor has surface 9.
    for (const MaskCase& c : {MaskCase{3, low}, MaskCase{259, low}, MaskCase{0, high}, MaskCase{-5, high},
                              MaskCase{9, nullptr}}) {
        // The masked calls return one value fewer than the unmasked ones: 2 instead of 3, and 8
        // instead of 9 for the Ex form.
        const Host::CallResult r = Cast(Slot::scene_castRayCollidersWithMask, {0, 12, 0}, {0, -1, 0}, 20,
                                        {Host::N(c.mask)});
        if (c.hit == nullptr) {
            EXPECT_TRUE(IsMiss(r, 2)) << c.mask;
        } else {
            ASSERT_EQ(r.count, 2);
            EXPECT_EQ(Hit(r), c.hit) << c.mask;
        }
        const Host::CallResult rx = Cast(Slot::scene_castRayCollidersWithMaskEx, {0, 12, 0}, {0, -1, 0}, 20,
                                         {Host::N(c.mask)});
        if (c.hit == nullptr) {
            EXPECT_TRUE(IsMiss(rx, 8)) << c.mask;
        } else {
            ASSERT_EQ(rx.count, 8);
            EXPECT_EQ(Hit(rx), c.hit) << c.mask;
        }
    }

    // Misses: zero direction, non-finite numbers, no terrain chunks.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRayColliders, {0, 12, 0}, {0, 0, 0}, 20), 3));
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRayCollidersEx, {0, 12, 0}, {0, 0, 0}, 20), 9));
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRayColliders, {0, nan, 0}, {0, -1, 0}, 20), 3));
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRayCollidersEx, {0, 12, 0}, {0, -1, 0}, inf), 9));
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRayCollidersTest, {0, 12, 0}, {0, -1, 0}, 20), 3));
    // Even with nil for the scene and no further arguments, the call returns its full set of three
    // results.
    const Host::CallResult invalid = host.Call(Slot::scene_castRayColliders, {Host::Nil()});
    EXPECT_TRUE(IsMiss(invalid, 3));
}

TEST_F(ScriptAPIRayCasts, SensorsUseTheRawDirectionAndTheFirstOfEqualHitsWins) {
    // These three spheres of radius 1 coincide at z = -8, so a ray from the origin meets them all
    // at distance 7 and only the order can decide. `far` stands aside at x = 3, with its near side
    // at z = -15.
    Object* first = Sensors({0, 0, -8}, {{4, false, {0, 0, 0}, {}, 1}, {5, false, {0, 0, 0}, {}, 1}});
    Object* second = Sensors({0, 0, -8}, {{6, false, {0, 0, 0}, {}, 1}});
    Object* far = Sensors({3, 0, -16}, {{1, false, {0, 0, 0}, {}, 1}});
    Host::Scope scope(host);

    // Direction length 2, length 10: the segment reaches 20, but a hit
    // beyond 10 is a miss.
    const Host::CallResult near = Cast(Slot::scene_castRaySensors, {0, 0, 0}, {0, 0, -2}, 10);
    ASSERT_EQ(near.count, 3);
    EXPECT_EQ(Hit(near), first);
    EXPECT_NEAR(near.results[1].GetNumber(), 7.0f, 1e-4f);
    EXPECT_EQ(near.results[2].GetNumber(), 4.0f) << "first in list and sensor order";
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensors, {0, 0, 0}, {0, 0, -1}, 5), 3)) << "segment too short";
    // The segment runs to 20 and passes through `far` at 15, but that is more than the length of
    // 10. With 15 below, a hit exactly at the limit counts.
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensors, {3, 0, 0}, {0, 0, -2}, 10), 3)) << "on the segment, past 10";
    const Host::CallResult reached = Cast(Slot::scene_castRaySensors, {3, 0, 0}, {0, 0, -2}, 15);
    EXPECT_EQ(Hit(reached), far);
    EXPECT_NEAR(reached.results[1].GetNumber(), 15.0f, 1e-4f);

    // Masks: 257 is ID 1, -5 is ID 0; ranges of low bytes.
    EXPECT_EQ(Hit(Cast(Slot::scene_castRaySensorsWithMask, {0, 0, 0}, {0, 0, -1}, 40, {Host::N(6)})), second);
    // ID 1 belongs to `far` alone, which this ray misses by passing at x = 0. From x = 3 the same
    // mask finds it.
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensorsWithMask, {0, 0, 0}, {0, 0, -1}, 40, {Host::N(257)}), 2));
    EXPECT_EQ(Hit(Cast(Slot::scene_castRaySensorsWithMask, {3, 0, 0}, {0, 0, -1}, 40, {Host::N(257)})), far);
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensorsWithMask, {3, 0, 0}, {0, 0, -1}, 40, {Host::N(-5)}), 2));
    const Host::CallResult range =
        Cast(Slot::scene_castRaySensorsWithMaskRange, {0, 0, 0}, {0, 0, -1}, 40, {Host::N(5), Host::N(261)});
    ASSERT_EQ(range.count, 3);
    EXPECT_EQ(Hit(range), first);
    EXPECT_EQ(range.results[2].GetNumber(), 5.0f);
    EXPECT_TRUE(IsMiss(
        Cast(Slot::scene_castRaySensorsWithMaskRange, {0, 0, 0}, {0, 0, -1}, 40, {Host::N(7), Host::N(3)}), 3));

    // A zero direction hits only a volume holding the start, at 0.
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensors, {0, 0, 0}, {0, 0, 0}, 40), 3));
    // The start is 0.5 from the centre of spheres with radius 1, hence inside them.
    const Host::CallResult inside = Cast(Slot::scene_castRaySensors, {0, 0.5f, -8}, {0, 0, 0}, 40);
    EXPECT_EQ(Hit(inside), first);
    EXPECT_EQ(inside.results[1].GetNumber(), 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensors, {0, 0, 0}, {0, 0, -1}, nan), 3));
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensorsWithMask, {0, 0, 0}, {nan, 0, -1}, 40, {Host::N(4)}), 2));
    // Both numbers are finite, but 1e30 * 3e38 is beyond the range of a float, so the end of the
    // segment is not finite.
    EXPECT_TRUE(IsMiss(Cast(Slot::scene_castRaySensors, {0, 0, 0}, {0, 0, -1e30f}, 3e38f), 3)) << "overflowing end";
}

TEST_F(ScriptAPIRayCasts, ABoxSensorOfAScaledTurnedObjectIsHitFromInsideAndOutside) {
    Object* box = Sensors({10, 0, 0}, {{9, true, {-1, -1, -1}, {1, 1, 1}, 0}});
    box->GetTransform().SetScale({3, 3, 3});
    Quaternion turn;
    // 0.785398 is a quarter of pi, a turn of 45 degrees about the vertical axis.
    Quaternion::SetFromAxisAngle(turn, {0, 1, 0}, 0.785398f);
    box->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
    // The scale and rotation were changed after the object had joined the scene, so its hierarchy
    // is invalidated before the rays are cast.
    Object::InvalidateHierarchy(box, true, true);
    Host::Scope scope(host);
    // Inside the scaled box (half side 3), though outside the unscaled one.
    const Host::CallResult inside = Cast(Slot::scene_castRaySensors, {12, 0, 0}, {1, 0, 0}, 1);
    ASSERT_EQ(inside.count, 3);
    EXPECT_EQ(Hit(inside), box);
    EXPECT_EQ(inside.results[1].GetNumber(), 0.0f);
    EXPECT_EQ(inside.results[2].GetNumber(), 9.0f);
    // From outside along x the turned box's corner lies 3 * sqrt(2) from
    // its centre.
    const Host::CallResult outside = Cast(Slot::scene_castRaySensors, {0, 0, 0}, {1, 0, 0}, 20);
    EXPECT_EQ(Hit(outside), box);
    // About 10 - 4.243 = 5.757. A box that was scaled but not turned would be hit at 7, so the
    // value depends on both.
    EXPECT_NEAR(outside.results[1].GetNumber(), 10.0f - 3.0f * std::sqrt(2.0f), 1e-3f);
}
