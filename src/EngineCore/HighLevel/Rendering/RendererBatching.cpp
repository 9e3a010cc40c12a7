#include "EngineCore/HighLevel/Rendering/Renderer.h"

bool Renderer::CreateBatchBuffers() {
    return true;
}

void Renderer::ReleaseBatchBuffers() {}

u32 Renderer::AppendToBatch(GFXVertexBuffer* source, GFXIndexBuffer* sourceIndices, GFXVertexBuffer* colorStream,
                            const float uvOffset[2], const float uvScale[2]) {
    (void)source;
    (void)sourceIndices;
    (void)colorStream;
    (void)uvOffset;
    (void)uvScale;
    return 0;
}

void Renderer::CloseBatch() {}
