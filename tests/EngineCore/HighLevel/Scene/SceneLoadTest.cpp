/*
 * Runs whole scene loads and saves against files on disk and judges them by return value,
 * resulting objects and log text. A test typically builds the bytes with SceneFileBytes, stores
 * them with WriteData, and loads them through a scene from NewScene. The loads of one test share
 * one log, so log.Clear() must come before a check for an absent or counted line that an earlier
 * load could have written. The stop request, the timer clock and the manager makers outlive a
 * single scene, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "SceneFileFixture.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"
#include "support/SceneFileWriter.h"
#include "support/SectorSectionWriter.h"

namespace {

class SceneLoad : public SceneFileFixture {
protected:
    // Log lines quote the full path, so expected texts are built as Root() + "Scenes/...", with
    // the separator already at the end of the root.
    std::string Root() const { return Kernel::GetInstance()->GetRootFolder().GetText(); }
};

// Only id and model are set; the other fields keep the defaults of ObjectRecordBytes. An empty
// model gives an object that adds nothing to the model count.
std::string Record(u32 id, const std::string& model) {
    ObjectRecordBytes r;
    r.id = id;
    r.model = model;
    return r.Bytes();
}

TEST_F(SceneLoad, SecondLoadAndShutdownAreRefused) {
    WriteData("Scenes/a.scn", SceneFileBytes().Write());
    Scene* scene = NewScene("a");
    ASSERT_TRUE(scene->Load());
    EXPECT_TRUE(scene->IsLoaded());
    log.Clear();
    // A repeated Load answers true but does no work: the statistics line that ends a real load
    // stays away. Without the Clear above, the line from the first load could be found instead.
    EXPECT_TRUE(scene->Load());
    EXPECT_TRUE(log.Contains("Scene already loaded..."));
    EXPECT_FALSE(log.Contains("Total models loaded: 0"));

    Scene* other = NewScene("a");
    Kernel::GetInstance()->RequestStop();
    EXPECT_FALSE(other->Load());
    // The request sits in the kernel singleton, so it is withdrawn right after the refused load;
    // left pending, it would also stop the loads of later tests.
    Kernel::GetInstance()->CancelStopRequest();
    EXPECT_TRUE(log.Contains("Cancelled scene loading because engine will shutdown"));
    EXPECT_FALSE(other->IsLoaded());
}

TEST_F(SceneLoad, HeaderChecks) {
    SceneFileBytes bad;
    bad.magic = "NcZ";
    WriteData("Scenes/bad.scn", bad.Write());
    Scene* scene = NewScene("bad");
    // Gives the scene an object and a fog colour before the load, so the checks below show that a
    // refused header still resets the scene: the object count drops to 0 and the fog goes from 5
    // back to 0x808080FF.
    Object* stale = objects.CreateObject(0, 0);
    scene->AddObject(stale);
    stale->Release();
    scene->EditEnvironment().FogColor = 5;
    EXPECT_FALSE(scene->Load());
    EXPECT_TRUE(log.Contains("Trying to load scene file '" + Root() + "Scenes/bad.scn' with a bad magic number"));
    EXPECT_EQ(scene->GetObjectCount(), 0u);
    EXPECT_EQ(scene->GetEnvironment().FogColor, 0x808080FFu);
    EXPECT_FALSE(scene->IsLoaded());

    SceneFileBytes newer;
    // 43 is one above 42, the highest version used elsewhere in these tests. A newer version costs
    // a log line but does not fail the load, unlike a wrong magic.
    newer.version = 43;
    newer.magic = "NcP";
    WriteData("Scenes/new.scn", newer.Write());
    Scene* later = NewScene("new");
    EXPECT_TRUE(later->Load());
    EXPECT_TRUE(log.Contains("Trying to load file '" + Root() +
                             "Scenes/new.scn' which has been saved in a more recent format..."));
    EXPECT_EQ(later->GetFileFormat(), 1);
    EXPECT_EQ(later->GetEnvironment().ParameterM, 0.1f);

    Scene* missing = NewScene("nowhere");
    log.Clear();
    EXPECT_FALSE(missing->Load());
    EXPECT_FALSE(log.Contains("Total models loaded: 0"));
}

TEST_F(SceneLoad, TruncatedFileFailsWithoutStatistics) {
    SceneFileBytes f;
    f.objects = {Record(1, ""), Record(2, "")};
    const std::string whole = f.Write();
    // Cuts inside the file, so the header is still accepted and the failure comes later. The
    // object count must be 0 afterwards: a failed load keeps no partly read scene.
    WriteData("Scenes/cut.scn", whole.substr(0, whole.size() - 20));
    Scene* scene = NewScene("cut");
    EXPECT_FALSE(scene->Load());
    EXPECT_FALSE(scene->IsLoaded());
    EXPECT_EQ(scene->GetObjectCount(), 0u);
    EXPECT_TRUE(log.Contains("Scene file 'cut' is truncated or corrupt"));
    // The prefix covers the persistent, temporary and model lines at once, since they start with
    // the same word.
    EXPECT_EQ(log.CountPrefix("Total"), 0);
}

TEST_F(SceneLoad, RefusedIdsGetFreshOnesNamedByModel) {
    SceneFileBytes f;
    // Id 0 is refused, and so is the second 5. The highest kept id is 5, so in file order "zero"
    // becomes 6 and "again" becomes 7.
    f.objects = {Record(0, "zero"), Record(5, "five"), Record(5, "again")};
    WriteData("Scenes/ids.scn", f.Write());
    Scene* scene = NewScene("ids");
    ASSERT_TRUE(scene->Load());
    // The next id is recomputed from the kept ones before the others come.
    EXPECT_TRUE(log.Contains("Changed ID of object 'zero' to 0x00000006"));
    EXPECT_TRUE(log.Contains("Changed ID of object 'again' to 0x00000007"));
    ASSERT_EQ(scene->GetObjectCount(), 3u);
    EXPECT_EQ(scene->GetObjectByID(6)->GetModel()->GetName().GetText(), std::string("zero"));

    // Old files add a refused object at once, the next id recomputed after
    // each group.
    SceneFileBytes old;
    old.version = 6;
    // "dup" is renumbered while its group is still being read, when the next id is still 1, so it
    // gets 1. After that group the highest id is 3, so "none" in the following group gets 4.
    old.objectGroups[0] = {Record(3, "three"), Record(3, "dup")};
    old.objectGroups[1] = {Record(0, "none")};
    WriteData("Scenes/old.scn", old.Write());
    log.Clear();
    Scene* legacy = NewScene("old");
    ASSERT_TRUE(legacy->Load());
    EXPECT_TRUE(log.Contains("Changed ID of object 'dup'"));
    EXPECT_TRUE(log.Contains("Changed ID of object 'none'"));
    EXPECT_EQ(legacy->GetObjectByID(1)->GetModel()->GetName().GetText(), std::string("dup"));
    EXPECT_EQ(legacy->GetObjectByID(4)->GetModel()->GetName().GetText(), std::string("none"));
}

TEST_F(SceneLoad, ScenesWithoutUsableSectorsAreSectorized) {
    const Box root = {{0, 0, 0}, {64, 64, 64}};
    // No extent along y, so the tree is well formed but its root encloses no volume, and the load
    // builds new sectors instead.
    const Box flat = {{0, 0, 0}, {64, 0, 64}};
    struct Case {
        const char* what;
        u8 version;
        std::string sectors;
        bool sectorized;
    };
    const Case cases[] = {
        {"no section", 21, "", true},
        {"empty section", 42, "", true},
        {"flat root", 42, MakeBalancedSectorTree(flat, 1).Write(42), true},
        {"usable tree", 42, MakeBalancedSectorTree(root, 1).Write(42), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFileBytes f;
        f.version = c.version;
        f.sectors = c.sectors;
        WriteData("Scenes/s.scn", f.Write());
        // The cases reuse the scene name and the file path, so without this the lines of earlier
        // rounds would add to the count.
        log.Clear();
        Scene* scene = NewScene("s");
        ASSERT_TRUE(scene->Load());
        EXPECT_EQ(log.Count("Sectorizing scene 's'"), c.sectorized ? 1 : 0);
    }
}

// Returns the same instant on each call, so a measured duration is exactly 0 and the log can be
// compared with "0.0s".
void FixedClock(i64* seconds, i32* microseconds) {
    *seconds = 100;
    *microseconds = 0;
}

TEST_F(SceneLoad, StatisticsLines) {
    Timer::SetClock(&FixedClock);
    SceneFileBytes f;
    f.objects = {Record(1, "m"), Record(2, "")};
    WriteData("Scenes/stats.scn", f.Write());
    Scene* scene = NewScene("stats");
    const bool loaded = scene->Load();
    // Restored before the assertion, because a failing ASSERT_TRUE leaves the test at once and the
    // fixed clock would stay for the tests that follow.
    Timer::SetClock(nullptr);
    ASSERT_TRUE(loaded);
    // Matched as a prefix because the amount of memory that follows is not predictable.
    EXPECT_EQ(log.CountPrefix("Scene 'stats' loaded in 0.0s (2 objects, memory used: "), 1);
    EXPECT_TRUE(log.Contains("Total persistent resources loaded: " +
                             std::to_string(resources.CountPersistentResources())));
    EXPECT_TRUE(log.Contains("Total temporary  resources loaded: 0"));
    // Two objects but one model, since the record with id 2 names none.
    EXPECT_TRUE(log.Contains("Total models loaded: 1"));
    EXPECT_FALSE(log.Contains("Preloading statistics:"));  // nothing was preloaded
    EXPECT_TRUE(log.Contains("Scene 'stats' reinitialized"));
}

TEST_F(SceneLoad, PathsAndOldFileRewrite) {
    SceneFileBytes f;
    f.objects = {Record(1, "")};
    WriteData("lvl/Scenes/a.scn", f.Write());
    Scene* nested = NewScene("lvl/a");
    ASSERT_TRUE(nested->Load());
    EXPECT_EQ(nested->GetObjectCount(), 1u);
    // Loading and saving map a name with a folder differently: "lvl/a" is read from
    // lvl/Scenes/a.scn but written to Scenes/lvl/a.scn. The target folder is therefore made here.
    std::filesystem::create_directories(dir.File("Scenes/lvl"));
    ASSERT_TRUE(nested->Save());
    // The first 8 bytes are compared with the header of a default SceneFileBytes.
    EXPECT_EQ(ReadData("Scenes/lvl/a.scn").substr(0, 8), SceneFileBytes().Header());

    // A v5 file is written back only to the path it came from.
    SceneFileBytes old;
    old.version = 5;
    old.objectGroups[0] = {Record(2, "")};
    WriteData("lvl/Scenes/b.scn", old.Write());
    Scene* elsewhere = NewScene("lvl/b");
    ASSERT_TRUE(elsewhere->Load());
    EXPECT_TRUE(log.Contains("Scene 'lvl/b' not upgraded : save path differs from load path"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("Scenes/lvl/b.scn")));
    EXPECT_EQ(ReadData("lvl/Scenes/b.scn"), old.Write());

    // With no folder in the name, both paths are Scenes/c.scn, so loading the old file rewrites it
    // in place. The second load shows that object 2 survives the conversion with its id.
    WriteData("Scenes/c.scn", old.Write());
    Scene* here = NewScene("c");
    ASSERT_TRUE(here->Load());
    EXPECT_TRUE(log.Contains("Saved scene 'c' ( 1 objects )"));
    const std::string rewritten = ReadData("Scenes/c.scn");
    EXPECT_EQ(rewritten.substr(0, 8), SceneFileBytes().Header());
    Scene* again = NewScene("c");
    ASSERT_TRUE(again->Load());
    EXPECT_NE(again->GetObjectByID(2), nullptr);
}

// Fails without writing a byte, which makes a scene save break off at its terrain part.
class FailingTerrain : public Terrain {
public:
    bool Save(File&) override { return false; }
};

Terrain* MakeFailingTerrain() {
    return MEM_NEW(kMemoryTagObjects, FailingTerrain);
}

TEST_F(SceneLoad, SaveChecksAndReports) {
    std::filesystem::create_directories(dir.File("Scenes"));
    Scene* unnamed = NewScene("");
    EXPECT_FALSE(unnamed->Save());
    EXPECT_TRUE(log.Contains("Trying to save a scene file an empty file name"));

    Scene* scene = NewScene("a");
    Object* kept = objects.CreateObject(0, 0);
    Object* moved = objects.CreateObject(0, 0);
    // The high bit marks the difference: three objects are added, but the save reports 2, as this
    // one is not written.
    Object* runtime = objects.CreateObject(0, 0x80000002u);
    for (Object* o : {kept, moved, runtime}) {
        scene->AddObject(o);
        o->Release();
    }
    // SetID changes the object alone; the scene still finds it under 2. CheckIntegrity(false) only
    // reports the mismatch, while Save repairs it by giving the object its key back, so 40 becomes
    // 2 again.
    moved->SetID(40);  // differs from its key, 2
    EXPECT_FALSE(scene->CheckIntegrity(false));
    EXPECT_TRUE(log.Contains("Found bad object SceneID, problem not corrected"));
    ASSERT_TRUE(scene->Save());
    EXPECT_TRUE(log.Contains("Found bad object SceneID, problem corrected"));
    EXPECT_EQ(moved->GetID(), 2u);
    EXPECT_TRUE(log.Contains("Saved scene 'a' ( 2 objects )"));
    const std::string good = ReadData("Scenes/a.scn");
    ASSERT_FALSE(good.empty());

    // A write that fails on the way leaves the stored file whole.
    Scene::ManagerMakers makers;
    makers.terrain = &MakeFailingTerrain;
    const Scene::ManagerMakers previous = Scene::SetManagerMakers(makers);
    const bool made = scene->CreateTerrain();
    // SetManagerMakers returned the set that was in force, and it goes back before the assertion
    // can leave the test.
    Scene::SetManagerMakers(previous);
    ASSERT_TRUE(made);
    // The successful save above logged the same line, which would hide a wrong report from the
    // failing one.
    log.Clear();
    EXPECT_FALSE(scene->Save());
    EXPECT_FALSE(log.Contains("Saved scene 'a' ( 2 objects )"));
    EXPECT_EQ(ReadData("Scenes/a.scn"), good);
    int entries = 0;
    // One entry means that a.scn is alone: the failed save leaves no partial or temporary file
    // beside it.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.File("Scenes"))) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
