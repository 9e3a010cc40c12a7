// A game's players table and user ids, its runtime objects with their id
// rules and deferred destruction, and its referenced scenes, models and
// resources.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "GameWorldFixture.h"
#include "support/LogRecorder.h"
#include "support/TestResources.h"

namespace {

using game_world::RecordingScene;
using Lines = std::vector<std::string>;

// Passed as an id, the bare flag asks the game to pick the next runtime id. With other bits set it
// marks an explicit runtime id, such as 0x80000010.
constexpr u32 kRuntime = Game::kRuntimeIdFlag;

// The helpers run on the game and factories that the base fixture sets up, so models made here
// must be released before a test ends, after the game has let go of them.
class GameReferencesTest : public game_world::Fixture {
protected:
    // A registered model with a default object; the factory's reference
    // is the test's.
    ObjectModel* NewObjectModel(const char* name, u32 kinds = 0) {
        ObjectModel* model = ObjectModelFactory::GetCurrent()->CreateModel(kinds);
        model->SetName(String(name));
        // The default object gets the same attribute kinds as the model, so a test can call
        // GetGroupAttributes() on it straight away when it asked for a group.
        model->GetDefaultObject()->CreateAttributes(kinds, false);
        return model;
    }
    // Ids come back in table order, which follows the id and not the time of creation: a test
    // below makes player 3 after player 7 and expects {3, 7}.
    std::vector<u32> PlayerIds() const {
        std::vector<u32> ids;
        for (u32 i = 0; i < mGame->GetUserCount(); ++i) {
            ids.push_back(mGame->GetUserAt(i)->GetID());
        }
        return ids;
    }
};

// ---- users ----

TEST_F(GameReferencesTest, CreatePlayerPicksAFreeIdAndReturnsAnExistingOne) {
    struct Case {
        std::vector<u32> present;
        u32 created;
    };
    // The id picked is the lowest one not in use, so gaps are filled first. With 0 and 2 present
    // the result is 1, with 1 and 2 present it is 0, and an empty table starts at 0.
    const Case cases[] = {{{0, 1}, 2}, {{0, 2}, 1}, {{}, 0}, {{1, 2}, 0}};
    for (const Case& c : cases) {
        // Each case gets its own game, since players left from an earlier case would change which
        // id is free.
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        for (u32 id : c.present) {
            game->CreatePlayer(id);
        }
        GamePlayer* player = game->CreatePlayer(Game::kAnyUserId);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetID(), c.created);
        EXPECT_EQ(player->GetGame(), game);
        game->Release();
    }

    LogRecorder log;
    GamePlayer* first = mGame->CreatePlayer(4);
    EXPECT_TRUE(log.Contains("Created player 4"));
    // An id already in the table gives back the same player, and the count of one log line shows
    // that no second player was made on the way.
    EXPECT_EQ(mGame->CreatePlayer(4), first);
    EXPECT_EQ(log.Count("Created player 4"), 1);
    mGame->DestroyPlayer(4);
    EXPECT_TRUE(log.Contains("Destroyed player 4"));
    mGame->DestroyPlayer(4);  // absent: nothing
    EXPECT_EQ(log.Count("Destroyed player 4"), 1);
}

TEST_F(GameReferencesTest, TheDefaultUserGetsModelsObjectsAndTheGameEnvironment) {
    ObjectModel* body = NewObjectModel("Body");
    ObjectModel* eye = NewObjectModel("Eye", Object::kAttributeCamera);
    mGame->SetUserMainModel(body);
    mGame->SetUserCameraModel(eye);
    // One reference is the test's, the other the game's for its main user model.
    EXPECT_EQ(body->GetReferenceCount(), 2);
    ASSERT_TRUE(mGame->AddUserAIModel(mWatcher));
    // The list holds an AI model once, so adding it again is refused. That is why the user below
    // has one instance and not two.
    EXPECT_FALSE(mGame->AddUserAIModel(mWatcher));
    AIVariable score;
    score.SetNumber(12.0f);
    mGame->SetEnvironmentVariable(String("score"), score);

    // Player 0 is the default user here. Its main object takes the explicit id 0x80000040, which
    // moves the next runtime id to 0x80000041. The bare flag for the camera object then draws that
    // id, so the main object has to be created first.
    GamePlayer* user = mGame->CreatePlayer(0, 0x80000040u, kRuntime);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetAIController()->GetInstanceCount(), 1u);
    ASSERT_NE(user->GetUserObject(), nullptr);
    EXPECT_EQ(user->GetUserObject()->GetID(), 0x80000040u);
    EXPECT_EQ(user->GetUserObject()->GetModel(), body);
    ASSERT_NE(user->GetCameraObject(), nullptr);
    EXPECT_EQ(user->GetCameraObject()->GetID(), 0x80000041u);
    EXPECT_EQ(mGame->FindObject(0x80000041u, 0), user->GetCameraObject());
    // The variable was set on the game before the player existed, so finding it here shows that
    // creation copies the game's environment into the default user.
    ASSERT_NE(user->FindEnvironmentVariable(String("score")), nullptr);
    EXPECT_EQ(user->FindEnvironmentVariable(String("score"))->GetNumber(), 12.0f);

    // Others get none of it.
    GamePlayer* other = mGame->CreatePlayer(1);
    EXPECT_EQ(other->GetAIController()->GetInstanceCount(), 0u);
    EXPECT_EQ(other->GetUserObject(), nullptr);
    EXPECT_EQ(other->GetEnvironmentVariableCount(), 0u);

    // Destroying the user destroys its objects.
    mGame->DestroyPlayer(0);
    // Both user objects were entries in the game's runtime table, so a count of zero means the
    // main object and the camera object are both gone.
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 0u);
    // Clearing the user models gives back the game's references. Only the test's own is left on
    // the body, which the releases below then drop.
    mGame->SetUserMainModel(nullptr);
    mGame->SetUserCameraModel(nullptr);
    EXPECT_EQ(body->GetReferenceCount(), 1);
    body->Release();
    eye->Release();
}

