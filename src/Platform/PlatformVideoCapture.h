#pragma once

// The camera layer under the video capture device. This host has no
// camera: opening fails and no frame is ever offered. A layer for a
// platform with a camera derives from it; tests install their own.

#include <cstdint>

namespace Platform {

class VideoCapture {
public:
    virtual ~VideoCapture() = default;

    // Starts capturing at that size and rate from that device; false when
    // no camera answers.
    virtual bool Open(uint16_t width, uint16_t height, uint8_t framesPerSecond, uint8_t device);
    virtual void Close();
    // The newest frame's size; 0, 0 and false without one.
    virtual bool GetFrameSize(uint32_t* width, uint32_t* height);
    // Copies the newest frame as 4-byte pixels, rows from the top, into at
    // most capacity bytes; false without a frame or when it does not fit.
    virtual bool CopyFrame(uint8_t* pixels, uint32_t capacity);
};

// The process's camera layer: the one installed, else this host's.
VideoCapture* GetVideoCapture();
// Null puts this host's back.
void SetVideoCapture(VideoCapture* capture);

}  // namespace Platform
