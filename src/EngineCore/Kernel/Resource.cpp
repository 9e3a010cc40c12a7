/*
 * Opens resource files for loading and saving, checks their headers, and takes a dying resource
 * out of the factory's registries. A loader calls BeginLoad, which runs OpenFile to turn the name
 * into a path and ReadHeader to take the tag and version, leaving the content next in the file. A
 * saver calls BeginSave, which opens the file through SaveHeader and then writes the same two
 * items. Loading adopts the file's format, so a later save writes the same tag unless
 * SetFileFormat changes it.
 */
#include "EngineCore/Kernel/Resource.h"

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr u32 kSaveCapacity = 0x100000;

// Inverse of the kTags table in ReadHeader; 3 and any value outside 1 to 3 are saved as "NcX".
const char* TagOfFormat(u8 format) {
    switch (format) {
        case 1:
            return "NcP";
        case 2:
            return "NcI";
        default:
            return "NcX";
    }
}

}  // namespace

Resource::Resource(i32 type)
    : mType(type), mFileFormat(static_cast<u8>(Kernel::GetInstance()->GetDefaultResourceFileFormat())) {}

namespace {
Resource::DestroyHook sDestroyHook = nullptr;
}  // namespace

void Resource::SetDestroyHook(DestroyHook hook) {
    sDestroyHook = hook;
}

Resource::~Resource() {
    // The derived part is already destroyed here, so a hook can use the pointer only as an
    // identity to compare with the ones it holds.
    if (sDestroyHook != nullptr) {
        sDestroyHook(this);
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory != nullptr) {
        // The flag picks the registry to leave. Clearing it on a registered resource would leave a
        // dangling pointer in the named table.
        if (HasFlag(kFlagPersistent)) {
            factory->UnregisterResource(this);
        } else {
            factory->RemoveTemporaryResource(this);
        }
    }
}

void Resource::DropReference() {
    if (--mRefCount == 0) {
        Resource* self = this;
        MEM_DELETE(self);
    }
}

bool Resource::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) {
    (void)typeFilter;
    (void)list;
    (void)selectedOnly;
    (void)passThrough;
    return false;
}

bool AddResourceReference(ResourceReferenceList& list, i32 type, const String& name) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        const ResourceReference& entry = list[i];
        if (entry.type == type && entry.name.GetLength() == name.GetLength() &&
            (name.GetLength() < 2 ||
             std::memcmp(entry.name.GetBuffer(), name.GetBuffer(), name.GetLength() - 1) == 0)) {
            return false;
        }
    }
    ResourceReference added;
    added.type = type;
    added.name.Set(name);
    // False also covers a failed Add, so it does not prove that the pair is in the list.
    return list.Add(added) >= 0;
}

bool Resource::CopyTo(const String& newName) {
    (void)newName;
    // CopyResourceFile takes false as the cue to copy the file itself.
    return false;
}

bool Resource::IsSafeName(const String& name) {
    return IsSafeRelativePath(name.GetText(), name.GetTextLength());
}

bool Resource::BeginLoad(File& file, u8* version, u8 currentVersion) {
    if (!OpenFile(file, true, nullptr, false)) {
        return false;
    }
    return ReadHeader(file, version, currentVersion);
}

bool Resource::OpenFile(File& file, bool binary, const char* extension, bool skipSecondRoot) {
    if (mName.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to load a resource file with an empty name");
        return false;
    }
    if (!IsSafeName(mName)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return false;
    }
    const char* ext = extension != nullptr ? extension : ResourceFactory::GetDefaultExtensionOf(mType);
    Kernel* kernel = Kernel::GetInstance();
    String path;
    // A file under the second root wins over one under the main root. Clearing the path when
    // nothing exists there is what sends the lookup on to the main root below.
    if (!skipSecondRoot && !kernel->GetSecondRootFolder().IsEmpty()) {
        ResourceFactory::BuildFilePath(kernel->GetSecondRootFolder(), mType, mName, ext, path);
        if (!FileUtils::FileExists(path.GetText())) {
            path.Clear();
        }
    }
    if (path.IsEmpty()) {
        ResourceFactory::BuildFilePath(kernel->GetRootFolder(), mType, mName, ext, path);
    }
    const u8 partial = ResourceFactory::IsStreamedType(mType) ? 1 : 0;
    if (!file.OpenForRead(path.GetText(), binary ? 1 : 0, nullptr, 1, 0, partial)) {
        Log::WarningF(kLogLoadSave, "Cannot open resource file '%s' for load", path.GetText());
        return false;
    }
    // An empty file fails without a log line, unlike the other failures here.
    if (file.GetSize() == 0) {
        file.Close();
        return false;
    }
    return true;
}

bool Resource::ReadHeader(File& file, u8* version, u8 currentVersion) {
    static const struct {
        const char* tag;
        u8 format;
    } kTags[] = {{"NcX", 3}, {"NcI", 2}, {"NcP", 1}};

    String tag;
    file.ReadString(tag, 3);
    u8 format = 0;
    if (tag.GetTextLength() == 3) {
        for (const auto& entry : kTags) {
            if (std::memcmp(tag.GetText(), entry.tag, 3) == 0) {
                format = entry.format;
                break;
            }
        }
    }
    const u8 read = file.ReadUInt8();
    // A file cut before its version byte is as corrupted as a bad tag.
    if (format == 0 || file.HasOverrun()) {
        Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", mName.GetText());
        return false;
    }
    mFileFormat = format;
    *version = read;
    // A newer version only warns: with currentVersion 7, a file of version 9 still returns true
    // and hands 9 to the loader, which has to cope with it.
    if (read > currentVersion) {
        Log::WarningF(kLogLoadSave, "Trying to load resource file '%s' which has been saved in a more recent format",
                      mName.GetText());
    }
    return true;
}

bool Resource::BeginSave(File& file, u8 version) {
    if (!SaveHeader(file, true)) {
        return false;
    }
    return file.WriteString(String(TagOfFormat(mFileFormat))) && file.WriteUInt8(version);
}

// Writes nothing itself: it checks that the resource may be saved and opens the file. BeginSave
// adds the tag and version afterwards.
bool Resource::SaveHeader(File& file, bool binary) {
    if (mName.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to save a resource with no file name");
        return false;
    }
    if (!HasFlag(kFlagSavable)) {
        Log::Warning(kLogLoadSave, "Trying to save a resource that cannot be saved");
        return false;
    }
    if (!IsSafeName(mName)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return false;
    }
    // Written where OpenFile reads it back.
    String path;
    ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), mType, mName, nullptr, path);
    return file.OpenForWrite(path.GetText(), binary ? 1 : 0, kSaveCapacity);
}
