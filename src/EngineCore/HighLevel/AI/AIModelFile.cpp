// AIModel file reading and writing.

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Log.h"

namespace {
constexpr u32 kLogLoadSave = 3;
}  // namespace

bool AIModel::Load() {
    Log::WarningF(kLogLoadSave, "Cannot read AIModel file '%s'", GetName().GetText());
    return false;
}

bool AIModel::Reload() {
    ClearMembers();
    return Load();
}

bool AIModel::Save() {
    Log::WarningF(kLogLoadSave, "Cannot write AIModel file '%s'", GetName().GetText());
    return false;
}
