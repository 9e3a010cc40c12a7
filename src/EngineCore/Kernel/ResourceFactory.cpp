// ResourceFactory: creates, finds and releases resources by type and
// name, and keeps their pending and deferred lists.
//
// [SECTION] Type data
// [SECTION] Construction
// [SECTION] Type table
// [SECTION] Creation and lookup
// [SECTION] Pending and deferred lists
// [SECTION] Extensions
// [SECTION] Dump

#include "EngineCore/Kernel/ResourceFactory.h"

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// [SECTION] Type data

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogDebug = 1;
constexpr u32 kLogLoadSave = 3;
constexpr u32 kMaxExtensions = 8;

// One row of the type table. Unused extension slots are null and end the list, and the first
// extension is the default. The order values 0 to 22 are each used once, with the types that have
// dependencies at 0 to 10 and the others from 11 up; 255 marks the two rows without a folder.
struct TypeInfo {
    const char* folder;
    const char* extensions[kMaxExtensions];
    bool hasDependencies;
    u32 order;
};

// Index = type code; 0 is unused.
const TypeInfo kTypes[ResourceFactory::kTypeCount + 1] = {
    {"", {}, false, 255},
    {"Textures/", {"tga", "jpg", "dds", "ddz", "pvr", "etc", "tpl"}, false, 22},
    {"Meshes/", {"msh"}, true, 4},
    {"Materials/", {"mat"}, true, 1},
    {"Fonts/", {"fnt"}, true, 5},
    {"Scripts/", {"lua", "lub"}, false, 11},
    {"XML/", {"xml"}, false, 12},
    {"", {}, true, 255},
    {"AIModels/", {"aim"}, true, 8},
    {"AnimClips/", {"ani"}, false, 13},
    {"AnimBanks/", {"anb"}, true, 9},
    {"Skeletons/", {"ske"}, false, 14},
    {"Sounds/", {"snd"}, false, 20},
    {"Musics/", {"mus"}, false, 21},
    {"Particles/", {"par"}, true, 6},
    {"Cursors/", {"cur"}, false, 15},
    {"Movies/", {"ogg"}, false, 16},
    {"TextureClips/", {"txc"}, true, 7},
    {"SoundBanks/", {"snb"}, true, 10},
    {"HUD/", {"hud"}, true, 0},
    {"Trails/", {"tra"}, true, 2},
    {"TextureCubes/", {"tcm"}, true, 3},
    {"RenderMaps/", {"rmp"}, false, 17},
    {"HeightMaps/", {"hmp"}, false, 18},
    {"PixelMaps/", {"pmp"}, false, 19},
};

// Order in which extensions are matched.
constexpr i32 kExtensionOrder[] = {1, 2, 3, 4, 5, 11, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 6, 20, 21, 22, 23, 24};

constexpr const char* kUnknownFolder = "Unknown/";
constexpr const char* kUnknownExtension = "xxx";
constexpr const char* kRule = "========================================================";

ResourceFactory* sInstance = nullptr;
// Shared by all factories and indexed by type code. It is zeroed before any dynamic initialization
// runs, so a class may register itself from a static initializer.
ResourceFactory::CreateFunction sCreators[ResourceFactory::kTypeCount + 1] = {};

// Lengths 0 and 1 match without touching the buffers. This keeps length - 1 from wrapping at 0 and
// keeps memcmp away from an empty string's buffer.
bool SameName(const String& a, const String& b) {
    return a.GetLength() == b.GetLength() &&
           (a.GetLength() < 2 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetLength() - 1) == 0);
}

// Type folder with '/' turned to ':' and padded to 16 characters.
void MakeLabel(i32 type, char* label) {
    const char* folder = ResourceFactory::GetTypeFolderOf(type);
    u32 i = 0;
    // Stops at 31 characters so that the terminator still fits the 32-byte buffer Dump passes in.
    for (; folder[i] != 0 && i < 31; ++i) {
        label[i] = folder[i] == '/' ? ':' : folder[i];
    }
    // "Meshes/" becomes "Meshes:" and 9 spaces. A folder of 16 characters or more would get no
    // padding, and an empty one gives 16 spaces.
    for (; i < 16; ++i) {
        label[i] = ' ';
    }
    label[i] = 0;
}

}  // namespace

// [SECTION] Construction

ResourceFactory::ResourceFactory() : mPrevious(sInstance) {
    sInstance = this;
}

