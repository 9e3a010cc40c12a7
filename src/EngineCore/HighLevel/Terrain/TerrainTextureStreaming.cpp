// Node textures of the chunk tree: three sources (roots by name, the host
// download cache, the packs and disk through the file manager's preloading
// with one request out at a time), the table of textures shared by pack
// key, and the ring of recently loaded textures.
//
// Sections: helpers, table and ring, loading, release.

#include <cstring>

#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// [SECTION] Helpers

constexpr const char* kDownloadExtension = ".dds";
// Joined straight onto the terrain's texture path, with no separator added between them, so that
// path has to bring its own trailing slash.
constexpr const char* kDownloadFolder = "Resources/Textures/";

// The kernel's factory takes precedence and the shared instance serves only when the kernel has
// none. The kernel itself must exist, and callers still check the result for null.
ResourceFactory* CurrentResourceFactory() {
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    return factory != nullptr ? factory : ResourceFactory::GetInstance();
}

// A texture of the factory with one reference, or null.
GFXTexture* GetTexture(const String& name) {
    ResourceFactory* factory = CurrentResourceFactory();
    Resource* resource = factory != nullptr ? factory->GetResource(GFXTexture::kType, name) : nullptr;
    // The cast below is unchecked, so a resource of another type is refused here. The reference
    // that came with it is given back first, or it would stay alive for good.
    if (resource != nullptr && resource->GetType() != GFXTexture::kType) {
        resource->Release();
        resource = nullptr;
    }
    return static_cast<GFXTexture*>(resource);
}

// Names come from terrain data and end up in file paths and download addresses, so each loader
// passes them through here before building either. A refusal is logged, and the callers then mark
// the slot as failed, which keeps the warning from repeating on every attempt.
bool IsSafeName(const String& name) {
    if (IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        return true;
    }
    Log::Warning(terrain_records::kLogTerrain, "Terrain node texture name refused: it is not a safe relative path");
    return false;
}

// The length test comes first so that memcmp never reads past a text shorter than the prefix. The
// comparison is case sensitive.
bool StartsWithText(const String& text, const char* prefix) {
    const u32 length = static_cast<u32>(std::strlen(prefix));
    return text.GetTextLength() >= length && std::memcmp(text.GetText(), prefix, length) == 0;
}

// Two empty strings are equal without calling memcmp, whose pointers must be valid even for a
// length of zero.
bool SameText(const String& a, const String& b) {
    const u32 length = a.GetTextLength();
    return length == b.GetTextLength() && (length == 0 || std::memcmp(a.GetText(), b.GetText(), length) == 0);
}

// The failure flags of the three slots are neighbouring bits starting at slot 0's, so slot 2 is
// that bit shifted left by two. Reordering the node flags would break this, and the same holds for
// the request bits.
u32 FailureBit(u32 slot) {
    return TerrainChunkNode::kFlagTexture0Failed << slot;
}

u32 RequestBit(u32 slot) {
    return TerrainChunkNode::kFlagTexture0Requested << slot;
}

}  // namespace

// [SECTION] Table and ring

GFXTexture* TerrainChunkTree::FindTextureByKey(u32 key) const {
    // Returns a borrowed pointer: a caller that stores it in a node must add a reference, as
    // LoadPackedSlot does. Key 0, used when no pack key is known, finds nothing.
    const TerrainTextureRef* ref = mTextureTable.Find(key);
    return ref != nullptr ? ref->texture : nullptr;
}

u32 TerrainChunkTree::GetTextureKeyUsers(u32 key) const {
    const TerrainTextureRef* ref = mTextureTable.Find(key);
    return ref != nullptr ? ref->users : 0u;
}

// Counts one more node slot using the key. The table takes no reference on the texture, since the
// nodes hold those, so each call needs a matching ReleaseTextureKey before the node drops its own
// reference. Key 0 passes through without being stored.
void TerrainChunkTree::RetainTextureKey(u32 key, GFXTexture* texture) {
    if (TerrainTextureRef* ref = mTextureTable.Find(key)) {
        ++ref->users;
        return;
    }
    mTextureTable.Add(key, {texture, 1});
}

