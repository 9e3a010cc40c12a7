// GFXPixelBuffer: sizes by format and the empty buffer.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "support/LogRecorder.h"

namespace {

TEST(GFXPixelBuffer, FormatsGiveTheirBytesPerPixel) {
    struct Case {
        u32 format;
        u32 bytes;
        bool logged;
    };
    for (const Case& c :
         {Case{1, 3, false}, Case{2, 4, false}, Case{3, 3, false}, Case{4, 4, false}, Case{9, 0, true}}) {
        LogRecorder log;
        GFXPixelBuffer* buffer = nullptr;
        ASSERT_TRUE(GFXPixelBuffer::Create(10, c.format, &buffer)) << c.format;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetBytesPerPixel(), c.bytes) << c.format;
        EXPECT_EQ(buffer->GetData() == nullptr, c.bytes == 0) << c.format;
        EXPECT_EQ(log.Contains("Unknown pixel buffer pixel format"), c.logged) << c.format;
        buffer->AddReference();
        buffer->Release();
        buffer->Release();
    }
    GFXPixelBuffer* empty = nullptr;
    ASSERT_TRUE(GFXPixelBuffer::Create(0, 2, &empty));
    EXPECT_EQ(empty->GetData(), nullptr);
    empty->Release();
}

}  // namespace
