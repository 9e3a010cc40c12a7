/*
 * Checks how a scene keeps its objects and in which order it resets and closes. The fixture makes
 * objects from its own factory, adds them to a plain scene, and follows ids, kind sets, tags and
 * above all reference counts, where the creator's reference is the first and each further holder
 * adds one. The managers around the scene write entries to a shared journal, which a test clears
 * just before the step it wants to see. The last test starts the kernel, because a reset also
 * reaches the scene factory, the particle updater and the stand-alone scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "SceneRecorders.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"

namespace {

using Journal = std::vector<std::string>;
using scene_recorders::ScopedSceneRecorders;

// A texture whose depth alone tells a volume from a flat one. The tests keep these on the stack
// with a count starting at 1, so the scene has to give up its references before they go out of
// scope.
class VolumeTexture : public GFXTexture {
public:
    VolumeTexture(const char* name, u32 depth) {
        SetName(String(name));
        SetDepth(depth);
    }
};

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { scene = MEM_NEW(kMemoryTagObjects, Scene); }
    // Releases the scene first and the creator's references second, so that nothing is left
    // holding an object when the pool is counted.
    void TearDown() override {
        if (scene != nullptr) {
            scene->Release();
        }
        for (Object* o : made) {
            o->Release();
        }
        // A reference leaked by a test would keep its object in the factory's count and fail here.
        EXPECT_EQ(factory.GetPooledCount(), 0u);
    }
    // An object with the creator's reference, released at tear-down.
    Object* Make(u32 kinds, u32 id = 0) {
        Object* o = factory.CreateObject(kinds, id);
        made.push_back(o);
        return o;
    }
    // Walks the scene with its iterator and keeps the order of the visit, so comparing the result
    // checks the order as well as the selection.
    std::vector<u32> Ids(u32 mask) const {
        std::vector<u32> ids;
        SceneObjectIterator it(scene);
        for (Object* o = it.First(mask); o != nullptr; o = it.Next()) {
            ids.push_back(o->GetID());
        }
        return ids;
    }

    ScopedSceneRecorders recorders;
    ObjectFactory factory;
    Scene* scene = nullptr;
    std::vector<Object*> made;
    LogRecorder log;
};

TEST_F(SceneFixture, IdsAreHandedOutAndTopBitIdsKept) {
    Object* a = Make(0);
    Object* b = Make(0, 77);  // a clear top bit takes a fresh id
    Object* c = Make(0);
    Object* runtime = Make(0, 0x80000005u);
    for (Object* o : {a, b, c, runtime}) {
        ASSERT_TRUE(scene->AddObject(o));
    }
    // The object with the top-bit id used up no number: the others are 1, 2 and 3 in the order
    // they were added.
    EXPECT_EQ(a->GetID(), 1u);
    EXPECT_EQ(b->GetID(), 2u);
    EXPECT_EQ(c->GetID(), 3u);
    EXPECT_EQ(runtime->GetID(), 0x80000005u);
    EXPECT_EQ(scene->GetObjectByID(2), b);
    EXPECT_EQ(scene->GetObjectByID(0x80000005u), runtime);
    EXPECT_EQ(scene->GetObjectByID(9), nullptr);
    EXPECT_EQ(a->GetScene(), scene);
    EXPECT_EQ(a->GetReferenceCount(), 2) << "the scene holds one";

    scene->RemoveObject(c, false);
    // With c (id 3) gone the highest remaining ordinary id is 2, so the next one is 3. Counting
    // 0x80000005 would have given a far larger number.
    scene->RecomputeNextObjectID();
    EXPECT_EQ(scene->GetNextObjectID(), 3u) << "top-bit ids are ignored";
    // The top bit splits the objects: one runtime object, and a and b as the saved ones.
    EXPECT_EQ(scene->CountRuntimeObjects(Object::kAttributeAll), 1);
    EXPECT_EQ(scene->CountSavedObjects(Object::kAttributeAll), 2);
}

TEST_F(SceneFixture, KeepingIdRefusesZeroAndUsedIds) {
    // Zero can't be kept as an id, while AddObject would have replaced it with a fresh one.
    Object* zero = Make(0, 0);
    EXPECT_FALSE(scene->AddObjectKeepingID(zero));
    EXPECT_TRUE(log.Contains("Skipping object with invalid ID"));
    EXPECT_EQ(zero->GetScene(), nullptr);

    Object* first = Make(Object::kAttributeSensor, 5);
    Object* twin = Make(Object::kAttributeSensor, 5);
    ASSERT_TRUE(scene->AddObjectKeepingID(first));
    // A refused object leaves no trace: the table and the sensor set still hold only the first
    // one, and the twin has neither a scene nor an extra reference.
    EXPECT_FALSE(scene->AddObjectKeepingID(twin));
    EXPECT_EQ(scene->GetObjectCount(), 1u);
    EXPECT_EQ(scene->GetObjectByID(5), first);
    EXPECT_EQ(Ids(Object::kAttributeSensor), (std::vector<u32>{5}));
    EXPECT_EQ(twin->GetScene(), nullptr);
    EXPECT_EQ(twin->GetReferenceCount(), 1);
}

TEST_F(SceneFixture, GroupChildrenFollowAndAFailingChildIsReported) {
    Object* group = Make(Object::kAttributeGroup);
    Object* x = Make(0);
    Object* y = Make(0);
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(x, false, -1));
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(y, false, -1));
    // The children come in with the group and are numbered after it, in child order.
    ASSERT_TRUE(scene->AddObject(group));
    EXPECT_EQ(group->GetID(), 1u);
    EXPECT_EQ(x->GetID(), 2u);
    EXPECT_EQ(y->GetID(), 3u);
    EXPECT_EQ(scene->GetObjectByID(3), y);

    // Kept ids: the second child collides with an object already there.
    Object* other = Make(Object::kAttributeGroup, 10);
    Object* fine = Make(0, 11);
    // Id 3 already belongs to y from the first half of the test.
    Object* clash = Make(0, 3);
    other->GetGroupAttributes()->AddChild(fine, false, -1);
    other->GetGroupAttributes()->AddChild(clash, false, -1);
    // False doesn't mean that nothing happened: the group and the child before the clash are
    // already in the scene, and a caller has to reckon with that.
    EXPECT_FALSE(scene->AddObjectKeepingID(other));
    EXPECT_TRUE(log.Contains("Could not add group object sub objects"));
    EXPECT_EQ(scene->GetObjectByID(10), other) << "what was added stays";
    EXPECT_EQ(scene->GetObjectByID(11), fine);
    EXPECT_EQ(scene->GetObjectByID(3), y);
}

TEST_F(SceneFixture, RemovingStrangersAndGroups) {
    // The log prints the id in hexadecimal, so 0x2A appears as 2a.
    Object* stranger = Make(0, 0x2A);
    EXPECT_FALSE(scene->RemoveObject(stranger, false));
    EXPECT_TRUE(log.Contains("Trying to remove an object which is not in the scene (ID:2a)"));

    Object* group = Make(Object::kAttributeGroup);
    Object* child = Make(Object::kAttributeSensor);
    group->GetGroupAttributes()->AddChild(child, false, -1);
    ASSERT_TRUE(scene->AddObject(group));
    // The tag holds a reference too, so the count of 1 checked further down also proves that
    // removing the group dropped its tag.
    ASSERT_TRUE(scene->SetObjectTag(String("boss"), group->GetID()));

    // Without recursion the children are detached and stay.
    ASSERT_TRUE(scene->RemoveObject(group, false));
    EXPECT_EQ(group->GetGroupAttributes()->GetChildCount(), 0u);
    EXPECT_EQ(child->GetStateFlags() & Object::kStateHasParent, 0u);
    EXPECT_EQ(child->GetScene(), scene);
    EXPECT_EQ(group->GetScene(), nullptr);
    EXPECT_EQ(scene->GetTaggedObject(String("boss")), nullptr);
    EXPECT_EQ(group->GetReferenceCount(), 1);

    // With recursion they leave too.
    Object* other = Make(Object::kAttributeGroup);
    Object* inner = Make(0);
    other->GetGroupAttributes()->AddChild(inner, false, -1);
    ASSERT_TRUE(scene->AddObject(other));
    ASSERT_TRUE(scene->RemoveObject(other, true));
    EXPECT_EQ(inner->GetScene(), nullptr);
    // The one object left is the child that was detached in the first half; both groups and inner
    // are gone.
    EXPECT_EQ(scene->GetObjectCount(), 1u);
    EXPECT_EQ(Ids(Object::kAttributeGroup), std::vector<u32>{});
}

TEST_F(SceneFixture, GroupsMoveChildrenThroughTheTable) {
    Object* group = Make(Object::kAttributeGroup);
    Object* child = Make(0);
    scene->AddObject(group);
    // The group is already in the scene, so the new child is added to the scene along with it.
    group->GetGroupAttributes()->AddChild(child, false, -1);
    EXPECT_EQ(scene->GetObjectByID(child->GetID()), child) << "joins the group's scene";

    // Into a group outside any scene: the child leaves the table too.
    Object* loose = Make(Object::kAttributeGroup);
    // Adding the child to a second group takes it from the first, and the scene's reference goes
    // with its table entry.
    loose->GetGroupAttributes()->AddChild(child, false, -1);
    EXPECT_EQ(child->GetScene(), nullptr);
    EXPECT_EQ(scene->GetObjectCount(), 1u);
    EXPECT_EQ(child->GetReferenceCount(), 2) << "creator and parent link";
    // Breaks the parent link by hand, as neither object is in a scene that could do it at
    // tear-down.
    loose->GetGroupAttributes()->RemoveAllChildren(true);
}

TEST_F(SceneFixture, ReaddingKeepsOneEntryAndMovingLeavesTheOldTable) {
    Object* o = Make(0);
    ASSERT_TRUE(scene->AddObject(o));
    // Adding an object again to its own scene succeeds but changes nothing: same id, no second
    // reference.
    ASSERT_TRUE(scene->AddObject(o));
    EXPECT_EQ(scene->GetObjectCount(), 1u);
    EXPECT_EQ(o->GetID(), 1u);
    EXPECT_EQ(o->GetReferenceCount(), 2);

    Scene* other = MEM_NEW(kMemoryTagObjects, Scene);
    // The new scene takes the object out of the old one, so the count stays at 2: one scene's
    // reference replaces the other's.
    ASSERT_TRUE(other->AddObject(o));
    EXPECT_EQ(scene->GetObjectCount(), 0u);
    EXPECT_EQ(o->GetScene(), other);
    EXPECT_EQ(o->GetReferenceCount(), 2);
    // Drops the last reference to the second scene, which in turn lets go of its object.
    other->Release();
    EXPECT_EQ(o->GetReferenceCount(), 1);
}

TEST_F(SceneFixture, IteratorMasks) {
    // Added out of id order: kind sets follow ids, not arrival.
    Object* sensorLate = Make(Object::kAttributeSensor, 9);
    Object* plain = Make(0, 2);
    Object* shape = Make(Object::kAttributeShape, 4);
    Object* sensorEarly = Make(Object::kAttributeSensor | Object::kAttributeLight, 3);
    Object* light = Make(Object::kAttributeLight, 1);
    for (Object* o : {sensorLate, plain, shape, sensorEarly, light}) {
        ASSERT_TRUE(scene->AddObjectKeepingID(o));
    }
    struct Case {
        u32 mask;
        std::vector<u32> ids;
    };
    // A mask selects objects having at least one of its kinds, so id 3, a sensor and a light,
    // appears under 0x20 and 0x4 but only once under 0x7FFFFFFF. Mask 0 stands for objects with no
    // kind at all, here id 2. 0x30 merges sensors 3 and 9 with shape 4 in id order.
    const Case cases[] = {
        {0x7FFFFFFF, {1, 2, 3, 4, 9}}, {0x20, {3, 9}}, {0x4, {1, 3}}, {0, {2}}, {0x30, {3, 4, 9}}, {0x80, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(c.mask), c.ids) << std::hex << c.mask;
    }
    SceneObjectList listed;
    EXPECT_TRUE(scene->CollectObjects(0x20, listed));
    EXPECT_EQ(listed.GetCount(), 2u);
    // The return value tells whether the mask matched anything, so an empty result is false.
    EXPECT_FALSE(scene->CollectObjects(0x80, listed));
}

TEST_F(SceneFixture, KindSetsFollowAttributeAndControllerChanges) {
    Object* o = Make(0);
    ASSERT_TRUE(scene->AddObject(o));
    // The object is already in the scene, so its kind sets have to change at the moment the
    // attribute is created or destroyed.
    o->CreateAttributes(Object::kAttributeSensor, false);
    EXPECT_EQ(Ids(0x20), (std::vector<u32>{1}));
    o->CreateAnimController();
    EXPECT_EQ(scene->GetKindSet(11).GetCount(), 1u) << "animation set";
    o->DestroyAttributes(Object::kAttributeSensor, false);
    o->DestroyAnimController();
    EXPECT_EQ(Ids(0x20), std::vector<u32>{});
    EXPECT_EQ(scene->GetKindSet(11).GetCount(), 0u);

    // An object only pointing at the scene joins no set.
    Object* outsider = Make(Object::kAttributeSensor, 40);
    // SetScene sets only the pointer and doesn't enter the object in the table, which is why the
    // update below must leave the sets alone.
    outsider->SetScene(scene);
    scene->UpdateObjectKindLists(outsider);
    EXPECT_EQ(Ids(0x20), std::vector<u32>{});
    // Cleared again so that the object doesn't reach tear-down pointing to a scene that never held
    // it.
    outsider->SetScene(nullptr);
}

TEST_F(SceneFixture, TopBitObjectsWithAnimationAreEvaluatedOnceWhenAdded) {
    Object* runtime = Make(0, 0x80000001u);
    runtime->CreateAnimController();
    Object* plain = Make(0);
    plain->CreateAnimController();
    // Creating and preparing the objects may have left entries; only those from the two adds are
    // compared.
    scene_recorders::Journal().clear();
    // The animated object with an ordinary id gets no animate entry, only its sector entry. The
    // last id in the journal, 2147483649, is 0x80000001.
    ASSERT_TRUE(scene->AddObject(plain));
    ASSERT_TRUE(scene->AddObject(runtime));
    // Each object's bounding box update places it in its sector.
    EXPECT_EQ(scene_recorders::Journal(), (Journal{"sector 1", "animate 0 none 1", "sector 2147483649"}));
}

TEST_F(SceneFixture, Tags) {
    Object* a = Make(0);
    Object* b = Make(0);
    scene->AddObject(a);
    scene->AddObject(b);
    ASSERT_TRUE(scene->SetObjectTag(String("hero"), a->GetID()));
    // Creator, scene and tag hold one reference each.
    EXPECT_EQ(a->GetReferenceCount(), 3);
    EXPECT_TRUE(scene->SetObjectTag(String("hero"), a->GetID())) << "own tag again";
    EXPECT_FALSE(scene->SetObjectTag(String("hero"), b->GetID()));
    EXPECT_TRUE(log.Contains("Tag 'hero' already in use"));
    EXPECT_FALSE(scene->SetObjectTag(String("ghost"), 99)) << "no such object";

    // An object has one tag at a time: the new one replaces "hero", which becomes free for b
    // further down, and the count stays the same.
    ASSERT_TRUE(scene->SetObjectTag(String("champion"), a->GetID()));
    EXPECT_EQ(a->GetReferenceCount(), 3) << "one tag reference";
    EXPECT_EQ(scene->GetTaggedObject(String("hero")), nullptr);
    EXPECT_EQ(scene->GetTaggedObject(String("champion")), a);
    ASSERT_NE(scene->GetObjectTag(a), nullptr);
    EXPECT_STREQ(scene->GetObjectTag(a)->GetText(), "champion");
    EXPECT_EQ(scene->GetTagCount(), 1u);

    ASSERT_TRUE(scene->SetObjectTag(String("hero"), b->GetID()));
    EXPECT_TRUE(scene->RemoveTag(String("champion")));
    EXPECT_EQ(a->GetReferenceCount(), 2);
    EXPECT_FALSE(scene->RemoveTag(String("champion")));
    EXPECT_EQ(scene->GetTaggedObject(String("hero")), b);

    // Clears the tags with the objects and starts the ids at 1 again.
    scene->RemoveAllObjects();
    EXPECT_EQ(b->GetReferenceCount(), 1) << "tag and scene references gone";
    EXPECT_EQ(scene->GetTagCount(), 0u);
    EXPECT_EQ(scene->GetNextObjectID(), 1u);
}

TEST_F(SceneFixture, UsersAreKeptAscendingOnce) {
    // 3 is given twice and 7 comes before it, which tests both the duplicate check and the sorted
    // insertion.
    for (u32 id : {7u, 3u, 9u, 3u}) {
        scene->AddUserID(id);
    }
    ASSERT_EQ(scene->GetUserIDCount(), 3u);
    EXPECT_EQ(scene->GetUserIDAt(0), 3u);
    EXPECT_EQ(scene->GetUserIDAt(2), 9u);
    scene->RemoveUserID(7);
    EXPECT_FALSE(scene->HasUserID(7));
}

TEST_F(SceneFixture, TheCameraSettlesDistanceFades) {
    Object* near = Make(Object::kAttributeLight);
    // Has no distance-fade flag, so setting the camera must not touch its factor, which stays at
    // 0.
    Object* unfaded = Make(Object::kAttributeLight);
    near->SetStateFlag(Object::kStateDistanceFade, true);
    near->SetDistanceFade(10.0f, 20.0f, 5.0f);
    scene->AddObject(near);
    scene->AddObject(unfaded);
    Object* camera = Make(Object::kAttributeCamera);
    scene->AddObject(camera);
    scene->SetActiveCamera(camera);
    EXPECT_EQ(near->GetFadeFactor(), 1.0f) << "settled at once";
    EXPECT_EQ(unfaded->GetFadeFactor(), 0.0f);
    // Creator, scene and the active camera slot; setting the camera to null gives back the last of
    // these.
    EXPECT_EQ(camera->GetReferenceCount(), 3);
    scene->SetActiveCamera(nullptr);
    EXPECT_EQ(camera->GetReferenceCount(), 2);

    // Terrain viewers are a plain list the kernel empties.
    scene->AddExtraCamera(camera);
    // A null camera is ignored, so the count stays at 1.
    scene->AddExtraCamera(nullptr);
    EXPECT_EQ(scene->GetExtraCameraCount(), 1u);
    scene->ClearExtraCameras();
    EXPECT_EQ(scene->GetExtraCameraCount(), 0u);
}

TEST_F(SceneFixture, ColorGradingTablesMustBeVolumes) {
    VolumeTexture flat("flat", 1);
    VolumeTexture first("first", 16);
    VolumeTexture second("second", 16);
    scene->SetColorGradingLUT(&first);
    // Set to a value other than 0, so it shows whether a call restarts the transition: the refused
    // texture must leave 0.5, the accepted one must bring it back to 0.
    scene->EditEnvironment().ColorGradingTransitionElapsed = 0.5f;

    scene->SetColorGradingLUT(&flat);
    EXPECT_TRUE(log.Contains("Volume texture required for color grading LUT, ignoring this one: flat"));
    EXPECT_EQ(scene->GetEnvironment().ColorGradingLUT, &first);
    EXPECT_EQ(scene->GetEnvironment().PreviousColorGradingLUT, nullptr);
    EXPECT_EQ(scene->GetEnvironment().ColorGradingTransitionElapsed, 0.5f);
    EXPECT_EQ(flat.GetRefCount(), 1);

    // The current table moves to the previous slot and keeps its scene reference there: one from
    // the creator and one from the slot make 2.
    scene->SetColorGradingLUT(&second);
    EXPECT_EQ(scene->GetEnvironment().ColorGradingLUT, &second);
    EXPECT_EQ(scene->GetEnvironment().PreviousColorGradingLUT, &first);
    EXPECT_EQ(scene->GetEnvironment().ColorGradingTransitionElapsed, 0.0f);
    EXPECT_EQ(first.GetRefCount(), 2);

    // Null is accepted as a change like any other: second moves to the previous slot and first
    // drops out of it.
    scene->SetColorGradingLUT(nullptr);
    EXPECT_EQ(first.GetRefCount(), 1) << "the older previous table is released";
    EXPECT_EQ(scene->GetEnvironment().PreviousColorGradingLUT, &second);
    scene->Reset();
    EXPECT_EQ(second.GetRefCount(), 1);
}

TEST_F(SceneFixture, TextureSlotsHoldOneReference) {
    VolumeTexture sky("sky", 1);
    // Slots run from 0 to 5. Both 6 and the largest u32, which is what -1 becomes, are refused
    // without taking a reference.
    EXPECT_FALSE(scene->SetSkyBoxTexture(6, &sky));
    EXPECT_FALSE(scene->SetSkyBoxTexture(0xFFFFFFFFu, &sky));
    EXPECT_EQ(sky.GetRefCount(), 1);
    for (u32 slot = 0; slot < 6; ++slot) {
        EXPECT_TRUE(scene->SetSkyBoxTexture(slot, &sky));
    }
    // Setting the same texture again must release the old reference as it takes the new one. The
    // total is 1 from the creator, 6 from the slots and 1 from the background.
    scene->SetSkyBoxTexture(2, &sky);
    scene->SetBackgroundTexture(&sky);
    EXPECT_EQ(sky.GetRefCount(), 8);
    scene->SetSkyBoxTexture(2, nullptr);
    EXPECT_EQ(sky.GetRefCount(), 7);
    scene->Reset();
    EXPECT_EQ(sky.GetRefCount(), 1);
    EXPECT_EQ(scene->GetSkyBoxTexture(0), nullptr);
}

TEST_F(SceneFixture, ReinitializeResetsObjectsThenManagers) {
    scene->SetName(String("arena"));
    Object* o = Make(0);
    scene->AddObject(o);
    scene_recorders::Journal().clear();
    scene->Reinitialize();
    // The object's own update comes first, then dynamics, then music.
    EXPECT_EQ(scene_recorders::Journal(), (Journal{"sector 1", "dynamics reset", "music reset"}));
    EXPECT_TRUE(log.Contains("Scene 'arena' reinitialized"));
}

TEST_F(SceneFixture, ManagersThatCouldNotBeMadeAreSkipped) {
    // Makes the managers fail to be created for scenes made from here on; the fixture's scene
    // already exists.
    ScopedSceneRecorders failing(true);
    Scene* bare = MEM_NEW(kMemoryTagObjects, Scene);
    EXPECT_EQ(bare->GetMusicPlayer(), nullptr);
    EXPECT_EQ(bare->GetSectorManager(), nullptr);
    EXPECT_EQ(bare->GetDynamicsManager(), nullptr);
    EXPECT_FALSE(bare->CreateTerrain());
    Object* o = Make(0);
    // Adding, reinitializing, resetting and releasing each run with the managers null, so a
    // missing null check in one of them would crash here.
    bare->AddObject(o);
    bare->Reinitialize();
    bare->Reset();
    bare->Release();
    EXPECT_EQ(o->GetScene(), nullptr);
}

// Reset and destruction against the kernel, with a particle updater that
// is busy for a few polls.
class BusyParticles : public GFXParticleSystemUpdaterThread {
public:
    // Counts down and leaves an entry for each busy answer, so the journal shows how often the
    // caller asked. The counter is mutable because the method is const.
    bool IsIdle() const override {
        if (busyPolls > 0) {
            --busyPolls;
            scene_recorders::Journal().push_back("particles busy");
            return false;
        }
        return true;
    }
    mutable int busyPolls = 0;
};

// Hands the updater to the kernel and keeps a plain pointer to it, through which the test sets
// busyPolls later.
class BusyMaker : public kernel_doubles::Maker {
public:
    GFXParticleSystemUpdaterThread* MakeParticleUpdater() override {
        particles = MEM_NEW(kMemoryTagParticles, BusyParticles);
        return particles;
    }
    BusyParticles* particles = nullptr;
};

// Writes to two lists: the one behind userData holds callbacks only, so it shows how many came,
// while the journal shows where the call falls among the managers.
void NoteReset(const String& name, void* userData, SceneFactory*) {
    static_cast<Journal*>(userData)->push_back(std::string("reset callback ") + name.GetText());
    scene_recorders::Journal().push_back(std::string("reset callback ") + name.GetText());
}

TEST(SceneReset, CallsManagersInOrderAndTheFactoryLast) {
    BusyMaker maker;
    // Has to be in place before Init, which is when the kernel asks for its services.
    kernel_doubles::ScopedServiceMaker installed(&maker);
    ScopedSceneRecorders recorders;
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    {
        ObjectFactory& objects = *Kernel::GetInstance()->GetObjectFactory();
        SceneFactory* factory = Kernel::GetInstance()->GetSceneFactory();
        ASSERT_NE(factory, nullptr);
        Journal callbacks;
        // The list is passed by address, so it has to outlive the last reset, which comes with the
        // scene's Release inside this block.
        factory->SetSceneResetCallback(&NoteReset, &callbacks);
        Scene* scene = factory->GetScene(String("arena"));
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->CreateTerrain());
        Object* o = objects.CreateObject(0, 0);
        scene->AddObject(o);
        scene->AddUserID(4);
        Kernel::GetInstance()->SetStandAloneScene(scene);
        // Two busy answers should give exactly two entries between "music clear" and "terrain
        // clear": the reset waits for the particles before it touches the terrain.
        maker.particles->busyPolls = 2;
        scene_recorders::Journal().clear();

        scene->Reset();
        EXPECT_EQ(scene_recorders::Journal(),
                  (Journal{"lightmaps remove all", "sectors clear", "music clear", "particles busy", "particles busy",
                           "terrain clear", "~terrain", "dynamics reset world", "reset callback arena"}));
        // The kernel must not go on pointing to a scene that has been reset.
        EXPECT_EQ(Kernel::GetInstance()->GetStandAloneScene(), nullptr);
        EXPECT_EQ(o->GetScene(), nullptr);
        EXPECT_EQ(scene->GetUserIDCount(), 0u);
        EXPECT_EQ(scene->GetNextObjectID(), 1u);
        EXPECT_EQ(scene->GetEnvironment().BackgroundColor, 0x8C808CFFu);

        // Destruction: reset, the managers in order, the log line, the list.
        LogRecorder log;
        scene_recorders::Journal().clear();
        callbacks.clear();
        scene->Release();
        const Journal& j = scene_recorders::Journal();
        ASSERT_GE(j.size(), 5u);
        EXPECT_EQ(Journal(j.end() - 6, j.end()),
                  (Journal{"reset callback arena", "~navigation", "~dynamics", "~lightmaps", "~sectors", "~music"}));
        // Destroying the scene reports one reset, not a second one.
        EXPECT_EQ(callbacks, (Journal{"reset callback arena"}));
        EXPECT_TRUE(log.Contains("Closed Scene 'arena'"));
        EXPECT_EQ(factory->GetSceneCount(), 0u);
        // The object came from the kernel's factory, so it goes back before Shutdown ends that
        // factory.
        o->Release();
    }
    Kernel::GetInstance()->Shutdown();
}

}  // namespace
