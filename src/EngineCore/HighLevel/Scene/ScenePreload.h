#pragma once

// ScenePreloadState: what a scene's background loading holds between
// frames. Made on first use, freed with the scene.

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

struct ScenePreloadState {
    enum : u32 { kTypeSlots = 25 };

    // Set while the scene file is requested.
    String filePath;
    // Opened by preloading, consumed by Load.
    File sceneFile;
    u8 fileVersion = 0;
    bool resourcesSorted = false;
    u32 stepsPerFrame = 1;
    // Per resource type 1-24.
    float seconds[kTypeSlots] = {};
    u32 files[kTypeSlots] = {};
    ResourceReferenceList pending;
    ResourceReferenceList requested;
    Array<Resource*, kMemoryTagResources> preloaded;
    Array<String, kMemoryTagObjects> modelsToScan;
    Array<String, kMemoryTagObjects> modelsToLoad;
    ObjectModelList referencedModels;
};
