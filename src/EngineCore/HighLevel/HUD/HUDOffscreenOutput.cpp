/*
 * Keeps a list of components without duplicates beside one counted render map. Adding searches the
 * list first, which is why removing can stop at the first match. The destructor gives the map back
 * through the setter.
 */
#include "EngineCore/HighLevel/HUD/HUDOffscreenOutput.h"

#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"

HUDOffscreenOutput::~HUDOffscreenOutput() {
    SetRenderMap(nullptr);
    mComponents.Clear(true);
}

void HUDOffscreenOutput::SetRenderMap(GFXRenderMap* renderMap) {
    // Without this return, setting the same map again would release it before taking it back,
    // possibly dropping its last reference.
    if (renderMap == mRenderMap) {
        return;
    }
    if (mRenderMap != nullptr) {
        mRenderMap->Release();
    }
    mRenderMap = renderMap;
    if (renderMap != nullptr) {
        renderMap->AddRef();
    }
}

bool HUDOffscreenOutput::Contains(const HUDElement* component) const {
    for (u32 i = 0; i < mComponents.GetCount(); ++i) {
        if (mComponents[i] == component) {
            return true;
        }
    }
    return false;
}

bool HUDOffscreenOutput::AddComponent(HUDElement* component) {
    return !Contains(component) && mComponents.Add(component) >= 0;
}

void HUDOffscreenOutput::RemoveComponent(const HUDElement* component) {
    for (u32 i = 0; i < mComponents.GetCount(); ++i) {
        if (mComponents[i] == component) {
            mComponents.RemoveAt(i);
            return;
        }
    }
}
