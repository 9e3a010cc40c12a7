// Background loading of a scene: its file, the model files named by the
// game and the listed resources, through the file manager's worker and a
// bounded number of resource loads per frame.
//
// Sections: [STATE] [STARTING] [RESOURCE LIST] [STEPS] [ENTRIES]

#include "EngineCore/HighLevel/Model/ModelDependencies.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/ScenePreload.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
constexpr i32 kTypeScript = 5;
// Lower bound in bytes for one stored entry. ReadPreloadList divides by it, so 100 bytes left in
// the chunk admit at most 20 entries.
constexpr u32 kSmallestResourceEntry = 5;

bool IsSafeName(const String& name) {
    return IsSafeRelativePath(name.GetText(), name.GetTextLength());
}

// Textures, sounds and music end a frame's loading.
bool IsHeavyType(i32 type) {
    return type == 1 || type == 12 || type == 13;
}

// The file of an entry, whose name resolves below the current resource folder.
void BuildResourcePath(const ResourceReference& entry, const char* extension, String& path) {
    String name;
    ResourceFactory::ResolveStoredName(entry.name, name);
    ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), entry.type, name, extension, path);
}

// Whether an entry can be loaded now; asks for its file when it cannot.
bool IsEntryReady(FileManager* files, const ResourceReference& entry) {
    // Scripts are ready at once and no file is requested for them.
    if (entry.type == kTypeScript) {
        return true;
    }
    // A type without extensions uses the factory's fallback one.
    u32 extensions = ResourceFactory::GetExtensionCountOf(entry.type);
    extensions = extensions != 0 ? extensions : 1;
    // With one extension the entry stays unready until its file is preloaded or rejected, unless
    // the resource is already loaded. With several, it waits only when exactly one candidate file
    // is found in the packs.
    bool ready = true;
    if (extensions == 1) {
        String name;
        ResourceFactory::ResolveStoredName(entry.name, name);
        const ResourceFactory* factory = ResourceFactory::GetInstance();
        const Resource* found = factory != nullptr ? factory->FindResource(entry.type, name) : nullptr;
        if (found != nullptr && found->HasFlag(Resource::kFlagLoaded)) {
            return true;  // nothing left to read
        }
        ready = false;
    }
    // Without a file manager nothing can be fetched ahead, so the entry must not hold up the
    // queue.
    if (files == nullptr) {
        return true;
    }
    String path;
    if (extensions == 1) {
        BuildResourcePath(entry, ResourceFactory::GetDefaultExtensionOf(entry.type), path);
    } else {
        // Several extensions: the one the packs hold, when exactly one.
        if (FileHooks::StartMode() != 1) {
            return true;
        }
        u32 found = 0;
        String candidate;
        for (u32 i = 0; i < extensions; ++i) {
            BuildResourcePath(entry, ResourceFactory::GetExtensionOf(entry.type, i), candidate);
            if (files->IsFileInPaks(candidate)) {
                ++found;
                path = candidate;
            }
        }
        // No candidate, or more than one, leaves the choice of file open, so nothing is requested
        // and the load itself has to find it.
        if (found != 1) {
            return true;
        }
        ready = false;
    }
    // A rejected file also counts as ready: waiting longer would not bring it, and the entry would
    // block the ones behind it.
    if (files->IsFileRejected(path) || files->IsFilePreloaded(path)) {
        return true;
    }
    // A request that was not accepted is made again on the next call, because the file is then
    // still not waiting.
    if (!files->IsFileWaitingForPreload(path)) {
        files->AddPreloadRequest(path);
    }
    return ready;
}

}  // namespace

// [STATE] -----------------------------------------------------------------

ScenePreloadState& Scene::EditPreloadState() {
    if (mPreload == nullptr) {
        mPreload = MEM_NEW(kMemoryTagObjects, ScenePreloadState);
    }
    return *mPreload;
}

void Scene::FreePreloadState() {
    if (mPreload != nullptr) {
        // The references held in preloaded and referencedModels are given back here, while the
        // state that lists them still exists.
        ClearPreloadState(true);
        MEM_DELETE(mPreload);
        mPreload = nullptr;
    }
}

