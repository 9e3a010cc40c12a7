/*
 * Stands in for the engine's services so that a test can run the kernel and read back what it did.
 * A ScopedServiceMaker hands a Maker to the kernel, whose Make methods return the doubles, and
 * these add text entries to the journal through Note. Tests steer the doubles through their public
 * fields, such as flags, counters and lists, and read results from the same fields. Calls that
 * only query or store a value mostly leave no entry, so the journal holds actions rather than
 * every access.
 */
#pragma once

// Recording doubles of the kernel's services. Every double writes what is
// done to it into one shared journal, so tests can check the order of
// calls across services.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"
#include "EngineCore/HighLevel/Terrain/LocationDevice.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/OVXX/ScriptAPITable.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

namespace kernel_doubles {

// The shared journal of calls.
std::vector<std::string>& Journal();
void Note(const std::string& entry);

// Counts references without ever deleting itself, so a test can own the target and check
// afterwards that the count is back at its start.
class RenderTarget : public GFXRenderTarget {
public:
    void AddReference() override { ++references; }
    // Only releases reach the journal; AddReference shows in the count alone. The count may drop
    // below zero, which reveals one release too many.
    void Release() override {
        --references;
        Note("release target");
    }
    void GetViewport(float* out) const override {
        for (int i = 0; i < 4; ++i) {
            out[i] = viewport[i];
        }
    }
    void SetViewport(const float* in) override {
        for (int i = 0; i < 4; ++i) {
            viewport[i] = in[i];
        }
    }
    // Starts at 1 for the creator's own reference.
    int references = 1;
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// Keeps the current target and a few settings in plain fields, and reports whatever state the test
// puts into initialized and contextLost.
class Device : public GFXDevice {
public:
    ~Device() override { Note("~GFXDevice"); }
    bool IsInitialized() const override { return initialized; }
    bool IsContextLost() const override { return contextLost; }
    void EndFrame() override { Note("end frame"); }
    // As the device: the previous target comes with a reference.
    GFXRenderTarget* SetRenderTarget(GFXRenderTarget* target) override {
        // Only the previous target gains a reference, and the new one is stored as it is. A target
        // with a count of 1 that is swapped out goes to 2, and the caller's Release brings it back
        // to 1. The first call returns null, as nothing was set before.
        GFXRenderTarget* previous = current;
        if (previous != nullptr) {
            previous->AddReference();
        }
        current = target;
        return previous;
    }
    // Adds no reference, unlike SetRenderTarget, so the caller has nothing to release here.
    GFXRenderTarget* GetRenderTarget() const override { return current; }
    void RebuildResources() override { Note("rebuild resources"); }
    bool Shutdown() override {
        Note("device shutdown");
        return true;
    }
    // Settings a game's options make: kept, and pausing noted.
    void SetPaused(bool paused) override { Note(paused ? "device paused" : "device running"); }
    u32 GetMaxSampleCount() const override { return maxSamples; }
    // Kept without an entry: tests compare requestedSamples and orientation directly.
    void SetRequestedSampleCount(u32 count) override { requestedSamples = count; }
    void SetScreenOrientation(i16 degrees) override { orientation = degrees; }
    u32 EnterFullScreen(u16, u16) override {
        Note("enter full screen");
        return 0;
    }
    u32 LeaveFullScreen() override {
        Note("leave full screen");
        return 0;
    }
    bool initialized = true;
    u32 maxSamples = 4;
    u32 requestedSamples = 0;
    i16 orientation = 0;
    bool contextLost = false;
    GFXRenderTarget* current = nullptr;
};

// Records each draw with the main target's viewport at that moment.
class RecordingRenderer : public Renderer {
public:
    // One rendered view. The viewport is all zeros when no target was watched, and the scene is a
    // plain pointer that the draw does not keep alive.
    struct Draw {
        Scene* scene;
        bool clear;
        bool stereo;
        float viewport[4];
    };
    ~RecordingRenderer() override { Note("~Renderer"); }
    bool RenderUserView(Scene* scene, bool clear) override {
        Record(scene, clear, false);
        return true;
    }
    // Only the scene and the clear flag are kept; the two floats and the u8 are dropped. Both
    // Render methods report success.
    bool RenderStereoView(Scene* scene, float, float, u8, bool clear) override {
        Record(scene, clear, true);
        return true;
    }
    // Movies and overlays go to the journal only, so the size of draws counts scene views alone.
    void DrawFullScreenMovie(MOVMovie*) override { Note("draw movie"); }
    void DrawOverlayMovieFrame(void*) override { Note("draw overlay movie"); }
    void DrawScreenOverlays(void*, void*, bool) override { Note("draw overlays"); }
    void Record(Scene* scene, bool clear, bool stereo);

