// Loading and saving a scene: paths, opening, Scene::Load with its
// statistics, Scene::Save and the id check.
//
// Sections: [PATHS] [OPENING] [LOADING] [SAVING]

#include <cmath>

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Scene/ScenePreload.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
constexpr u32 kAllKinds = 0x7FFFFFFF;
constexpr u32 kSaveCapacity = 0x4000000;

// The reverse of the tag choice in OpenFile. Any value other than 1 or 2 gives NcX, which reads
// back as format 3.
const char* FormatTag(u8 format) {
    return format == 1 ? "NcP" : (format == 2 ? "NcI" : "NcX");
}

// True when the tree is missing or flat on an axis.
bool NeedsSectors(const SceneSectorManager& sectors) {
    if (sectors.GetSectorCount() == 0) {
        return true;
    }
    const Box& root = sectors.GetSectorAt(0).box;
    return std::fabs(root.max.x - root.min.x) == 0.0f || std::fabs(root.max.y - root.min.y) == 0.0f ||
           std::fabs(root.max.z - root.min.z) == 0.0f;
}

// "Textures/" as "Textures:" padded to 16 characters.
void TypeLabel(i32 type, String& label) {
    label.SetText(ResourceFactory::GetTypeFolderOf(type));
    label.ReplaceChar('/', ':');
    // "Textures:" has 9 characters and gets 7 spaces. A label that already has 16 or more is left
    // uncut.
    while (label.GetTextLength() < 16) {
        label.AppendChar(' ');
    }
}

}  // namespace

// [PATHS] -----------------------------------------------------------------

void Scene::BuildLoadPath(String& path) const {
    // The scene folder goes between the name's directory and its file part. For "Levels/City" the
    // slash is at 6 and split is 7, giving the root, "Levels/", the scene folder, then "City.scn".
    // Without a slash, split is 0, directory is empty and the result equals the save path.
    const i32 slash = mName.FindLastOf("/", 0, -1, true);
    const u32 split = slash >= 0 ? static_cast<u32>(slash) + 1 : 0;
    String directory;
    directory.InitLeft(mName, split);
    String file;
    file.InitSubstring(mName, split, mName.GetTextLength() - split);
    path = Kernel::GetInstance()->GetRootFolder();
    path.Append(directory);
    path.AppendText(mFactory != nullptr ? mFactory->GetFolder() : SceneFactory::kFolder);
    path.Append(file);
    path.AppendText(".scn");
}

// Puts the whole name after the scene folder, so "Levels/City" ends up as "Levels/City.scn" inside
// it. A name with a slash can thus load from one place and save to another, which Load tests
// before upgrading a file.
void Scene::BuildSavePath(String& path) const {
    path = Kernel::GetInstance()->GetRootFolder();
    path.AppendText(mFactory != nullptr ? mFactory->GetFolder() : SceneFactory::kFolder);
    path.Append(mName);
    path.AppendText(".scn");
}

// [OPENING] ---------------------------------------------------------------

bool Scene::OpenFile(File& file, u8& version) {
    if (mName.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to load a scene file an empty file name");
        return false;
    }
    // The name goes into the path as it stands, so it is checked before the path is built.
    if (!IsSafeRelativePath(mName.GetText(), mName.GetTextLength())) {
        Log::Warning(kLogLoadSave, "Bad scene file name");
        return false;
    }
    String path;
    BuildLoadPath(path);
    if (!file.OpenForRead(path.GetText(), 1, " ", 1, 0, 0)) {
        return false;
    }
    String magic;
    file.ReadString(magic, 3);
    // The tag is remembered in mFileFormat, and Save writes the same one back.
    if (magic.EqualsCString("NcX")) {
        mFileFormat = 3;
    } else if (magic.EqualsCString("NcI")) {
        mFileFormat = 2;
    } else if (magic.EqualsCString("NcP")) {
        mFileFormat = 1;
    } else {
        Log::WarningF(kLogLoadSave, "Trying to load scene file '%s' with a bad magic number", path.GetText());
        file.Close();
        return false;
    }
    version = file.ReadUInt8();
    // Tested after the reads, since a file that is too short shows up only in the overrun flag and
    // version would then mean nothing.
    if (file.HasOverrun()) {
        Log::ErrorF(kLogLoadSave, "Scene file '%s' is truncated or corrupt", path.GetText());
        file.Close();
        return false;
    }
    // This is only a warning: a newer file is still handed to the reader.
    if (version > kFileVersion) {
        Log::WarningF(kLogLoadSave, "Trying to load file '%s' which has been saved in a more recent format...",
                      path.GetText());
    }
    // The file stays open just past the header for the caller to read and close. The failures
    // after opening close it instead, so a later Load does not take it for one already opened.
    return true;
}

