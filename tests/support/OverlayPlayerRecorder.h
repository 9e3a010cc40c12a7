#pragma once

// An overlay player that records every call, in order, and answers as the
// test says; installed as the process's overlay player while it lives.

#include <string>
#include <vector>

#include "Platform/PlatformOverlayPlayer.h"

class OverlayPlayerRecorder : public Platform::OverlayPlayer {
public:
    OverlayPlayerRecorder();
    ~OverlayPlayerRecorder() override;

    bool Connect() override;
    void Disconnect() override;
    bool CreateContext(const char* name, uint32_t mode) override;
    void DestroyContext() override;
    bool RequestEvents(const char* contextName) override;
    void StopEvents() override;
    int32_t AttachOutput(const char* url, const char* type) override;
    void DetachOutput(int32_t id) override;
    int32_t AttachInput(const char* url, const char* type) override;
    int32_t Play() override;
    void Stop() override;
    void SetSpeed(int32_t speed) override;
    uint64_t GetScreenWindow() override { return window; }

    std::vector<std::string> calls;
    bool connects = true;
    int32_t inputResult = 0;
    int32_t playResult = 0;
    uint64_t window = 0x1234;

private:
    int32_t mNextOutput = 7;
};
