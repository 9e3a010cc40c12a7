#include "EngineCore/HighLevel/Rendering/Renderer.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

void Renderer::RenderScene(Scene* scene, bool clear) {
    (void)scene;
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    if (device == nullptr || !device->IsInitialized()) {
        return;
    }
    device->ClearColor = 0x000000FF;
    if (device->BeginFrame(clear, clear, clear)) {
        device->ResetRenderState();
    }
}