TEST_F(GameReferencesTest, ChangeUserIdReaddressesMessagesAndTheScene) {
    GamePlayer* user = AddWatchedUser(0);
    RecordingScene* arena = SceneNamed("Arena");
    user->SetScene(arena);
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    // Setting up the user and its scene may queue messages of its own. They are dropped so that
    // the list checked below holds just the one posted here.
    DropMessages();
    // The argument is pushed before the post because the queue attaches pending arguments to the
    // next message.
    queue->PushStringArgument("onUserEnterScene");
    queue->PostMessage(user, "Watcher", 17);

    LogRecorder log;
    EXPECT_TRUE(mGame->ChangeUserID(0, 7));
    // Zero is printed without the 0x prefix and seven with it, as printf does with its # flag, so
    // the two ids look different in the expected text.
    EXPECT_TRUE(log.Contains("Changed default user ID from 00000000 to 0x00000007"));
    EXPECT_EQ(mGame->GetDefaultUserID(), 7u);
    EXPECT_EQ(mGame->GetPlayer(7), user);
    EXPECT_EQ(mGame->GetPlayer(0), nullptr);
    EXPECT_EQ(user->GetID(), 7u);
    // The message was posted while the user had id 0. It must now carry 7, or it would be
    // addressed to a user that no longer exists.
    EXPECT_EQ(Describe(MainMessages()), (Lines{"7 onUserEnterScene"}));
    EXPECT_TRUE(arena->HasUserID(7));
    EXPECT_FALSE(arena->HasUserID(0));

    // To a taken id: refused, nothing moves.
    GamePlayer* other = mGame->CreatePlayer(3);
    EXPECT_FALSE(mGame->ChangeUserID(7, 3));
    EXPECT_EQ(mGame->GetPlayer(7), user);
    EXPECT_EQ(mGame->GetPlayer(3), other);
    EXPECT_EQ(mGame->GetDefaultUserID(), 7u);
    // Changing the default id also renames the default user, so a taken id is refused here for the
    // same reason as in ChangeUserID.
    EXPECT_FALSE(mGame->SetDefaultUserID(3));
    EXPECT_EQ(mGame->GetDefaultUserID(), 7u);
    // Equal ids, or an id that names no user: true.
    EXPECT_TRUE(mGame->ChangeUserID(3, 3));
    EXPECT_TRUE(mGame->ChangeUserID(40, 41));
    // The call for the absent user 40 returned true but created nothing: neither 40 nor 41
    // appears.
    EXPECT_EQ(PlayerIds(), (std::vector<u32>{3, 7}));

    // The default user moves along with the default id, from 7 to 9, and stays the same player
    // object.
    EXPECT_TRUE(mGame->SetDefaultUserID(9));
    EXPECT_EQ(mGame->GetPlayer(9), user);
    EXPECT_EQ(mGame->GetDefaultUserID(), 9u);
    // Without a default user only the id moves.
    mGame->DestroyPlayer(9);
    EXPECT_TRUE(mGame->SetDefaultUserID(12));
    EXPECT_EQ(mGame->GetDefaultUserID(), 12u);
    EXPECT_EQ(PlayerIds(), (std::vector<u32>{3}));
}