void Scene::ClearPreloadState(bool releaseModels) {
    if (mPreload == nullptr) {
        return;
    }
    ScenePreloadState& p = *mPreload;
    // Each entry holds the one reference that UpdateResourcePhase got from the factory.
    for (u32 i = 0; i < p.preloaded.GetCount(); ++i) {
        p.preloaded[i]->Release();
    }
    p.preloaded.Clear(true);
    p.pending.Clear(true);
    p.requested.Clear(true);
    p.modelsToScan.Clear(true);
    p.modelsToLoad.Clear(true);
    p.filePath.Clear();
    p.sceneFile.Close();
    // With releaseModels false the referenced models stay held, while the rest of the state is
    // emptied.
    if (releaseModels) {
        for (u32 i = 0; i < p.referencedModels.GetCount(); ++i) {
            p.referencedModels[i]->Release();
        }
        p.referencedModels.Clear(true);
    }
    p.resourcesSorted = false;
    p.stepsPerFrame = 1;
}

float Scene::GetPreloadingProgress() const {
    if (IsLoaded()) {
        return 1.0f;
    }
    if (mPreload == nullptr) {
        return 1.0f;
    }
    const ScenePreloadState& p = *mPreload;
    // Reading the scene file and scanning models both add to pending, so the total is not known
    // yet and progress stays at zero.
    if (!p.filePath.IsEmpty() || p.modelsToScan.GetCount() != 0) {
        return 0.0f;
    }
    const u32 waiting = p.pending.GetCount() + p.requested.GetCount();
    if (waiting == 0) {
        return 1.0f;
    }
    // Three loaded and nine waiting give 3 / (9 + 3) = 0.25. Resources that failed to load are in
    // neither count.
    const float loaded = static_cast<float>(p.preloaded.GetCount());
    const float progress = loaded / (static_cast<float>(waiting) + loaded);
    // While entries wait the value stops at 0.99: 199 loaded with one waiting would give 0.995. A
    // caller can thus take 1 as nothing left to do.
    return progress > 0.99f ? 0.99f : progress;
}

// [STARTING] --------------------------------------------------------------

bool Scene::StartPreloading(const Array<String>* modelNames, u32 stepsPerFrame) {
    if (IsLoaded()) {
        Log::Warning(kLogGeneral, "Trying to preload a scene that is already loaded");
        return false;
    }
    ScenePreloadState& p = EditPreloadState();
    if (!p.filePath.IsEmpty()) {
        Log::Warning(kLogGeneral, "Trying to preload a scene that is already preloading");
        return false;
    }
    if (mName.IsEmpty()) {
        Log::Warning(kLogGeneral, "Trying to preload a scene with an empty file name");
        return false;
    }
    bool result = true;
    BuildLoadPath(p.filePath);
    FileManager* files = FileHooks::GetFileManager();
    // When the request is accepted, filePath stays set and UpdateSceneFilePhase carries on from it
    // in later frames.
    if (files == nullptr || !files->AddPreloadRequest(p.filePath)) {
        // No room to wait: the file is opened now.
        p.filePath.Clear();
        // A failure here only decides the return value; the model names and the step count are
        // still taken over below.
        result = OpenFile(p.sceneFile, p.fileVersion) && ReadPreloadList(p.sceneFile, p.fileVersion);
    }
    p.modelsToScan.Clear(false);
    p.modelsToLoad.Clear(false);
    for (u32 i = 0; modelNames != nullptr && i < modelNames->GetCount(); ++i) {
        const String& name = (*modelNames)[i];
        // The name becomes part of a file path. A refused one is skipped and the other names still
        // go through.
        if (!IsSafeName(name)) {
            Log::WarningF(kLogLoadSave, "Refused model name '%s'", name.GetText());
            continue;
        }
        // Kept in two lists because UpdateModelPhase empties modelsToScan as it goes, while
        // modelsToLoad keeps the names.
        p.modelsToScan.Add(name);
        p.modelsToLoad.Add(name);
    }
    p.resourcesSorted = false;
    // Zero steps would allow neither loads nor requests in UpdateResourcePhase, and the preload
    // would never end.
    p.stepsPerFrame = stepsPerFrame != 0 ? stepsPerFrame : 1;
    for (u32 i = 0; i < ScenePreloadState::kTypeSlots; ++i) {
        p.seconds[i] = 0.0f;
        p.files[i] = 0;
    }
    return result;
}

// [RESOURCE LIST] ---------------------------------------------------------

