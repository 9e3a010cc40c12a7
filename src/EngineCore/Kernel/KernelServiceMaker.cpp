#include "EngineCore/Kernel/KernelServiceMaker.h"

#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/XML/XMLTemplate.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/FileManager.h"
#include "EngineCore/LowLevel/Core/Memory.h"

ResourceFactory* KernelServiceMaker::MakeResourceFactory() {
    // The resource classes built so far.
    ResourceFactory::RegisterClass(6, &XMLTemplate::Create);
    return MEM_NEW(kMemoryTagResources, ResourceFactory);
}

INPDevice* KernelServiceMaker::MakeInputDevice() {
    return MEM_NEW(kMemoryTagNone, INPDevice);
}

GameFactory* KernelServiceMaker::MakeGameFactory() {
    return MEM_NEW(kMemoryTagObjects, GameFactory);
}

FileManager* KernelServiceMaker::MakeFileManager() {
    return MEM_NEW(kMemoryTagCache, FileManager);
}
