#include "Platform/PlatformOverlayPlayer.h"

namespace Platform {

bool OverlayPlayer::Connect() {
    return false;
}

void OverlayPlayer::Disconnect() {}

bool OverlayPlayer::CreateContext(const char* name, uint32_t mode) {
    (void)name;
    (void)mode;
    return false;
}

void OverlayPlayer::DestroyContext() {}

bool OverlayPlayer::RequestEvents(const char* contextName) {
    (void)contextName;
    return false;
}

void OverlayPlayer::StopEvents() {}

int32_t OverlayPlayer::AttachOutput(const char* url, const char* type) {
    (void)url;
    (void)type;
    return -1;
}

void OverlayPlayer::DetachOutput(int32_t id) {
    (void)id;
}

int32_t OverlayPlayer::AttachInput(const char* url, const char* type) {
    (void)url;
    (void)type;
    return -1;
}

int32_t OverlayPlayer::Play() {
    return -1;
}

void OverlayPlayer::Stop() {}

void OverlayPlayer::SetSpeed(int32_t speed) {
    (void)speed;
}

uint64_t OverlayPlayer::GetScreenWindow() {
    return 0;
}

namespace {
OverlayPlayer sHostPlayer;
OverlayPlayer* sInstalled = nullptr;
}  // namespace

OverlayPlayer* GetOverlayPlayer() {
    return sInstalled != nullptr ? sInstalled : &sHostPlayer;
}

void SetOverlayPlayer(OverlayPlayer* player) {
    sInstalled = player;
}

}  // namespace Platform
