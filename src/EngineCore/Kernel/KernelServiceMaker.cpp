#include "EngineCore/Kernel/KernelServiceMaker.h"

#include "EngineCore/HighLevel/XML/XMLTemplate.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/FileManager.h"
#include "EngineCore/LowLevel/Core/Memory.h"

ResourceFactory* KernelServiceMaker::MakeResourceFactory() {
    // The resource classes built so far.
    ResourceFactory::RegisterClass(6, &XMLTemplate::Create);
    return MEM_NEW(kMemoryTagResources, ResourceFactory);
}

FileManager* KernelServiceMaker::MakeFileManager() {
    return MEM_NEW(kMemoryTagCache, FileManager);
}