TEST_F(GameReferencesTest, DestroyAllPlayersTakesEachOutOfItsSceneFirst) {
    RecordingScene* arena = SceneNamed("Arena");
    GamePlayer* user = mGame->CreatePlayer(0);
    Object* body = NewObject(5, false);
    user->SetUserObject(body);
    user->SetScene(arena);
    // Taken after SetScene, so the count includes the reference the player holds on its scene.
    // Destroying the player must bring it down by exactly one.
    const i32 sceneReferences = arena->GetRefCount();
    mGame->DestroyAllPlayers();
    EXPECT_EQ(mGame->GetUserCount(), 0u);
    EXPECT_EQ(mGame->GetLocalUserCount(), 0u);
    EXPECT_EQ(arena->GetRefCount(), sceneReferences - 1);
    EXPECT_EQ(arena->journal.back(), "deactivate objects");
    // The user object outlives the player because the test holds a reference. It must have left
    // the scene by then, or it would still point at a scene it no longer belongs to.
    EXPECT_EQ(body->GetScene(), nullptr);
    EXPECT_EQ(body->GetReferenceCount(), 1);
    body->Release();
}

TEST_F(GameReferencesTest, ARemoteUserKeepsTheSceneKeyTheClientGave) {
    GamePlayer* remote = mGame->CreatePlayer(2);
    remote->SetSceneKey(0x1234u);
    remote->SetLocal(false);
    EXPECT_EQ(remote->GetSceneKey(), 0x1234u);
    EXPECT_EQ(mGame->GetLocalUserCount(), 0u);
    // A scene counts as in use through local users. The remote user has the key 0x1234 but does
    // not keep that scene in use until it becomes local again below.
    EXPECT_FALSE(mGame->IsSceneInUse(0x1234u));
    remote->SetLocal(true);
    EXPECT_TRUE(mGame->IsSceneInUse(0x1234u));
}

// ---- runtime objects ----

TEST_F(GameReferencesTest, RuntimeIdRules) {
    ObjectModel* rock = NewObjectModel("Rock");
    // Automatic numbering starts at 0x80000008.
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x80000008u);
    Object* a = mGame->CreateRuntimeObject(rock, kRuntime);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetID(), 0x80000008u);
    EXPECT_EQ(a->GetReferenceCount(), 1);  // the table's
    // An explicit id above the next one pushes it to id + 1, here from 0x80000009 to 0x80000011.
    // The skipped ids can still be asked for explicitly, as the next step does with 0x80000009.
    Object* b = mGame->CreateRuntimeObject(rock, 0x80000010u);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x80000011u);
    // A lower explicit id does not move the next one back.
    ASSERT_NE(mGame->CreateRuntimeObject(rock, 0x80000009u), nullptr);
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x80000011u);

    LogRecorder log;
    EXPECT_EQ(mGame->CreateRuntimeObject(rock, 5), nullptr);
    EXPECT_TRUE(log.Contains("Trying to create a runtime object without the ID runtime flag... ignored"));
    EXPECT_EQ(mGame->CreateRuntimeObject(rock, 0x80000010u), nullptr);
    // Both refusals end with this message: the id 5, which lacks the flag, and 0x80000010, which
    // is taken. Hence two, although only one of them is a real duplicate.
    EXPECT_EQ(log.Count("Could not create a runtime object : ID already in use..."), 2);
    EXPECT_FALSE(mGame->DestroyRuntimeObject(5, false, false));
    EXPECT_TRUE(log.Contains("Trying to delete a non-runtime object... ignored"));
    EXPECT_EQ(log.Lines().back().category, 1u);

    mGame->DestroyAllRuntimeObjects();
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 0u);
    // Emptying the table also resets the numbering, so a fresh run gets the same ids as the first.
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x80000008u);

    // The last id is handed out once; then creation is refused.
    ASSERT_NE(mGame->CreateRuntimeObject(rock, 0xFFFFFFFFu), nullptr);
    LogRecorder used;
    EXPECT_EQ(mGame->CreateRuntimeObject(rock, kRuntime), nullptr);
    EXPECT_TRUE(used.Contains("Could not create a runtime object : no runtime ID left..."));
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 1u);
    // Freeing it and recomputing gives ids again.
    EXPECT_TRUE(mGame->DestroyRuntimeObject(0xFFFFFFFFu, false, false));
    // The next id is worked out from the objects still in the table. With none left it falls back
    // to the first id, 0x80000008.
    mGame->RecomputeNextRuntimeID();
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x80000008u);
    EXPECT_NE(mGame->CreateRuntimeObject(rock, kRuntime), nullptr);
    rock->Release();
}