void TerrainChunkTree::ReleaseTextureKey(u32 key) {
    TerrainTextureRef* ref = mTextureTable.Find(key);
    if (ref == nullptr) {
        return;
    }
    if (ref->users > 0) {
        --ref->users;
    }
    // The entry goes with its last user, because the pointer in it is not backed by a reference
    // and could outlive the texture. Removal may shift other entries into this place, so ref must
    // not be used afterwards.
    if (ref->users == 0) {
        mTextureTable.Remove(key);
    }
}

// Keeps the latest loaded textures alive after their nodes let go, by holding one reference for
// each entry. A texture already in the ring keeps its place and is not counted twice, so the order
// is that of first entry, not of last use.
void TerrainChunkTree::PushRecentTexture(GFXTexture* texture) {
    if (texture == nullptr || mRecentTextures.GetCapacity() == 0) {
        return;
    }
    for (u32 i = 0; i < mRecentTextures.GetCount(); ++i) {
        if (mRecentTextures.At(i) == texture) {
            return;
        }
    }
    // A full ring gives up its oldest entry first. With a capacity of 4, the fifth distinct
    // texture pushes out the first. The pointer is taken before Pop, since the reference still has
    // to be released after it leaves the ring.
    if (mRecentTextures.GetCount() == mRecentTextures.GetCapacity()) {
        GFXTexture* oldest = mRecentTextures.Front();
        mRecentTextures.Pop();
        oldest->Release();
    }
    texture->AddRef();
    mRecentTextures.Push(texture);
}

// [SECTION] Loading

bool TerrainChunkTree::NeedsLoading(const TerrainChunkNode& node, u32 slot) {
    // The failure bit is what stops a bad name from being tried again each time: the loaders set
    // it and nothing in these methods clears it.
    return node.Texture(slot) == nullptr && !node.TextureName(slot).IsEmpty() && (node.flags & FailureBit(slot)) == 0;
}

void TerrainChunkTree::ClearPending() {
    mPendingPreloadName.Clear();
    mPendingPreloadPath.Clear();
}

// The file may still be waiting or may already have been read, so the request is cancelled and any
// preloaded data dropped. The pending strings are cleared last because both calls need the path.
void TerrainChunkTree::CancelPendingPreload() {
    if (!mPendingPreloadPath.IsEmpty()) {
        if (FileManager* files = FileHooks::GetFileManager()) {
            files->CancelPreload(mPendingPreloadPath);
            files->ReleasePreloadedFile(mPendingPreloadPath);
        }
    }
    ClearPending();
}

// Picks the source for one node and returns whether a slot was served. Streaming is a matter of
// calling this repeatedly: false may mean that nothing is left to do, that a file is still on its
// way, or that a slot has just failed.
bool TerrainChunkTree::LoadNodeTextures(u32 index) {
    TerrainChunkNode* node = GetNode(index);
    if (node == nullptr) {
        return false;
    }
    if (node->parent < 0) {
        return LoadRootTextures(*node);
    }
    const String* path = mTerrain != nullptr ? &mTerrain->GetTexturePath() : nullptr;
    if (path != nullptr && !path->IsEmpty()) {
        if (StartsWithText(*path, "http://") || StartsWithText(*path, "https://")) {
            return LoadCachedTexture(*node);
        }
        // The refused path is remembered, so the warning appears once for each change of path
        // rather than for every node and frame. Loading then goes on from the packs.
        if (!SameText(mRefusedTexturePath, *path)) {
            Log::Warning(terrain_records::kLogTerrain,
                         "Terrain texture path is not an http:// or https:// address: the download cache is not used");
            mRefusedTexturePath.Set(*path);
        }
    }
    return LoadPackedTexture(*node);
}

// Roots load at once and may fill all three slots in one call, unlike the other two loaders, which
// stop after one. No texture key is stored, so root textures stay out of the shared table.
bool TerrainChunkTree::LoadRootTextures(TerrainChunkNode& node) {
    bool assigned = false;
    const String& folder = Kernel::GetInstance()->GetCurrentResourceFolder();
    for (u32 slot = 0; slot < 3; ++slot) {
        if (!NeedsLoading(node, slot)) {
            continue;
        }
        GFXTexture* texture = nullptr;
        if (IsSafeName(node.TextureName(slot))) {
            String name;
            name.InitConcat(folder, node.TextureName(slot));
            texture = GetTexture(name);
        }
        if (texture == nullptr) {
            node.flags |= FailureBit(slot);
            continue;
        }
        // The node keeps the reference GetTexture returned; the ring adds its own.
        node.Texture(slot) = texture;
        PushRecentTexture(texture);
        assigned = true;
    }
    return assigned;
}

