#include "support/MapResourceDoubles.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace map_doubles {

namespace {

// The types served by MapResource. Type 24 has a maker of its own, so the destructor unregisters
// it separately.
constexpr i32 kMapTypes[] = {1, 16, 17, 22};

// A maker takes no arguments, so the type number is fixed by giving each type its own
// instantiation.
template <i32 Type>
Resource* MakeMap() {
    return MEM_NEW(kMemoryTagResources, MapResource, Type);
}

Resource* MakePixelMap() {
    return MEM_NEW(kMemoryTagResources, PixelMap);
}

}  // namespace

std::set<std::string> MapResourceScope::present;

bool MapResource::Load() {
    return MapResourceScope::present.count(GetName().GetText()) > 0;
}

bool MapResource::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                      u8 passThrough) {
    (void)typeFilter;
    (void)selectedOnly;
    (void)passThrough;
    // Counted before the early return, so calls that add nothing count as well.
    ++dependencyCalls;
    if (!addsDependency) {
        return false;
    }
    String name;
    name.InitConcatCString(GetName(), ".dep");
    return AddResourceReference(list, 1, name);
}

bool PixelMap::Load() {
    return MapResourceScope::present.count(GetName().GetText()) > 0;
}

MapResourceScope::MapResourceScope() {
    present.clear();
    ResourceFactory::RegisterClass(1, &MakeMap<1>);
    ResourceFactory::RegisterClass(16, &MakeMap<16>);
    ResourceFactory::RegisterClass(17, &MakeMap<17>);
    ResourceFactory::RegisterClass(22, &MakeMap<22>);
    ResourceFactory::RegisterClass(24, &MakePixelMap);
}

MapResourceScope::~MapResourceScope() {
    for (const i32 type : kMapTypes) {
        ResourceFactory::RegisterClass(type, nullptr);
    }
    ResourceFactory::RegisterClass(24, nullptr);
    present.clear();
}

Resource* MapResourceScope::Get(i32 type, const std::string& name) {
    return factory.GetResource(type, String(name.c_str()));
}

}  // namespace map_doubles
