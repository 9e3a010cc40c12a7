#pragma once

// OVXFacebookListener: the listener the peltoFacebook package makes for a
// script call that wants an answer. It names an AI model and one of its
// handlers; an answer is queued (from any thread) and FlushEvents, once a
// frame on the main thread, sends each to the current user as the event
// handler(code, response): 0 for a completion, the error type for an error.

#include <mutex>
#include <string>
#include <vector>

#include "Common/pEngine/Game/Facebook.h"

class OVXFacebookListener : public FacebookListener {
public:
    OVXFacebookListener(const char* modelName, const char* handlerName);
    ~OVXFacebookListener() override = default;

    void onComplete(const char* response) override;
    void onError(i32 errorType, const char* message) override;

    const std::string& GetModelName() const { return mModelName; }
    const std::string& GetHandlerName() const { return mHandlerName; }

    // Appends one event; any thread.
    static void QueueEvent(const std::string& model, const std::string& handler, i32 code, const std::string& response);
    // Sends and forgets every queued event, oldest first; main thread.
    static void FlushEvents();
    // Queued events waiting for a flush, and dropping them. For tests.
    static size_t GetQueuedCountForTests();
    static void DiscardForTests();

private:
    std::string mModelName;
    std::string mHandlerName;
};
