#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"

RendererOcclusion::RendererOcclusion() = default;

RendererOcclusion::~RendererOcclusion() = default;

void RendererOcclusion::SetShowBoxes(bool on) {
    showBoxes = on ? 1 : 0;
}

void RendererOcclusion::CollectResults(ObjectCameraAttributes*) {}

void RendererOcclusion::IssueQueries(ObjectCameraAttributes*) {}

bool RendererOcclusion::IsOccluded(ObjectCameraAttributes*, Object*) const {
    return false;
}