// Runs one download at a time for the whole tree: mCacheFileName names the current one, and slots
// with other names wait until it is cleared. Reached only with a terrain whose texture path is
// set, so mTerrain is not checked again.
bool TerrainChunkTree::LoadCachedTexture(TerrainChunkNode& node) {
    Kernel* kernel = Kernel::GetInstance();
    for (u32 slot = 0; slot < 3; ++slot) {
        if (!NeedsLoading(node, slot)) {
            continue;
        }
        const String& name = node.TextureName(slot);
        float status = 0.0f;
        if (mCacheFileName.IsEmpty()) {
            String cacheName;
            cacheName.InitConcatCString(name, kDownloadExtension);
            if (!IsSafeName(name) || kernel->MakeCacheName(cacheName).IsEmpty()) {
                Log::Warning(terrain_records::kLogTerrain, "Terrain node texture name refused by the download cache");
                node.flags |= FailureBit(slot);
                continue;
            }
            mCacheFileName.Set(cacheName);
            status = kernel->CacheGetFileStatus(mCacheFileName);
            // Right after the name is chosen, a negative status means the cache does not have the
            // file, so the download is requested. From 0 up to 1 it is still under way: 0.4 leaves
            // the slot for a later call, while 1 goes on to load.
            if (status < 0.0f) {
                String url;
                url.InitConcatCString(mTerrain->GetTexturePath(), kDownloadFolder);
                url.Append(mCacheFileName);
                kernel->CacheAddFile(mCacheFileName, url, String(), false);
                continue;
            }
            if (status < 1.0f) {
                continue;
            }
        } else {
            if (!mCacheFileName.StartsWith(name)) {
                continue;
            }
            status = kernel->CacheGetFileStatus(mCacheFileName);
            // Here the file was already asked for, so a negative status means the download failed.
            // Clearing the name lets the next texture have its turn.
            if (status < 0.0f) {
                mCacheFileName.Clear();
                node.flags |= FailureBit(slot);
                continue;
            }
            // Written as a negated comparison so that a status that is not a number also counts as
            // unfinished.
            if (!(status >= 1.0f)) {
                continue;
            }
        }
        // A texture that does not load leaves the slot empty to be tried
        // again.
        GFXTexture* texture = GetTexture(name);
        node.Texture(slot) = texture;
        PushRecentTexture(texture);
        mCacheFileName.Clear();
        return true;
    }
    return false;
}

bool TerrainChunkTree::LoadPackedTexture(TerrainChunkNode& node) {
    for (u32 slot = 0; slot < 3; ++slot) {
        if (!NeedsLoading(node, slot)) {
            continue;
        }
        // While a request is out, only slots naming the same texture go on, so they can collect
        // the result. This holds the tree to one request at a time, even within this loop: a
        // request made for slot 0 blocks a differently named slot 1.
        if (!mPendingPreloadName.IsEmpty() && !SameText(mPendingPreloadName, node.TextureName(slot))) {
            continue;
        }
        if (!IsSafeName(node.TextureName(slot))) {
            node.flags |= FailureBit(slot);
            continue;
        }
        Kernel* kernel = Kernel::GetInstance();
        // The folder must be current while LoadPackedSlot builds its path and resource name. Push
        // and pop sit around the call because that method returns from many places, and a missed
        // pop would leave later loads in the wrong folder.
        kernel->PushResourceFolder(mTextureFolder);
        const bool assigned = LoadPackedSlot(node, slot);
        kernel->PopResourceFolder();
        if (assigned) {
            return true;
        }
    }
    return false;
}