TEST_F(GameReferencesTest, GroupChildrenTakeConsecutiveIds) {
    ObjectModel* tower = NewObjectModel("Tower", Object::kAttributeGroup);
    Object* defaults = tower->GetDefaultObject();
    // Builds a tower of two floors with one block each. AddChild takes a reference of its own, so
    // the test releases the one it got from the factory after each add.
    for (int i = 0; i < 2; ++i) {
        Object* floor = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeGroup, 0);
        Object* block = ObjectFactory::GetCurrent()->CreateObject(0, 0);
        ASSERT_TRUE(floor->GetGroupAttributes()->AddChild(block, false, -1));
        block->Release();
        ASSERT_TRUE(defaults->GetGroupAttributes()->AddChild(floor, false, -1));
        floor->Release();
    }
    Object* root = mGame->CreateRuntimeObject(tower, kRuntime);
    ASSERT_NE(root, nullptr);
    // One root, two floors and two blocks: every child gets its own entry in the runtime table,
    // not just the root.
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 5u);
    const ObjectGroupAttributes* group = root->GetGroupAttributes();
    ASSERT_EQ(group->GetChildCount(), 2u);
    // Depth first: each child, then its own children.
    EXPECT_EQ(group->GetChildAt(0)->GetID(), 0x80000009u);
    EXPECT_EQ(group->GetChildAt(0)->GetGroupAttributes()->GetChildAt(0)->GetID(), 0x8000000Au);
    EXPECT_EQ(group->GetChildAt(1)->GetID(), 0x8000000Bu);
    // The ids run root 08, floor 09, block 0A, floor 0B, block 0C, so the next one is 0D.
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x8000000Du);

    // Not recursive: the children are detached and stay.
    EXPECT_TRUE(mGame->DestroyRuntimeObject(root->GetID(), false, false));
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 4u);
    Object* floor = mGame->FindObject(0x80000009u, 0);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetParent(), nullptr);
    // Recursive: the floor and its block go.
    EXPECT_TRUE(mGame->DestroyRuntimeObject(0x80000009u, false, true));
    // Five objects less the root leaves four. Taking the detached floor 0x80000009 and its block
    // 0x8000000A then leaves the other floor and block.
    EXPECT_EQ(mGame->FindObject(0x8000000Au, 0), nullptr);
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 2u);
    tower->Release();
}

TEST_F(GameReferencesTest, DeferredDestructionEndsWithTheFrame) {
    ObjectModel* rock = NewObjectModel("Rock");
    Object* object = mGame->CreateRuntimeObject(rock, kRuntime);
    const u32 id = object->GetID();
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    queue->PushStringArgument("onX");
    queue->PostMessage(object, "Probe", kAIMessageObjectEvent);
    ASSERT_EQ(MainMessages().size(), 1u);
    // The message names its target by id and not by pointer, which is what lets the destruction
    // below cancel it in place.
    EXPECT_EQ(MainMessages()[0].id2, object->GetID());

    // The second argument defers the destruction to the end of the frame. Asking twice is allowed
    // and must still destroy the object once.
    EXPECT_TRUE(mGame->DestroyRuntimeObject(id, true, true));
    EXPECT_TRUE(mGame->DestroyRuntimeObject(id, true, true));
    EXPECT_TRUE(mGame->DestroyRuntimeObject(0x80000100u, true, true));  // absent: true all the same
    // Still findable and marked; its messages reach nobody.
    EXPECT_EQ(mGame->FindObject(id, 0), object);
    EXPECT_NE(object->GetUpdateFlags() & Object::kUpdateBeingDestroyed, 0u);
    // The target id is cleared when the destruction is requested, not when it is carried out, so
    // the message stays in the queue without a receiver.
    EXPECT_EQ(MainMessages()[0].id2, 0u);
    mGame->Update();
    EXPECT_EQ(mGame->FindObject(id, 0), nullptr);
    // An immediate request for an absent id returns false, while the deferred one above returned
    // true.
    EXPECT_FALSE(mGame->DestroyRuntimeObject(id, false, true));
    mGame->Update();  // nothing left pending
    rock->Release();
}

TEST_F(GameReferencesTest, FindObjectFollowsEveryAddAndRemoval) {
    // Scattered runtime ids, added and destroyed in a churn; the lookup
    // must agree with what is present after each step.
    std::map<u32, Object*> present;
    // A fixed seed makes the churn the same in every run, so a failure can be repeated.
    u32 seed = 7;
    auto next = [&] {
        // A linear congruential step that relies on u32 arithmetic wrapping. The shift drops the
        // lowest bits, which repeat after very few steps in such a generator. From seed 7 the
        // first value is 214353235, which modulo 700 gives the offset 635.
        seed = seed * 1103515245u + 12345u;
        return seed >> 4;
    };
    for (u32 step = 0; step < 3000; ++step) {
        // With 3000 steps over 700 possible ids, the same ids are added, destroyed and added again
        // many times, which is what puts the lookup under strain.
        const u32 id = kRuntime | (next() % 700);
        // The second draw happens only when the id is present. About one hit in three destroys the
        // object, and the other hits change nothing, so the table fills up while entries keep
        // leaving.
        if (present.count(id) != 0 && next() % 3 == 0) {
            ASSERT_TRUE(mGame->DestroyRuntimeObject(id, false, false));
            present.erase(id);
        } else if (present.count(id) == 0) {
            Object* object = NewObject(id, false);
            ASSERT_TRUE(mGame->AddRuntimeObject(id, object));
            // The table's reference now keeps the object alive. The pointers in the map are
            // borrowed and hold good only until the id is destroyed.
            object->Release();
            present[id] = object;
        }
        // The full sweep runs at steps 499, 999 and so on up to 2999. It probes all 700 possible
        // ids, so absent ids must give null as well as present ones their object.
        if (step % 500 == 499) {
            for (u32 probe = kRuntime; probe < (kRuntime | 700u); ++probe) {
                auto it = present.find(probe);
                ASSERT_EQ(mGame->FindObject(probe, 0), it != present.end() ? it->second : nullptr) << probe;
            }
        }
    }
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), present.size());
    mGame->DestroyAllRuntimeObjects();
    // Only the keys are used here: the table has dropped its references, so the stored pointers
    // must not be followed any more.
    for (const auto& entry : present) {
        EXPECT_EQ(mGame->FindObject(entry.first, 0), nullptr);
    }
}

