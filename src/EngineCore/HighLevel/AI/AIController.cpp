/*
 * Owns a list of AI model instances and passes updates, activation, resets and object removal on
 * to them. AddModel creates the entries, and CopyFrom and Load empty the list and refill it
 * through AddModel, so its rule of one instance per model holds there too. Save writes the layout
 * that Load reads back; Load hands the record's end to LoadInstance, which checks each step
 * against it. The object and user are given to an instance when it is added, so set them on the
 * controller first.
 */
#include "EngineCore/HighLevel/AI/AIController.h"

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogScripting = 5;

}  // namespace

// [SECTION] Instances

AIController::~AIController() {
    DestroyAll();
    mInstances.Free();
}

void AIController::DestroyAll() {
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        MEM_DELETE(mInstances[i]);
    }
    mInstances.Clear(false);
}

AIModelInstance* AIController::FindInstance(const AIModel* model) const {
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != nullptr && mInstances[i]->GetModel() == model) {
            return mInstances[i];
        }
    }
    return nullptr;
}

// An attached model gives null, not its existing instance; FindInstance returns that one.
AIModelInstance* AIController::AddModel(AIModel* model) {
    if (model == nullptr || FindInstance(model) != nullptr) {
        return nullptr;
    }
    AIModelInstance* instance = MEM_NEW(kMemoryTagAI, AIModelInstance);
    if (instance == nullptr) {
        return nullptr;
    }
    instance->SetModel(model);
    // Copies the controller's current object and user. A later SetObject or SetUser on the
    // controller does not reach instances already in the list.
    instance->SetObject(mObject);
    instance->SetUser(mUser);
    instance->SetStateIndex(-1);
    if (mInstances.Add(instance) < 0) {
        // The list did not take the instance, so nothing else would delete it.
        MEM_DELETE(instance);
        return nullptr;
    }
    return instance;
}

void AIController::RemoveAt(u32 index) {
    if (index >= mInstances.GetCount()) {
        return;
    }
    // Delete first: once the entry leaves the list, its pointer is lost.
    MEM_DELETE(mInstances[index]);
    mInstances.RemoveAt(index);
}

void AIController::RemoveModel(const AIModel* model) {
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != nullptr && mInstances[i]->GetModel() == model) {
            RemoveAt(i);
            return;
        }
    }
}

// [SECTION] Driving

i32 AIController::Update() {
    i32 result = 1;
    // The count is read again each time: handlers may add instances.
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        AIModelInstance* instance = mInstances[i];
        if (instance != nullptr && instance->IsEnabled()) {
            // The compound assignment still calls Update after an earlier instance has returned 0,
            // so one failure does not stop the others. The result starts at 1, so an empty list
            // gives 1 and a single 0 makes it 0.
            result &= instance->Update();
        }
    }
    return result;
}

void AIController::ActivateAll() {
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != nullptr) {
            mInstances[i]->Activate();
        }
    }
}

void AIController::DeactivateAll() {
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != nullptr) {
            mInstances[i]->Deactivate();
        }
    }
}

i32 AIController::ResetAll() {
    i32 result = 1;
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != nullptr) {
            result &= mInstances[i]->Reset();
        }
    }
    return result;
}

void AIController::ForgetObject(const Object* object) {
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != nullptr) {
            mInstances[i]->ForgetObject(object);
        }
    }
}

i32 AIController::CopyFrom(const AIController* other) {
    // Must come before DestroyAll, which would otherwise delete the very instances to be copied.
    if (other == this) {
        return 1;
    }
    DestroyAll();
    if (other == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < other->mInstances.GetCount(); ++i) {
        const AIModelInstance* source = other->mInstances[i];
        // AddModel turns down a null model, so source entries without one are left out.
        AIModelInstance* copy = source != nullptr ? AddModel(source->GetModel()) : nullptr;
        if (copy != nullptr) {
            copy->CopyFrom(source);
        }
    }
    return 1;
}

bool AIController::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const {
    bool added = false;
    for (u32 i = 0; i < mInstances.GetCount(); ++i) {
        AIModel* model = mInstances[i] != nullptr ? mInstances[i]->GetModel() : nullptr;
        if (model == nullptr) {
            continue;
        }
        if ((typeFilter == Resource::kAllTypes || typeFilter == AIModel::kType) &&
            (!flaggedOnly || model->TestFlag4())) {
            // The call stands left of the || so that it runs for every matching model; the other
            // way round, the first addition would stop all later ones.
            added = AddResourceReference(list, AIModel::kType, model->GetName()) || added;
        }
        // Dependencies are gathered even when the model itself fails the filter, since they may be
        // of the wanted type.
        added = model->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
    }
    return added;
}

// [SECTION] Saving and loading

