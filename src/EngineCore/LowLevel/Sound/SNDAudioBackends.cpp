/*
 * Keeps a fixed table of audio backends, of which at most one is open as the current one, and
 * forwards the device's update to the capture object. Selecting by name closes the old backend
 * before opening the new one. Removal closes a current backend first and then empties its slots.
 */
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Sound/SNDAudioBackend.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

void SNDDevice::Update(const float* position, const float* forward, const float* up) {
    (void)position;
    (void)forward;
    (void)up;
    if (SNDCapture* capture = GetCapture()) {
        capture->Update();
    }
}

bool SNDDevice::RegisterAudioBackend(SNDAudioBackend* backend) {
    if (backend == nullptr) {
        return false;
    }
    for (SNDAudioBackend*& entry : mBackends) {
        if (entry == nullptr) {
            entry = backend;
            // The first backend becomes current by itself. If it refuses to open it stays
            // registered, and the next registration tries again.
            if (mCurrentBackend == nullptr) {
                SelectAudioBackend(backend->GetName());
            }
            Log::MessageF(0, "Registered audio backend: %s", backend->GetName());
            return true;
        }
    }
    Log::WarningF(0, "Failed to register audio backend: %s", backend->GetName());
    return false;
}

bool SNDDevice::SelectAudioBackend(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        if (mCurrentBackend != nullptr) {
            mCurrentBackend->Close();
        }
        mCurrentBackend = nullptr;
        return true;
    }
    // An unknown name leaves the current backend open. A match closes it first, even if it is the
    // same one, so a failed Open can leave none current. Later entries with the same name are then
    // tried.
    for (SNDAudioBackend* entry : mBackends) {
        const char* entryName = entry != nullptr ? entry->GetName() : nullptr;
        if (entryName == nullptr || std::strcmp(entryName, name) != 0) {
            continue;
        }
        if (mCurrentBackend != nullptr) {
            mCurrentBackend->Close();
            mCurrentBackend = nullptr;
        }
        if (entry->Open()) {
            mCurrentBackend = entry;
            return true;
        }
    }
    return false;
}

void SNDDevice::UnregisterAudioBackends() {
    SelectAudioBackend(nullptr);
    for (SNDAudioBackend*& entry : mBackends) {
        entry = nullptr;
    }
}

void SNDDevice::UnregisterAudioBackendOf(SNDAudioBackend* backend) {
    if (backend == nullptr) {
        return;
    }
    // Close has to run while the pointer is still valid, so this comes before the slots are
    // emptied. No other backend is chosen in its place.
    if (mCurrentBackend == backend) {
        SelectAudioBackend(nullptr);
    }
    for (SNDAudioBackend*& entry : mBackends) {
        if (entry == backend) {
            entry = nullptr;
        }
    }
}

u32 SNDDevice::GetAudioBackendCount() const {
    u32 count = 0;
    for (const SNDAudioBackend* entry : mBackends) {
        count += entry != nullptr ? 1 : 0;
    }
    return count;
}

const char* SNDDevice::GetAudioBackendName(u32 index) const {
    // The index is a slot, not a rank: with slot 0 emptied and slot 1 in use, the count is 1 and
    // the name is at index 1.
    if (index >= kAudioBackendSlots || mBackends[index] == nullptr) {
        return "";
    }
    const char* name = mBackends[index]->GetName();
    return name != nullptr ? name : "";
}
