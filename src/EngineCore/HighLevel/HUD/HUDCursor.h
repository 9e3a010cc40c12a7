#pragma once

// HUDCursor: resource type 15 ("Cursors/", "cur"). It holds nothing: every
// load fails and a save writes an empty file. The HUD's cursor state lives
// in each HUDTree, not here.

#include "EngineCore/Kernel/Resource.h"

class HUDCursor : public Resource {
public:
    static constexpr i32 kType = 15;

    HUDCursor() : Resource(kType) {}

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    // An empty file at the resource path of its name (ResourceFactory::BuildFilePath).
    bool Save() override;

private:
    // False for a name that is not a safe relative path.
    bool BuildPath(String& path) const;
};