ResourceFactory::~ResourceFactory() {
    // Brings back the factory that was current before this one, so factories nest like a stack and
    // should be destroyed in reverse order of construction.
    if (sInstance == this) {
        sInstance = mPrevious;
    }
}

ResourceFactory* ResourceFactory::GetInstance() {
    return sInstance;
}

void ResourceFactory::RegisterClass(i32 type, CreateFunction create) {
    if (IsKnownType(type)) {
        sCreators[type] = create;
    }
}

// [SECTION] Type table

const char* ResourceFactory::GetTypeFolderOf(i32 type) {
    if (!IsKnownType(type)) {
        Log::Warning(kLogGeneral, "Unknown resource type");
        return kUnknownFolder;
    }
    return kTypes[type].folder;
}

const char* ResourceFactory::GetDefaultExtensionOf(i32 type) {
    // Type 7 is a known type with no extension, so it gets the placeholder extension just as an
    // unknown type does.
    if (!IsKnownType(type) || kTypes[type].extensions[0] == nullptr) {
        return kUnknownExtension;
    }
    return kTypes[type].extensions[0];
}

u32 ResourceFactory::GetExtensionCountOf(i32 type) {
    u32 count = 0;
    // The type is tested first because it indexes the table, then the slot limit, which stops a
    // full row from being read past its end. Type 1 gives 7, type 7 gives 0.
    while (IsKnownType(type) && count < kMaxExtensions && kTypes[type].extensions[count] != nullptr) {
        ++count;
    }
    return count;
}

const char* ResourceFactory::GetExtensionOf(i32 type, u32 index) {
    // The count is 0 for an unknown type, so this one comparison also keeps such a type from
    // indexing the table.
    return index < GetExtensionCountOf(type) ? kTypes[type].extensions[index] : nullptr;
}

// [SECTION] Paths and names

void ResourceFactory::BuildFilePath(const String& root, i32 type, const String& name, const char* extension,
                                    String& out) {
    const char* text = name.GetText();
    const u32 length = name.GetTextLength();
    u32 folder = length;
    // Stops just past the last '/', or at 0 when there is none. With root "Data/", type 2 and the
    // name "Game/Hero", folder ends at 5 and the path becomes
    // "Data/Game/Resources/Meshes/Hero.msh".
    while (folder > 0 && text[folder - 1] != '/') {
        --folder;
    }
    // A name ending in "/" stands whole for its file part.
    const u32 fileStart = folder < length ? folder : 0;
    const u32 folderLength = folder < length ? folder : 0;
    out.Set(root);
    out.AppendBytes(folderLength, text);
    out.AppendText("Resources/");
    out.AppendText(GetTypeFolderOf(type));
    out.AppendBytes(length - fileStart, text + fileStart);
    out.AppendChar('.');
    out.AppendText(extension != nullptr ? extension : GetDefaultExtensionOf(type));
}

void ResourceFactory::ResolveStoredName(const String& stored, String& out) {
    const Kernel* kernel = Kernel::GetInstance();
    // With "Game/" as the current folder, "Hero" becomes "Game/Hero" while "Game/Hero" stays as it
    // is, so resolving a name twice does not double the folder. Without a kernel there is no
    // folder to add.
    if (kernel == nullptr || stored.StartsWith(kernel->GetCurrentResourceFolder())) {
        out.Set(stored);
        return;
    }
    out.InitConcat(kernel->GetCurrentResourceFolder(), stored);
}

void ResourceFactory::ResolveStoredName(const char* stored, String& out) {
    ResolveStoredName(String(stored != nullptr ? stored : ""), out);
}

bool ResourceFactory::TypeHasDependencies(i32 type) {
    // Codes above the table, such as Resource::kAllTypes, count as having dependencies; 0 and
    // negative codes do not.
    if (type > kTypeCount) {
        return true;
    }
    return type >= 1 && kTypes[type].hasDependencies;
}

u32 ResourceFactory::GetTypeOrder(i32 type) {
    return IsKnownType(type) ? kTypes[type].order : 255;
}

// [SECTION] Creation and lookup