// [LOADING] ---------------------------------------------------------------

bool Scene::Load() {
    if (IsLoaded()) {
        Log::Warning(kLogGeneral, "Scene already loaded...");
        return true;
    }
    if (Kernel::GetInstance()->IsStopRequested()) {
        Log::Warning(kLogGeneral, "Cancelled scene loading because engine will shutdown");
        return false;
    }
    Timer timer;
    timer.Reset();
    Reset();

    ScenePreloadState& preload = EditPreloadState();
    u8 version = preload.fileVersion;
    // A scene file that is already open is read on from where it stands, with the version held in
    // the preload state. Only otherwise does OpenFile run and fill in version.
    if (!preload.sceneFile.IsOpen() && !OpenFile(preload.sceneFile, version)) {
        return false;
    }
    const bool read = ReadFile(preload.sceneFile, version);
    // Closed before the result is looked at, so both outcomes leave it closed; the upgrade further
    // down may also write to this same path.
    preload.sceneFile.Close();
    if (!read) {
        // Repeats the Reset done before reading, so that a failed read does not leave a
        // half-filled scene.
        Reset();
        ClearPreloadState(false);
        return false;
    }

    // Adding placed every object; what is still dirty is brought up to
    // date from the roots.
    UpdateObjectTransforms();
    // The tree is rebuilt only when the file gave none or a flat one, and a failure is just
    // logged. This comes before the terrain step, which matches its chunks against these sectors.
    if (mSectorManager != nullptr && NeedsSectors(*mSectorManager)) {
        Log::MessageF(kLogGeneral, "Sectorizing scene '%s'", mName.GetText());
        if (!mSectorManager->Sectorize()) {
            Log::WarningF(kLogGeneral, "Scene '%s' sectorization failed", mName.GetText());
        }
    }
    if (mTerrain != nullptr && mSectorManager != nullptr) {
        mTerrain->UpdateChunkSectors(*mSectorManager);
    }
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    for (u32 i = 0; i < preload.modelsToLoad.GetCount() && models != nullptr; ++i) {
        ObjectModel* model = models->GetModel(preload.modelsToLoad[i]);
        // The reference from GetModel is kept along with the pointer in referencedModels. A
        // negative result means the list did not take it, so the reference is given back here.
        if (model != nullptr && preload.referencedModels.Add(model) < 0) {
            model->Release();
        }
    }

    timer.Update();
    // Runtime objects are left out of the count: 120 objects of which 20 are runtime are logged as
    // 100.
    Log::MessageF(kLogGeneral, "Scene '%s' loaded in %.1fs (%d objects, memory used: %dKo, allocs count: %d)",
                  mName.GetText(), static_cast<double>(timer.GetElapsed()),
                  static_cast<i32>(GetObjectCount()) - CountRuntimeObjects(kAllKinds),
                  static_cast<i32>(Memory::GetAllocatedBytes() / 1024), Memory::GetAllocationCount());
    const ResourceFactory* resources = ResourceFactory::GetInstance();
    Log::MessageF(kLogGeneral, "Total persistent resources loaded: %d",
                  resources != nullptr ? static_cast<i32>(resources->CountPersistentResources()) : 0);
    Log::MessageF(kLogGeneral, "Total temporary  resources loaded: %d",
                  resources != nullptr ? static_cast<i32>(resources->CountTemporaryResources()) : 0);
    Log::MessageF(kLogGeneral, "Total models loaded: %d",
                  models != nullptr ? static_cast<i32>(models->GetModelCount()) : 0);
    if (preload.resourcesSorted) {
        Log::Message(kLogGeneral, "Preloading statistics:");
        u32 files = 0;
        float seconds = 0.0f;
        String label;
        for (i32 type = 1; type < static_cast<i32>(ScenePreloadState::kTypeSlots); ++type) {
            if (preload.files[type] == 0) {
                continue;
            }
            TypeLabel(type, label);
            Log::MessageF(kLogGeneral, "- %s%4d files, %.2f seconds", label.GetText(),
                          static_cast<i32>(preload.files[type]), static_cast<double>(preload.seconds[type]));
            files += preload.files[type];
            seconds += preload.seconds[type];
        }
        if (files != 0) {
            Log::MessageF(kLogGeneral, "- Total:          %4d files, %.2f seconds", static_cast<i32>(files),
                          static_cast<double>(seconds));
        }
    }

    Reinitialize();
    SetLoaded(true);
    // Save always writes kFileVersion, so rewriting an old file is what upgrades it. The result of
    // Save is not used: a failed upgrade still leaves the scene loaded.
    if (version <= 6) {
        // Rewritten in the current format only where it was read from.
        String from;
        String to;
        BuildLoadPath(from);
        BuildSavePath(to);
        if (from.EqualsCString(to.GetText())) {
            Save();
        } else {
            Log::WarningF(kLogLoadSave, "Scene '%s' not upgraded : save path differs from load path",
                          mName.GetText());
        }
    }
    // The preload state is needed up to here, because the statistics above are read from it.
    ClearPreloadState(false);
    if (mFactory != nullptr) {
        // The last step, so the factory hears of a scene that is already marked as loaded.
        mFactory->NotifySceneLoaded(this);
    }
    return true;
}

