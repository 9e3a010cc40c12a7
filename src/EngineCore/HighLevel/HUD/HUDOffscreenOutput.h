#pragma once

// HUDOffscreenOutput: root components of a HUD tree drawn into a render
// map instead of onto the screen. Owned by its tree, which keeps one per
// render-map name; it holds one reference on its render map. Main thread
// only.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXRenderMap;
class HUDElement;

class HUDOffscreenOutput {
public:
    HUDOffscreenOutput() = default;
    // Drops the render map reference.
    ~HUDOffscreenOutput();
    HUDOffscreenOutput(const HUDOffscreenOutput&) = delete;
    HUDOffscreenOutput& operator=(const HUDOffscreenOutput&) = delete;

    GFXRenderMap* GetRenderMap() const { return mRenderMap; }
    // Counted: releases the old map, takes a reference on the new one.
    void SetRenderMap(GFXRenderMap* renderMap);

    // Components in the order they were added.
    u32 GetComponentCount() const { return mComponents.GetCount(); }
    HUDElement* GetComponentAt(u32 index) const {
        return index < mComponents.GetCount() ? mComponents[index] : nullptr;
    }
    bool Contains(const HUDElement* component) const;
    // False when already present or out of memory.
    bool AddComponent(HUDElement* component);
    void RemoveComponent(const HUDElement* component);
    void RemoveComponentAt(u32 index) { mComponents.RemoveAt(index); }

private:
    GFXRenderMap* mRenderMap = nullptr;
    Array<HUDElement*, kMemoryTagHUD> mComponents;
};
