#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"

void RendererDebugDraw::Draw(Scene*) {}

void RendererDebugDraw::DrawGrid(Scene*) {}
