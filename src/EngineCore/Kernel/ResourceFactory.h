#pragma once

// ResourceFactory: the resource operations the kernel uses.

#include "EngineCore/LowLevel/Core/Types.h"

class ResourceFactory {
public:
    static constexpr i32 kTypeMovie = 16;
    static constexpr i32 kTypeCount = 24;

    virtual ~ResourceFactory() = default;

    // Finishes at most one background load; true while loads are pending.
    virtual bool ProcessPendingResources() { return false; }
    virtual void ProcessDeferredReleases() {}
    // Resource type code (1-24) of a lower-case extension, 0 when unknown.
    virtual i32 GetTypeFromExtension(const char* extension) const {
        (void)extension;
        return 0;
    }
    // Folder of a type, ending in "/"; the unknown-type folder outside 1-24.
    virtual const char* GetTypeFolder(i32 type) const {
        (void)type;
        return "";
    }
    // Logs the factory's content.
    virtual void Dump() {}
};
