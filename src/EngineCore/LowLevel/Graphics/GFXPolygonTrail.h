#pragma once

// GFXPolygonTrail (resource type 20): the description trails follow. Its
// settings and file come later.

#include "EngineCore/Kernel/Resource.h"

class GFXPolygonTrail : public Resource {
public:
    static constexpr i32 kResourceType = 20;

    GFXPolygonTrail() : Resource(kResourceType) {}

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};
