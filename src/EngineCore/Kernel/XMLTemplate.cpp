/*
 * Loads, holds and saves one XML text as an engine resource. Load builds the path from the root
 * folder, type and name and reads the file into mText; Reload empties the text first, and Save
 * writes it back. The modified flag is set by SetText and cleared once the text has been loaded or
 * saved.
 */
#include "EngineCore/Kernel/XMLTemplate.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;

}  // namespace

XMLTemplate::XMLTemplate() : Resource(kType) {
    SetFlag(kFlagSavable);
}

XMLTemplate::~XMLTemplate() = default;

Resource* XMLTemplate::Create() {
    XMLTemplate* created = MEM_NEW(kMemoryTagAI, XMLTemplate);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate XMLTemplate");
    }
    return created;
}

XMLTemplateSource* XMLTemplate::FromResource(Resource* resource) {
    if (resource == nullptr || resource->GetType() != kType) {
        return nullptr;
    }
    // The checked type makes the static cast valid; returning it as XMLTemplateSource then adjusts
    // the pointer to that base. No reference is added for the caller.
    return static_cast<XMLTemplate*>(resource);
}

void XMLTemplate::SetText(const String& text) {
    mText.Set(text);
    SetModified(true);
}

bool XMLTemplate::Load() {
    SetLoading(true);
    const String& name = GetName();
    if (!IsSafeName(name)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        SetLoading(false);
        return false;
    }
    String path;
    ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), kType, name, nullptr, path);

    File file;
    if (file.OpenForRead(path.GetText(), 0, nullptr, 1, 0, 0)) {
        file.ReadString(mText);
        file.Close();
    }
    SetFlag(kFlagLoaded);
    SetModified(false);
    SetLoading(false);
    return true;
}

bool XMLTemplate::Reload() {
    // Load leaves mText alone when the file cannot be opened, so without this the old text would
    // remain.
    mText.Clear();
    return Load();
}

bool XMLTemplate::Save() {
    File file;
    if (!SaveHeader(file, false)) {
        Log::WarningF(kLogLoadSave, "Could not save XMLTemplate '%s'", GetName().GetText());
        return false;
    }
    // An empty text needs no write and counts as success. The file is closed before the result is
    // tested, so both outcomes close it.
    const bool written = mText.IsEmpty() || file.WriteString(mText);
    file.Close();
    if (!written) {
        Log::WarningF(kLogLoadSave, "Could not save XMLTemplate '%s'", GetName().GetText());
        return false;
    }
    SetModified(false);
    return true;
}