// ---- references ----

TEST_F(GameReferencesTest, ReferencedScenesKeepTheirFirstFlags) {
    // Cleared first so that the check below shows that adding a reference marks the game as
    // modified.
    mGame->SetModified(false);
    mGame->ReferenceScene(String("Arena"), Game::kSceneOptional);
    EXPECT_TRUE(mGame->IsModified());
    // A second reference to the same name adds no entry and leaves the flags alone, so the scene
    // stays optional although 0 is passed here.
    mGame->ReferenceScene(String("Arena"), 0);
    ASSERT_EQ(mGame->GetReferencedSceneCount(), 1u);
    EXPECT_EQ(mGame->GetReferencedSceneFlagsAt(0), Game::kSceneOptional);
    EXPECT_STREQ(mGame->GetReferencedSceneNameAt(0).GetText(), "Arena");
    // An index past the end gives an empty name and a null scene.
    EXPECT_EQ(mGame->GetReferencedSceneNameAt(5).GetLength(), 0u);
    EXPECT_EQ(mGame->GetReferencedSceneAt(5), nullptr);
    RecordingScene* arena = mMaker.scenes->Find("Arena");
    // The scene's id is the key computed from its name, so a scene can be addressed by id without
    // being looked up first.
    EXPECT_EQ(arena->GetID(), Game::GetSceneKey(String("Arena")));
    EXPECT_EQ(arena->GetRefCount(), 2);

    // A scene the factory cannot give is not listed.
    mMaker.scenes->refuse = true;
    mGame->ReferenceScene(String("Missing"), 0);
    EXPECT_EQ(mGame->GetReferencedSceneCount(), 1u);
    mMaker.scenes->refuse = false;

    // Loading: optional and run-time references may fail.
    mGame->ReferenceScene(String("Hall"), 0);
    mGame->ReferenceScene(String("Late"), Game::kSceneRuntimeReference);
    // The optional Arena fails to load and the result is still true. Once Hall, referenced without
    // flags, fails too, the result is false.
    arena->loads = false;
    EXPECT_TRUE(mGame->LoadReferencedScenes());
    mMaker.scenes->Find("Hall")->loads = false;
    EXPECT_FALSE(mGame->LoadReferencedScenes());
    // The empty journal shows that loading does not touch a run-time reference at all, so it
    // cannot fail there.
    EXPECT_TRUE(mMaker.scenes->Find("Late")->journal.empty());
    mGame->SetReferencedSceneOptional(mGame->GetReferencedSceneCount() - 1, true);

    mGame->UnreferenceScene(String("Arena"));
    EXPECT_EQ(arena->GetRefCount(), 1);
    mGame->RemoveAllSceneReferences();
    EXPECT_EQ(mGame->GetReferencedSceneCount(), 0u);
}

TEST_F(GameReferencesTest, StartUnloadsReferencedScenesThenReinitialisesThem) {
    RecordingScene* arena = SceneNamed("Arena");
    ObjectModel* rock = NewObjectModel("Rock");
    mGame->KeepModelLoaded(String("Rock"), true);
    ASSERT_NE(mGame->CreateRuntimeObject(rock, kRuntime), nullptr);
    ASSERT_TRUE(mGame->Start());
    // The order matters: the scene is emptied and reset before it is reinitialised, or the fresh
    // state would be wiped again.
    EXPECT_EQ(arena->journal, (Lines{"clear with objects", "reset", "reinitialize"}));
    EXPECT_EQ(mGame->GetRuntimeObjectCount(), 0u);
    EXPECT_EQ(mGame->GetKeptModelCount(), 0u);
    // Start drops the runtime objects and the kept models but leaves the list of referenced scenes
    // as it was. It also creates the default user, checked next.
    EXPECT_EQ(mGame->GetReferencedSceneCount(), 1u);
    EXPECT_NE(mGame->GetPlayer(0), nullptr);
    rock->Release();
}

