#pragma once

// Stand-ins for the map resources that attributes hold by name (textures,
// texture clips, render maps, movies, pixel maps) and a recording graphics
// device for the handles a camera gives back.

#include <set>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"

namespace map_doubles {

// A resource of any type that loads when its name is listed as present.
class MapResource : public Resource {
public:
    explicit MapResource(i32 type) : Resource(type) {}
    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override { return false; }
    // Counts the calls; adds {type 1, "<name>.dep"} when asked to.
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                             u8 passThrough) override;

    int dependencyCalls = 0;
    bool addsDependency = false;
};

class PixelMap : public GFXPixelMap {
public:
    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override { return false; }
    i32 Lock() override { return 0; }
    void Unlock(bool upload) override { (void)upload; }
    void SetPixel(u16 x, u16 y, u32 colour) override {
        (void)x;
        (void)y;
        (void)colour;
    }
    void SetPixels(const void* pixels) override { (void)pixels; }
};

// While alive: a resource factory of its own, the map classes registered
// for types 1, 16, 17, 22 and 24, and a list of names that load.
class MapResourceScope {
public:
    MapResourceScope();
    ~MapResourceScope();
    MapResourceScope(const MapResourceScope&) = delete;
    MapResourceScope& operator=(const MapResourceScope&) = delete;

    // Makes a full name (folder included) loadable.
    void Allow(const std::string& name) { present.insert(name); }
    // The resource of that name, loaded on first use, with one reference
    // for the caller; null when it is not present.
    Resource* Get(i32 type, const std::string& name);

    static std::set<std::string> present;
    ResourceFactory factory;
};

// Notes every handle it is given back.
class RecordingDevice : public GFXDevice {
public:
    void ReleaseHandle(uintptr_t handle) override { released.push_back(handle); }
    std::vector<uintptr_t> released;
};

}  // namespace map_doubles
