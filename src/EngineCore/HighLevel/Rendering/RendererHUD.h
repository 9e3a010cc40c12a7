#pragma once

// RendererHUD: the HUD drawing of a view. Kernel::Render queues each
// user's tree; the user view draws the queued trees after the scene.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class HUDTree;
class Renderer;

class RendererHUD {
public:
    RendererHUD() = default;
    ~RendererHUD();
    RendererHUD(const RendererHUD&) = delete;
    RendererHUD& operator=(const RendererHUD&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    // Appends a tree not queued yet and takes a reference.
    void QueueTree(HUDTree* tree);
    // True when a queued tree certainly hides the whole frame.
    bool CoversScreen() const;
    bool DrawOffscreenOutputs();
    // The screen pass; with release set the queue is emptied afterwards.
    bool Draw(bool release);
    // Drops every queued tree without drawing.
    void Clear();

    Renderer* renderer = nullptr;
    Array<HUDTree*> trees;
    float overlayScale = 1.0f;
};
