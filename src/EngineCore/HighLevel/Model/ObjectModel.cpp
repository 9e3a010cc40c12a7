// ObjectModel's lifetime and model file reading (declared beside Object, as
// objects link to their model; defined here, with the factory that owns the
// model list).

#include "EngineCore/HighLevel/Object/ObjectModel.h"

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

namespace {

// Group nesting deeper than this is not walked.
constexpr u32 kMaxGroupDepth = 32;
// Written without it: the prefix marks names imported at run time.
constexpr const char kImportPrefix[] = "@@ImPOrT@@";
// The version files are written at.
constexpr u8 kFileVersion = 6;
// Room reserved for a model file being written.
constexpr u32 kSaveCapacity = 1u << 20;

}  // namespace

// The kernel's default format holds for a model made in memory; ReadHeader replaces it with the
// one found in the file.
ObjectModel::ObjectModel() : mFormat(static_cast<u8>(Kernel::GetInstance()->GetDefaultResourceFileFormat())) {}

ObjectModel::~ObjectModel() {
    ReleaseDefaultObject();
    mName.Clear();
}

// Drops one reference. At the last one the model leaves the factory's list before it is deleted,
// because that list holds plain pointers and would otherwise keep a dangling one. The factory may
// already be gone, in which case there is no list to leave.
void ObjectModel::Release() {
    if (--mReferenceCount > 0) {
        return;
    }
    ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    if (factory != nullptr) {
        factory->RemoveModel(this);
    }
    ObjectModel* self = this;
    MEM_DELETE(self);
}

// Does nothing when a default object exists, whatever kinds are asked for.
bool ObjectModel::CreateDefaultObject(u32 attributeKinds) {
    if (mDefaultObject != nullptr) {
        return true;
    }
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    if (factory == nullptr) {
        return false;
    }
    Object* object = factory->CreateObject(attributeKinds, 0);
    if (object == nullptr) {
        return false;
    }
    // Assigned before the link is made, matching the order in ReleaseDefaultObject: SetModel then
    // deals with an object that already is the default one, whose link holds no reference on the
    // model.
    mDefaultObject = object;
    object->SetModel(this);
    object->SetID(0);
    return true;
}

void ObjectModel::ReleaseDefaultObject() {
    Object* object = mDefaultObject;
    if (object == nullptr) {
        return;
    }
    // Another holder may keep the object past this release (and past this
    // model): it is unlinked first, while still the default object, so it
    // drops no reference on this model it never held.
    if (object->GetModel() == this) {
        object->SetModel(nullptr);
    }
    mDefaultObject = nullptr;
    object->Release();
}

