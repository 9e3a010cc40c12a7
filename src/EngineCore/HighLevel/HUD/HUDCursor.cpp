/*
 * Creates cursor resources and ties them to a file path without any content behind it. Saving and
 * loading both go through BuildPath, which checks the name first; saving then opens and closes the
 * file with nothing written between, while loading ignores the path and reports failure.
 */
#include "EngineCore/HighLevel/HUD/HUDCursor.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
constexpr u32 kSaveCapacity = 0x100000;

}  // namespace

Resource* HUDCursor::Create() {
    HUDCursor* created = MEM_NEW(kMemoryTagHUD, HUDCursor);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate HUDCursor");
    }
    return created;
}

bool HUDCursor::BuildPath(String& path) const {
    // A refused name leaves the caller's path untouched, and Save then stops before opening a
    // file.
    if (!IsSafeName(GetName())) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return false;
    }
    ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), kType, GetName(), nullptr, path);
    return true;
}

bool HUDCursor::Load() {
    String path;
    BuildPath(path);
    return false;
}

bool HUDCursor::Save() {
    String path;
    if (!BuildPath(path)) {
        return false;
    }
    File file;
    if (!file.OpenForWrite(path.GetText(), 0, kSaveCapacity)) {
        Log::WarningF(kLogLoadSave, "Counld not save HUDCursor '%s'", path.GetText());
        return false;
    }
    // The result of closing decides whether the save succeeded.
    return file.Close();
}