TEST_F(GameReferencesTest, FindObjectLooksInLoadedReferencedScenes) {
    RecordingScene* arena = SceneNamed("Arena");
    Object* ship = NewObject(5, false);
    arena->AddObject(ship);
    EXPECT_EQ(mGame->FindObject(5, arena->GetID()), nullptr);  // not loaded
    arena->SetLoaded(true);
    EXPECT_EQ(mGame->FindObject(5, arena->GetID()), ship);
    // The second argument must match the id of a referenced scene. With 0, object 5 is not found
    // either, although the loaded scene holds it.
    EXPECT_EQ(mGame->FindObject(5, arena->GetID() + 1), nullptr);
    EXPECT_EQ(mGame->FindObject(5, 0), nullptr);
    arena->RemoveObject(ship, false);
    ship->Release();
}

TEST_F(GameReferencesTest, ScheduledUnloadSparesAUsedSceneAndClearsAnUnusedOne) {
    RecordingScene* used = SceneNamed("Used");
    RecordingScene* idle = SceneNamed("Idle");
    ObjectModel* rock = NewObjectModel("Rock");
    GamePlayer* user = mGame->CreatePlayer(0);
    user->SetScene(used);
    Object* inIdle = mGame->CreateRuntimeObject(rock, 0x80000030u);
    Object* inUsed = mGame->CreateRuntimeObject(rock, 0x80000031u);
    // The bare flag draws 0x80000032 here, one past the two explicit ids.
    Object* loose = mGame->CreateRuntimeObject(rock, kRuntime);
    idle->AddObject(inIdle);
    used->AddObject(inUsed);
    // Adding the objects wrote to the journals. Clearing them leaves just what the unload does.
    idle->journal.clear();
    used->journal.clear();

    mGame->ScheduleSceneUnload(used->GetID());
    mGame->ScheduleSceneUnload(idle->GetID());
    mGame->ScheduleSceneUnload(idle->GetID());  // once
    mGame->Update();
    EXPECT_TRUE(used->journal.empty());
    // 2147483696 is 0x80000030 in decimal, the object in the idle scene. It is removed before the
    // scene is cleared, and the single set of entries shows that the doubled request ran once.
    EXPECT_EQ(idle->journal, (Lines{"remove 2147483696", "clear with objects", "reset"}));
    EXPECT_EQ(mGame->FindObject(0x80000030u, 0), nullptr);
    // The user's scene is spared, so its runtime object stays in the table while the idle scene's
    // object is gone from it.
    EXPECT_EQ(mGame->FindObject(0x80000031u, 0), inUsed);
    // The next id is recomputed from what is left.
    EXPECT_EQ(mGame->GetNextRuntimeID(), loose->GetID() + 1);
    // Nothing stays scheduled.
    mGame->Update();
    EXPECT_EQ(idle->journal.size(), 3u);
    user->SetScene(nullptr);
    rock->Release();
}

TEST_F(GameReferencesTest, ResourceAndModelNamesAndKeptModels) {
    EXPECT_TRUE(mGame->AddResourceReference(1, String("Sky")));
    EXPECT_FALSE(mGame->AddResourceReference(1, String("Sky")));
    // A reference is the pair of type and name, so "Sky" can be listed under type 1 and type 2 at
    // once, and removing one leaves the other.
    EXPECT_TRUE(mGame->AddResourceReference(2, String("Sky")));
    EXPECT_TRUE(mGame->IsResourceReferenced(2, String("Sky")));
    mGame->RemoveResourceReference(1, String("Sky"));
    EXPECT_FALSE(mGame->IsResourceReferenced(1, String("Sky")));
    // An index past the end is ignored, which leaves the one entry of type 2.
    mGame->RemoveResourceReferenceAt(9);
    EXPECT_EQ(mGame->GetResourceReferenceCount(), 1u);

    EXPECT_TRUE(mGame->AddModelReference(String("Rock")));
    EXPECT_FALSE(mGame->AddModelReference(String("Rock")));
    EXPECT_TRUE(mGame->IsModelReferenced(String("Rock")));
    mGame->RemoveModelReference(String("Rock"));
    EXPECT_EQ(mGame->GetModelReferenceCount(), 0u);

    ObjectModel* rock = NewObjectModel("Rock");
    mGame->KeepModelLoaded(String("Rock"), true);
    // Keeping a model twice takes one reference, so a single call with false lets it go. Calls are
    // not counted.
    mGame->KeepModelLoaded(String("Rock"), true);
    EXPECT_EQ(mGame->GetKeptModelCount(), 1u);
    EXPECT_EQ(rock->GetReferenceCount(), 2);
    mGame->KeepModelLoaded(String("Rock"), false);
    EXPECT_EQ(rock->GetReferenceCount(), 1);
    mGame->KeepModelLoaded(String("Rock"), true);
    mGame->ReleaseKeptModels();
    EXPECT_EQ(rock->GetReferenceCount(), 1);
    // A name that no model has is not listed, so there is nothing to release for it later.
    mGame->KeepModelLoaded(String("Nowhere"), true);
    EXPECT_EQ(mGame->GetKeptModelCount(), 0u);

    // A kept resource holds one reference until let go.
    Resource* kept = ResourceFactory::GetInstance()->NewResource(AIModel::kType, String("Kept"));
    ASSERT_NE(kept, nullptr);
    const u8 type = static_cast<u8>(AIModel::kType);
    mGame->KeepResourceLoaded(type, String("Kept"), true);
    mGame->KeepResourceLoaded(type, String("Kept"), true);
    EXPECT_EQ(mGame->GetKeptResourceCount(), 1u);
    EXPECT_EQ(kept->GetRefCount(), 2);
    mGame->KeepResourceLoaded(type, String("Kept"), false);
    EXPECT_EQ(kept->GetRefCount(), 1);
    mGame->KeepResourceLoaded(type, String("Kept"), true);
    mGame->ReleaseKeptResources();
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
    rock->Release();
}

