// SceneEditTool layers and the settings file.
//
// Sections: [LAYERS] [COLOURS] [SETTINGS FILE]

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

// ---- [LAYERS]

u32 SceneEditTool::DefaultLayerColour(u32 index) {
    static const u32 kBase[4] = {0x575757FFu, 0x57CC57FFu, 0x5757CCFFu, 0x575700FFu};
    const u32 base = kBase[index % 4];
    const u32 step = (index / 4) % 256;
    const u32 green = (((base >> 16) & 0xFF) + step * 35) & 0xFF;
    const u32 blue = (((base >> 8) & 0xFF) + step * 51) & 0xFF;
    return (base & 0xFF0000FFu) | (green << 16) | (blue << 8);
}

bool SceneEditTool::AddLayer(u16& index) {
    const u32 n = mLayers.GetCount();
    if (n >= 0xFFFF) {
        return false;
    }
    EditToolLayer* layer = mLayers.AddDefault();
    if (layer == nullptr) {
        return false;
    }
    layer->colour = DefaultLayerColour(n);
    index = static_cast<u16>(n);
    return true;
}

void SceneEditTool::RemoveLayer(u16 index) {
    if (index == mCurrentLayer || index >= mLayers.GetCount()) {
        return;
    }
    mLayers.RemoveAt(index);
    if (index < mCurrentLayer) {
        --mCurrentLayer;
    }
}

void SceneEditTool::RemoveAllLayersButCurrent() {
    while (mLayers.GetCount() > 1) {
        RemoveLayer(mCurrentLayer == 0 ? 1 : 0);
    }
    mCurrentLayer = 0;
}

void SceneEditTool::SwapLayers(u16 a, u16 b) {
    if (a == b || a >= mLayers.GetCount() || b >= mLayers.GetCount()) {
        return;
    }
    EditToolLayer held = std::move(mLayers[a]);
    mLayers[a] = std::move(mLayers[b]);
    mLayers[b] = std::move(held);
}

void SceneEditTool::SetCurrentLayer(u16 index) {
    if (index < mLayers.GetCount()) {
        mCurrentLayer = index;
    }
}
