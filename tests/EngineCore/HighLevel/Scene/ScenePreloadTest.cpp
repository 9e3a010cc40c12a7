/*
 * Drives a scene's preloading one UpdatePreloading call at a time against a scripted file manager,
 * so that a test decides when a file counts as waiting, preloaded or rejected. The fixture
 * installs that manager and a start mode through the file hooks, writes scene and model files to
 * disk and registers stub resources under the names those files list. A test then starts
 * preloading, steps it, and compares the progress value, the scene's preload state, the recorded
 * requests and the log. Several tests make the manager refuse the scene file's request, which has
 * StartPreloading open the file at once and fill the pending list before it returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Scene/ScenePreload.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "SceneFileFixture.h"
#include "support/ByteHelpers.h"
#include "support/SceneFileWriter.h"

namespace {

// A file manager whose answers come from a script: each path is none,
// waiting, preloaded or rejected; with settle, every Update moves the
// waiting ones to preloaded.
class ScriptedFiles : public FileManager {
public:
    // A path missing from the map reads as kNone, for which all three state queries answer false.
    // Clearing the map therefore makes a requested file look lost, which is not the same as
    // rejected.
    enum State { kNone, kWaiting, kPreloaded, kRejected };

    bool AddPreloadRequest(const String& path) override {
        // Recorded before the refusal check, so refused requests show up here too. Tests that
        // refuse the scene file clear this list afterwards, or its path would be the first entry.
        requests.push_back(path.GetText());
        if (refuse) {
            return false;
        }
        // Overwrites whatever state the path had: asking again for a preloaded file sets it back
        // to waiting.
        states[path.GetText()] = kWaiting;
        return true;
    }
    bool IsFilePreloaded(const String& path) const override { return Get(path) == kPreloaded; }
    bool IsFileWaitingForPreload(const String& path) const override { return Get(path) == kWaiting; }
    bool IsFileRejected(const String& path) const override { return Get(path) == kRejected; }
    bool IsFileInPaks(const String& path) override {
        probes.push_back(path.GetText());
        return inPaks.count(path.GetText()) != 0;
    }
    void Update() override {
        ++updates;
        for (auto& [path, state] : states) {
            if (settle && state == kWaiting) {
                state = kPreloaded;
            }
        }
    }
    State Get(const String& path) const {
        auto it = states.find(path.GetText());
        return it != states.end() ? it->second : kNone;
    }
    // Counts the requests in flight, which is the number the bounded-requests test holds against
    // its limit.
    int Waiting() const {
        int n = 0;
        for (const auto& entry : states) {
            n += entry.second == kWaiting ? 1 : 0;
        }
        return n;
    }

    std::map<std::string, State> states;
    std::vector<std::string> requests;
    std::vector<std::string> probes;
    std::set<std::string> inPaks;
    // While set, AddPreloadRequest answers false and leaves the path's state untouched, as a full
    // queue would.
    bool refuse = false;
    // While clear, Update counts the call but moves nothing, so waiting files stay waiting until a
    // test settles them or writes their state by hand.
    bool settle = false;
    int updates = 0;
};

// The hooks are free functions with no object of their own, so they reach the running test's
// manager through this pointer. It is null outside the fixture's lifetime.
ScriptedFiles* sFiles = nullptr;
i32 sStartMode = 0;
FileManager* ScriptedManager() {
    return sFiles;
}
i32 ScriptedStartMode() {
    return sStartMode;
}

// A resource of any type that loads nothing; registered under its name.
class PlainResource : public Resource {
public:
    // Load answers false, so an instance that should count as ready has to be given the loaded
    // flag by hand, as AddResource does.
    explicit PlainResource(i32 type) : Resource(type) {}
    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};

// A model file whose dependency list holds the entries.
std::string ModelFile(const std::vector<std::pair<u8, std::string>>& entries) {
    std::string out;
    AppendLengthAndText(out, "NcX");
    AppendU32LE(out, 0);
    out.push_back(6);
    out.append(3, '\0');
    // The body is built apart from the output because its byte size has to be written in front of
    // it. With no entries it is just the 4-byte count, so the size written is 4.
    std::string body;
    AppendU32LE(body, static_cast<u32>(entries.size()));
    for (const auto& [type, name] : entries) {
        body.push_back(static_cast<char>(type));
        AppendLengthAndText(body, name);
    }
    AppendU32LE(out, static_cast<u32>(body.size()));
    out += body;
    AppendU32LE(out, 0);
    AppendU32LE(out, 0);
    return out;
}

class ScenePreload : public SceneFileFixture {
protected:
    // The hooks in force are saved before anything is installed, and the copy being changed starts
    // from them, so hooks other than these two keep working.
    ScenePreload() : mPrevious(FileHooks::GetInstalled()) {
        FileHooks hooks = mPrevious;
        hooks.fileManager = &ScriptedManager;
        hooks.startMode = &ScriptedStartMode;
        FileHooks::Install(hooks);
        sFiles = &files;
        // Reset for each test, because one test changes this global and would otherwise leave its
        // mode to the next.
        sStartMode = 0;
    }
    ~ScenePreload() override {
        // The old hooks go back before the pointer is cleared and before the files member is
        // destroyed, so no hook is left pointing at a manager that is gone.
        FileHooks::Install(mPrevious);
        sFiles = nullptr;
        for (Resource* r : mMade) {
            r->Release();
        }
    }
    std::string Root() const { return Kernel::GetInstance()->GetRootFolder().GetText(); }
    // A registered resource of the type, loaded (ready at once) or not.
    void AddResource(i32 type, const std::string& name, bool loaded = true) {
        PlainResource* r = MEM_NEW(kMemoryTagResources, PlainResource, type);
        r->SetName(String(name.c_str()));
        if (loaded) {
            r->SetFlag(Resource::kFlagLoaded);
        }
        resources.RegisterResource(r);
        // Remembered so that the destructor can release the reference created here.
        mMade.push_back(r);
    }
    // Writes Scenes/<name>.scn listing the resources.
    void WriteScene(const std::string& name, const std::vector<std::pair<u8, std::string>>& listed) {
        SceneFileBytes f;
        f.resources = listed;
        WriteData("Scenes/" + name + ".scn", f.Write());
    }
    // Copies the names in list order, so a result stays usable after a load has emptied the list.
    // A scene without preload state gives an empty vector.
    std::vector<std::string> Preloaded(Scene* scene) const {
        std::vector<std::string> names;
        const ScenePreloadState* p = scene->GetPreloadState();
        for (u32 i = 0; p != nullptr && i < p->preloaded.GetCount(); ++i) {
            names.push_back(p->preloaded[i]->GetName().GetText());
        }
        return names;
    }
    // Steps until the progress is 1 or -1; the number of steps.
    int RunToEnd(Scene* scene, int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            const float progress = scene->UpdatePreloading();
            // An exact comparison with 1 works because unfinished progress is capped at 0.99. If
            // the limit runs out first, the result is -1 instead of a step count.
            if (progress == 1.0f || progress < 0.0f) {
                return i;
            }
        }
        return -1;
    }

    ScriptedFiles files;

private:
    FileHooks mPrevious;
    std::vector<Resource*> mMade;
};

// Walks one preload through its stages: scene file, model file, resources, load. The model lists
// mesh, which the scene lists as well, and mat, which it does not, so just one dependency may be
// added.
TEST_F(ScenePreload, StatesThenLoadUsesTheOpenedFile) {
    WriteScene("a", {{1, "tex"}, {2, "mesh"}});
    WriteData("Models/hero.mdo", ModelFile({{2, "mesh"}, {3, "mat"}}));
    AddResource(1, "tex");
    AddResource(2, "mesh");
    AddResource(3, "mat");
    Scene* scene = NewScene("a");
    Array<String> models;
    models.Add(String("hero"));
    ASSERT_TRUE(scene->StartPreloading(&models, 1));
    const std::string scenePath = Root() + "Scenes/a.scn";
    EXPECT_EQ(files.requests, std::vector<std::string>{scenePath});

    // Scene file pending.
    EXPECT_EQ(scene->UpdatePreloading(), 0.0f);
    EXPECT_EQ(scene->GetPreloadingProgress(), 0.0f);
    // Written by hand so that the scene file arrives at a moment the test picks, without settling
    // anything else.
    files.states[scenePath] = ScriptedFiles::kPreloaded;
    EXPECT_EQ(scene->UpdatePreloading(), 0.0f);  // opened; model files now
    // This pointer is read again after Load, so the test relies on the state object staying in
    // place when the load clears its contents.
    const ScenePreloadState* p = scene->GetPreloadState();
    EXPECT_TRUE(p->filePath.IsEmpty());
    EXPECT_TRUE(p->sceneFile.IsOpen());
    EXPECT_EQ(p->pending.GetCount(), 2u);

    // Model file: requested, then read; only new dependencies are added.
    EXPECT_EQ(scene->UpdatePreloading(), 0.0f);
    EXPECT_EQ(files.requests.back(), Root() + "Models/hero.mdo");
    files.settle = true;
    files.Update();
    EXPECT_EQ(scene->UpdatePreloading(), 0.0f);
    // Two entries from the scene plus mat from the model make three; a second mesh would make
    // four. The check is an ASSERT because index 2 is read next.
    ASSERT_EQ(p->pending.GetCount(), 3u);
    EXPECT_STREQ(p->pending[2].name.GetText(), "mat");

    // Resources, then complete.
    float last = 0.0f;
    // The bound of 20 turns a preload that stalls into a failed expectation instead of an endless
    // loop.
    for (int i = 0; i < 20 && last != 1.0f; ++i) {
        last = scene->UpdatePreloading();
        if (last != 1.0f) {
            EXPECT_LE(last, 0.99f);
        }
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(Preloaded(scene).size(), 3u);

    // The load reads the opened file even though it is gone from disk.
    std::filesystem::remove(dir.File("Scenes/a.scn"));
    // Each reading gives the same instant, so a duration that starts and ends within the load is
    // zero, whatever the machine's speed.
    Timer::SetClock([](i64* s, i32* us) {
        *s = 7;
        *us = 0;
    });
    const bool loaded = scene->Load();
    // Taken back before the result is asserted: a failing ASSERT leaves the test at once and would
    // keep the frozen clock for later tests.
    Timer::SetClock(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(scene->GetEnvironment().ParameterM, 0.1f);
    EXPECT_TRUE(log.Contains("Preloading statistics:"));
    EXPECT_TRUE(log.Contains("- Textures:          1 files, 0.00 seconds"));
    EXPECT_TRUE(log.Contains("- Meshes:            1 files, 0.00 seconds"));
    EXPECT_TRUE(log.Contains("- Materials:         1 files, 0.00 seconds"));
    EXPECT_TRUE(log.Contains("- Total:             3 files, 0.00 seconds"));
    // Preload state cleared, the referenced model kept.
    EXPECT_TRUE(Preloaded(scene).empty());
    EXPECT_EQ(p->referencedModels.GetCount(), 1u);
    EXPECT_EQ(scene->GetPreloadingProgress(), 1.0f);
}

// The order must follow the type priorities, not the file. With 2 steps per frame, at most 4
// entries may be requested at a time.
TEST_F(ScenePreload, PrioritiesAndHeavyTypesEndAFrame) {
    // File order: mesh, unknown, texture, material, sound.
    WriteScene("p", {{2, "mesh"}, {99, "odd"}, {1, "tex"}, {3, "mat"}, {12, "snd"}});
    for (auto [type, name] : std::vector<std::pair<i32, std::string>>{{2, "mesh"}, {1, "tex"}, {3, "mat"}, {12, "snd"}}) {
        AddResource(type, name);
    }
    files.refuse = true;  // the scene file opens at once
    files.settle = true;
    Scene* scene = NewScene("p");
    ASSERT_TRUE(scene->StartPreloading(nullptr, 2));
    files.refuse = false;
    // Drops the refused request for the scene file, so that front() below is the first resource
    // asked for.
    files.requests.clear();
    EXPECT_TRUE(scene->GetPreloadState()->filePath.IsEmpty());
    EXPECT_EQ(scene->GetPreloadState()->pending.GetCount(), 5u);

    std::vector<size_t> perFrame;
    for (int i = 0; i < 20; ++i) {
        const float progress = scene->UpdatePreloading();
        perFrame.push_back(Preloaded(scene).size());
        EXPECT_LE(scene->GetPreloadState()->requested.GetCount(), 4u);
        if (progress == 1.0f) {
            break;
        }
    }
    // Unknown (255), texture (22), sound (20), mesh (4), material (1); the
    // unknown one fails to load and still leaves the list.
    EXPECT_EQ(Preloaded(scene), (std::vector<std::string>{"tex", "snd", "mesh", "mat"}));
    EXPECT_GE(log.Count("Unknown resource type"), 1);
    EXPECT_EQ(files.requests.front(), Root() + "Resources/Unknown/odd.xxx");
    // After the texture and after the sound the frame ends early.
    EXPECT_EQ(perFrame, (std::vector<size_t>{0, 1, 2, 4}));
}

// Twelve unloaded meshes compete for few slots. One step per frame allows two requests at once,
// and files settle just on every third frame, so the waiting ones have time to pile up against
// that limit.
TEST_F(ScenePreload, RequestsInFlightAreBounded) {
    std::vector<std::pair<u8, std::string>> listed;
    for (int i = 0; i < 12; ++i) {
        listed.push_back({2, "m" + std::to_string(i)});
        AddResource(2, "m" + std::to_string(i), false);  // not loaded: files are fetched
    }
    WriteScene("b", listed);
    files.refuse = true;
    Scene* scene = NewScene("b");
    ASSERT_TRUE(scene->StartPreloading(nullptr, 0));  // 0 acts as 1
    files.refuse = false;
    files.requests.clear();
    EXPECT_EQ(scene->GetPreloadState()->stepsPerFrame, 1u);
    for (int frame = 0; frame < 40; ++frame) {
        const float progress = scene->UpdatePreloading();
        EXPECT_LE(files.Waiting(), 2);
        EXPECT_LE(scene->GetPreloadState()->requested.GetCount(), 2u);
        if (frame % 3 == 2) {
            files.settle = true;
            files.Update();
            // Switched off again at once, so that an Update from anywhere else leaves waiting
            // files waiting.
            files.settle = false;
        }
        if (progress == 1.0f) {
            break;
        }
        EXPECT_LE(progress, 0.99f);
    }
    EXPECT_EQ(Preloaded(scene).size(), 12u);
    // Twelve requests for twelve files: none is asked for twice while it waits.
    EXPECT_EQ(files.requests.size(), 12u);
    // m11 is the last one listed, so entries of equal priority are taken from the back of the
    // list.
    EXPECT_EQ(files.requests[0], Root() + "Resources/Meshes/m11.msh");
}

TEST_F(ScenePreload, ProgressIsCappedBeforeTheLastEntry) {
    std::vector<std::pair<u8, std::string>> listed;
    for (int i = 0; i < 150; ++i) {
        listed.push_back({3, "m" + std::to_string(i)});
        AddResource(3, "m" + std::to_string(i));
    }
    WriteScene("c", listed);
    files.refuse = true;
    Scene* scene = NewScene("c");
    ASSERT_TRUE(scene->StartPreloading(nullptr, 200));
    files.refuse = false;
    EXPECT_EQ(scene->GetPreloadingProgress(), 0.0f);
    scene->UpdatePreloading();  // requests every entry
    scene->UpdatePreloading();  // loads them all
    EXPECT_EQ(scene->GetPreloadingProgress(), 1.0f);

    // One entry short of the end reports 0.99, not 149/150.
    Scene* slow = NewScene("c");
    files.refuse = true;
    // The first update requests the entries, the second loads 149 of the 150. That is 149/150,
    // about 0.9933, which the cap lowers to 0.99; the third update loads the last one.
    ASSERT_TRUE(slow->StartPreloading(nullptr, 149));
    files.refuse = false;
    slow->UpdatePreloading();
    EXPECT_EQ(slow->UpdatePreloading(), 0.99f);
    EXPECT_EQ(slow->UpdatePreloading(), 1.0f);
}

// Covers a preload that fails while waiting for its scene file, then the cases in which
// StartPreloading itself answers false. The scene file lists no resources, so none need
// registering.
TEST_F(ScenePreload, FailuresAndRefusals) {
    WriteScene("r", {});
    Scene* rejected = NewScene("r");
    ASSERT_TRUE(rejected->StartPreloading(nullptr, 1));
    files.states[Root() + "Scenes/r.scn"] = ScriptedFiles::kRejected;
    EXPECT_EQ(rejected->UpdatePreloading(), -1.0f);
    const ScenePreloadState* p = rejected->GetPreloadState();
    // A failed preload leaves nothing behind: no path to wait for, no open file and no entries to
    // work through.
    EXPECT_TRUE(p->filePath.IsEmpty());
    EXPECT_FALSE(p->sceneFile.IsOpen());
    EXPECT_EQ(p->pending.GetCount() + p->modelsToScan.GetCount(), 0u);

    // Neither waiting, preloaded nor rejected: failed too.
    Scene* lost = NewScene("r");
    ASSERT_TRUE(lost->StartPreloading(nullptr, 1));
    files.states.clear();
    EXPECT_EQ(lost->UpdatePreloading(), -1.0f);

    // Refusals.
    Scene* busy = NewScene("r");
    ASSERT_TRUE(busy->StartPreloading(nullptr, 1));
    EXPECT_FALSE(busy->StartPreloading(nullptr, 1));
    EXPECT_TRUE(log.Contains("Trying to preload a scene that is already preloading"));
    Scene* unnamed = NewScene("");
    EXPECT_FALSE(unnamed->StartPreloading(nullptr, 1));
    EXPECT_TRUE(log.Contains("Trying to preload a scene with an empty file name"));
    Scene* done = NewScene("r");
    ASSERT_TRUE(done->Load());
    EXPECT_FALSE(done->StartPreloading(nullptr, 1));
    EXPECT_TRUE(log.Contains("Trying to preload a scene that is already loaded"));

    // A full queue with no file to open.
    files.refuse = true;
    // The refused request makes the start open the file directly, as in other tests, but no
    // nowhere.scn was written, so the failure comes from the start itself and not from a later
    // update.
    Scene* missing = NewScene("nowhere");
    EXPECT_FALSE(missing->StartPreloading(nullptr, 1));
}

TEST_F(ScenePreload, UnsafeNamesAreRefusedBeforeAnyPath) {
    // The explicit length of 4 keeps the zero byte inside the name. Without it the string would
    // end at "nu" and be an acceptable name.
    WriteScene("u", {{1, "../up"}, {1, "/abs"}, {1, std::string("nu\0l", 4)}, {1, "back\\slash"}, {1, "fine"}});
    AddResource(1, "fine");
    files.refuse = true;
    Scene* scene = NewScene("u");
    Array<String> models;
    models.Add(String("../evil"));
    models.Add(String("good"));
    ASSERT_TRUE(scene->StartPreloading(&models, 1));
    files.refuse = false;
    const ScenePreloadState* p = scene->GetPreloadState();
    ASSERT_EQ(p->pending.GetCount(), 1u);
    EXPECT_STREQ(p->pending[0].name.GetText(), "fine");
    ASSERT_EQ(p->modelsToScan.GetCount(), 1u);
    EXPECT_STREQ(p->modelsToScan[0].GetText(), "good");
    // Four entries from the scene file and the model name ../evil make five; fine and good pass.
    EXPECT_EQ(log.CountPrefix("Refused "), 5);
}

// A texture can have one of several extensions. In start mode 1 the packs are asked which one
// exists; in mode 0 they must not be asked at all.
TEST_F(ScenePreload, SeveralExtensionsProbeThePacksForClientType1) {
    WriteScene("t", {{1, "stone"}});
    AddResource(1, "stone", false);
    const std::string packed = Root() + "Resources/Textures/stone.dds";
    files.inPaks.insert(packed);

    for (i32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        sStartMode = mode;
        files.probes.clear();
        files.requests.clear();
        files.refuse = true;
        Scene* scene = NewScene("t");
        ASSERT_TRUE(scene->StartPreloading(nullptr, 1));
        files.refuse = false;
        files.settle = true;
        RunToEnd(scene);
        if (mode == 1) {
            // One lookup probes seven names, so the total is a multiple of 7 however often the
            // lookup runs. Zero would pass this check as well, hence the next one.
            EXPECT_EQ(files.probes.size() % 7, 0u);
            EXPECT_GE(files.probes.size(), 7u);
            EXPECT_EQ(files.requests.back(), packed);
        } else {
            EXPECT_TRUE(files.probes.empty());
        }
        EXPECT_EQ(Preloaded(scene), std::vector<std::string>{"stone"});
    }
}

}  // namespace
