#pragma once

// GFXMaterial (resource type 3): held by mesh instances per subset. Its
// content and file come later; here it is found, referenced and named.

#include "EngineCore/Kernel/Resource.h"

class GFXMaterial : public Resource {
public:
    static constexpr i32 kResourceType = 3;

    GFXMaterial() : Resource(kResourceType) {}

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};
