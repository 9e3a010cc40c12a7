#pragma once

// A game on a kernel of recording doubles, with scenes that record what a
// game and its users ask of them, a scene factory handing them out by
// name, a sound device with a fake microphone capture, camera attributes,
// and the compiled model "Watcher" whose handlers take the scene and
// session events. Messages are read back from the queue's buffers.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "support/AIMessageBytes.h"
#include "support/AIModelFixture.h"
#include "support/KernelDoubles.h"

namespace game_world {

// Notes every call into `journal`, prefixed with its name.
class RecordingScene : public Scene {
public:
    explicit RecordingScene(const std::string& name);
    bool AddObject(Object* object) override;
    bool RemoveObject(Object* object, bool recursive) override;
    void DeactivateObjects() override;
    void SetActiveCamera(Object* camera) override;
    Object* GetActiveCamera() const override { return activeCamera; }
    bool Load() override;
    void ClearPreloadState(bool releaseModels) override;
    void Reset() override;
    void Reinitialize() override { journal.push_back("reinitialize"); }
    bool StartPreloading(const Array<String>* modelNames, u32 stepsPerFrame) override;
    float GetPreloadingProgress() const override { return progress; }
    Object* GetObjectByID(u32 objectId) const override;

    std::vector<std::string> journal;
    Object* activeCamera = nullptr;  // not counted here
    std::map<u32, Object*> objects;
    bool loads = true;
    float progress = 0.25f;
};

// Scenes by name, made on first demand; a reference for the caller.
class Scenes : public SceneFactory {
public:
    ~Scenes() override;
    Scene* GetScene(const String& name) override;
    RecordingScene* Find(const std::string& name);
    std::map<std::string, RecordingScene*> made;
    bool refuse = false;
};

class CaptureSound : public kernel_doubles::Sound {
public:
    bool IsCapturing() const override { return capturing; }
    bool IsStreamingCapture() const override { return capturing; }
    void LockCaptureBuffer() override { ++locks; }
    void UnlockCaptureBuffer() override { --locks; }
    Buffer* GetCaptureBuffer() override { return &captured; }
    void ClearCaptureBuffer() override { captured.Reset(false); }
    u16 GetCaptureRate() const override { return 22050; }
    bool capturing = false;
    int locks = 0;
    Buffer captured;
};

class Maker : public kernel_doubles::Maker {
public:
    SceneFactory* MakeSceneFactory() override;
    SNDDevice* MakeSoundDevice() override;
    Scenes* scenes = nullptr;
    CaptureSound* sound = nullptr;
};

class Fixture : public AIModelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A user of the game with a "Watcher" instance.
    GamePlayer* AddWatchedUser(u32 id);
    // The scene of that name, referenced by the game (flags 3).
    RecordingScene* SceneNamed(const std::string& name);
    // A heap object, its reference for the caller; with camera the camera
    // attribute.
    Object* NewObject(u32 id, bool camera);
    // Messages in the main queue; the delayed ones that a short queue
    // update moves there.
    std::vector<ai_messages::Decoded> MainMessages() const;
    std::vector<ai_messages::Decoded> DelayedMessages() const;
    // "<user id> <handler> <arguments>" of each message, for short checks.
    static std::vector<std::string> Describe(const std::vector<ai_messages::Decoded>& messages);
    void DropMessages();

    Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    AIModel* mWatcher = nullptr;
    Game* mGame = nullptr;
    Object::AttributeMaker mPreviousCameraMaker = nullptr;
};

}  // namespace game_world