bool AIController::Save(File& file) const {
    const u32 count = mInstances.GetCount();
    // Both limits are checked before the first write, so a refusal leaves the file untouched. The
    // instance count is stored in one byte.
    if (count > kMaxSavedInstances) {
        Log::ErrorF(kLogScripting, "Cannot save %u AI model instances in one controller (255 at most)", count);
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        const u32 values = mInstances[i]->GetInitialValues().GetCount();
        if (values > 255) {
            Log::ErrorF(kLogScripting, "Cannot save %u initial values of AI model '%s' (255 at most)", values,
                        mInstances[i]->GetModel() != nullptr ? mInstances[i]->GetModel()->GetName().GetText() : "");
            return false;
        }
    }
    bool ok = file.BeginWriteChunk() && file.WriteUInt8(kVersion) && file.WriteUInt8(static_cast<u8>(count));
    for (u32 i = 0; i < count && ok; ++i) {
        const AIModelInstance* instance = mInstances[i];
        const String empty;
        // An instance without a model is written with an empty name, which keeps the stored count
        // right; LoadInstance makes no instance for it. The chunk around the values lets a reader
        // pass over them when the model cannot be found.
        ok = file.WriteString(instance->GetModel() != nullptr ? instance->GetModel()->GetName() : empty) &&
             file.BeginWriteChunk() && instance->SaveInitialValues(file) != 0 && file.EndWriteChunk();
    }
    return ok && file.EndWriteChunk();
}

bool AIController::Load(File& file) {
    const u32 size = file.GetBuffer().GetSize();
    const u32 start = file.GetPosition();
    // Testing start against size first keeps the unsigned subtraction from wrapping. The 4 bytes
    // are the chunk's size word.
    if (start > size || size - start < 4) {
        Log::ErrorF(kLogScripting, "AIController: truncated record at byte %u", start);
        return false;
    }
    file.BeginReadChunk();
    const u32 chunkSize = file.GetChunkSize();
    // In a 100-byte buffer with the record at byte 20, the content may take at most 100 - 20 - 4 =
    // 76 bytes. It needs at least 2, for the version and the count.
    if (chunkSize > size - start - 4 || chunkSize < 2) {
        Log::ErrorF(kLogScripting, "AIController: record of %u bytes at byte %u overruns its file", chunkSize, start);
        file.EndReadChunk();
        // With an unusable size the start of the next record is unknown, so reading moves to the
        // end of the buffer.
        file.SetPosition(size);
        return false;
    }
    const u32 end = start + 4 + chunkSize;
    const u8 version = file.ReadUInt8();
    const u32 count = file.ReadUInt8();
    // Each record holds at least its name's length, and from version 2 on
    // its chunk's size.
    const u32 smallest = version > 1 ? 8 : 4;
    // With 30 bytes left, a version 3 record can hold at most 30 / 8 = 3 instances, so a count of
    // 4 is refused.
    if (count > (end - file.GetPosition()) / smallest) {
        Log::ErrorF(kLogScripting, "AIController: %u instances in %u bytes at byte %u", count, end - file.GetPosition(),
                    start);
        file.EndReadChunk();
        return false;
    }
    // The old instances go only after the header checks, so a record refused above leaves them in
    // place. A failure further down keeps those loaded up to then.
    DestroyAll();
    mInstances.Reserve(count);
    bool ok = true;
    for (u32 i = 0; i < count && ok; ++i) {
        ok = LoadInstance(file, version, end);
    }
    file.EndReadChunk();
    return ok;
}

// Returns false only when the bytes do not fit the record. A refused name, or a model that is
// missing or already attached, adds no instance but still returns true, so the remaining records
// are read.
bool AIController::LoadInstance(File& file, u8 version, u32 end) {
    if (end - file.GetPosition() < 4) {
        Log::ErrorF(kLogScripting, "AIController: truncated instance at byte %u", file.GetPosition());
        return false;
    }
    String name;
    // The limit leaves out the name's own length word: with 50 bytes left, the name may take 46.
    file.ReadString(name, end - file.GetPosition() - 4);
    AIModelInstance* instance = nullptr;
    if (!name.IsEmpty()) {
        if (!Resource::IsSafeName(name)) {
            Log::ErrorF(kLogScripting, "AIController: refused AI model name '%s'", name.GetText());
        } else {
            String path;
            ResourceFactory::ResolveStoredName(name, path);
            ResourceFactory* factory = ResourceFactory::GetInstance();
            Resource* resource = factory != nullptr ? factory->GetResource(AIModel::kType, path) : nullptr;
            if (resource != nullptr) {
                // The type is checked before the cast, as the factory returns a plain Resource.
                if (resource->GetType() == AIModel::kType) {
                    instance = AddModel(static_cast<AIModel*>(resource));
                }
                // Gives back the factory's reference whether or not an instance was made.
                resource->Release();
            }
        }
    }
    // These versions end after the name; reading on would take the next name for a chunk.
    if (version <= 1) {
        return true;
    }
    const u32 position = file.GetPosition();
    if (end - position < 4) {
        Log::ErrorF(kLogScripting, "AIController: truncated instance chunk at byte %u", position);
        return false;
    }
    file.BeginReadChunk();
    // Here position is where the chunk's size word starts, hence the 4 taken off.
    if (file.GetChunkSize() > end - position - 4) {
        Log::ErrorF(kLogScripting, "AIController: instance chunk of %u bytes at byte %u overruns its record",
                    file.GetChunkSize(), position);
        file.EndReadChunk();
        file.SetPosition(end);
        return false;
    }
    // Without an instance the values stay unread, and closing the chunk ends the record as usual.
    if (instance != nullptr) {
        instance->LoadInitialValues(file, version);
    }
    file.EndReadChunk();
    return true;
}