Resource* ResourceFactory::GetResource(i32 type, const String& name) {
    // The caller owns one reference to whatever is returned and must release it: a resource
    // already present gains one here, while a newly loaded one hands over the reference it was
    // created with.
    if (!Resource::IsSafeName(name)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return nullptr;
    }
    Resource* found = FindResource(type, name);
    if (found != nullptr) {
        found->AddRef();
        return found;
    }
    Resource* loaded = LoadResource(type, name);
    if (loaded == nullptr) {
        Log::WarningF(kLogLoadSave, "Could not load resource '%s'", name.GetText());
    }
    return loaded;
}

// Adds no reference, so the result is borrowed; a caller that keeps it must call AddRef, as
// GetResource does. The hash index answers for registered resources, and the temporary lists are
// scanned only when it has no match.
Resource* ResourceFactory::FindResource(i32 type, const String& name) const {
    if (IsKnownType(type)) {
        Resource* found = mPersistentIndex[type].Find(name);
        if (found != nullptr) {
            return found;
        }
    }
    for (i32 t = 0; t <= kTypeCount; ++t) {
        const ResourceList& list = mTemporary[t];
        for (u32 i = 0; i < list.GetCount(); ++i) {
            if (SameName(list[i]->GetName(), name)) {
                return list[i];
            }
        }
    }
    return nullptr;
}

Resource* ResourceFactory::LoadResource(i32 type, const String& name) {
    Kernel* kernel = Kernel::GetInstance();
    if (kernel->IsStopRequested()) {
        Log::Warning(kLogLoadSave, "Cancelled resource loading because engine will shutdown");
        return nullptr;
    }
    // GetTypeFromExtension and GetTypeFromFileName return 0 for an extension they do not know,
    // which is how that failure arrives here.
    if (type == 0) {
        Log::Warning(kLogLoadSave, "Could not load resource : unknown file extension");
        return nullptr;
    }
    // Created unregistered, so that a resource whose Load fails never enters the table and
    // FindResource cannot return it half loaded.
    Resource* resource = CreateResource(type, name, false);
    if (resource == nullptr) {
        return nullptr;
    }
    String folder = String::ExtractDirectory(name, false, true);
    // While Load runs, names stored in the file resolve against this resource's own folder through
    // ResolveStoredName. Loads nested inside it push and pop their own folder, so the pop below
    // has to run on success and failure alike.
    kernel->PushResourceFolder(folder);
    if (resource->Load()) {
        resource->SetFlag(Resource::kFlagLoaded);
        RegisterResource(resource);
        // The hook runs after registration, so it can already find the resource by name, and while
        // the resource's folder is still the current one.
        if (mLoadHook != nullptr) {
            mLoadHook(type, name, mLoadHookUser);
        }
    } else {
        // Gives up the creation reference. The persistent flag is already set, so if this destroys
        // the object, its destructor goes through UnregisterResource and the unregister hook runs
        // although the name was never registered by this load.
        resource->Release();
        resource = nullptr;
    }
    kernel->PopResourceFolder();
    return resource;
}

Resource* ResourceFactory::CreateResource(i32 type, const String& name, bool registerIt) {
    if (!Resource::IsSafeName(name)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return nullptr;
    }
    Resource* resource = AllocateResource(type);
    if (resource == nullptr) {
        return nullptr;
    }
    resource->SetName(name);
    // Set even when registerIt is false, because LoadResource registers later and the destructor
    // uses this flag to choose the registry to leave.
    resource->SetFlag(Resource::kFlagPersistent);
    if (registerIt) {
        RegisterResource(resource);
    }
    return resource;
}

Resource* ResourceFactory::CreateTemporaryResource(i32 type) {
    Resource* resource = AllocateResource(type);
    if (resource == nullptr) {
        return nullptr;
    }
    resource->SetName(String(Resource::kTemporaryName));
    // The list holds a bare pointer and no reference; the destructor takes it out again. It
    // searches the list of the resource's own GetType(), so a creator must build the type it is
    // registered for. The index is in range because AllocateResource returns null for an unknown
    // type.
    if (mTemporary[type].Add(resource) < 0) {
        Log::Warning(kLogGeneral, "Cannot allocate memory for a resource");
        resource->Release();
        return nullptr;
    }
    return resource;
}

Resource* ResourceFactory::AllocateResource(i32 type) {
    Resource* resource = nullptr;
    // A type without a creator ends in the same null and the same memory warning as a creator that
    // fails.
    if (IsKnownType(type) && sCreators[type] != nullptr) {
        resource = sCreators[type]();
    }
    if (resource == nullptr) {
        Log::Warning(kLogGeneral, "Cannot allocate memory for a resource");
    }
    return resource;
}