bool TerrainChunkTree::LoadPackedSlot(TerrainChunkNode& node, u32 slot) {
    Kernel* kernel = Kernel::GetInstance();
    const String& name = node.TextureName(slot);
    const String& folder = kernel->GetCurrentResourceFolder();
    String path;
    path.InitConcat(kernel->GetRootFolder(), folder);
    path.AppendText("Resources/");
    path.AppendText(ResourceFactory::GetTypeFolderOf(GFXTexture::kType));
    path.Append(name);
    path.Append(mTextureExtension);
    FileManager* files = FileHooks::GetFileManager();
    // Without a file manager the key is 0, which turns sharing off for this texture: nothing is
    // found under it, nothing is stored, and ReleaseNodeTexture skips the table.
    const u32 key = files != nullptr ? files->GetPackedFileKey(path) : 0u;

    GFXTexture* texture = FindTextureByKey(key);
    // Another node already has this file, so it is shared without touching the disk. The node
    // takes its own reference and is counted as a user; both are undone in ReleaseNodeTexture.
    if (texture != nullptr) {
        texture->AddRef();
        node.Texture(slot) = texture;
        node.TextureKey(slot) = key;
        RetainTextureKey(key, texture);
        ClearPending();
        return true;
    }
    String resourceName;
    resourceName.InitConcat(folder, name);
    ResourceFactory* factory = CurrentResourceFactory();
    // Only asks whether the factory holds the texture already; the reference is taken by
    // GetTexture below. A loaded texture needs no preload and skips the file states.
    const bool loaded = factory != nullptr && factory->FindResource(GFXTexture::kType, resourceName) != nullptr;
    if (!loaded && files != nullptr) {
        // The order of these tests matters. A rejected file fails for good, a waiting one is left
        // alone so that it is not requested twice, and one that is neither waiting nor preloaded
        // is requested. Only a preloaded file falls through to be loaded now.
        if (files->IsFileRejected(path)) {
            node.flags = (node.flags | FailureBit(slot)) & ~RequestBit(slot);
            ClearPending();
            return false;
        }
        if (files->IsFileWaitingForPreload(path)) {
            return false;
        }
        if (!files->IsFilePreloaded(path)) {
            RequestPreload(node, slot, path);
            return false;
        }
        node.flags &= ~RequestBit(slot);
        ClearPending();
    }
    // Loaded already, preloaded, or (without a file manager) read at once.
    texture = GetTexture(resourceName);
    if (texture == nullptr) {
        node.flags |= FailureBit(slot);
        return false;
    }
    node.Texture(slot) = texture;
    node.TextureKey(slot) = key;
    RetainTextureKey(key, texture);
    PushRecentTexture(texture);
    ClearPending();
    return true;
}

void TerrainChunkTree::RequestPreload(TerrainChunkNode& node, u32 slot, const String& path) {
    FileManager* files = FileHooks::GetFileManager();
    // The pending name and path are recorded only once the request is accepted. A refused one
    // marks the slot as failed, so it is not repeated each frame.
    if (files != nullptr && files->AddPreloadRequest(path)) {
        mPendingPreloadName.Set(node.TextureName(slot));
        mPendingPreloadPath.Set(path);
        node.flags |= RequestBit(slot);
    } else {
        node.flags = (node.flags | FailureBit(slot)) & ~RequestBit(slot);
        ClearPending();
    }
}
// [SECTION] Release

void TerrainChunkTree::ReleaseNodeTexture(u32 index, u32 slot) {
    TerrainChunkNode* node = GetNode(index);
    if (node == nullptr || slot > 2) {
        return;
    }
    // Only the slot that made the request cancels it: another node naming
    // the same file would otherwise cancel it every frame.
    const String& name = node->TextureName(slot);
    if ((node->flags & RequestBit(slot)) != 0 && !name.IsEmpty() && SameText(name, mPendingPreloadName)) {
        CancelPendingPreload();
    }
    // Cleared even when the slot holds no texture, since a slot may be released while its file is
    // still on the way.
    node->flags &= ~RequestBit(slot);
    GFXTexture*& texture = node->Texture(slot);
    if (texture == nullptr) {
        return;
    }
    u32& key = node->TextureKey(slot);
    // The table entry is given up before the reference: the release below may destroy the texture,
    // and the table must not still point to it then.
    if (key != 0) {
        ReleaseTextureKey(key);
    }
    key = 0;
    texture->Release();
    texture = nullptr;
}