// An object of the model with a referenced resource, as scenes and
// default objects hold them.
Object* ObjectUsing(ObjectModel* model, Resource* resource) {
    Object* object = ObjectFactory::GetCurrent()->CreateObjectFromModel(model, 0);
    if (resource != nullptr) {
        object->AddReferencedResource(resource);
    }
    return object;
}

std::vector<std::string> Names(const ObjectModelList& models) {
    std::vector<std::string> names;
    for (u32 i = 0; i < models.GetCount(); ++i) {
        names.push_back(models[i]->GetName().GetText());
    }
    return names;
}

// Each entry becomes its type and name, such as "2 Sky", in list order, so a comparison checks the
// order of collection too.
std::vector<std::string> Names(const ResourceReferenceList& list) {
    std::vector<std::string> names;
    for (u32 i = 0; i < list.GetCount(); ++i) {
        names.push_back(std::to_string(list[i].type) + " " + list[i].name.GetText());
    }
    return names;
}

TEST_F(GameReferencesTest, CollectModelsTakesTheUserModelsWithWhatTheyUseAndTheScenes) {
    ObjectModelList models;
    // The result tells whether the call added anything, so a game with no models gives false.
    EXPECT_FALSE(mGame->CollectModels(models));
    ObjectModel* body = NewObjectModel("Body", Object::kAttributeGroup);
    ObjectModel* arm = NewObjectModel("Arm");
    ObjectModel* eye = NewObjectModel("Eye", Object::kAttributeCamera);
    ObjectModel* rock = NewObjectModel("Rock");
    Object* limb = ObjectUsing(arm, nullptr);
    ASSERT_TRUE(body->GetDefaultObject()->GetGroupAttributes()->AddChild(limb, false, -1));
    limb->Release();
    RecordingScene* arena = SceneNamed("Arena");
    Object* boulder = ObjectUsing(rock, nullptr);
    // The qualified name calls Scene's own AddObject and not an override in RecordingScene, so the
    // object lands in the list that the collection walks.
    ASSERT_TRUE(arena->Scene::AddObject(boulder));

    mGame->SetUserMainModel(body);
    mGame->SetUserCameraModel(eye);
    EXPECT_TRUE(mGame->CollectModels(models));
    // The order follows the walk: the main model, the models of its default object's children, the
    // camera model, then the models of objects in referenced scenes.
    EXPECT_EQ(Names(models), (Lines{"Body", "Arm", "Eye", "Rock"}));
    EXPECT_FALSE(mGame->CollectModels(models)) << "each model once";
    // The same model as main and camera model is listed once.
    mGame->SetUserCameraModel(body);
    ObjectModelList again;
    EXPECT_TRUE(mGame->CollectModels(again));
    EXPECT_EQ(Names(again), (Lines{"Body", "Arm", "Rock"}));

    ASSERT_TRUE(arena->Scene::RemoveObject(boulder, false));
    boulder->Release();
    // The child made from Arm holds a reference on that model, so it is removed before the models
    // are released.
    body->GetDefaultObject()->GetGroupAttributes()->RemoveAllChildren(false);
    mGame->SetUserMainModel(nullptr);
    mGame->SetUserCameraModel(nullptr);
    for (ObjectModel* model : {body, arm, eye, rock}) {
        model->Release();
    }
}