void ResourceFactory::RegisterResource(Resource* resource) {
    const i32 type = resource->GetType();
    // The table takes no reference either, so a registered resource lives only as long as its
    // users hold it. The name is the key, and UnregisterResource removes by the current name, so
    // it must not change while the resource is registered.
    if (!IsKnownType(type) || !mPersistent[type].Add(resource->GetName(), resource)) {
        return;
    }
    if (!mPersistentIndex[type].Add(resource->GetName(), resource)) {
        // Table and index hold the same names, or look-ups would miss.
        mPersistent[type].Remove(resource->GetName());
        Log::Warning(kLogGeneral, "Cannot allocate memory for a resource");
        return;
    }
    // Registered, it leaves the table when it dies, and no longer counts
    // as temporary.
    resource->SetFlag(Resource::kFlagPersistent);
    // Turns a temporary resource into a registered one; for a resource in no temporary list this
    // does nothing.
    RemoveTemporaryResource(resource);
}

void ResourceFactory::UnregisterResource(Resource* resource) {
    const i32 type = resource->GetType();
    if (IsKnownType(type) && mPersistent[type].Remove(resource->GetName())) {
        mPersistentIndex[type].Remove(resource->GetName());
    }
    // Runs whether or not the table held the name. The resource is being destroyed when its
    // destructor calls this, so the hook gets the type and name, not the object.
    if (mUnregisterHook != nullptr) {
        mUnregisterHook(type, resource->GetName(), mUnregisterHookUser);
    }
}

void ResourceFactory::RemoveTemporaryResource(Resource* resource) {
    const i32 type = resource->GetType();
    if (!IsKnownType(type)) {
        return;
    }
    ResourceList& list = mTemporary[type];
    // Not finding the resource is normal: RegisterResource calls this for resources that were
    // never temporary.
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == resource) {
            list.RemoveAt(i);
            return;
        }
    }
}

Resource* ResourceFactory::CopyResourceFile(i32 type, const String& source, const String& destination) {
    if (SameName(source, destination)) {
        return nullptr;
    }
    if (!Resource::IsSafeName(source) || !Resource::IsSafeName(destination)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return nullptr;
    }
    // An AI model first gets the chance to copy itself through CopyTo. If it cannot be loaded or
    // CopyTo returns false, the plain file copy below is tried instead.
    if (type == kTypeAIModel) {
        Resource* original = GetResource(type, source);
        if (original != nullptr) {
            const bool copied = original->CopyTo(destination);
            original->Release();
            if (copied) {
                return GetResource(type, destination);
            }
        }
    }
    const String& root = Kernel::GetInstance()->GetRootFolder();
    String from;
    String to;
    BuildFilePath(root, type, source, nullptr, from);
    BuildFilePath(root, type, destination, nullptr, to);
    if (FileUtils::CopyFile(from.GetText(), to.GetText(), false)) {
        // Loads the copy, so success returns a resource whose reference the caller must release;
        // null covers both a failed copy and a failed load.
        return GetResource(type, destination);
    }
    return nullptr;
}

u32 ResourceFactory::CountPersistentResources() const {
    u32 count = 0;
    for (i32 t = 1; t <= kTypeCount; ++t) {
        count += mPersistent[t].GetCount();
    }
    return count;
}

u32 ResourceFactory::CountTemporaryResources() const {
    u32 count = 0;
    for (i32 t = 1; t <= kTypeCount; ++t) {
        count += mTemporary[t].GetCount();
    }
    return count;
}

// [SECTION] Pending and deferred lists

namespace {

bool Contains(const Array<Resource*, kMemoryTagResources>& list, const Resource* resource) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == resource) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ResourceFactory::AddPendingResource(Resource* resource) {
    // The list owns one reference per resource. The duplicate check keeps it at one, and AddRef
    // comes only after a successful Add, since no later Release would balance it otherwise.
    if (resource != nullptr && !Contains(mPending, resource) && mPending.Add(resource) >= 0) {
        resource->AddRef();
    }
}

bool ResourceFactory::ProcessPendingResources() {
    for (u32 i = 0; i < mPending.GetCount(); ++i) {
        Resource* resource = mPending[i];
        // Unfinished entries are polled in turn until one finishes. With three pending and only
        // the second ready, the first is polled, the second is removed, the third waits for the
        // next call, and the result is true with two left.
        if (resource->FinishPendingLoad()) {
            // Removed before the release, which may destroy the resource and would leave a
            // dangling pointer in the list.
            mPending.RemoveAt(i);
            resource->Release();
            break;
        }
    }
    return mPending.GetCount() > 0;
}

