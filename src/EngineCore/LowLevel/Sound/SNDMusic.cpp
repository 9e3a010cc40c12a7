#include "EngineCore/LowLevel/Sound/SNDMusic.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

SNDMusic::SNDMusic() : Resource(kType) {}

Resource* SNDMusic::Create() {
    SNDMusic* created = MEM_NEW(kMemoryTagSounds, SNDMusic);
    if (created == nullptr) {
        Log::Error(0, "Not enough memory to allocate music");
    }
    return created;
}

bool SNDMusic::Load() {
    File file;
    if (!OpenFile(file, true, nullptr, false)) {
        return false;
    }
    file.Close();
    return true;
}
