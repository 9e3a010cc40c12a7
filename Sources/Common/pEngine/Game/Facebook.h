#pragma once

// The social network's native front: authorisation, the player's user id,
// likes, feed posts, app requests, scores and achievements, each turned
// into a Graph request or a dialog for the platform's FacebookDriver.
// Answers come back through listeners. This platform has no driver, so
// FacebookFactory::IsEnabled is false and every request is refused with
// kErrorUnknown; the layer is whole so that a driver can be plugged in.
//
// [SECTION] result codes and records
// [SECTION] listeners
// [SECTION] the driver
// [SECTION] the factory

#include <map>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

// ---- result codes and records ----

namespace facebook_result {
constexpr i32 kSuccess = 0;
constexpr i32 kErrorUnknown = -93;
constexpr i32 kErrorAuth = -94;
}  // namespace facebook_result

struct FacebookAppRequest {
    std::string requestId;
    std::string senderId;
    std::string senderName;
    std::string message;
    std::string data;
    i32 code = 0;
};

// ---- listeners ----

// Answers of one request. Null texts are allowed.
class FacebookListener {
public:
    virtual ~FacebookListener() = default;
    virtual void onComplete(const char* response) = 0;
    virtual void onError(i32 errorType, const char* message) = 0;
};

// What the driver gets for most requests: logs an error, forwards it to
// the inner listener, then deletes itself.
class FacebookListenerWrapper : public FacebookListener {
public:
    FacebookListenerWrapper(FacebookListener* inner, bool ownsInner) : mInner(inner), mOwnsInner(ownsInner) {}
    ~FacebookListenerWrapper() override;
    void onComplete(const char* response) override;
    void onError(i32 errorType, const char* message) override;
    FacebookListener* GetInner() const { return mInner; }
    bool OwnsInner() const { return mOwnsInner; }

private:
    FacebookListener* mInner;
    bool mOwnsInner;
};

// The likes request's listener; owns the script's listener (may be null).
class FacebookListLike : public FacebookListener {
public:
    explicit FacebookListLike(FacebookListener* scriptListener) : mScriptListener(scriptListener) {}
    ~FacebookListLike() override;
    void onComplete(const char* response) override;
    void onError(i32 errorType, const char* message) override;

private:
    FacebookListener* mScriptListener;
};

// The "me" request's listener: a failure ends the authentication.
class FacebookUserIdRequest : public FacebookListener {
public:
    ~FacebookUserIdRequest() override;
    void onComplete(const char* response) override;
    void onError(i32 errorType, const char* message) override;
};

// Handed to the driver unwrapped by CheckAccessToken and Authorize; deletes
// itself when called back.
class FacebookAuthentication : public FacebookListener {
public:
    ~FacebookAuthentication() override;
    void onComplete(const char* response) override;
    void onError(i32 errorType, const char* message) override;
};

// Reads the player's app requests; the factory owns it.
class FacebookAppRequestReader : public FacebookListener {
public:
    ~FacebookAppRequestReader() override;
    void onComplete(const char* response) override;
    void onError(i32 errorType, const char* message) override;

    // Starts processing for the listener (not owned).
    void Start(FacebookListener* scriptListener);
    bool IsProcessing() const { return mProcessing; }
    FacebookListener* GetScriptListener() const { return mScriptListener; }
    std::vector<FacebookAppRequest>& Requests() { return mRequests; }

private:
    FacebookListener* mScriptListener = nullptr;
    bool mProcessing = false;
    std::vector<FacebookAppRequest> mRequests;
};

// ---- the driver ----

class FacebookDriver {
public:
    virtual ~FacebookDriver() = default;
    virtual bool IsEnabled() = 0;
    // True when started; the listener is called later.
    virtual bool CheckAccessToken(FacebookListener* listener) = 0;
    virtual bool Authorize(FacebookListener* listener) = 0;
    // The last argument is 0 at every call.
    virtual void Request(const std::string& path, const std::string& parameters, const std::string& method,
                         const std::string& accessToken, FacebookListener* listener, i32 reserved) = 0;
    virtual void ShowDialog(const std::string& action, const std::string& parameters, FacebookListener* listener,
                            i32 reserved) = 0;
};

// ---- the factory ----

// Listeners passed in are heap objects; the factory takes them when an
// operation answers kSuccess (or true), else they stay the caller's.
class FacebookFactory {
public:
    // Made on first use, kept for the program.
    static FacebookFactory* GetInstance();
    virtual ~FacebookFactory();

    bool IsEnabled() const;
    i32 GetStatus() const { return mStatus; }
    const std::string& GetUserId() const { return mUserId; }
    void SetUserId(const std::string& userId);
    void SetLiked(const std::string& objectId, bool liked) { mLikes[objectId] = liked; }
    bool IsLiked(const std::string& objectId) const;
    void SetStatus(i32 status) { mStatus = status; }

    bool CheckAccessToken(FacebookListener* listener);
    bool Authorize(FacebookListener* listener);
    void RequestUserId();
    // The pending listener's onComplete (status 1) or onError(kErrorAuth, ""),
    // then it is deleted.
    void CompletePendingListener();
    FacebookListener* GetPendingListener() const { return mPendingListener; }

    i32 RequestLikes(FacebookListener* listener);
    i32 Like(const std::string& objectUrl, FacebookListener* listener);
    i32 WriteScore(const std::string& score, FacebookListener* listener);
    i32 UnlockAchievement(const std::string& achievementUrl, FacebookListener* listener);
    i32 ProcessAppRequests(FacebookListener* listener);
    i32 FlushAppRequest(const std::string& requestId, FacebookListener* listener);
    i32 Post(const std::string& link, const std::string& name, const std::string& caption,
             const std::string& description, const std::string& picture, FacebookListener* listener);
    // to: user ids separated by commas; empty sends to no one in particular.
    i32 SendAppRequest(const std::string& to, const std::string& message, const std::string& data,
                       FacebookListener* listener);
    i32 GetAppRequestCount() const;
    i32 GetAppRequestAt(i32 row, FacebookAppRequest* out) const;

    FacebookAppRequestReader* GetReader() const { return mReader; }
    // The platform's driver (not owned; null here). For tests.
    void SetDriverForTests(FacebookDriver* driver) { mDriver = driver; }
    // Back to the state of a new factory, the driver none. For tests.
    void ResetForTests();
    // The game's app access token, read once on first use.
    static const std::string& GetAppAccessToken();

private:
    FacebookFactory();
    // The status checks and the driver check of the requests that need a
    // ready status; kSuccess to go on.
    i32 CheckReady(const char* noDriverWarning) const;

    FacebookDriver* mDriver = nullptr;
    FacebookListener* mPendingListener = nullptr;
    std::string mUserId;
    std::map<std::string, bool> mLikes;
    i32 mStatus = 0;
    FacebookAppRequestReader* mReader = nullptr;
};
