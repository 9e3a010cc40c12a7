#pragma once

// Fakes of the social-network layer: a driver that records every request
// and dialog as a line and keeps the listeners it was handed, and a
// listener that records its calls and its destruction into a shared list.
//
//   "request me/likes|<parameters>|GET|<token>|wrapper(owns list-like)"
//   "dialog feed|<parameters>|wrapper(owns listener)"

#include <string>
#include <vector>

#include "Common/pEngine/Game/Facebook.h"

class RecordingFacebookListener : public FacebookListener {
public:
    RecordingFacebookListener(std::vector<std::string>* calls, const char* name) : mCalls(calls), mName(name) {}
    ~RecordingFacebookListener() override { mCalls->push_back(mName + " destroyed"); }
    void onComplete(const char* response) override {
        mCalls->push_back(mName + " onComplete(" + (response != nullptr ? response : "null") + ")");
    }
    void onError(i32 errorType, const char* message) override {
        mCalls->push_back(mName + " onError(" + std::to_string(errorType) + "," +
                          (message != nullptr ? message : "null") + ")");
    }

private:
    std::vector<std::string>* mCalls;
    std::string mName;
};

class RecordingFacebookDriver : public FacebookDriver {
public:
    ~RecordingFacebookDriver() override;

    bool IsEnabled() override { return enabled; }
    bool CheckAccessToken(FacebookListener* listener) override;
    bool Authorize(FacebookListener* listener) override;
    void Request(const std::string& path, const std::string& parameters, const std::string& method,
                 const std::string& accessToken, FacebookListener* listener, i32 reserved) override;
    void ShowDialog(const std::string& action, const std::string& parameters, FacebookListener* listener,
                    i32 reserved) override;

    // The listener handed over by the call of that index (nothing else
    // deletes it once taken).
    FacebookListener* Take(size_t call);

    // What the answers of Authorize and CheckAccessToken are.
    bool enabled = true;
    bool accepts = true;
    std::vector<std::string> calls;

private:
    static std::string Kind(const FacebookListener* listener);
    std::vector<FacebookListener*> mListeners;
};
