/*
 * Creates the engine's service objects on the heap, each under a memory tag, and hands them to the
 * caller. No pointer is kept here, so the caller takes charge of what it receives. The methods
 * don't depend on one another; only the one for resources does more than allocate, as it first
 * registers the creation functions of three resource classes.
 */
#include "EngineCore/Kernel/KernelServiceMaker.h"

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scripting/Script.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

// Registration goes through the class rather than an instance, so it can come before the
// allocation, and the three types are in place by the time the caller gets the factory. A new
// resource class needs its own line here, pairing its kType with its Create function.
ResourceFactory* KernelServiceMaker::MakeResourceFactory() {
    // The resource classes built so far.
    ResourceFactory::RegisterClass(Script::kType, &Script::Create);
    ResourceFactory::RegisterClass(XMLTemplate::kType, &XMLTemplate::Create);
    ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
    return MEM_NEW(kMemoryTagResources, ResourceFactory);
}

INPDevice* KernelServiceMaker::MakeInputDevice() {
    return MEM_NEW(kMemoryTagNone, INPDevice);
}

ObjectFactory* KernelServiceMaker::MakeObjectFactory() {
    return MEM_NEW(kMemoryTagObjects, ObjectFactory);
}

ObjectModelFactory* KernelServiceMaker::MakeObjectModelFactory() {
    return MEM_NEW(kMemoryTagObjects, ObjectModelFactory);
}

GameFactory* KernelServiceMaker::MakeGameFactory() {
    return MEM_NEW(kMemoryTagObjects, GameFactory);
}

FileManager* KernelServiceMaker::MakeFileManager() {
    return MEM_NEW(kMemoryTagCache, FileManager);
}

GFXDevice* KernelServiceMaker::MakeGraphicsDevice() {
    return MEM_NEW(kMemoryTagNone, GFXDevice);
}

Renderer* KernelServiceMaker::MakeRenderer() {
    return MEM_NEW(kMemoryTagNone, Renderer);
}