    // Set by Maker::MakeRenderer. Use it only while that renderer is alive, as its destructor does
    // not clear it.
    static RecordingRenderer* last;
    // Shared by all renderers and set by the test; it must stay valid while anything is drawn, or
    // be null.
    static RenderTarget* watched;
    std::vector<Draw> draws;
};

// A game with three states held in two flags: running, paused, or stopped when both are false.
// Every entry begins with the label, so several games can share the journal and still be told
// apart.
class DoubleGame : public Game {
public:
    explicit DoubleGame(std::string name) : mLabel(std::move(name)) {}
    void AddReference() override { ++references; }
    // Lowers the count and notes it, but the object stays: whoever created the game destroys it.
    void Release() override {
        --references;
        Note(mLabel + " release");
    }
    bool IsRunning() const override { return running; }
    bool IsPaused() const override { return paused; }
    bool Update() override {
        // Noted whatever the outcome; the test sets updateResult to false to play a game whose
        // update fails.
        Note(mLabel + " update");
        return updateResult;
    }
    bool Stop() override {
        Note(mLabel + " stop");
        running = false;
        paused = false;
        return true;
    }
    bool Pause() override {
        Note(mLabel + " pause");
        // Only a running game becomes paused, so a stopped one stays stopped and a second pause
        // changes nothing. The entry is written and true returned in each case.
        if (running && !paused) {
            running = false;
            paused = true;
        }
        return true;
    }
    bool Resume() override {
        Note(mLabel + " resume");
        // Does not ask for the earlier state: a stopped game runs again too.
        running = true;
        paused = false;
        return true;
    }
    // Valid options are 0 to 63, all zero unless the test sets them; option 64 and above read as 0
    // instead of leaving the array.
    u32 GetOption(u32 option) const override { return option < 64 ? options[option] : 0; }
    u32 GetUserCount() const override { return static_cast<u32>(users.size()); }
    // An index past the end gives null. The players belong to the test, as the list holds plain
    // pointers.
    GamePlayer* GetUserAt(u32 index) override { return index < users.size() ? users[index] : nullptr; }
    // Drawn in the order given.
    u32 GetRenderingUserCount() const override { return static_cast<u32>(users.size()); }
    GamePlayer* GetRenderingUserAt(u32 index) const override { return index < users.size() ? users[index] : nullptr; }
    void UpdateFrameTime() override { Note(mLabel + " frame time"); }
    void BroadcastEngineEvent(u32 event) override {
        // Just two texts exist: kEventRenderBegin gives "render begin", every other event "render
        // end".
        Note(mLabel + (event == kEventRenderBegin ? " render begin" : " render end"));
    }

