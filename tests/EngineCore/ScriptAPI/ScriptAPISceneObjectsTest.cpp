/*
 * Runs the script API's scene functions through a ScriptTestHost against a real Scene and checks
 * three things: the values returned, the state left in the scene and the messages queued for AI
 * models. Each test fills the scene with objects or user IDs, opens a Host::Scope, turns pointers
 * into handles and calls a slot with the scene's handle as first argument. Results that are
 * handles are resolved back to pointers for comparison, while posted events are read out of the
 * host's main queue by QueuedMessages. The scene belongs to the fixture, but runtime objects are
 * also registered with the host's game, so some tests look at both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/AIProbeModel.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A scene of its own (real object and tag tables) beside the host's game.
// The factory outlives the host, which outlives the scene.
class ScriptAPISceneObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ai_probe::Reset();
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        // The events test expects this ID as id1 of the message addressed to the scene itself.
        scene->SetID(77);
        scene->SetName(String("Island"));
    }
    void TearDown() override {
        // Gtest calls TearDown before the fixture's destructor, so the scene lets go of its
        // objects while host and factory still exist. The release gives back the reference that
        // came with creating the scene.
        scene->Release();
        scene = nullptr;
    }
    // A plain object added to the scene (numbered by it).
    Object* Add(u32 kinds = 0) {
        Object* o = factory.CreateObject(kinds, 0);
        EXPECT_TRUE(scene->AddObject(o));
        // The scene holds its own reference after AddObject, so the creation reference is dropped
        // here. The returned pointer is borrowed: it stays good while the object remains in the
        // scene, and callers must not release it.
        o->Release();
        return o;
    }
    // Handles are made through the host, and each test opens a Host::Scope before asking for one.
    // Keep that order when adding tests.
    Value Handle(::Object* o) { return host.H(kObject, o); }
    Value SceneHandle() { return host.H(kScene, scene); }

    ObjectFactory factory;
    Host host;
    Scene* scene = nullptr;
};

::Object* SceneObjectOfHandle(Host& host, const Value& value) {
    // Gives null for a value that resolves to no entry, such as nil. The entry's kind is not
    // looked at before the cast, so pass only results that are expected to be object handles.
    const HandleEntry* entry = host.GetManager()->ResolveHandle(value);
    return entry != nullptr ? static_cast<::Object*>(entry->object) : nullptr;
}

// True when the one result is the boolean true (false for any other value).
bool IsTrue(const Host::CallResult& r) {
    // A wrong count is recorded without stopping the test. Since nil, a number or a string also
    // gives false here, EXPECT_FALSE(IsTrue(...)) shows that the call did not succeed, not that it
    // returned the boolean false.
    EXPECT_EQ(r.count, 1);
    return r.results[0].type == Value::kTypeBoolean && r.results[0].GetBoolean();
}

// Compares whole lines, not parts of them, and looks just at the log kept with this one call.
// Expected texts must therefore match to the last character.
bool Logged(const Host::CallResult& r, const std::string& text) {
    for (const std::string& line : r.log) {
        if (line == text) {
            return true;
        }
    }
    return false;
}

// A copy of the header fields the tests compare. The name is copied into a string because the
// queue's bytes may be cleared or overwritten afterwards.
struct Message {
    u8 kind;
    u32 id1;
    u32 id2;
    std::string model;
    u32 argumentCount;
};

// Walks the packed messages of the main queue from front to back without consuming them, so the
// same messages are seen again until the test clears the queue.
std::vector<Message> QueuedMessages(Host& host) {
    std::vector<Message> messages;
    const Buffer& queue = host.GetQueue()->GetMainQueue();
    u32 at = 0;
    AIMessageFormat::Header header;
    // Stops at the end of the data or at the first header that cannot be read. In the latter case
    // the list comes out short, which the size checks in the tests bring to light.
    while (at < queue.GetSize() && AIMessageFormat::ReadHeader(queue.GetData() + at, queue.GetSize() - at, &header)) {
        const char* name = reinterpret_cast<const char*>(queue.GetData() + at + header.nameOffset);
        // The stored length counts the terminating zero: "Probe" has length 6 and yields 5
        // characters. Length 0 means no name and needs its own branch, because subtracting 1 from
        // it would wrap around.
        messages.push_back({header.kind, header.id1, header.id2,
                            header.nameLength > 0 ? std::string(name, header.nameLength - 1) : std::string(),
                            header.argumentCount});
        // The offset of the name is relative to the start of its message, so the position moves on
        // by the message's total size only after the name has been copied.
        at += header.total;
    }
    return messages;
}

}  // namespace

// Follows one set of tags through setting, listing, moving, refusal and removal. The steps build
// on each other: the reference counts and the "zzz" conflict depend on the tags left by the lines
// before.
TEST_F(ScriptAPISceneObjects, TagsOrderByLengthMoveAndKeepOneReference) {
    ::Object* a = Add();
    ::Object* b = Add();
    ::Object* c = Add();
    ::Object* outsider = factory.CreateObject(0, 900);
    Host::Scope scope(host);
    const Value s = SceneHandle();
    // The tags are set in the order "bb", "a", "ab", so listing by insertion would fail. Shorter
    // tags come first and equal lengths sort by text: "a" is index 0, "ab" index 1 and "bb" index
    // 2.
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(c), host.S("bb")})));
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(a), host.S("a")})));
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTagEx, {s, Handle(b), host.S("ab")})));
    EXPECT_EQ(Number(host.Call(Slot::scene_getTaggedObjectCount, {s})), 3.0f);
    const char* tags[] = {"a", "ab", "bb"};
    ::Object* owners[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(host.Call(Slot::scene_getTaggedObjectTagAt, {s, Host::N(static_cast<float>(i))})), tags[i]);
        EXPECT_EQ(SceneObjectOfHandle(host, host.Call(Slot::scene_getTaggedObjectAt, {s, Host::N(static_cast<float>(i))})
                                         .results[0]),
                  owners[i]);
    }
    // -1 reads index 0; the count is past the end.
    EXPECT_EQ(Text(host.Call(Slot::scene_getTaggedObjectTagAt, {s, Host::N(-1)})), "a");
    // Past the end the two lookups differ: the object lookup answers nil, the tag lookup an empty
    // string.
    EXPECT_EQ(host.Call(Slot::scene_getTaggedObjectAt, {s, Host::N(3)}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(Text(host.Call(Slot::scene_getTaggedObjectTagAt, {s, Host::N(3)})), "");
    EXPECT_EQ(SceneObjectOfHandle(host, host.Call(Slot::scene_getTaggedObject, {s, host.S("ab")}).results[0]), b);
    EXPECT_EQ(host.Call(Slot::scene_getTaggedObject, {s, Host::Nil()}).results[0].type, Value::kTypeNil);
    // Tags are case sensitive: "AB" does not find the object tagged "ab".
    EXPECT_EQ(host.Call(Slot::scene_getTaggedObject, {s, host.S("AB")}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(Text(host.Call(Slot::scene_getObjectTag, {s, Handle(c)})), "bb");

    // A new tag frees the old one and takes no second reference.
    const i32 references = a->GetReferenceCount();
    // The count read above already includes the reference held for tag "a". Moving to "zzz" must
    // leave it as it was, and the old tag must stop resolving. Setting the same tag on its own
    // object again succeeds too, so it is not taken for a conflict.
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(a), host.S("zzz")})));
    EXPECT_EQ(a->GetReferenceCount(), references);
    EXPECT_EQ(host.Call(Slot::scene_getTaggedObject, {s, host.S("a")}).results[0].type, Value::kTypeNil);
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(a), host.S("zzz")})));
    // Another object's tag is refused with the warning.
    const Host::CallResult taken = host.Call(Slot::scene_setObjectTag, {s, Handle(b), host.S("zzz")});
    // A refused call must leave the object as it was, which is why b is checked for its earlier
    // tag "ab".
    EXPECT_FALSE(IsTrue(taken));
    EXPECT_TRUE(Logged(taken, "Tag 'zzz' already in use"));
    EXPECT_EQ(Text(host.Call(Slot::scene_getObjectTag, {s, Handle(b)})), "ab");

    // "" or nil removes the tag and its reference; on an untagged object true.
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(a), host.S("")})));
    // One less than while tagged: the reference taken for the tag is given back, and the scene's
    // own one stays. The second removal, with nil, must find nothing more to release.
    EXPECT_EQ(a->GetReferenceCount(), references - 1);
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(a), Host::Nil()})));
    EXPECT_EQ(Text(host.Call(Slot::scene_getObjectTag, {s, Handle(a)})), "");
    // Objects of no or another scene, and objects given as scenes.
    EXPECT_FALSE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, Handle(outsider), host.S("out")})));
    EXPECT_EQ(Text(host.Call(Slot::scene_getObjectTag, {s, Handle(outsider)})), "");
    // A valid handle of the wrong kind in the scene position is a failure as well: the setter does
    // not succeed and the count is 0.
    EXPECT_FALSE(IsTrue(host.Call(Slot::scene_setObjectTag, {Handle(a), Handle(a), host.S("x")})));
    EXPECT_EQ(Number(host.Call(Slot::scene_getTaggedObjectCount, {Handle(a)})), 0.0f);
    // No scene ever took a reference to this object, so the test must release it itself, unlike
    // those from Add.
    outsider->Release();
}

// Checks how indices map to users and objects, including indices that are negative, fractional or
// past the end.
TEST_F(ScriptAPISceneObjects, UsersAndObjectsByIndex) {
    ::Object* first = Add();
    ::Object* second = Add();
    GamePlayer* u1 = host.AddUser(1);
    host.AddUser(2);
    GamePlayer* u3 = host.AddUser(3);
    // The IDs are added as 3, 1, 44 but are read back in ascending order: index 0 is user 1 and
    // index 1 is user 3. User 2 exists in the game but is not in this scene.
    scene->AddUserID(3);
    scene->AddUserID(1);
    scene->AddUserID(44);  // no such user
    Host::Scope scope(host);
    const Value s = SceneHandle();
    EXPECT_EQ(Text(host.Call(Slot::scene_getName, {s})), "Island");
    EXPECT_EQ(Number(host.Call(Slot::scene_getUserCount, {s})), 3.0f);
    // Returns the address behind the user handle, or null when the call gave no handle, so that a
    // missing user and an index past the end compare alike.
    auto userAt = [&](float index) {
        const Value v = host.Call(Slot::scene_getUserAt, {s, Host::N(index)}).results[0];
        const HandleEntry* entry = host.GetManager()->ResolveHandle(v);
        return entry != nullptr ? entry->object : nullptr;
    };
    EXPECT_EQ(userAt(-1), u1);
    EXPECT_EQ(userAt(1), u3);
    // Index 2 is ID 44, which counts towards the 3 users but has no player behind it; index 3 is
    // past the end. Both give no handle, so a script looping up to the count must expect nil.
    EXPECT_EQ(userAt(2), nullptr);
    EXPECT_EQ(userAt(3), nullptr);
    EXPECT_EQ(Number(host.Call(Slot::scene_getObjectCount, {s})), 2.0f);
    EXPECT_EQ(SceneObjectOfHandle(host, host.Call(Slot::scene_getObjectAt, {s, Host::N(-1)}).results[0]), first);
    // Fractions are cut off, not rounded: 1.9 reads index 1.
    EXPECT_EQ(SceneObjectOfHandle(host, host.Call(Slot::scene_getObjectAt, {s, Host::N(1.9f)}).results[0]), second);
    EXPECT_EQ(host.Call(Slot::scene_getObjectAt, {s, Host::N(2)}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(Text(host.Call(Slot::scene_getName, {Host::Nil()})), "");
}

// Covers a runtime object's life in two parts: creation while a model instance is running, which
// decides how model names are resolved, and then destruction in two steps.
TEST_F(ScriptAPISceneObjects, RuntimeObjectsAreCreatedFromResolvedModelsAndDestroyedAtTheFrameEnd) {
    ObjectModelFactory models;
    ObjectModel* worker = models.CreateModel(0);
    worker->SetName(String("Units/Worker"));
    ObjectModel* other = models.CreateModel(0);
    other->SetName(String("Other/Worker"));
    ::Object* unit = host.AddObject(5);
    AIModelInstance* unitInstance = host.Attach(unit, "Units/Probe");
    ASSERT_NE(unitInstance, nullptr);
    ::Object* loaded = Add();
    Game* game = host.GetGame();

    // The running instance's model is "Units/Probe", so a bare name is looked up beside it:
    // "Worker" becomes "Units/Worker" and "Ghost" becomes "Units/Ghost", as the warning shows.
    // "Other/Worker" already has a path and finds that model.
    host.RunAs(unitInstance, [&] {
        Host::Scope scope(host);
        const Value s = SceneHandle();
        // Empty and missing names: an empty visible object in the scene.
        for (const Value& name : {host.S(""), Host::Nil()}) {
            ::Object* made = SceneObjectOfHandle(host, host.Call(Slot::scene_createRuntimeObject, {s, name}).results[0]);
            // Inside the lambda a failed ASSERT leaves just the lambda, so the checks after RunAs
            // still run.
            ASSERT_NE(made, nullptr);
            EXPECT_NE(made->GetID() & Game::kRuntimeIdFlag, 0u);
            EXPECT_EQ(made->GetModel(), nullptr);
            EXPECT_NE(made->GetStateFlags() & ::Object::kStateVisible, 0u);
            EXPECT_EQ(made->GetScene(), scene);
        }
        struct ModelCase {
            const char* name;
            ObjectModel* model;
        };
        for (const ModelCase& c : {ModelCase{"Worker", worker}, ModelCase{"Other/Worker", other}}) {
            ::Object* made = SceneObjectOfHandle(host, host.Call(Slot::scene_createRuntimeObject, {s, host.S(c.name)}).results[0]);
            ASSERT_NE(made, nullptr) << c.name;
            EXPECT_EQ(made->GetModel(), c.model) << c.name;
        }
        const Host::CallResult missing = host.Call(Slot::scene_createRuntimeObject, {s, host.S("Ghost")});
        EXPECT_EQ(missing.results[0].type, Value::kTypeNil);
        EXPECT_TRUE(Logged(missing, "Cannot load object model 'Units/Ghost'"));
        EXPECT_EQ(host.Call(Slot::scene_createRuntimeObject, {s, host.S("../../Worker")}).results[0].type,
                  Value::kTypeNil);
    });
    // The loaded object, two empty ones and two with models make 5. The failed creations added
    // nothing, and the unit belongs to the host's game, not to this scene.
    EXPECT_EQ(scene->GetObjectCount(), 5u);

    Host::Scope scope(host);
    const Value s = SceneHandle();
    // A runtime child tagged, alone under a runtime parent.
    const Value parent = host.Call(Slot::scene_createRuntimeObject, {s, host.S("")}).results[0];
    const Value child = host.Call(Slot::scene_createRuntimeObject, {s, host.S("")}).results[0];
    host.Call(Slot::object_setParent, {child, parent, Host::B(false)});
    ::Object* parentObject = SceneObjectOfHandle(host, parent);
    ::Object* childObject = SceneObjectOfHandle(host, child);
    // Setting the parent is what gives it group attributes. This is asserted first so that their
    // absence after the child is destroyed means something.
    ASSERT_NE(parentObject->GetGroupAttributes(), nullptr);
    EXPECT_TRUE(IsTrue(host.Call(Slot::scene_setObjectTag, {s, child, host.S("kid")})));
    const u32 count = scene->GetObjectCount();

    // This object came from Add and not from createRuntimeObject, so the call must leave it in the
    // scene and unmarked.
    host.Call(Slot::scene_destroyRuntimeObject, {s, Handle(loaded)});
    EXPECT_EQ(loaded->GetScene(), scene);
    EXPECT_EQ(loaded->GetUpdateFlags() & ::Object::kUpdateBeingDestroyed, 0u);

    // The ID is read before the destroy call because the last step needs it when the object may
    // already be on its way out.
    const u32 childId = childObject->GetID();
    // Tag and parent link go at once, and the parent, left without children, loses its group
    // attributes. The object itself stays counted until the frame's end.
    host.Call(Slot::scene_destroyRuntimeObject, {s, child});
    EXPECT_EQ(Number(host.Call(Slot::scene_getObjectCount, {s})), static_cast<float>(count));
    EXPECT_EQ(host.Call(Slot::scene_getTaggedObject, {s, host.S("kid")}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(parentObject->GetGroupAttributes(), nullptr);
    EXPECT_EQ(parentObject->GetAttributeKinds() & ::Object::kAttributeGroup, 0u);
    // The frame's end destroys what is pending.
    game->DestroyRuntimeObject(childId, false, true);
    EXPECT_EQ(Number(host.Call(Slot::scene_getObjectCount, {s})), static_cast<float>(count - 1));
    other->Release();
    worker->Release();
}

// Neither source can be merged: one has the shape attribute with no shape given to it, the other
// is a group whose only child is a light. Scene and game counts are both compared, since a
// half-made runtime object could stay behind in either.
TEST_F(ScriptAPISceneObjects, FailedMergesLeaveNoObjectBehind) {
    ::Object* plain = Add(::Object::kAttributeShape);
    ::Object* group = Add();
    ::Object* lamp = Add(::Object::kAttributeLight);
    Host::Scope scope(host);
    const Value s = SceneHandle();
    host.Call(Slot::object_setParent, {Handle(lamp), Handle(group), Host::B(false)});
    const u32 objects = scene->GetObjectCount();
    const u32 runtime = host.GetGame()->GetRuntimeObjectCount();
    for (::Object* source : {plain, group}) {
        EXPECT_EQ(host.Call(Slot::scene_duplicateRuntimeObject, {s, Handle(source)}).results[0].type,
                  Value::kTypeNil);
        EXPECT_EQ(scene->GetObjectCount(), objects);
        EXPECT_EQ(host.GetGame()->GetRuntimeObjectCount(), runtime);
    }
    EXPECT_EQ(host.Call(Slot::scene_duplicateRuntimeObject, {s, Host::Nil()}).results[0].type, Value::kTypeNil);
}

TEST_F(ScriptAPISceneObjects, EventsReachEveryMatchingInstanceAndEveryUserOfTheScene) {
    ::Object* twice = Add();
    ::Object* once = Add();
    Add();  // no AI
    ASSERT_NE(host.Attach(twice, "Probe"), nullptr);
    ASSERT_NE(host.Attach(twice, "Units/Probe"), nullptr);
    ASSERT_NE(host.Attach(once, "Units/Probe"), nullptr);
    // The objects joined the scene before they had any AI, so its lists are refreshed by hand once
    // the instances are attached.
    scene->UpdateObjectKindLists(twice);
    scene->UpdateObjectKindLists(once);
    host.AddUser(1);
    host.AddUser(2);
    host.AddUser(3);
    scene->AddUserID(1);
    scene->AddUserID(3);
    Host::Scope scope(host);
    const Value s = SceneHandle();
    struct Case {
        const char* model;
        const char* event;
        std::vector<u32> objectIds;
    };
    // With "*" an object gets one message per instance that handles the event, so "twice" appears
    // two times, and "onMissing" posts nothing. With a named model the event is posted without
    // such a check, as "onAnything" shows. Model names are case sensitive: "Units/probe" matches
    // none.
    const Case cases[] = {
        {"*", "onX", {twice->GetID(), twice->GetID(), once->GetID()}},
        {"*", "onMissing", {}},
        {"Units/Probe", "onX", {twice->GetID(), once->GetID()}},
        {"Probe", "onAnything", {twice->GetID()}},
        {"Units/probe", "onX", {}},
    };
    for (const Case& c : cases) {
        // Reading does not empty the queue, so without this the messages of the previous case
        // would be counted again.
        host.GetQueue()->Clear();
        host.Call(Slot::scene_sendEventToAllObjects, {s, host.S(c.model), host.S(c.event), Host::N(2), host.S("t")});
        const std::vector<Message> messages = QueuedMessages(host);
        ASSERT_EQ(messages.size(), c.objectIds.size()) << c.model << " " << c.event;
        for (size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].kind, 1);
            EXPECT_EQ(messages[i].id2, c.objectIds[i]);
            // Messages carry the last part of the model's path, so "Units/Probe" arrives as
            // "Probe". The argument count is one more than the values passed after the event name:
            // 2 and "t" give 3.
            EXPECT_EQ(messages[i].model, "Probe");
            EXPECT_EQ(messages[i].argumentCount, 3u);
        }
    }
    // Unsupported tail values are dropped with their warnings; nil model
    // names post nothing.
    host.GetQueue()->Clear();
    const Host::CallResult odd = host.Call(Slot::scene_sendEventToAllObjects,
                                           {s, host.S("Probe"), host.S("onX"), s, Value::MakeHandle(5000),
                                            Value::Make(0x42, 0, nullptr), Handle(once), Host::Nil()});
    EXPECT_TRUE(Logged(odd, "Unsupported handle argument type : only use object handles"));
    EXPECT_TRUE(Logged(odd, "Unsupported argument : please contact support (because it should be)"));
    std::vector<Message> messages = QueuedMessages(host);
    ASSERT_EQ(messages.size(), 1u);
    // Of the five tail values the scene handle, the unresolvable handle and the unknown type are
    // dropped. The object handle and nil remain, and with the one extra that makes 3.
    EXPECT_EQ(messages[0].argumentCount, 3u);
    host.GetQueue()->Clear();
    host.Call(Slot::scene_sendEventToAllObjects, {s, Host::Nil(), host.S("onX")});
    host.Call(Slot::scene_sendEventToAllUsers, {s, Host::B(true), host.S("onX")});
    EXPECT_TRUE(QueuedMessages(host).empty());

    host.Call(Slot::scene_sendEventToAllUsers, {s, host.S("Pkg/Probe"), host.S("onX"), Host::N(1)});
    messages = QueuedMessages(host);
    // One message for the scene itself comes first, with its ID 77, followed by one per user in
    // the scene. User 2 exists in the game but was not added to the scene and gets none.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].kind, 34);
    EXPECT_EQ(messages[0].id1, 77u);
    const u32 users[] = {1, 3};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[1 + i].kind, 17);
        EXPECT_EQ(messages[1 + i].id1, users[i]);
        EXPECT_EQ(messages[1 + i].model, "Probe");
        EXPECT_EQ(messages[1 + i].argumentCount, 2u);
    }
}
