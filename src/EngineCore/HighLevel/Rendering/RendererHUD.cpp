#include "EngineCore/HighLevel/Rendering/RendererHUD.h"

#include "EngineCore/HighLevel/HUD/HUDTree.h"

RendererHUD::~RendererHUD() {
    Clear();
    trees.Free();
}

void RendererHUD::QueueTree(HUDTree* tree) {
    if (tree == nullptr) {
        return;
    }
    for (u32 i = 0; i < trees.GetCount(); ++i) {
        if (trees[i] == tree) {
            return;
        }
    }
    if (trees.Add(tree) >= 0) {
        tree->AddRef();
    }
}

bool RendererHUD::CoversScreen() const {
    return false;
}

bool RendererHUD::DrawOffscreenOutputs() {
    return true;
}

bool RendererHUD::Draw(bool release) {
    if (release) {
        Clear();
    }
    return true;
}

void RendererHUD::Clear() {
    for (u32 i = 0; i < trees.GetCount(); ++i) {
        trees[i]->Release();
    }
    trees.Clear(false);
}