TEST_F(GameReferencesTest, CollectResourcesFollowsEveryListOfTheGame) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    using test_resources::TestResource;
    Resource* skin = factory->NewResource(TestResource::kType, String("Skin"));
    Resource* moss = factory->NewResource(TestResource::kType, String("Moss"));
    Resource* sand = factory->NewResource(TestResource::kType, String("Sand"));
    Resource* sky = factory->NewResource(TestResource::kType, String("Sky"));
    Resource* grit = factory->NewResource(TestResource::kType, String("Grit"));
    ASSERT_NE(grit, nullptr);
    // Skin and Sky are the two resources that carry this flag. The "only loaded" case below keeps
    // those two and drops the other existing ones.
    skin->SetFlag(Resource::kFlagSelected);
    sky->SetFlag(Resource::kFlagSelected);

    ObjectModel* body = NewObjectModel("Body");
    body->GetDefaultObject()->AddReferencedResource(skin);
    ObjectModel* rock = NewObjectModel("Rock");
    rock->GetDefaultObject()->AddReferencedResource(moss);
    RecordingScene* arena = SceneNamed("Arena");
    Object* dune = ObjectUsing(NewObjectModel("Dune"), sand);
    dune->GetModel()->Release();  // the object's reference keeps it
    // Given to the model after the object was made: reached through the model.
    dune->GetModel()->GetDefaultObject()->AddReferencedResource(grit);
    ASSERT_TRUE(arena->Scene::AddObject(dune));
    mGame->SetUserMainModel(body);
    ASSERT_TRUE(mGame->AddUserAIModel(mWatcher));
    EXPECT_TRUE(mGame->AddModelReference(String("Rock")));
    EXPECT_TRUE(mGame->AddResourceReference(TestResource::kType, String("Sky")));
    EXPECT_TRUE(mGame->AddResourceReference(TestResource::kType, String("Cloud")));  // no such resource
    const i32 rockReferences = rock->GetReferenceCount();

    const std::string ai = std::to_string(AIModel::kType) + " Watcher";
    const std::string texture = std::to_string(TestResource::kType) + " ";
    const struct {
        const char* what;
        i32 type;
        bool onlyLoaded;
        bool skipModels;
        // Expected names in order: the AI model, the main model's Skin, then for the scene object
        // its model's Grit before its own Sand, Moss through the named model Rock, and last the
        // game's own resource list.
        Lines names;
    } cases[] = {
        {"every type", Resource::kAllTypes, false, false,
         {ai, texture + "Skin", texture + "Grit", texture + "Sand", texture + "Moss", texture + "Sky",
          texture + "Cloud"}},
        {"AI models", AIModel::kType, false, false, {ai}},
        {"one type", TestResource::kType, false, false,
         {texture + "Skin", texture + "Grit", texture + "Sand", texture + "Moss", texture + "Sky", texture + "Cloud"}},
        {"another type", 9, false, false, {}},
        {"only loaded", Resource::kAllTypes, true, false, {texture + "Skin", texture + "Sky", texture + "Cloud"}},
        {"models skipped", Resource::kAllTypes, false, true,
         {ai, texture + "Skin", texture + "Sand", texture + "Moss", texture + "Sky", texture + "Cloud"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceReferenceList list;
        EXPECT_EQ(mGame->CollectResources(c.type, list, c.onlyLoaded, c.skipModels), !c.names.empty());
        EXPECT_EQ(Names(list), c.names);
        // The list still holds the first call's entries, so a repeat adds no duplicates and
        // returns false.
        EXPECT_FALSE(mGame->CollectResources(c.type, list, c.onlyLoaded, c.skipModels)) << "nothing new";
    }
    // Rock is listed by name, so collecting has to fetch the model. Any reference taken for that
    // must be given back, or each call would leave one behind.
    EXPECT_EQ(rock->GetReferenceCount(), rockReferences) << "the named model is held for the call only";

    ASSERT_TRUE(arena->Scene::RemoveObject(dune, false));
    dune->Release();
    mGame->SetUserMainModel(nullptr);
    for (Resource* r : {skin, moss, sand, sky, grit}) {
        r->Release();
    }
    body->Release();
    rock->Release();
}

TEST_F(GameReferencesTest, UserAIModelListEdits) {
    // Made in the kernel's factory, which its last release leaves.
    AIModel* other = static_cast<AIModel*>(ResourceFactory::GetInstance()->NewResource(AIModel::kType, String("Other")));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(mGame->AddUserAIModel(mWatcher));
    ASSERT_TRUE(mGame->AddUserAIModel(other));
    // The list goes from Watcher, Other to Other, Watcher. Index 2 is past the end, so the second
    // swap is refused.
    EXPECT_TRUE(mGame->SwapUserAIModels(0, 1));
    EXPECT_EQ(mGame->GetUserAIModelAt(0), other);
    EXPECT_FALSE(mGame->SwapUserAIModels(0, 2));
    // Removes Other, which the swap put first, and leaves Watcher as the one entry.
    mGame->RemoveUserAIModelAt(0);
    EXPECT_EQ(mGame->GetUserAIModelCount(), 1u);
    EXPECT_EQ(mGame->GetUserAIModelAt(3), nullptr);
    // Removing past the end is ignored, in line with the null that the getter returns for the same
    // index.
    mGame->RemoveUserAIModelAt(3);
    mGame->RemoveAllUserAIModels();
    other->Release();
}

}  // namespace
