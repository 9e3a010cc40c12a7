/*
 * Steps a terrain's chunk tree through loading node textures from three sources: the resource
 * factory for a root, the file manager's preload queue for other nodes, and the host's download
 * cache when the texture path is an http address. A scripted file manager and a scripted cache
 * stand in for the host, installed through FileHooks and the Kernel callbacks and reached through
 * file-level pointers. Loading is polled, so a test calls LoadNodeTextures, changes the scripted
 * state and calls it again. Later tests cover the table that shares textures by packed-file key,
 * refused names, and the ring that holds recent textures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "TerrainTreeFixture.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"

namespace {

// A file manager answering preload queries from a script; it may hold
// real packs for the pack keys. `onPreloaded` runs when a preloaded file
// is asked about, so the test can make the texture it loads into.
class ScriptedFiles : public FileManager {
public:
    // A path missing from the map also reads as kNone, so tests only enter the other three states.
    enum State { kNone, kWaiting, kPreloaded, kRejected };

    bool AddPreloadRequest(const String& path) override {
        // Recorded before the refusal is considered, so a refused request still counts as one that
        // was made.
        requests.push_back(path.GetText());
        if (refuse) {
            return false;
        }
        // An accepted request stays waiting until the test changes its state; nothing here
        // completes by itself.
        states[path.GetText()] = kWaiting;
        return true;
    }
    bool IsFilePreloaded(const String& path) const override {
        const bool preloaded = Get(path) == kPreloaded;
        // The hook runs before the answer is returned, so the texture already exists when the
        // caller looks it up on being told that the file is ready.
        if (preloaded && onPreloaded) {
            onPreloaded(path.GetText());
        }
        return preloaded;
    }
    bool IsFileWaitingForPreload(const String& path) const override { return Get(path) == kWaiting; }
    bool IsFileRejected(const String& path) const override { return Get(path) == kRejected; }
    bool CancelPreload(const String& path) override {
        cancelled.push_back(path.GetText());
        // The path falls back to kNone, and a later load would have to request it again.
        states.erase(path.GetText());
        return true;
    }
    bool ReleasePreloadedFile(const String& path) override {
        // Only noted down. The state is left alone, so a file scripted as preloaded stays so for
        // the next node that asks.
        released.push_back(path.GetText());
        return true;
    }
    State Get(const String& path) const {
        // Uses find because the method is const, and because a mere question must not add an
        // entry.
        auto it = states.find(path.GetText());
        return it != states.end() ? it->second : kNone;
    }

    std::map<std::string, State> states;
    std::vector<std::string> requests;
    std::vector<std::string> cancelled;
    std::vector<std::string> released;
    std::function<void(const std::string&)> onPreloaded;
    bool refuse = false;
};

// The hook is a plain function and cannot carry the fixture, so it finds the current script
// through this pointer. The fixture sets it when it is built and clears it when it goes.
ScriptedFiles* sFiles = nullptr;
FileManager* ScriptedManager() {
    return sFiles;
}

// The host cache: statuses by cache name, downloads asked for.
struct CacheScript {
    // Values as the tests use them: 0.5 is a download under way and 1 a finished one. A name
    // without an entry is answered with -1.
    std::map<std::string, float> status;
    std::vector<std::string> added;
};
CacheScript* sCache = nullptr;

// Swaps the process-wide file hooks and Kernel cache callbacks for scripted ones, and puts the
// hooks back afterwards. It keeps one reference to each texture it makes until the end, so
// reference counts in the tests include that one.
class TerrainTextureStreaming : public terrain_tree::Fixture {
protected:
    TerrainTextureStreaming() : mPrevious(FileHooks::GetInstalled()) {
        // Works on a copy of the installed hooks and replaces a single entry, so the rest keep
        // working and the saved set can be restored unchanged.
        FileHooks hooks = mPrevious;
        hooks.fileManager = &ScriptedManager;
        FileHooks::Install(hooks);
        sFiles = &files;
        sCache = &cache;
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheFileStatusCallback(
            [](const String& name, void*) {
                // The lambda captures nothing and reaches the script through the global pointer.
                // The -1 for an unknown name has two meanings for the tree, depending on whether
                // it is already waiting for that download.
                auto it = sCache->status.find(name.GetText());
                return it != sCache->status.end() ? it->second : -1.0f;
            },
            nullptr);
        kernel->SetCacheAddFileCallback(
            [](const String& name, const String& url, const String& post, bool streaming, void*) {
                // One line per download, in the form "name url [post] on" or "off", so a test can
                // check all the arguments with one string.
                sCache->added.push_back(std::string(name.GetText()) + " " + url.GetText() + " [" + post.GetText() +
                                        "] " + (streaming ? "on" : "off"));
            },
            nullptr);
        terrain = MakeTerrain(2, 2, 32.0f);
    }
    ~TerrainTextureStreaming() override {
        // The terrain goes first, while the scripts are still reachable, because clearing a tree
        // cancels an outstanding preload through the file manager. Only then are the callbacks,
        // the hooks and the global pointers taken away.
        terrain.reset();
        Kernel::GetInstance()->SetCacheFileStatusCallback(nullptr, nullptr);
        Kernel::GetInstance()->SetCacheAddFileCallback(nullptr, nullptr);
        FileHooks::Install(mPrevious);
        sFiles = nullptr;
        sCache = nullptr;
        for (Resource* r : mTextures) {
            // Gives back the fixture's own references after the terrain has let go of its own.
            r->Release();
        }
    }

    // A loaded texture the factory finds under the name.
    GFXTexture* AddTexture(const std::string& name) {
        Resource* texture = GFXTexture::Allocate();
        // Named before registration, so that it can be found under that name. The loaded flag lets
        // it pass for a finished texture although no file was read.
        texture->SetName(String(name.c_str()));
        texture->SetFlag(Resource::kFlagLoaded);
        resources.RegisterResource(texture);
        mTextures.push_back(texture);
        return static_cast<GFXTexture*>(texture);
    }
    // Makes the texture of a preloaded file the first time it is asked for.
    void TexturesFollowPreloads() {
        files.onPreloaded = [this](const std::string& path) {
            const std::string prefix = "Resources/Textures/";
            // Turns the path back into the texture name: "Resources/Textures/leaf0.etc" loses its
            // prefix, then the four characters of ".etc", and leaves "leaf0".
            std::string name = path.substr(prefix.size());
            name = name.substr(0, name.size() - 4);
            // The hook fires on every query about a preloaded file, so without this check a second
            // texture would be registered under the same name.
            if (resources.FindResource(GFXTexture::kType, String(name.c_str())) == nullptr) {
                AddTexture(name);
            }
        };
    }
    TerrainChunkTree& Tree() { return terrain->GetChunkTree(); }
    TerrainChunkNode& Node(u32 i) { return *Tree().GetNode(i); }
    void Name(u32 node, u32 slot, const char* name) { Tree().SetNodeTextureName(node, slot, String(name)); }

    ScriptedFiles files;
    CacheScript cache;
    std::unique_ptr<Terrain> terrain;
    std::vector<Resource*> mTextures;
    FileHooks mPrevious;
};

TEST_F(TerrainTextureStreaming, ARootLoadsItsThreeSlotsInOneCall) {
    AddTexture("colour");
    AddTexture("normal");
    Name(0, 0, "colour");
    Name(0, 1, "normal");
    Name(0, 2, "missing");
    // True because at least one slot was filled, even though the third one failed. All three are
    // settled in this call, so the next one has nothing left to do and returns false.
    EXPECT_TRUE(Tree().LoadNodeTextures(0));
    EXPECT_NE(Node(0).texture0, nullptr);
    EXPECT_NE(Node(0).texture1, nullptr);
    EXPECT_EQ(Node(0).texture2, nullptr);
    EXPECT_EQ(Node(0).flags & TerrainChunkNode::kFailureFlags, TerrainChunkNode::kFlagTexture2Failed);
    EXPECT_EQ(Node(0).textureKey0, 0u) << "roots record no key";
    // The ring takes the two textures that were found; the missing one leaves no entry.
    EXPECT_EQ(Tree().GetRecentTextureCount(), 2u);
    // A root goes straight to the resource factory and does not queue a preload.
    EXPECT_TRUE(files.requests.empty());
    EXPECT_FALSE(Tree().LoadNodeTextures(0)) << "nothing left to load";
}

TEST_F(TerrainTextureStreaming, ThePackSourceFollowsTheFileManagerStates) {
    struct Case {
        ScriptedFiles::State state;
        bool refuse;
        bool assigned;
        u32 failed;
        size_t requests;
        // A non-empty text means that a request should be outstanding after the call. The name
        // actually compared is the one made for the round.
        const char* pending;
    };
    // A rejected file fails without a request, a waiting one changes nothing, and a preloaded one
    // is assigned at once. An unknown file is requested, and it fails only if the file manager
    // refuses.
    const Case cases[] = {
        {ScriptedFiles::kRejected, false, false, TerrainChunkNode::kFlagTexture0Failed, 0, ""},
        {ScriptedFiles::kWaiting, false, false, 0, 0, ""},
        {ScriptedFiles::kPreloaded, false, true, 0, 0, ""},
        {ScriptedFiles::kNone, false, false, 0, 1, "leaf"},
        {ScriptedFiles::kNone, true, false, TerrainChunkNode::kFlagTexture0Failed, 1, ""},
    };
    TexturesFollowPreloads();
    int round = 0;
    for (const Case& c : cases) {
        // A name of its own each round: a texture made stays loaded.
        const std::string name = "leaf" + std::to_string(round++);
        const std::string path = "Resources/Textures/" + name + ".etc";
        // A new tree for each round, so that no pending request or failure bit from the previous
        // case affects the next one.
        terrain = MakeTerrain(2, 2, 32.0f);
        files.states.clear();
        files.requests.clear();
        files.refuse = c.refuse;
        if (c.state != ScriptedFiles::kNone) {
            files.states[path] = c.state;
        }
        Name(1, 0, name.c_str());
        // The result reports an assigned texture. Sending out a request alone returns false.
        EXPECT_EQ(Tree().LoadNodeTextures(1), c.assigned) << c.state;
        EXPECT_EQ(Node(1).texture0 != nullptr, c.assigned) << c.state;
        EXPECT_EQ(Node(1).flags & TerrainChunkNode::kFailureFlags, c.failed) << c.state;
        EXPECT_EQ(files.requests.size(), c.requests) << c.state;
        const bool requested = c.pending[0] != 0;
        EXPECT_STREQ(Tree().GetPendingPreloadName().GetText(), requested ? name.c_str() : "") << c.state;
        EXPECT_EQ((Node(1).flags & TerrainChunkNode::kFlagTexture0Requested) != 0, requested) << c.state;
        if (requested) {
            EXPECT_STREQ(Tree().GetPendingPreloadPath().GetText(), path.c_str());
        }
    }
}

TEST_F(TerrainTextureStreaming, OneRequestIsOutAtATimeAndReleasingItsSlotCancelsIt) {
    Name(1, 0, "first");
    Name(1, 1, "second");
    Name(2, 0, "third");
    // Slot 0 takes the single place for a request, so slot 1 is not asked for, although both have
    // names.
    EXPECT_FALSE(Tree().LoadNodeTextures(1));
    EXPECT_EQ(files.requests, std::vector<std::string>{"Resources/Textures/first.etc"});
    // The request is waiting; the other names wait for it.
    EXPECT_FALSE(Tree().LoadNodeTextures(1));
    EXPECT_FALSE(Tree().LoadNodeTextures(2));
    EXPECT_EQ(files.requests.size(), 1u);

    // This slot made the request, so releasing it withdraws the preload, drops the file and frees
    // the place for another name.
    Tree().ReleaseNodeTexture(1, 0);
    EXPECT_EQ(files.cancelled, std::vector<std::string>{"Resources/Textures/first.etc"});
    EXPECT_EQ(files.released, std::vector<std::string>{"Resources/Textures/first.etc"});
    EXPECT_TRUE(Tree().GetPendingPreloadName().IsEmpty());
    EXPECT_EQ(Node(1).flags & TerrainChunkNode::kFlagTexture0Requested, 0u);
    EXPECT_FALSE(Tree().LoadNodeTextures(2));
    // Node 2 is the one being loaded now, so its "third" goes out, not the "second" that still
    // waits on node 1.
    EXPECT_EQ(files.requests.back(), "Resources/Textures/third.etc");

    // Another node naming the same file does not cancel the request.
    Name(3, 0, "third");
    // Node 3 was never loaded and so has no requested bit. The request belongs to the slot that
    // made it, not to whichever slot has the same name.
    Tree().ReleaseNodeTexture(3, 0);
    EXPECT_STREQ(Tree().GetPendingPreloadName().GetText(), "third");
    EXPECT_EQ(files.cancelled.size(), 1u);

    // Clearing the tree cancels the request out.
    Tree().Clear();
    EXPECT_EQ(files.cancelled.back(), "Resources/Textures/third.etc");
}

TEST_F(TerrainTextureStreaming, NodesOnOnePackedFileShareOneTexture) {
    PackWriter writer(5);
    // A second file in the pack, so that the keys of two packed files can be compared.
    writer.AddFile("Resources/Textures/other.etc", std::vector<u8>(8, 1));
    writer.AddFile("Resources/Textures/shared.etc", std::vector<u8>(8, 2));
    const std::vector<u8> bytes = writer.Build();
    Buffer block;
    ASSERT_TRUE(block.Append(static_cast<u32>(bytes.size()), bytes.data()));
    PakFile* pack = MEM_NEW(kMemoryTagMisc, PakFile);
    ASSERT_TRUE(pack->OpenFromMemory(block, false, nullptr, "", 0, nullptr));
    files.AddPak(pack);
    pack->SetEnabled(true);

    // A packed file has a stable, non-zero key that differs from its neighbour's. A path that is
    // in no pack gets 0, which therefore means "not shareable".
    const u32 key = files.GetPackedFileKey(String("Resources/Textures/shared.etc"));
    EXPECT_NE(key, 0u);
    EXPECT_EQ(files.GetPackedFileKey(String("Resources/Textures/shared.etc")), key) << "stable";
    EXPECT_NE(files.GetPackedFileKey(String("Resources/Textures/other.etc")), key);
    EXPECT_EQ(files.GetPackedFileKey(String("Resources/Textures/loose.etc")), 0u);

    TexturesFollowPreloads();
    // The real pack supplies only the key; whether the file counts as preloaded still comes from
    // the script.
    files.states["Resources/Textures/shared.etc"] = ScriptedFiles::kPreloaded;
    Name(1, 0, "shared");
    // A different slot as well as a different node, so sharing must go by the file's key and not
    // by position.
    Name(2, 2, "shared");
    EXPECT_TRUE(Tree().LoadNodeTextures(1));
    EXPECT_TRUE(Tree().LoadNodeTextures(2));
    ASSERT_NE(Node(1).texture0, nullptr);
    EXPECT_EQ(Node(2).texture2, Node(1).texture0);
    EXPECT_EQ(Node(1).textureKey0, key);
    EXPECT_EQ(Node(2).textureKey2, key);
    EXPECT_EQ(Tree().FindTextureByKey(key), Node(1).texture0);
    // Each slot counts as a user: two after both loads, one after the first release. The last
    // release removes the entry, so the key finds nothing afterwards.
    EXPECT_EQ(Tree().GetTextureKeyUsers(key), 2u);
    Tree().ReleaseNodeTexture(1, 0);
    EXPECT_EQ(Tree().GetTextureKeyUsers(key), 1u);
    Tree().ReleaseNodeTexture(2, 2);
    EXPECT_EQ(Tree().GetTextureKeyCount(), 0u);
    EXPECT_EQ(Tree().FindTextureByKey(key), nullptr);

    // A loose file has key 0 and is not shared through the table.
    files.states["Resources/Textures/loose.etc"] = ScriptedFiles::kPreloaded;
    Name(3, 0, "loose");
    EXPECT_TRUE(Tree().LoadNodeTextures(3));
    // The texture is assigned as usual, but no table entry is made. Were key 0 entered, unrelated
    // loose files would end up sharing one texture.
    EXPECT_EQ(Node(3).textureKey0, 0u);
    EXPECT_EQ(Tree().GetTextureKeyCount(), 0u);
    EXPECT_EQ(Tree().FindTextureByKey(0), nullptr);
}

TEST_F(TerrainTextureStreaming, TheCacheSourceDownloadsOneNameAtATime) {
    // An http path selects the cache source. It is stored with a closing slash, which is why the
    // expected address reads t/Resources.
    terrain->SetTexturePath(String("http://host/t"));
    Name(1, 0, "grass");
    Name(1, 1, "rock");
    // Not in the cache: one download of the first name.
    EXPECT_FALSE(Tree().LoadNodeTextures(1));
    ASSERT_EQ(cache.added.size(), 1u);
    // Searched for rather than compared whole, so the cache name may have something in front of
    // "grass.dds".
    EXPECT_NE(cache.added[0].find("grass.dds http://host/t/Resources/Textures/grass.dds [] off"), std::string::npos)
        << cache.added[0];
    EXPECT_STREQ(Tree().GetCacheFileName().GetText(), "grass.dds");
    // The text before the first space is the full name the tree gave the cache, and status queries
    // will use that same name.
    const std::string cached = cache.added[0].substr(0, cache.added[0].find(' '));
    // Running: the other slot only waits.
    cache.status[cached] = 0.5f;
    EXPECT_FALSE(Tree().LoadNodeTextures(1));
    EXPECT_EQ(cache.added.size(), 1u);
    // Done, but the texture does not load: the slot stays retryable.
    cache.status[cached] = 1.0f;
    // True although no texture was assigned: the finished download was dealt with and its name
    // cleared. The slot gets no failure bit, so a later call can try again.
    EXPECT_TRUE(Tree().LoadNodeTextures(1));
    EXPECT_EQ(Node(1).texture0, nullptr);
    EXPECT_EQ(Node(1).flags & TerrainChunkNode::kFailureFlags, 0u);
    EXPECT_TRUE(Tree().GetCacheFileName().IsEmpty());
    // Done and loadable: the bare name.
    AddTexture("grass");
    EXPECT_TRUE(Tree().LoadNodeTextures(1));
    // The status is still 1, so the second attempt uses the cached file and starts no further
    // download.
    EXPECT_NE(Node(1).texture0, nullptr);
    EXPECT_TRUE(Tree().GetCacheFileName().IsEmpty());
    // The next slot's download fails while pending: its failure bit.
    EXPECT_FALSE(Tree().LoadNodeTextures(1));
    EXPECT_STREQ(Tree().GetCacheFileName().GetText(), "rock.dds");
    // "rock" has no status entry, so both calls are answered with -1. The first found no download
    // pending and started one; now that one is pending, the same answer means that it failed.
    EXPECT_FALSE(Tree().LoadNodeTextures(1));
    EXPECT_EQ(Node(1).flags & TerrainChunkNode::kFailureFlags, TerrainChunkNode::kFlagTexture1Failed);
    EXPECT_TRUE(Tree().GetCacheFileName().IsEmpty());
    // With the cache in use, the preload queue is not touched, not even after a failure.
    EXPECT_TRUE(files.requests.empty());
}

TEST_F(TerrainTextureStreaming, RefusedNamesAndPathsAreWarnedAbout) {
    // An unsafe name fails in the pack source.
    Name(1, 0, "../up");
    {
        // The recorder lives only in this block, so its count covers this single load.
        LogRecorder log;
        EXPECT_FALSE(Tree().LoadNodeTextures(1));
        EXPECT_EQ(log.CountPrefix("Terrain node texture name refused"), 1);
    }
    EXPECT_NE(Node(1).flags & TerrainChunkNode::kFlagTexture0Failed, 0u);
    EXPECT_TRUE(files.requests.empty());
    // A name the cache refuses fails in the cache source.
    terrain->SetTexturePath(String("https://host/"));
    Name(2, 0, "dot.");
    EXPECT_FALSE(Tree().LoadNodeTextures(2));
    EXPECT_NE(Node(2).flags & TerrainChunkNode::kFlagTexture0Failed, 0u);
    // The name is turned down before any download is requested.
    EXPECT_TRUE(cache.added.empty());
    // A path that is not http(s) turns the cache off, with one warning.
    terrain->SetTexturePath(String("ftp://host/"));
    Name(3, 0, "plain");
    LogRecorder log;
    // The path is unusable for the cache, so the name goes to the preload queue instead. The
    // second call finds that request waiting and neither repeats it nor warns again.
    EXPECT_FALSE(Tree().LoadNodeTextures(3));
    EXPECT_FALSE(Tree().LoadNodeTextures(3));
    EXPECT_EQ(log.CountPrefix("Terrain texture path is not an http"), 1);
    EXPECT_EQ(files.requests, std::vector<std::string>{"Resources/Textures/plain.etc"});
    EXPECT_TRUE(cache.added.empty());
}

TEST_F(TerrainTextureStreaming, TheRecentRingHoldsATextureOnceAndDropsItsOldest) {
    GFXTexture* first = AddTexture("t0");
    Tree().PushRecentTexture(first);
    Tree().PushRecentTexture(first);
    Tree().PushRecentTexture(nullptr);
    EXPECT_EQ(Tree().GetRecentTextureCount(), 1u);
    // One reference is the fixture's and one the ring's. The repeated push adds none, and the null
    // push is ignored.
    EXPECT_EQ(first->GetRefCount(), 2);
    // Starts at 1 because "t0" is already in the ring, so the last round pushes one texture more
    // than the ring can hold.
    for (u32 i = 1; i <= TerrainChunkTree::kRecentCapacity; ++i) {
        Tree().PushRecentTexture(AddTexture("t" + std::to_string(i)));
    }
    EXPECT_EQ(Tree().GetRecentTextureCount(), TerrainChunkTree::kRecentCapacity);
    EXPECT_EQ(first->GetRefCount(), 1) << "the 93rd drops the oldest";
    Tree().FlushRecent();
    EXPECT_EQ(Tree().GetRecentTextureCount(), 0u);
    // The last texture pushed was certainly still in the ring, so its count of 1 shows that the
    // flush gave the ring's reference back.
    EXPECT_EQ(mTextures.back()->GetRefCount(), 1);
}

}  // namespace
