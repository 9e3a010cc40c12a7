#include "EngineCore/Kernel/KernelServiceMaker.h"

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Memory.h"

ResourceFactory* KernelServiceMaker::MakeResourceFactory() {
    return MEM_NEW(kMemoryTagResources, ResourceFactory);
}
