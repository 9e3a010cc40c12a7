/*
 * Records each social request as a text line and holds its listener until a test takes it to play
 * the answer. The two lists grow together, so the index of a line in calls is also the index to
 * pass to Take. Listeners still held at the end are deleted with the driver.
 */
#include "Sources/support/FacebookFakes.h"

RecordingFacebookDriver::~RecordingFacebookDriver() {
    // Taken and refused slots are null here, and deleting null does nothing.
    for (FacebookListener* listener : mListeners) {
        delete listener;
    }
}

// Unwraps recursively, giving for example "wrapper(owns list-like)". The first matching type wins,
// and a null listener fails the first cast and becomes "none".
std::string RecordingFacebookDriver::Kind(const FacebookListener* listener) {
    if (const auto* wrapper = dynamic_cast<const FacebookListenerWrapper*>(listener)) {
        return std::string("wrapper(") + (wrapper->OwnsInner() ? "owns " : "not owned ") + Kind(wrapper->GetInner()) +
               ")";
    }
    if (listener == nullptr) {
        return "none";
    }
    if (dynamic_cast<const FacebookListLike*>(listener) != nullptr) {
        return "list-like";
    }
    if (dynamic_cast<const FacebookUserIdRequest*>(listener) != nullptr) {
        return "user-id";
    }
    if (dynamic_cast<const FacebookAuthentication*>(listener) != nullptr) {
        return "authentication";
    }
    if (dynamic_cast<const FacebookAppRequestReader*>(listener) != nullptr) {
        return "reader";
    }
    return "listener";
}

bool RecordingFacebookDriver::CheckAccessToken(FacebookListener* listener) {
    calls.push_back("check " + Kind(listener));
    // A refused listener is not kept, so it stays with the caller, but its null slot keeps later
    // indices in step with calls.
    mListeners.push_back(accepts ? listener : nullptr);
    return accepts;
}

bool RecordingFacebookDriver::Authorize(FacebookListener* listener) {
    calls.push_back("authorize " + Kind(listener));
    mListeners.push_back(accepts ? listener : nullptr);
    return accepts;
}

void RecordingFacebookDriver::Request(const std::string& path, const std::string& parameters, const std::string& method,
                                      const std::string& accessToken, FacebookListener* listener, i32 reserved) {
    calls.push_back("request " + path + "|" + parameters + "|" + method + "|" + accessToken + "|" + Kind(listener) +
                    (reserved != 0 ? "|reserved" : ""));
    mListeners.push_back(listener);
}

void RecordingFacebookDriver::ShowDialog(const std::string& action, const std::string& parameters,
                                         FacebookListener* listener, i32 reserved) {
    calls.push_back("dialog " + action + "|" + parameters + "|" + Kind(listener) + (reserved != 0 ? "|reserved" : ""));
    mListeners.push_back(listener);
}

FacebookListener* RecordingFacebookDriver::Take(size_t call) {
    if (call >= mListeners.size()) {
        return nullptr;
    }
    FacebookListener* listener = mListeners[call];
    // Emptying the slot passes ownership to the caller and makes a second Take of the same call
    // return null.
    mListeners[call] = nullptr;
    return listener;
}