// Turns a placed object into the model's template. CopyFrom brings the source's state, then what
// belongs to that one instance is reset: an object standing at (10, 0, 5) and turned around
// becomes a template at the origin with the identity rotation, ID 0 and no runtime flag. It needs
// an existing default object and does not create one.
bool ObjectModel::SetFromObject(const Object* source) {
    if (mDefaultObject == nullptr || source == nullptr) {
        return false;
    }
    mDefaultObject->CopyFrom(*source, false);
    mDefaultObject->GetTransform().SetTranslation(Vector3{0.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    mDefaultObject->GetTransform().SetRotation(Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, Transform::kSpaceGlobal);
    mDefaultObject->SetStateFlag(Object::kStateRuntime, false);
    mDefaultObject->SetID(0);
    return true;
}

// Gives the caller one reference on either path: GetModel takes or creates it, and CreateModel
// returns the creation reference.
ObjectModel* ObjectModel::GetForRecord(const String& name) {
    ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    if (factory == nullptr || name.IsEmpty()) {
        return nullptr;
    }
    ObjectModel* model = factory->GetModel(name);
    // An unsafe name never becomes a model that could be saved under it.
    if (model == nullptr && Kernel::GetInstance()->GetStartMode() == 1 && Resource::IsSafeName(name)) {
        model = factory->CreateModel(0);
        if (model != nullptr) {
            model->SetName(name);
        }
    }
    return model;
}

// The caller owns the creation reference. GetModel refuses empty names, so it cannot hand this
// model out until it is given a name.
ObjectModel* ObjectModel::CreateUnnamed(u32 attributeKinds) {
    ObjectModelFactory* factory = ObjectModelFactory::GetCurrent();
    return factory != nullptr ? factory->CreateModel(attributeKinds) : nullptr;
}

bool ObjectModel::CollectModels(u32 kindMask, ObjectModelList& models) const {
    return mDefaultObject != nullptr && mDefaultObject->CollectModels(kindMask, models);
}

bool ObjectModel::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                   bool skipModels) const {
    return mDefaultObject != nullptr && mDefaultObject->CollectResources(typeFilter, list, flaggedOnly, skipModels);
}

bool ObjectModel::CheckIntegrity(bool fix) {
    return mDefaultObject == nullptr || CheckGroupIntegrity(mDefaultObject, fix, 0);
}

// Walks the group tree depth first, looking for a descendant linked to this very model, which
// would make the model contain itself. Without fix the first one found ends the walk with false.
// With fix the child stays in its group but loses the link, and the walk goes on below it.
bool ObjectModel::CheckGroupIntegrity(Object* object, bool fix, u32 depth) {
    const ObjectGroupAttributes* group = object->GetGroupAttributes();
    if ((object->GetAttributeKinds() & Object::kAttributeGroup) == 0 || group == nullptr) {
        return true;
    }
    // Bounds the recursion. Objects below this depth are not looked at, and the part not walked
    // counts as intact, so loading and saving go on.
    if (depth >= kMaxGroupDepth) {
        Log::Error(3, "Model group nesting too deep: integrity check stopped");
        return true;
    }
    for (u32 i = 0; i < group->GetChildCount(); ++i) {
        Object* child = group->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (child->GetModel() == this) {
            if (!fix) {
                return false;
            }
            Log::WarningF(3, "Model '%s' had an integrity problem (looping references): fixed.", mName.GetText());
            child->SetModel(nullptr);
        }
        if (!CheckGroupIntegrity(child, fix, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool ObjectModel::LoadFromFile(File& file) {
    const i32 slash = mName.FindLastOf("/", 0, -1, true);
    String folder;
    // For the name "Pack/door" the slash is at 4, so the first 5 characters, "Pack/", are pushed;
    // a name without a slash pushes an empty folder. Resources named in the body are thus looked
    // up with the model's own folder at hand.
    folder.InitLeft(mName, slash >= 0 ? static_cast<u32>(slash) + 1 : 0);
    Kernel* kernel = Kernel::GetInstance();
    kernel->PushResourceFolder(folder);
    u8 version = 0;
    bool ok = ReadHeader(file, &version);
    if (ok) {
        ok = ReadBody(file, version);
    }
    // Reached on success and on failure alike, so pushes and pops stay paired; an early return
    // above would leave the folder on the stack.
    kernel->PopResourceFolder();
    return ok;
}

// Reads the file again into this same model, so pointers to it stay valid and an existing default
// object is loaded over. Nothing is rolled back on failure: the format and flags may already have
// changed.
bool ObjectModel::Reload() {
    if (mName.IsEmpty() || !Resource::IsSafeName(mName)) {
        return false;
    }
    String path;
    ObjectModelFactory::BuildLoadPath(mName, path);
    File file;
    if (!file.OpenForRead(path.GetText(), 1, nullptr, 0, 0, 0)) {
        return false;
    }
    const bool ok = LoadFromFile(file);
    file.Close();
    return ok;
}

bool ObjectModel::ReadHeader(File& file, u8* version) {
    String tag;
    file.ReadString(tag, 16);
    file.ReadUInt32();
    *version = file.ReadUInt8();
    file.ReadUInt8();
    file.ReadUInt16();
    // One test covers all the reads above, so the fields are not used before the header is known
    // to be complete.
    if (file.HasOverrun()) {
        Log::ErrorF(3, "Truncated model file header");
        return false;
    }
    if (tag.EqualsCString("NcX")) {
        mFormat = kFormatNcX;
    } else if (tag.EqualsCString("NcI")) {
        mFormat = kFormatNcI;
    } else if (tag.EqualsCString("NcP")) {
        mFormat = kFormatNcP;
    } else {
        Log::Warning(3, "Trying to load a model file with a bad magic number");
        return false;
    }
    return true;
}

// Writes the fields in the order ReadHeader and ReadModelDependencies read them; the three must
// change together. The version is kFileVersion even for a model loaded from an older file, so
// WriteBody has to produce that layout.
bool ObjectModel::WriteHeader(File& file) const {
    const char* tag = mFormat == kFormatNcP ? "NcP" : (mFormat == kFormatNcI ? "NcI" : "NcX");
    return file.WriteString(tag) && file.WriteUInt32(0) && file.WriteUInt8(kFileVersion) && file.WriteUInt8(0) &&
           file.WriteUInt16(0);
}

bool ObjectModel::Save() {
    // The name may come from data: refused before it becomes a path.
    if (!Resource::IsSafeName(mName)) {
        Log::ErrorF(3, "Cannot save model '%s': bad file name", mName.GetText());
        return false;
    }
    String path = Kernel::GetInstance()->GetRootFolder();
    path.AppendText(ObjectModelFactory::kFolder);
    path.Append(mName);
    path.AppendText(".");
    path.AppendText(ObjectModelFactory::kExtension);
    File file;
    if (!file.OpenForWrite(path.GetText(), 1, kSaveCapacity)) {
        return false;
    }
    // A body that fails is not written: the file on disk stays as it was.
    if (!WriteHeader(file) || !WriteBody(file)) {
        file.Abandon();
        Log::WarningF(3, "Model '%s' not saved", mName.GetText());
        return false;
    }
    // The result of closing counts as the result of the save, so a failure at this last step is
    // reported too.
    return file.Close();
}

// Writes the dependency chunk, the flags and the default object's chunk, the order ReadBody
// expects from version 6 on. Looping references are repaired first, so they do not reach the file.
bool ObjectModel::WriteBody(File& file) {
    CheckIntegrity(true);
    ResourceReferenceList dependencies;
    CollectResources(Resource::kAllTypes, dependencies, false, true);
    const String prefix(kImportPrefix);
    bool ok = file.BeginWriteChunk() && file.WriteUInt32(dependencies.GetCount());
    for (u32 i = 0; i < dependencies.GetCount() && ok; ++i) {
        String name = dependencies[i].name;
        if (name.StartsWith(prefix)) {
            name.Remove(0, prefix.GetTextLength());
        }
        ok = file.WriteUInt8(static_cast<u8>(dependencies[i].type)) && file.WriteString(name);
    }
    // EndWriteChunk stands first so that the chunk is closed even when an entry failed; with ok
    // first, it would be skipped.
    ok = file.EndWriteChunk() && ok;
    ok = ok && file.WriteUInt32(mFlags) && file.BeginWriteChunk();
    if (!ok) {
        return false;
    }
    if (mDefaultObject == nullptr) {
        Log::WarningF(3, "Trying to save model '%s' without default object", mName.GetText());
        file.EndWriteChunk();
        return false;
    }
    // Saved unlinked, so the record names no model of its own.
    Object* object = mDefaultObject;
    object->SetID(0);
    // The extra reference holds the object while it is unlinked. The link is put back before the
    // result is looked at, so a failed save also leaves the model whole.
    object->AddRef();
    object->SetModel(nullptr);
    ok = object->Save(file);
    object->SetModel(this);
    object->Release();
    return file.EndWriteChunk() && ok;
}

// Reads what follows the header, in the layout of the given version. A version 3 file, for
// example, has a 32-bit value, the flags, a string, a vector, a float and then the object chunk.
// Version 4 lacks the string, version 5 also the vector and float, and version 6 has the
// dependency chunk in place of the first value.
bool ObjectModel::ReadBody(File& file, u8 version) {
    if (version == 0) {
        Log::Warning(3, "Trying to load a model with an unknown file version number");
        return false;
    }
    if (version >= 6) {
        // The dependency list is for preloading; the objects name their own.
        file.BeginReadChunk();
        file.EndReadChunk();
    } else {
        file.ReadUInt32();
    }
    mFlags = file.ReadUInt32();
    if (version <= 3) {
        String ignored;
        file.ReadString(ignored, file.GetSize());
    }
    if (version <= 4) {
        file.ReadVector3();
        file.ReadFloat();
    }
    if (file.HasOverrun() || !ReadDefaultObject(file)) {
        Log::ErrorF(3, "Truncated model file '%s'", mName.GetText());
        return false;
    }
    CheckIntegrity(true);
    if (version <= 2) {
        // Upgraded in place, only where the save lands on the file read.
        if (!mName.IsEmpty() && mName.FindLastOf("/", 0, -1, true) < 0) {
            Save();
        } else {
            Log::WarningF(3, "Model '%s' not upgraded : save path differs from load path", mName.GetText());
        }
    }
    return true;
}

bool ObjectModel::ReadDefaultObject(File& file) {
    const u32 limit = file.GetReadLimit();
    const u32 at = file.GetPosition();
    // The chunk starts with a 4-byte size. Testing at against limit first keeps the unsigned
    // subtraction from wrapping.
    if (at > limit || limit - at < 4) {
        return false;
    }
    file.BeginReadChunk();
    const u32 size = file.GetChunkSize();
    // With the limit at 100 and the chunk at 90, 100 - 90 - 4 = 6 bytes remain for data, so a size
    // of 7 is refused before any object is touched.
    if (size > limit - at - 4) {
        file.EndReadChunk();
        return false;
    }
    // An empty chunk keeps the default object as it is.
    bool ok = true;
    if (size != 0 && (mDefaultObject != nullptr || CreateDefaultObject(0))) {
        ok = mDefaultObject->Load(file);
        // Set again after loading, even a failed one, so the object ends with ID 0 and linked to
        // this model whatever its record held.
        mDefaultObject->SetID(0);
        mDefaultObject->SetModel(this);
    }
    file.EndReadChunk();
    return ok;
}