bool Scene::ReadPreloadList(File& file, u8 version) {
    // Older scene files are taken to have no list, which counts as success.
    if (version < 24) {
        return true;
    }
    ScenePreloadState& p = EditPreloadState();
    // Restored before returning, on success and failure alike, so whoever reads the file next
    // finds it where it stood before the list.
    const u32 position = file.GetPosition();
    bool ok = file.NextChunkFits();
    if (ok) {
        file.BeginReadChunk();
        const u32 count = file.ReadUInt32();
        // Checked by division before the loop, so a corrupt count cannot drive a long run of
        // reads, nor can a multiplication overflow.
        ok = !file.HasOverrun() && count <= file.GetBytesLeft() / kSmallestResourceEntry;
        ResourceReference entry;
        for (u32 i = 0; ok && i < count; ++i) {
            entry.type = file.ReadUInt8();
            file.ReadString(entry.name, file.GetBytesLeft());
            // Only running past the data makes the list corrupt. An unsafe name is logged and left
            // out, an empty one is left out silently, and reading goes on.
            if (file.HasOverrun()) {
                ok = false;
            } else if (!entry.name.IsEmpty() && !IsSafeName(entry.name)) {
                Log::WarningF(kLogLoadSave, "Refused resource name '%s'", entry.name.GetText());
            } else if (!entry.name.IsEmpty()) {
                p.pending.Add(entry);
            }
        }
        file.EndReadChunk();
    }
    file.SetPosition(position);
    if (!ok) {
        Log::ErrorF(kLogLoadSave, "Scene '%s': resource list is truncated or corrupt", mName.GetText());
    }
    return ok;
}

// [STEPS] -----------------------------------------------------------------

float Scene::UpdatePreloading() {
    if (mPreload == nullptr) {
        return GetPreloadingProgress();
    }
    // The order of the phases matters: the scene file and the models both append to pending, and
    // UpdateResourcePhase sorts that list only once, so it has to come last. One call runs one
    // phase.
    if (!mPreload->filePath.IsEmpty()) {
        return UpdateSceneFilePhase();
    }
    if (mPreload->modelsToScan.GetCount() != 0) {
        return UpdateModelPhase();
    }
    if (mPreload->pending.GetCount() != 0 || mPreload->requested.GetCount() != 0) {
        return UpdateResourcePhase();
    }
    return GetPreloadingProgress();
}

// Returns 0 while the file is waited for and -1 on failure. On failure the whole state is cleared,
// so later calls have nothing left to work on.
float Scene::UpdateSceneFilePhase() {
    ScenePreloadState& p = *mPreload;
    FileManager* files = FileHooks::GetFileManager();
    if (files == nullptr || files->IsFileRejected(p.filePath)) {
        ClearPreloadState(true);
        return -1.0f;
    }
    if (files->IsFileWaitingForPreload(p.filePath)) {
        return 0.0f;
    }
    // Neither rejected, waiting nor preloaded means the request is gone, and waiting on would
    // never finish.
    if (!files->IsFilePreloaded(p.filePath)) {
        ClearPreloadState(true);
        return -1.0f;
    }
    if (!OpenFile(p.sceneFile, p.fileVersion)) {
        // The load opens the file itself.
        p.filePath.Clear();
        return GetPreloadingProgress();
    }
    if (!ReadPreloadList(p.sceneFile, p.fileVersion)) {
        ClearPreloadState(true);
        return -1.0f;
    }
    p.filePath.Clear();
    return GetPreloadingProgress();
}

// Looks at one model per call, the last in the list. Each outcome either removes the name or
// leaves it for the next call, and GetPreloadingProgress stays at zero until the list is empty.
float Scene::UpdateModelPhase() {
    ScenePreloadState& p = *mPreload;
    const String name(p.modelsToScan[p.modelsToScan.GetCount() - 1]);
    String path;
    ObjectModelFactory::BuildLoadPath(name, path);
    FileManager* files = FileHooks::GetFileManager();
    // A model whose file cannot be had is dropped without failing the preload; its dependencies
    // are just not added.
    if (files == nullptr || files->IsFileRejected(path)) {
        p.modelsToScan.RemoveLast();
    } else if (files->IsFileWaitingForPreload(path)) {
        // next frame
    } else if (files->IsFilePreloaded(path)) {
        File file;
        if (file.OpenForRead(path.GetText(), 1, nullptr, 0, 0, 0)) {
            ReadModelDependencies(file, p.pending);
            file.Close();
        }
        // Removed even when the file did not open, or the same model would be tried again each
        // frame.
        p.modelsToScan.RemoveLast();
    } else if (!files->AddPreloadRequest(path)) {
        // The request was not accepted, so this model is given up. Had it been accepted, the name
        // would stay and be checked again next frame.
        p.modelsToScan.RemoveLast();
    }
    return GetPreloadingProgress();
}

