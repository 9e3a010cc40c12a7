#include "Platform/Social/PromptProvider.h"

namespace Platform {

namespace {

SocialEvent Result(uint64_t dialog, const std::string& context, const std::string& text) {
    SocialEvent event;
    event.kind = SocialEventKind::kPromptResult;
    event.dialog = dialog;
    event.selectedContext = context;
    event.inputText = text;
    return event;
}

std::string CancelContext(const PromptRequest& request) {
    return request.buttons.empty() ? "CANCEL" : request.buttons.back().context;
}

}  // namespace

uint64_t HeadlessPromptProvider::Show(const PromptRequest& request, SocialEventChannel& channel) {
    uint64_t dialog = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        dialog = mNextDialog++;
    }
    channel.Post(Result(dialog, CancelContext(request), request.inputText));
    return dialog;
}

void ScriptedPromptProvider::QueueTyped(const std::string& text) {
    std::lock_guard<std::mutex> guard(mLock);
    mAnswers.push_back({true, text});
}

void ScriptedPromptProvider::QueueCancel() {
    std::lock_guard<std::mutex> guard(mLock);
    mAnswers.push_back({false, ""});
}

uint64_t ScriptedPromptProvider::Show(const PromptRequest& request, SocialEventChannel& channel) {
    Answer answer{false, ""};
    uint64_t dialog = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mShown.push_back(request);
        if (!mAnswers.empty()) {
            answer = mAnswers.front();
            mAnswers.pop_front();
        }
        dialog = mNextDialog++;
    }
    const std::string okContext = request.buttons.empty() ? "OK" : request.buttons.front().context;
    channel.Post(answer.typed ? Result(dialog, okContext, answer.text)
                              : Result(dialog, CancelContext(request), request.inputText));
    return dialog;
}

void ScriptedPromptProvider::Destroy(uint64_t) {
    std::lock_guard<std::mutex> guard(mLock);
    ++mDestroyed;
}

std::vector<PromptRequest> ScriptedPromptProvider::GetShown() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mShown;
}

uint32_t ScriptedPromptProvider::GetDestroyedCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mDestroyed;
}

}  // namespace Platform
