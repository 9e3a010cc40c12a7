#pragma once

// PromptProvider: the device's text prompt dialog. Show opens a dialog and
// its answer comes back later as a prompt result on the kit's channel. The
// headless provider cancels at once; the scripted one answers what a test
// queued (typed text or a cancel), cancelling when nothing is queued; the
// text input one answers with the next line of the platform's text input
// (PlatformTextInput.h), cancelling at its end.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Social/SocialEventChannel.h"

namespace Platform {

struct PromptButton {
    std::string label;
    std::string context;
};

struct PromptRequest {
    std::string inputText;  // preset in the one input field
    std::vector<PromptButton> buttons;
    uint32_t defaultButton = 0;
};

class PromptProvider {
public:
    virtual ~PromptProvider() = default;
    // A dialog number other than 0; 0 when no dialog could be opened.
    virtual uint64_t Show(const PromptRequest& request, SocialEventChannel& channel) = 0;
    virtual void Destroy(uint64_t dialog) = 0;
};

// Answers every prompt with its last button ("CANCEL"), at once.
class HeadlessPromptProvider : public PromptProvider {
public:
    uint64_t Show(const PromptRequest& request, SocialEventChannel& channel) override;
    void Destroy(uint64_t) override {}

private:
    std::mutex mLock;
    uint64_t mNextDialog = 1;
};

// One dialog at a time: its line is read on a thread of its own, so the
// caller's event loop keeps running while the player types. Showing a new
// dialog or destroying the open one stops the reading.
class TextInputPromptProvider : public PromptProvider {
public:
    ~TextInputPromptProvider() override;
    uint64_t Show(const PromptRequest& request, SocialEventChannel& channel) override;
    void Destroy(uint64_t dialog) override;

private:
    void StopReader();

    std::mutex mLock;
    std::thread mReader;
    std::atomic<bool> mStop{false};
    uint64_t mOpenDialog = 0;
    uint64_t mNextDialog = 1;
};

class ScriptedPromptProvider : public PromptProvider {
public:
    void QueueTyped(const std::string& text);
    void QueueCancel();
    uint64_t Show(const PromptRequest& request, SocialEventChannel& channel) override;
    void Destroy(uint64_t dialog) override;

    // What the prompts showed, in order.
    std::vector<PromptRequest> GetShown() const;
    uint32_t GetDestroyedCount() const;

private:
    struct Answer {
        bool typed;
        std::string text;
    };
    mutable std::mutex mLock;
    std::deque<Answer> mAnswers;
    std::vector<PromptRequest> mShown;
    uint32_t mDestroyed = 0;
    uint64_t mNextDialog = 1;
};

}  // namespace Platform
