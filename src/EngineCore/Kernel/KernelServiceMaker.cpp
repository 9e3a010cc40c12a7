#include "EngineCore/Kernel/KernelServiceMaker.h"

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Scripting/Script.h"
#include "EngineCore/HighLevel/XML/XMLTemplate.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Memory.h"

ResourceFactory* KernelServiceMaker::MakeResourceFactory() {
    // The resource classes built so far.
    ResourceFactory::RegisterClass(Script::kType, &Script::Create);
    ResourceFactory::RegisterClass(XMLTemplate::kType, &XMLTemplate::Create);
    ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
    return MEM_NEW(kMemoryTagResources, ResourceFactory);
}