// [SAVING] ----------------------------------------------------------------

bool Scene::CheckIntegrity(bool repair) {
    bool ok = true;
    // The key in mObjects is taken as right and the object's own id is made to follow it. With
    // repair on, mismatches are mended and the answer is true; false comes only from a mismatch
    // with repair off.
    for (u32 i = 0; i < mObjects.GetCount(); ++i) {
        Object* object = mObjects.GetValueAt(i);
        if (object->GetID() == mObjects.GetKeyAt(i)) {
            continue;
        }
        if (repair) {
            object->SetID(mObjects.GetKeyAt(i));
            Log::Warning(kLogGeneral, "Found bad object SceneID, problem corrected");
        } else {
            Log::Warning(kLogGeneral, "Found bad object SceneID, problem not corrected");
            ok = false;
        }
    }
    return ok;
}

bool Scene::Save() {
    if (mName.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to save a scene file an empty file name");
        return false;
    }
    if (!CheckIntegrity(true)) {
        Log::ErrorF(kLogLoadSave, "Integrity check failed on scene '%s'", mName.GetText());
        return false;
    }
    String path;
    BuildSavePath(path);
    File file;
    if (!file.OpenForWrite(path.GetText(), 1, kSaveCapacity)) {
        return false;
    }
    // The chain stops at the first failed write. Tag, then version, is the order in which OpenFile
    // reads them, and the version is the current one whatever the scene was loaded from.
    const bool written =
        file.WriteString(String(FormatTag(mFileFormat))) && file.WriteUInt8(kFileVersion) && WriteFile(file);
    if (!written) {
        // The stored file stays as it was.
        file.Abandon();
        Log::ErrorF(kLogLoadSave, "Could not write scene '%s'", mName.GetText());
        return false;
    }
    // Close can still fail after the writes have gone through, so the scene counts as saved only
    // once it answers true.
    if (!file.Close()) {
        return false;
    }
    Log::MessageF(kLogGeneral, "Saved scene '%s' ( %d objects )", mName.GetText(),
                  static_cast<i32>(GetObjectCount()) - CountRuntimeObjects(kAllKinds));
    return true;
}
