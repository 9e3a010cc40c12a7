// Users: defaults and settings, objects and cameras, moves between scenes
// with their events, preloading, stream recipients and the microphone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "GameWorldFixture.h"

namespace {

using game_world::RecordingScene;
using Lines = std::vector<std::string>;

// Game, scenes, objects and message helpers come from the base fixture; this class only gives the
// tests their own suite name.
class GamePlayerTest : public game_world::Fixture {};

// Makes a user without a game, so it has the id 0xFFFFFFFF and the test has to release it. The
// first half pins the defaults, the second the limits of the setters.
TEST_F(GamePlayerTest, NewUserDefaultsAndSettings) {
    GamePlayer* user = MEM_NEW(kMemoryTagObjects, GamePlayer);
    EXPECT_EQ(user->flags, 0x8u);
    EXPECT_EQ(user->GetID(), 0xFFFFFFFFu);
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Default");
    EXPECT_EQ(user->GetEnvironmentVariableCount(), 0u);
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(user->viewport[i], whole[i]);
    }
    EXPECT_EQ(user->GetRenderingPriority(), 127);
    EXPECT_EQ(user->bufferClearMode, 0);
    EXPECT_EQ(user->GetFactorA(), 1.0f);
    EXPECT_EQ(user->GetFactorB(), 1.0f);
    EXPECT_EQ(user->GetThirdFactor(), 1.0f);
    EXPECT_EQ(user->GetCustomValue(), 0.0f);
    ASSERT_NE(user->hudTree, nullptr);
    // The HUD tree and the AI controller are made with the user and point back to it.
    EXPECT_EQ(user->hudTree->GetOwner(), user);
    ASSERT_NE(user->GetAIController(), nullptr);
    EXPECT_EQ(user->GetAIController()->GetUser(), user);