    int references = 1;
    bool running = true;
    bool paused = false;
    bool updateResult = true;
    u32 options[64] = {};
    std::vector<GamePlayer*> users;

private:
    std::string mLabel;
};

// Serves the games that the test puts into its list and does not own them.
class Games : public GameFactory {
public:
    ~Games() override { Note("~GameFactory"); }
    u32 GetGameCount() const override { return static_cast<u32>(games.size()); }
    Game* GetGameAt(u32 index) override { return index < games.size() ? games[index] : nullptr; }
    void DestroyGames() override {
        Note("destroy games");
        // Empties the list without releasing or deleting a game, so the test can still inspect its
        // games afterwards.
        games.clear();
    }
    std::vector<Game*> games;
};

// Plays a queue of pending work with a counter and answers type lookups from two small maps, which
// a test may change.
class Resources : public ResourceFactory {
public:
    ~Resources() override { Note("~ResourceFactory"); }
    bool ProcessPendingResources() override {
        Note("process pending");
        // True means that one item was worked off. With pending at 2, three calls return true,
        // true, false, and all three are noted.
        if (pending > 0) {
            --pending;
            return true;
        }
        return false;
    }
    void ProcessDeferredReleases() override { Note("deferred releases"); }
    i32 GetTypeFromExtension(const char* extension) const override {
        // The lookup is case-sensitive: "tga" gives 1 but "TGA" gives 0, as does any extension not
        // in the map. The pointer must not be null, since a std::string is built from it.
        auto found = types.find(extension);
        return found == types.end() ? 0 : found->second;
    }
    const char* GetTypeFolder(i32 type) const override {
        auto found = folders.find(type);
        // Type 16 gives "Movies/", while 0, the answer for an unknown extension, gives "Unknown/".
        // The text belongs to the map, so the pointer holds only until that entry changes or the
        // double is destroyed.
        return found == folders.end() ? "Unknown/" : found->second.c_str();
    }
    void Dump() override { Note("dump ResourceFactory"); }
    int pending = 0;
    std::map<std::string, i32> types = {{"tga", 1}, {"jpg", 1}, {"dds", 1}, {"ogg", 16}, {"msh", 2}};
    std::map<i32, std::string> folders = {{1, "Textures/"}, {2, "Meshes/"}, {16, "Movies/"}};
};

// Reports the two flags as the test sets them; Update leaves them alone.
class Input : public INPDevice {
public:
    ~Input() override { Note("~INPDevice"); }
    void Update() override { Note("input update"); }
    bool IsActive() const override { return active; }
    bool IsExitRequested() const override { return exitRequested; }
    bool active = true;
    bool exitRequested = false;
};

// Doubles that only record their destruction (and their one call).
#define KERNEL_DOUBLE(Name, Base, ...)        \
    class Name : public Base {                \
    public:                                   \
        ~Name() override { Note("~" #Base); } \
        __VA_ARGS__                           \
    };

// Becomes a class Objects whose destructor notes "~ObjectFactory". The name matches the "make
// ObjectFactory" entry of Maker, so creation and destruction can be paired.
KERNEL_DOUBLE(
    Objects, ObjectFactory, void Dump() override { Note("dump ObjectFactory"); })
KERNEL_DOUBLE(
    Models, ObjectModelFactory, void Dump() override { Note("dump ObjectModelFactory"); })
KERNEL_DOUBLE(
    Scenes, SceneFactory, void Dump() override { Note("dump SceneFactory"); })
// Notes what a game asks of the sound device.
class Sound : public SNDDevice {
public:
    ~Sound() override { Note("~SNDDevice"); }
    void Shutdown() override { Note("sound shutdown"); }
    void SetMuted(bool on) override { Note(on ? "mute" : "unmute"); }
    // The entry for false is "resume sound", which keeps it apart from a game's "<label> resume".
    void SetSuspended(bool on) override { Note(on ? "suspend" : "resume sound"); }
    void Update(const float* position, const float* forward, const float* up) override;
    void StopAll() override { Note("stop all sounds"); }
};
// Update reports success each time, and the stream of calls is visible only in the journal.
class Video : public VIDDevice {
public:
    ~Video() override { Note("~VIDDevice"); }
    void Stop() override { Note("video stop"); }
    bool Update() override {
        Note("video update");
        return true;
    }
    void Reset() override { Note("video reset"); }
    // Capture users: counted and noted.
    bool AddUser() override {
        // AddUser and Release move the same counter, so users is back at 0 when the calls are
        // balanced. Release does not delete the device.
        ++users;
        Note("video add user");
        return true;
    }
    void Release() override {
        --users;
        Note("video release");
    }
    int users = 0;
};
// The trailing comma passes an empty member list: these classes add nothing but the noted
// destructor.
KERNEL_DOUBLE(Movies, MOVPlayer, )
KERNEL_DOUBLE(Particles, GFXParticleSystemUpdaterThread, )
KERNEL_DOUBLE(Ocean, SceneOceanUpdaterThread, )
KERNEL_DOUBLE(Identifiers, ScriptIdentifierList, )
KERNEL_DOUBLE(APITable, ScriptAPITable, )
KERNEL_DOUBLE(
    Files, FileManager, void Update() override { Note("file manager update"); })
KERNEL_DOUBLE(
    Location, LocationDevice, void Update() override { Note("location device update"); } void Shutdown() override {
        Note("location device shutdown");
    })
KERNEL_DOUBLE(Localization, LocalizationTable, )

#undef KERNEL_DOUBLE

// Makes one double of every service (or null for the names in `missing`)
// and notes each creation as "make <Base>".
class Maker : public KernelServiceMaker {
public:
    // The Make methods are defined in the .cpp file, most of them through KERNEL_MAKE. Each
    // successful call allocates a new object with MEM_NEW, and the maker keeps no list of them, so
    // destroying them is up to the receiver.
    ObjectFactory* MakeObjectFactory() override;
    ObjectModelFactory* MakeObjectModelFactory() override;
    ResourceFactory* MakeResourceFactory() override;
    SceneFactory* MakeSceneFactory() override;
    GameFactory* MakeGameFactory() override;
    GFXDevice* MakeGraphicsDevice() override;
    INPDevice* MakeInputDevice() override;
    SNDDevice* MakeSoundDevice() override;
    MOVPlayer* MakeMoviePlayer() override;
    VIDDevice* MakeVideoDevice() override;
    GFXParticleSystemUpdaterThread* MakeParticleUpdater() override;
    SceneOceanUpdaterThread* MakeOceanUpdater() override;
    ScriptIdentifierList* MakeScriptIdentifierList() override;
    ScriptAPITable* MakeScriptAPITable() override;
    FileManager* MakeFileManager() override;
    LocationDevice* MakeLocationDevice() override;
    LocalizationTable* MakeLocalizationTable() override;
    Renderer* MakeRenderer() override;
    // These two create nothing, so makeNothing has no effect on them.
    void ClearScriptRunningStack() override { Note("clear running stack"); }
    void ReleaseFontLibrary() override { Note("release font library"); }

    // Read on each call, so a test can switch it between start-ups. While it is true, this class's
    // Make methods return null and leave no "make" entry.
    bool makeNothing = false;
};

// Installs a service maker for the kernel's next start-ups and puts the
// product maker back when it goes out of scope, also when an ASSERT ends the
// test early. Declare the maker before this guard so it outlives it.
// A maker whose file manager is the engine's own, on the real folders.
class RealFilesMaker : public Maker {
public:
    // Writes no "make FileManager" entry and does not look at makeNothing. The other services
    // remain the doubles of Maker.
    FileManager* MakeFileManager() override { return MEM_NEW(kMemoryTagDebug0, FileManager); }
};

// Holds no state of its own, since the kernel has the pointer. Do not nest guards: when an inner
// one ends it sets null, not the outer guard's maker.
class ScopedServiceMaker {
public:
    explicit ScopedServiceMaker(KernelServiceMaker* maker) { Kernel::SetServiceMakerForTests(maker); }
    ~ScopedServiceMaker() { Kernel::SetServiceMakerForTests(nullptr); }
    // A copy would reset the kernel's maker when it is destroyed, while the first guard is still
    // in scope.
    ScopedServiceMaker(const ScopedServiceMaker&) = delete;
    ScopedServiceMaker& operator=(const ScopedServiceMaker&) = delete;
};

}  // namespace kernel_doubles
