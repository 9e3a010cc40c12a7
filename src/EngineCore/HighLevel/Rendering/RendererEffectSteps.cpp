#include "EngineCore/HighLevel/Rendering/Renderer.h"

// Frame steps of the effect, post-effect, terrain and ocean passes; they
// draw nothing yet.

void Renderer::UpdatePostEffects(Object*, bool) {}
void Renderer::RunOpaqueStageEffects(Object*, bool) {}
void Renderer::DrawCurves(Object*, bool) {}
void Renderer::DrawFarEffects(Object*, bool) {}
void Renderer::DrawNearEffects(Object*, bool) {}
void Renderer::ApplyPostEffects(Object*, bool) {}
void Renderer::DrawOcean(Object*, bool) {}
void Renderer::DrawTerrainPass(Object*, bool) {}
void Renderer::DrawTerrainLayers(Object*, bool) {}