    // Negative factors are raised to 0 and not refused, so the old value 1 does not stay.
    user->SetFactorA(-1.0f);
    user->SetFactorB(-0.5f);
    EXPECT_EQ(user->GetFactorA(), 0.0f);
    EXPECT_EQ(user->GetFactorB(), 0.0f);
    const float half[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    user->SetViewport(half);
    EXPECT_EQ(user->viewport[0], 0.5f);
    // Null means the whole viewport again: 0, 0, 1, 1.
    user->SetViewport(nullptr);
    EXPECT_EQ(user->viewport[0], 0.0f);
    EXPECT_EQ(user->viewport[2], 1.0f);
    user->SetRenderingEnabled(false);
    // The default flags were 0x8, so turning rendering off clears exactly that bit.
    EXPECT_EQ(user->flags, 0u);
    user->Release();
}

TEST_F(GamePlayerTest, RenderingOrderIsPriorityThenId) {
    struct Case {
        u32 id;
        u8 priority;
    };
    // Created in the order 5, 3, 1, which is neither the id order nor the expected one, so a list
    // that merely kept the order of creation would fail.
    for (const Case& c : {Case{5, 127}, Case{3, 200}, Case{1, 127}}) {
        mGame->CreatePlayer(c.id)->SetRenderingPriority(c.priority);
    }
    std::vector<u32> order;
    for (u32 i = 0; i < mGame->GetRenderingUserCount(); ++i) {
        order.push_back(mGame->GetRenderingUserAt(i)->GetID());
    }
    // User 3 leads with priority 200; 1 and 5 share 127 and go by id. The priority is set after
    // the user is created, so the setter has to move the user within the list.
    EXPECT_EQ(order, (std::vector<u32>{3, 1, 5}));
    // Local users stay in id order; a remote user leaves both lists.
    EXPECT_EQ(mGame->GetLocalUserAt(0)->GetID(), 1u);
    mGame->GetPlayer(3)->SetLocal(false);
    EXPECT_EQ(mGame->GetRenderingUserCount(), 2u);
    EXPECT_EQ(mGame->GetRenderingUserAt(0)->GetID(), 1u);
    // Coming back, the user returns to the front by its priority and is not simply added at the
    // end.
    mGame->GetPlayer(3)->SetLocal(true);
    EXPECT_EQ(mGame->GetRenderingUserAt(0)->GetID(), 3u);
}

// Watches reference counts to show that a setter takes one reference, gives back the old one, and
// takes none for an object it refuses. The test's own reference counts as 1 throughout.
TEST_F(GamePlayerTest, ObjectSettersHoldOneReferenceAndCamerasNeedTheAttribute) {
    GamePlayer* user = mGame->CreatePlayer(0);
    Object* camera = NewObject(1, true);
    Object* plain = NewObject(2, false);

    user->SetCameraObject(camera);
    EXPECT_EQ(user->GetCameraObject(), camera);
    // One reference from the test and one from the user.
    EXPECT_EQ(camera->GetReferenceCount(), 2);
    EXPECT_NE(camera->GetStateFlags() & Object::kStateRuntime, 0u);
    user->SetCameraObject(camera);  // the same: nothing
    EXPECT_EQ(camera->GetReferenceCount(), 2);
    // Without the camera attribute: the old one goes, null stays.
    user->SetCameraObject(plain);
    EXPECT_EQ(user->GetCameraObject(), nullptr);
    EXPECT_EQ(camera->GetReferenceCount(), 1);
    EXPECT_EQ(plain->GetReferenceCount(), 1);

    // Switched off first, so that the check below shows SetActiveCamera switching it on.
    camera->SetUpdateFlag(Object::kUpdateActive, false);
    user->SetActiveCamera(camera);
    EXPECT_NE(camera->GetUpdateFlags() & Object::kUpdateActive, 0u);
    user->SetActiveCamera(plain);
    EXPECT_EQ(user->GetActiveCamera(), nullptr);

    user->SetUserObject(plain);
    EXPECT_NE(plain->GetStateFlags() & Object::kStateRuntime, 0u);
    user->SetReferencedObject(camera);
    // The camera slots are empty by now, so the count of 2 is the test's reference and the one
    // taken here.
    EXPECT_EQ(camera->GetReferenceCount(), 2);
    // Destroying the user must give back both the user object and the referenced object, which
    // leaves the test's references for the two releases at the end.
    mGame->DestroyPlayer(0);
    EXPECT_EQ(camera->GetReferenceCount(), 1);
    EXPECT_EQ(plain->GetReferenceCount(), 1);
    camera->Release();
    plain->Release();
}

// Walks three users through one scene and reads the message queues after each move. DropMessages
// between the steps keeps an earlier message from being counted again.
TEST_F(GamePlayerTest, SceneEventsReachOtherLocalUsersOnly) {
    GamePlayer* first = AddWatchedUser(1);
    GamePlayer* second = AddWatchedUser(2);
    GamePlayer* remote = AddWatchedUser(3);
    // A remote user's moves reach this game as a changed scene key, not as a SetScene call, so its
    // events are produced by UpdateUsersInScenes.
    remote->SetLocal(false);
    RecordingScene* arena = SceneNamed("Arena");
    ASSERT_NE(arena, nullptr);
    // The first to arrive finds no other user there, so neither queue gets a message.
    first->SetScene(arena);
    EXPECT_TRUE(MainMessages().empty());
    EXPECT_TRUE(DelayedMessages().empty());
    EXPECT_EQ(first->GetSceneKey(), arena->GetID());

    // The newcomer tells the user already there, delayed by 0 s.
    second->SetScene(arena);
    EXPECT_TRUE(MainMessages().empty());
    EXPECT_EQ(Describe(DelayedMessages()), (Lines{"1 onUserEnterScene n:2"}));
    EXPECT_EQ(arena->GetUserIDCount(), 2u);
    DropMessages();

    // A remote arrival: the notify pass reports it, the second registers it.
    remote->SetSceneKey(arena->GetID());
    mGame->UpdateUsersInScenes();
    EXPECT_EQ(Describe(MainMessages()), (Lines{"1 onUserEnterScene n:3", "2 onUserEnterScene n:3"}));
    EXPECT_TRUE(arena->HasUserID(3));
    DropMessages();
    // User 3 is registered by now, so a second pass with nothing changed must stay silent.
    mGame->UpdateUsersInScenes();
    EXPECT_TRUE(MainMessages().empty());

    // Leaving: the last local user there hears of it; nobody deactivates.
    second->SetScene(nullptr);
    EXPECT_EQ(second->GetSceneKey(), 0u);
    // User 1 learns of the departure in this pass, which also takes id 2 off the scene's list.
    mGame->UpdateUsersInScenes();
    EXPECT_EQ(Describe(MainMessages()), (Lines{"1 onUserLeaveScene n:2"}));
    EXPECT_FALSE(arena->HasUserID(2));
    DropMessages();

    // Destruction of the remote user.
    mGame->DestroyPlayer(3);
    mGame->UpdateUsersInScenes();
    EXPECT_EQ(Describe(MainMessages()), (Lines{"1 onUserLeaveScene n:3"}));
    DropMessages();
    // User 1 is still in the arena, so up to here the scene must not have put its objects to
    // sleep.
    for (const std::string& line : arena->journal) {
        EXPECT_NE(line, "deactivate objects");
    }

    // The last local user leaves: the scene's objects are deactivated.
    first->SetScene(nullptr);
    EXPECT_EQ(arena->journal.back(), "deactivate objects");
    EXPECT_TRUE(MainMessages().empty());
}

// Reads from the scenes' journals which objects a user brings and takes away, and in what order:
// the user object first, then the camera object.
TEST_F(GamePlayerTest, EnteringAndLeavingMovesTheUsersObjectsAndCameras) {
    GamePlayer* user = mGame->CreatePlayer(0);
    RecordingScene* hall = SceneNamed("Hall");
    RecordingScene* yard = SceneNamed("Yard");
    Object* body = NewObject(0x80000100u, false);
    Object* eye = NewObject(0x80000101u, true);
    // Made without the camera attribute, so it can stand in for a scene camera that must be turned
    // down.
    Object* sceneCamera = NewObject(7, false);
    user->SetUserObject(body);
    user->SetCameraObject(eye);
    // Switched off so that entering the scene can be seen to switch it on again.
    body->SetUpdateFlag(Object::kUpdateActive, false);

    user->SetScene(hall);
    // The journal writes ids in decimal: 0x80000100 is 2147483904 and 0x80000101 is 2147483905.
    // Both objects are in the scene before the camera is chosen.
    EXPECT_EQ(hall->journal, (Lines{"add 2147483904", "add 2147483905", "camera 2147483905"}));
    EXPECT_NE(body->GetUpdateFlags() & Object::kUpdateActive, 0u);
    user->SetScene(hall);  // the same scene: nothing
    EXPECT_EQ(hall->journal.size(), 3u);

    user->SetScene(yard);
    const Lines left = {"remove 2147483904 recursive", "remove 2147483905 recursive", "deactivate objects"};
    // Skips the three entries from entering. The user was alone in the hall, so its objects are
    // removed first and the scene's remaining ones are deactivated after that.
    EXPECT_EQ(Lines(hall->journal.begin() + 3, hall->journal.end()), left);
    user->SetScene(nullptr);

    // Without a camera object of its own the user looks through the
    // scene's camera, which must be a camera.
    user->SetCameraObject(nullptr);
    yard->activeCamera = sceneCamera;
    user->SetScene(yard);
    EXPECT_EQ(user->GetActiveCamera(), nullptr);
    // Leaves the scene first, since entering the same scene again would do nothing and the new
    // scene camera would not be looked at.
    user->SetScene(nullptr);
    yard->activeCamera = eye;
    user->SetScene(yard);
    EXPECT_EQ(user->GetActiveCamera(), eye);

    // The kernel's render step makes the active camera the scene's.
    yard->journal.clear();
    user->ApplyCameraToScene();
    EXPECT_EQ(yard->journal, (Lines{"camera 2147483905"}));
    user->SetScene(nullptr);
    for (Object* object : {body, eye, sceneCamera}) {
        object->Release();
    }
}

TEST_F(GamePlayerTest, SceneChangesCallTheHostsCallback) {
    // Static because a lambda that captures nothing can still reach it. It is cleared because its
    // content would survive a repeated run of the test in the same process.
    static std::vector<u32> changed;
    changed.clear();
    mGame->SetUserSceneChangedCallback([](GamePlayer* user, void*) { changed.push_back(user->GetID()); }, nullptr);
    GamePlayer* user = mGame->CreatePlayer(4);
    user->SetScene(SceneNamed("Hall"));
    user->SetScene(nullptr);
    // Entering and leaving for no scene each call the host once.
    EXPECT_EQ(changed, (std::vector<u32>{4, 4}));
}

TEST_F(GamePlayerTest, Preloading) {
    GamePlayer* user = mGame->CreatePlayer(0);
    RecordingScene* current = SceneNamed("Current");
    RecordingScene* next = SceneNamed("Next");
    RecordingScene* other = SceneNamed("Other");
    // Without a preloading scene the progress is -1, which cannot be mistaken for a preload that
    // has just begun at 0.
    EXPECT_EQ(user->GetScenePreloadingProgress(), -1.0f);
    user->SetScene(current);

    EXPECT_TRUE(user->PreloadScene(next, nullptr, 1.0f));
    EXPECT_EQ(user->GetScenePreloadingProgress(), 0.25f);
    // The current scene: refused, the preloading one kept.
    EXPECT_FALSE(user->PreloadScene(current, nullptr, 1.0f));
    EXPECT_EQ(user->GetPreloadingScene(), next);
    // The preloading scene again: not restarted.
    EXPECT_TRUE(user->PreloadScene(next, nullptr, 1.0f));
    // Two successful calls but one entry: the repeat is accepted without starting the work again.
    EXPECT_EQ(next->journal, (Lines{"preload"}));
    // Another scene: the one preloading before is cleared.
    EXPECT_TRUE(user->PreloadScene(other, nullptr, 1.0f));
    EXPECT_EQ(next->journal.back(), "clear with objects");
    // Moving to a scene drops the pointer only.
    user->SetScene(current);
    EXPECT_EQ(user->GetPreloadingScene(), nullptr);
    EXPECT_EQ(other->journal, (Lines{"preload"}));
}

// Clears the changed flag by hand between steps, so that each check shows whether the call before
// it really altered the list.
TEST_F(GamePlayerTest, StreamRecipients) {
    GamePlayer* user = mGame->CreatePlayer(0);
    EXPECT_TRUE(user->AddStreamRecipient(4));
    EXPECT_NE(user->flags & GamePlayer::kFlagRecipientsChanged, 0u);
    user->flags &= ~GamePlayer::kFlagRecipientsChanged;
    // A repeat counts as success but neither adds an entry nor sets the flag.
    EXPECT_TRUE(user->AddStreamRecipient(4));
    EXPECT_EQ(user->flags & GamePlayer::kFlagRecipientsChanged, 0u);
    EXPECT_EQ(user->GetStreamRecipientCount(), 1u);

    user->AddStreamRecipient(5);
    user->AddStreamRecipient(6);
    user->RemoveStreamRecipient(4);
    // Removing 4 from 4, 5, 6 leaves 5, 6: the later entries move up and keep their order.
    EXPECT_EQ(user->GetStreamRecipientAt(0), 5u);
    EXPECT_EQ(user->GetStreamRecipientAt(1), 6u);
    // An index past the end gives 0 instead of reading outside the list.
    EXPECT_EQ(user->GetStreamRecipientAt(9), 0u);
    user->ClearStreamRecipients();
    EXPECT_EQ(user->GetStreamRecipientCount(), 0u);
    user->flags &= ~GamePlayer::kFlagRecipientsChanged;
    // Clearing an empty list and removing an absent id change nothing, so the flag stays off.
    user->ClearStreamRecipients();
    user->RemoveStreamRecipient(5);
    EXPECT_EQ(user->flags & GamePlayer::kFlagRecipientsChanged, 0u);
}

TEST_F(GamePlayerTest, MicrophoneStreamTakesTheCapturedBytes) {
    GamePlayer* user = mGame->CreatePlayer(0);
    game_world::CaptureSound* sound = mMaker.sound;
    Buffer out;
    // Two bytes already in the buffer show that the stream is appended: 2 + 3 gives 5, and the
    // last captured byte, 3, lands at index 4.
    const u8 before[2] = {9, 9};
    out.Append(2, before);
    u8 format = 0;
    u16 rate = 0;
    // Not capturing, then capturing nothing: false, output unchanged.
    EXPECT_FALSE(user->ReadMicrophoneStream(out, &format, &rate));
    sound->capturing = true;
    EXPECT_FALSE(user->ReadMicrophoneStream(out, &format, &rate));
    EXPECT_EQ(out.GetSize(), 2u);
    EXPECT_EQ(format, 0);

    const u8 bytes[3] = {1, 2, 3};
    sound->captured.Append(3, bytes);
    EXPECT_TRUE(user->ReadMicrophoneStream(out, &format, &rate));
    ASSERT_EQ(out.GetSize(), 5u);
    EXPECT_EQ(out.GetData()[4], 3);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(rate, 22050);
    // The captured bytes are taken, not copied, so a second read would not return them again.
    EXPECT_EQ(sound->captured.GetSize(), 0u);
    // Back at 0, so the locks taken while reading were all given back, on the two failed reads as
    // well.
    EXPECT_EQ(sound->locks, 0);
}

// Puts a reference to the same object into a model variable of the user and into one of its
// camera, then forgets the object. Both must be cleared, or a script could go on using an object
// that the game has dropped.
TEST_F(GamePlayerTest, ForgettingAnObjectReachesTheUserAndItsCamerasModels) {
    GamePlayer* user = AddWatchedUser(0);
    Object* camera = NewObject(0x80000020u, true);
    Object* target = NewObject(0x80000021u, false);
    // Registered before the reference is made; the assertion after SetObject confirms that the
    // variable carries the target's id. Without it, a variable that was 0 from the start would
    // pass the final checks.
    ASSERT_TRUE(mGame->AddRuntimeObject(target->GetID(), target));
    ASSERT_NE(camera->CreateAIController(), nullptr);
    ASSERT_NE(camera->GetAIController()->AddModel(mWatcher), nullptr);
    user->SetCameraObject(camera);
    AIVariable reference;
    reference.SetObject(target);
    ASSERT_EQ(reference.b, target->GetID());
    user->GetAIController()->GetInstanceAt(0)->GetVariables().Add(reference);
    camera->GetAIController()->GetInstanceAt(0)->GetVariables().Add(reference);

    mGame->ForgetObject(target);
    EXPECT_EQ(user->GetAIController()->GetInstanceAt(0)->GetVariables()[0].b, 0u);
    EXPECT_EQ(camera->GetAIController()->GetInstanceAt(0)->GetVariables()[0].b, 0u);
    camera->Release();
    target->Release();
}

}  // namespace