// [ENTRIES] ---------------------------------------------------------------

float Scene::UpdateResourcePhase() {
    ScenePreloadState& p = *mPreload;
    if (!p.resourcesSorted) {
        // Ascending priority, stable; requested from the end.
        for (u32 i = 1; i < p.pending.GetCount(); ++i) {
            // Insertion sort on the type order: orders 3, 1, 2 become 1, 2, 3, and the entry with
            // 3 is requested first. The strict comparison below leaves entries of equal order as
            // they were; as they are taken from the end, the later one goes first.
            const ResourceReference entry = p.pending[i];
            const u32 priority = ResourceFactory::GetTypeOrder(entry.type);
            u32 j = i;
            while (j > 0 && ResourceFactory::GetTypeOrder(p.pending[j - 1].type) > priority) {
                p.pending[j] = p.pending[j - 1];
                --j;
            }
            p.pending[j] = entry;
        }
        p.resourcesSorted = true;
    }
    Kernel* kernel = Kernel::GetInstance();
    // Entry names resolve below the scene's own directory while this folder is pushed. The loops
    // below leave with break, not return, so the matching pop is always reached.
    kernel->PushResourceFolder(String::ExtractDirectory(mName, false, true));
    FileManager* files = FileHooks::GetFileManager();
    ResourceFactory* factory = ResourceFactory::GetInstance();

    const u32 steps = p.stepsPerFrame;
    const u32 loads = steps < p.requested.GetCount() ? steps : p.requested.GetCount();
    // Only the front entry is looked at. If its file has not arrived, loading stops for this
    // frame, even when later entries are ready, which keeps the sorted order.
    for (u32 i = 0; i < loads && IsEntryReady(files, p.requested[0]); ++i) {
        if (files != nullptr) {
            files->Update();
        }
        const i32 type = p.requested[0].type;
        String name;
        ResourceFactory::ResolveStoredName(p.requested[0].name, name);
        Timer timer;
        timer.Reset();
        Resource* resource = factory != nullptr ? factory->GetResource(type, name) : nullptr;
        timer.Update();
        if (resource != nullptr) {
            // Resources of a type outside 1 to 24 are still loaded and kept, but have no slot for
            // their time and count.
            if (type >= 1 && type < static_cast<i32>(ScenePreloadState::kTypeSlots)) {
                ++p.files[type];
                p.seconds[type] += timer.GetElapsed();
            }
            // A negative result means the list did not take the resource, so the reference is
            // given back here; nothing else would release it.
            if (p.preloaded.Add(resource) < 0) {
                resource->Release();
            }
        }
        // Removed whether or not the load succeeded, so a missing resource cannot block the queue.
        p.requested.RemoveAt(0);
        if (files != nullptr) {
            files->Update();
        }
        // With four steps per frame, a texture in second place ends the frame's loading after two
        // resources. A heavy entry that failed to load does not end it.
        if (resource != nullptr && IsHeavyType(type)) {
            break;
        }
    }

    // Requests run ahead of the loads: with three steps up to six entries are in requested, so the
    // files for the next frame are already on their way.
    const u32 inFlight = 2 * steps;
    for (u32 k = 0; k < inFlight && p.requested.GetCount() < inFlight && p.pending.GetCount() != 0; ++k) {
        const u32 last = p.pending.GetCount() - 1;
        // Called for its side effect of requesting the file. The answer is not needed, as the load
        // loop asks again.
        IsEntryReady(files, p.pending[last]);
        // Added before it is removed from pending, so an entry that does not fit stays there for a
        // later frame.
        if (p.requested.Add(p.pending[last]) < 0) {
            break;
        }
        p.pending.RemoveLast();
        if (files != nullptr) {
            files->Update();
        }
    }
    kernel->PopResourceFolder();
    return GetPreloadingProgress();
}
