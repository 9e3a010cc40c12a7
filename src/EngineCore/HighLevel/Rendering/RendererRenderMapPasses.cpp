#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"

bool RendererRenderMapPasses::Run() {
    return true;
}
