#include "EngineCore/HighLevel/Rendering/Renderer.h"

#include "EngineCore/Kernel/Kernel.h"

Renderer::Renderer() {
    device = Kernel::GetInstance()->GetGraphicsDevice();
    CreateResources();
}

Renderer::~Renderer() {
    ReleaseResources();
}

bool Renderer::IsComplete() const {
    return true;
}

bool Renderer::CreateResources() {
    return true;
}

void Renderer::ReleaseResources() {}

void Renderer::SetParticlesUseFrameTexture(bool on) {
    particlesUseFrameTexture = on ? 1 : 0;
}

void Renderer::SetParticleDistortion(bool on) {
    particleDistortion = on ? 1 : 0;
}

void Renderer::SetBatchingEnabled(bool on) {
    batchingEnabled = on ? 1 : 0;
}
