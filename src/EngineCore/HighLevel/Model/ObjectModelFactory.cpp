/*
 * Finds models by name, loads them from disk on first request and keeps a list of those alive.
 * GetModel searches the list and falls back to LoadModel, which checks the name, builds the path,
 * opens the file and has a new model from CreateModel read it. CreateModel adds each model it
 * returns to the list, and RemoveModel takes it out when its last reference goes.
 */
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

#include <cstring>

ObjectModelFactory* ObjectModelFactory::sCurrent = nullptr;

ObjectModelFactory::ObjectModelFactory() {
    if (sCurrent == nullptr) {
        sCurrent = this;
    }
}

ObjectModelFactory::~ObjectModelFactory() {
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

ObjectModel* ObjectModelFactory::FindModel(const String& name) const {
    for (u32 i = 0; i < mModels.GetCount(); ++i) {
        const String& other = mModels[i]->GetName();
        // Lengths are compared first, so memcmp stays within both texts; two empty names match
        // without comparing text.
        if (other.GetTextLength() == name.GetTextLength() &&
            (name.IsEmpty() || std::memcmp(other.GetText(), name.GetText(), name.GetTextLength()) == 0)) {
            return mModels[i];
        }
    }
    return nullptr;
}

ObjectModel* ObjectModelFactory::GetModel(const String& name) {
    if (name.IsEmpty()) {
        return nullptr;
    }
    ObjectModel* model = FindModel(name);
    if (model != nullptr) {
        // A model found needs a reference added for the caller, while one loaded below already
        // carries its creation reference. Adding one there as well would keep it alive for good.
        model->AddRef();
        return model;
    }
    model = LoadModel(name);
    if (model == nullptr) {
        Log::WarningF(0, "Cannot load object model '%s'", name.GetText());
    }
    return model;
}

void ObjectModelFactory::BuildLoadPath(const String& name, String& path) {
    const i32 slash = name.FindLastOf("/", 0, -1, true);
    // For "Pack/door" the split is 5, giving root + "Pack/" + "Models/" + "door" + ".mdo". Without
    // a slash it is 0 and the folder part is empty.
    const u32 split = slash >= 0 ? static_cast<u32>(slash) + 1 : 0;
    path = Kernel::GetInstance()->GetRootFolder();
    String folder;
    folder.InitLeft(name, split);
    path.Append(folder);
    path.AppendText(kFolder);
    String file;
    file.InitSubstring(name, split, name.GetTextLength() - split);
    path.Append(file);
    path.AppendText(".");
    path.AppendText(kExtension);
}

ObjectModel* ObjectModelFactory::LoadModel(const String& name) {
    if (Kernel::GetInstance()->IsStopRequested()) {
        Log::Warning(3, "Cancelled model loading because engine will shutdown");
        return nullptr;
    }
    if (name.IsEmpty()) {
        Log::Warning(0, "Trying to load a model with an empty name");
        return nullptr;
    }
    // Names come from data: refused before they become a path.
    if (!Resource::IsSafeName(name)) {
        return nullptr;
    }
    String path;
    BuildLoadPath(name, path);
    File file;
    if (!file.OpenForRead(path.GetText(), 1, nullptr, 0, 0, 0)) {
        return nullptr;
    }
    // Created only once the file is open, so a missing file leaves no model in the list.
    ObjectModel* model = CreateModel(0);
    if (model != nullptr) {
        // The name must be set before loading, because LoadFromFile takes the resource folder from
        // it.
        model->SetName(name);
        model->LoadFromFile(file);
    }
    file.Close();
    return model;
}

ObjectModel* ObjectModelFactory::CreateModel(u32 attributeKinds) {
    ObjectModel* model = MEM_NEW(kMemoryTagObjects, ObjectModel);
    if (model == nullptr) {
        Log::Warning(0, "Cannot allocate memory for a model object");
        return nullptr;
    }
    // A failure here is tolerated: the model is registered without a default object, and reading a
    // file tries to create one again.
    model->CreateDefaultObject(attributeKinds);
    if (mModels.Add(model) < 0) {
        // Deleted directly, not released, as the model never entered the list.
        MEM_DELETE(model);
        Log::Warning(0, "Cannot allocate memory for a model object");
        return nullptr;
    }
    return model;
}

void ObjectModelFactory::RemoveModel(const ObjectModel* model) {
    for (u32 i = 0; i < mModels.GetCount(); ++i) {
        if (mModels[i] == model) {
            mModels.RemoveAt(i);
            return;
        }
    }
}

void ObjectModelFactory::Dump() {
    static constexpr const char* kLine = "============================================================";
    Log::Message(0, kLine);
    Log::Message(0, "Dumping Object Model Factory :");
    Log::Message(0, kLine);
    for (u32 i = 0; i < mModels.GetCount(); ++i) {
        const ObjectModel* model = mModels[i];
        // The index is padded to three digits, so 7 is shown as 007.
        Log::MessageF(0, "    [%.3d] '%s' (ref:%d)", static_cast<i32>(i),
                      model->GetName().IsEmpty() ? "Unknown" : model->GetName().GetText(), model->GetReferenceCount());
    }
    Log::Message(0, kLine);
}