// The list takes its own reference to keep the resource alive until CanRelease agrees; the caller
// still has to drop the one it holds.
void ResourceFactory::AddDeferredRelease(Resource* resource) {
    if (resource != nullptr && !Contains(mDeferred, resource) && mDeferred.Add(resource) >= 0) {
        resource->AddRef();
    }
}

void ResourceFactory::ProcessDeferredReleases() {
    u32 i = 0;
    while (i < mDeferred.GetCount()) {
        Resource* resource = mDeferred[i];
        if (resource->CanRelease()) {
            // The index stays put after a removal because another entry now fills this slot;
            // advancing would skip it. The count is read again on each pass for the same reason.
            mDeferred.RemoveAt(i);
            resource->Release();
        } else {
            ++i;
        }
    }
}

// [SECTION] Extensions

i32 ResourceFactory::GetTypeFromExtension(const char* extension) const {
    if (extension == nullptr || std::strlen(extension) != 3) {
        Log::WarningF(kLogLoadSave, "Invalid file extension ( '%s' )", extension != nullptr ? extension : "");
        return 0;
    }
    // The order list leaves out type 7, which has no extensions. No extension belongs to two
    // types, so the order changes how soon a match is found but not which type is returned. The
    // comparison is case-sensitive, hence the lower-casing in GetTypeFromFileName.
    for (i32 type : kExtensionOrder) {
        for (const char* known : kTypes[type].extensions) {
            if (known != nullptr && std::memcmp(known, extension, 3) == 0) {
                return type;
            }
        }
    }
    return 0;
}

i32 ResourceFactory::GetTypeFromFileName(const String& fileName) const {
    const u32 length = fileName.GetTextLength();
    const char* text = fileName.GetText();
    // The shortest accepted name is like "a.tga", with 5 characters and the dot at index 1.
    // Testing the length first keeps length - 4 from wrapping below zero.
    if (length < 5 || text[length - 4] != '.') {
        Log::WarningF(kLogLoadSave, "Invalid file name ( '%s' ) : format must be 'filename.ext'", text);
        return 0;
    }
    char extension[4];
    for (u32 i = 0; i < 3; ++i) {
        const u8 c = static_cast<u8>(text[length - 3 + i]);
        // Lower-cases ASCII letters only: "Hero.TGA" yields "tga" and so type 1.
        extension[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    extension[3] = 0;
    return GetTypeFromExtension(extension);
}

// [SECTION] Dump

void ResourceFactory::Dump() {
    Log::Message(kLogDebug, kRule);
    Log::Message(kLogDebug, "Dumping Resource Factory :");
    Log::Message(kLogDebug, kRule);
    char label[32];
    // Numbers the entries across all types and both registries, starting at 000.
    i32 line = 0;
    for (i32 t = 1; t <= kTypeCount; ++t) {
        MakeLabel(t, label);
        for (u32 i = 0; i < mTemporary[t].GetCount(); ++i) {
            const Resource* r = mTemporary[t][i];
            Log::MessageF(kLogDebug, "    [%.3d] %s'%s' (ref:%d)", line++, label,
                          r->GetName().IsEmpty() ? "Unknown" : r->GetName().GetText(), r->GetRefCount());
        }
        for (u32 i = 0; i < mPersistent[t].GetCount(); ++i) {
            const Resource* r = mPersistent[t].GetValueAt(i);
            if (r == nullptr) {
                continue;
            }
            Log::MessageF(kLogDebug, "    [%.3d] %s'%s' (ref:%d)", line++, label,
                          r->GetName().IsEmpty() ? "Unknown" : r->GetName().GetText(), r->GetRefCount());
        }
    }
    Log::Message(kLogDebug, kRule);
    for (i32 t = 1; t <= kTypeCount; ++t) {
        const u32 count = mTemporary[t].GetCount() + mPersistent[t].GetCount();
        // Types with no resources get no total line; the others show temporary and registered
        // resources added together.
        if (count != 0) {
            MakeLabel(t, label);
            Log::MessageF(kLogDebug, "Total %s%d", label, static_cast<i32>(count));
        }
    }
    Log::Message(kLogDebug, kRule);
}
