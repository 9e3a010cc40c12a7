/*
 * Builds the world that game tests run in: scenes that journal their calls, a factory that keeps
 * them by name, a compiled model with empty handlers, and a fixture that starts the kernel and
 * creates a game. The maker is a member of the fixture and installed before SetUp, so the kernel's
 * scene factory and sound device can come from it while tests keep plain pointers to both. Tests
 * drive the game, then read the scene journals or the messages decoded from the queue's buffers.
 */
#include "GameWorldFixture.h"

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/OVXX/OVXXRegistry.h"

namespace game_world {

namespace {

// The compiled model "Watcher": handlers only, no bodies worth running.
class Watcher : public OVXX::AIModel {
public:
    int Idle() { return 0; }
    int OnEvent(int, const OVXX::AIVariable*) { return 0; }
};

const OVXX::StateDescriptor* WatcherStates() {
    // Static, since only a pointer is returned. No count goes with it, so the row of null pointers
    // marks the end of the table.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<Watcher, &Watcher::Idle>, &OVXX::Thunk<Watcher, &Watcher::Idle>,
         &OVXX::Thunk<Watcher, &Watcher::Idle>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* WatcherHandlers() {
    // The three events share one handler that does nothing: tests look at the messages queued for
    // it, not at its effects.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onUserEnterScene", &OVXX::Thunk<Watcher, &Watcher::OnEvent>},
        {"onUserLeaveScene", &OVXX::Thunk<Watcher, &Watcher::OnEvent>},
        {"onUserEnterSession", &OVXX::Thunk<Watcher, &Watcher::OnEvent>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* WatcherVariables() {
    // Just the closing row: the model declares no variables.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

class CameraAttribute : public ObjectAttributes {
public:
    bool GetBoundingBox(Box&) override { return false; }
};

ObjectAttributes* MakeCamera(u32) {
    return MEM_NEW(kMemoryTagObjects, CameraAttribute);
}

// Null is written out as text, so clearing the active camera is journalled as "camera null".
std::string IdOf(const Object* object) {
    return object != nullptr ? std::to_string(object->GetID()) : std::string("null");
}

// Walks the buffer by the size each decoded message reports: sizes 20 and 30 put `at` at 0, 20 and
// 50. The start must lie on a message boundary, and a size must not be zero or the walk would not
// advance.
std::vector<ai_messages::Decoded> DecodeFrom(const Buffer& buffer, u32 at) {
    std::vector<ai_messages::Decoded> messages;
    while (at < buffer.GetSize()) {
        messages.push_back(ai_messages::Decode(buffer.GetData() + at));
        at += messages.back().size;
    }
    return messages;
}

}  // namespace

// ---- scenes ----

RecordingScene::RecordingScene(const std::string& name) {
    SetName(String(name.c_str()));
    // The key is computed from the name, which therefore has to be set first.
    SetID(Game::GetSceneKey(GetName()));
}

bool RecordingScene::AddObject(Object* object) {
    journal.push_back("add " + IdOf(object));
    // Held as a plain pointer without AddRef, so the object must outlive its entry. A second
    // object with the same id takes the place of the first.
    objects[object->GetID()] = object;
    object->SetScene(this);
    return true;
}

bool RecordingScene::RemoveObject(Object* object, bool recursive) {
    journal.push_back("remove " + IdOf(object) + (recursive ? " recursive" : ""));
    objects.erase(object->GetID());
    object->SetScene(nullptr);
    return true;
}

void RecordingScene::DeactivateObjects() {
    journal.push_back("deactivate objects");
}

void RecordingScene::SetActiveCamera(Object* camera) {
    journal.push_back("camera " + IdOf(camera));
    activeCamera = camera;
}

bool RecordingScene::Load() {
    journal.push_back("load");
    // `loads` is both the answer and the loaded state, so a test sets it to false to play a scene
    // that fails to load.
    SetLoaded(loads);
    return loads;
}

void RecordingScene::ClearPreloadState(bool releaseModels) {
    journal.push_back(releaseModels ? "clear with objects" : "clear");
    // Noted and then passed on, so the state kept by the base class is cleared as well.
    Scene::ClearPreloadState(releaseModels);
}

void RecordingScene::Reset() {
    journal.push_back("reset");
}

bool RecordingScene::StartPreloading(const Array<String>*, u32) {
    journal.push_back("preload");
    return true;
}

Object* RecordingScene::GetObjectByID(u32 objectId) const {
    auto it = objects.find(objectId);
    return it != objects.end() ? it->second : nullptr;
}

// Gives back the reference each scene was created with; those handed out by GetScene belong to the
// callers.
Scenes::~Scenes() {
    for (auto& entry : made) {
        entry.second->Release();
    }
}

Scene* Scenes::GetScene(const String& name) {
    // Refusing comes before the lookup, so even a scene made earlier is not handed out.
    if (refuse) {
        return nullptr;
    }
    RecordingScene* scene = Find(name.GetText());
    if (scene == nullptr) {
        scene = MEM_NEW(kMemoryTagObjects, RecordingScene, name.GetText());
        made[name.GetText()] = scene;
    }
    // The creating reference stays with `made`, and this one is the caller's to release.
    scene->AddRef();
    return scene;
}

RecordingScene* Scenes::Find(const std::string& name) {
    auto it = made.find(name);
    return it != made.end() ? it->second : nullptr;
}

SceneFactory* Maker::MakeSceneFactory() {
    // The pointer is kept so that tests can reach the factory; nothing here releases it.
    scenes = MEM_NEW(kMemoryTagObjects, Scenes);
    return scenes;
}

SNDDevice* Maker::MakeSoundDevice() {
    sound = MEM_NEW(kMemoryTagSounds, CaptureSound);
    return sound;
}

// ---- fixture ----

void Fixture::SetUp() {
    AIModelFixture::SetUp();
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    Kernel::GetInstance()->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
    // Registered before the model is bound below, because binding looks for a compiled model.
    OVXXModelRegistry::Register(&OVXX::NewModel<Watcher>, &WatcherStates, &WatcherHandlers, &WatcherVariables,
                                "Watcher");
    mWatcher = NewModel("Watcher");
    ASSERT_TRUE(mWatcher->BindCompiledModel());
    mWatcher->SetInitialState(String("Idle"));
    // The maker is set on the class, not on an object, so the previous one is kept and put back in
    // TearDown.
    mPreviousCameraMaker = Object::SetAttributeMaker(Object::kAttributeCamera, &MakeCamera);
    mGame = MEM_NEW(kMemoryTagObjects, Game);
    // Start-up has already written to the journal; clearing it last leaves tests only the calls
    // they cause.
    kernel_doubles::Journal().clear();
}

void Fixture::TearDown() {
    // Null when SetUp stopped at a failed ASSERT, or when a test released the game itself and
    // cleared the pointer. The game goes first, while the kernel and its services still exist.
    if (mGame != nullptr) {
        mGame->Release();
        mGame = nullptr;
    }
    Object::SetAttributeMaker(Object::kAttributeCamera, mPreviousCameraMaker);
    Kernel::GetInstance()->Shutdown();
    mWatcher->Release();
    AIModelFixture::TearDown();
}

GamePlayer* Fixture::AddWatchedUser(u32 id) {
    GamePlayer* user = mGame->CreatePlayer(id);
    // CreatePlayer returns the existing user for a known id, so without this check a second call
    // would add the model twice.
    if (user != nullptr && user->GetAIController()->FindInstance(mWatcher) == nullptr) {
        user->GetAIController()->AddModel(mWatcher);
    }
    return user;
}

RecordingScene* Fixture::SceneNamed(const std::string& name) {
    // The game asks for the scene, which makes the factory create it. The lookup then returns it
    // without another reference, or null if `refuse` kept it from being made.
    mGame->ReferenceScene(String(name.c_str()), Game::kSceneOptional | Game::kSceneRuntimeReference);
    return mMaker.scenes->Find(name);
}

Object* Fixture::NewObject(u32 id, bool camera) {
    Object* object = ObjectFactory::GetCurrent()->CreateObject(0, 0);
    object->SetID(id);
    if (camera) {
        // The attribute comes from MakeCamera, installed in SetUp.
        object->CreateAttributes(Object::kAttributeCamera, false);
    }
    return object;
}

std::vector<ai_messages::Decoded> Fixture::MainMessages() const {
    return DecodeFrom(mGame->GetAIMessageQueue()->GetMainQueue(), 0);
}

std::vector<ai_messages::Decoded> Fixture::DelayedMessages() const {
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    // The size before the update separates old from new: if the queue grows from 40 to 100 bytes,
    // decoding starts at 40. The moved messages stay in the main queue, so a later MainMessages
    // call returns them too.
    const u32 before = queue->GetMainQueue().GetSize();
    queue->Update(0.001f);
    return DecodeFrom(queue->GetMainQueue(), before);
}

std::vector<std::string> Fixture::Describe(const std::vector<ai_messages::Decoded>& messages) {
    std::vector<std::string> out;
    for (const ai_messages::Decoded& m : messages) {
        // A message for user 4 with the argument 7 becomes "4 onUserEnterScene 7".
        std::string text = std::to_string(m.id1) + " " + m.name;
        for (const std::string& argument : m.arguments) {
            text += " " + argument;
        }
        out.push_back(text);
    }
    return out;
}

void Fixture::DropMessages() {
    mGame->GetAIMessageQueue()->Clear();
}

}  // namespace game_world
