/*
 * Supplies a capture layer that never opens, and hands it out unless another is installed.
 */
#include "Platform/PlatformVideoCapture.h"

namespace Platform {

namespace {

VideoCapture gHostCapture;
// Not owned: the installer keeps its layer alive until it is replaced.
VideoCapture* gInstalled = nullptr;

}  // namespace

bool VideoCapture::Open(uint16_t, uint16_t, uint8_t, uint8_t) {
    return false;
}

void VideoCapture::Close() {}

bool VideoCapture::GetFrameSize(uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    return false;
}

bool VideoCapture::CopyFrame(uint8_t*, uint32_t) {
    return false;
}

VideoCapture* GetVideoCapture() {
    return gInstalled != nullptr ? gInstalled : &gHostCapture;
}

void SetVideoCapture(VideoCapture* capture) {
    gInstalled = capture;
}

}  // namespace Platform
