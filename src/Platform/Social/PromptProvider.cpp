/*
 * Gives each shown prompt a rising dialog number and answers through a kPromptResult event on the
 * caller's channel. A typed answer carries the first button's context and the new text; a cancel
 * carries the last button's context and the preset unchanged. The headless and scripted providers
 * post before Show returns, so the event can be handled before the caller has the number. The text
 * input provider usually posts later, from a reader thread that Show, Destroy and the destructor
 * stop through StopReader.
 */
#include "Platform/Social/PromptProvider.h"

#include <cstdio>

#include "Platform/PlatformTextInput.h"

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

TextInputPromptProvider::~TextInputPromptProvider() {
    // A std::thread destroyed while still joinable ends the process, so the reader is joined
    // before the members go.
    StopReader();
}

void TextInputPromptProvider::StopReader() {
    mStop.store(true);
    if (mReader.joinable()) {
        mReader.join();
    }
    // Reset only after the join: cleared earlier, the old reader could miss the stop and keep the
    // join waiting; left set, the next reader would end at once.
    mStop.store(false);
}

uint64_t TextInputPromptProvider::Show(const PromptRequest& request, SocialEventChannel& channel) {
    std::lock_guard<std::mutex> guard(mLock);
    // Joining under mLock cannot deadlock, as the reader never takes that lock.
    StopReader();
    const uint64_t dialog = mNextDialog++;
    mOpenDialog = dialog;
    // The texts are copied because the reader runs on after Show returns, when request may be
    // gone; the channel is captured by reference and must outlive the reader.
    const std::string okContext = request.buttons.empty() ? "OK" : request.buttons.front().context;
    const std::string cancelContext = CancelContext(request);
    const std::string preset = request.inputText;
    if (!HasTextInput()) {
        channel.Post(Result(dialog, cancelContext, preset));
        return dialog;
    }
    if (IsTextInputTerminal()) {
        std::fprintf(stderr, "korvagame: type the new text and press Enter (end of input cancels)\n");
    }
    mReader = std::thread([this, &channel, dialog, okContext, cancelContext, preset] {
        std::string line;
        while (!mStop.load()) {
            const TextLine read = ReadTextLine(&line, 100);
            if (read == TextLine::kTyped) {
                channel.Post(Result(dialog, okContext, line));
                return;
            }
            if (read == TextLine::kEnded) {
                channel.Post(Result(dialog, cancelContext, preset));
                return;
            }
        }
    });
    return dialog;
}

void TextInputPromptProvider::Destroy(uint64_t dialog) {
    std::lock_guard<std::mutex> guard(mLock);
    // The number of an earlier dialog is ignored, so destroying dialog 1 late leaves the reader of
    // dialog 2 running. A result already posted stays on the channel.
    if (dialog == mOpenDialog) {
        StopReader();
        mOpenDialog = 0;
    }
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
        // One lock covers the record, the answer and the number, so concurrent calls keep all
        // three in the same order.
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
