/*
 * Turns social operations into driver requests or dialogs and routes the driver's answers back
 * through chains of heap-allocated listeners. A login parks the caller's listener in
 * mPendingListener and gives the driver a FacebookAuthentication; its success asks for the user
 * id, its failure sets the status and answers the parked listener. Other operations wrap their
 * listener in a FacebookListenerWrapper that deletes itself after an error, and most of them first
 * pass CheckReady. Everything meets in the single FacebookFactory, whose mStatus decides both
 * whether requests may go out and how a pending login is answered.
 */
#include "Common/pEngine/Game/Facebook.h"

#include <cstring>

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Platform/PlatformConfiguration.h"

using namespace facebook_result;

// A macro rather than a function, so that __FILE__ and __LINE__ name the place that logs.
#define FB_LOG(level, ...) pEngine::Log(level, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

// Texts from a driver are printed at most this long; null as empty text.
const char* Printable(const char* text) {
    return text != nullptr ? text : "";
}
// Passed as the precision of %.*s, which takes an int: of a 1000-byte text only the first 256
// bytes are read and printed.
constexpr int kPrintedLength = 256;

// A parameter value: "&" and "=" would start parameters of their own.
std::string Encoded(const std::string& value) {
    // Must be applied to one value at a time, never to a joined parameter list, whose own
    // separators it would escape. For example "x=1&y=2" becomes "x%3D1%26y%3D2".
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        if (c == '&') {
            encoded += "%26";
        } else if (c == '=') {
            encoded += "%3D";
        } else {
            encoded += c;
        }
    }
    return encoded;
}

}  // namespace

// ---- listeners ----

FacebookListenerWrapper::~FacebookListenerWrapper() {
    // An owned inner listener dies with the wrapper, so it must not delete itself in its
    // callbacks. The app request reader is wrapped with mOwnsInner false because the factory keeps
    // it.
    if (mOwnsInner) {
        delete mInner;
    }
}

void FacebookListenerWrapper::onComplete(const char*) {}

void FacebookListenerWrapper::onError(i32 errorType, const char* message) {
    FB_LOG(pEngine::kLogError, "[Facebook] FacebookListenerWrapper::onError. eErrorType=%d, sMessage=%.*s", errorType,
           kPrintedLength, Printable(message));
    if (mInner != nullptr) {
        mInner->onError(errorType, message);
    }
    // Has to stay the last statement, since no member may be touched afterwards. It also means a
    // wrapper must be created with new and be called back with an error at most once.
    delete this;
}

FacebookListLike::~FacebookListLike() {
    FB_LOG(pEngine::kLogInfo, "[Facebook] Deleting FacebookListLike listener.");
    // Runs when the owning wrapper deletes this object, which ends the chain of wrapper, likes
    // listener and script listener. Deleting null does nothing.
    delete mScriptListener;
}

void FacebookListLike::onComplete(const char*) {}

void FacebookListLike::onError(i32 errorType, const char* message) {
    FB_LOG(pEngine::kLogError,
           "[Facebook] An error has occurred while listing user likes. Error type = %d, Message= %.*s", errorType,
           kPrintedLength, Printable(message));
    // The script listener is only told here; the destructor frees it.
    if (mScriptListener != nullptr) {
        mScriptListener->onError(errorType, message);
    }
}

FacebookUserIdRequest::~FacebookUserIdRequest() {
    FB_LOG(pEngine::kLogInfo, "[Facebook] destroying FacebookUserIdRequest");
}

void FacebookUserIdRequest::onComplete(const char*) {}

void FacebookUserIdRequest::onError(i32 errorType, const char* message) {
    FB_LOG(pEngine::kLogError, "FacebookUserIdRequest::onError. eErrorType=%d, sMessage=%.*s", errorType,
           kPrintedLength, Printable(message));
    FacebookFactory* factory = FacebookFactory::GetInstance();
    // The status must change before CompletePendingListener, which reads it to choose the
    // callback: 3 is not 1, so the pending listener gets onError with kErrorAuth. There is no
    // delete here because the wrapper made in RequestUserId owns this object.
    factory->SetStatus(3);
    factory->CompletePendingListener();
}

FacebookAuthentication::~FacebookAuthentication() {
    FB_LOG(pEngine::kLogInfo, "[Facebook] Deleting FacebookAuthentication listener.");
}

void FacebookAuthentication::onComplete(const char* response) {
    // An authentication exchange carries the player's token: its length
    // is logged, never its text.
    FB_LOG(pEngine::kLogInfo, "[Facebook] Authentication successfull. Response: (%zu bytes)",
           std::strlen(Printable(response)));
    // The pending listener is not answered yet; it stays parked in the factory while the user id
    // is requested.
    FacebookFactory::GetInstance()->RequestUserId();
    // No wrapper surrounds this listener, so it has to free itself in both callbacks.
    delete this;
}

// Ends the login: the pending listener is answered with kErrorAuth, not with the driver's error
// type, which is only logged. The message is logged by length, as in onComplete.
void FacebookAuthentication::onError(i32 errorType, const char* message) {
    FB_LOG(pEngine::kLogError,
           "[Facebook] An error has occurred while authenticating the player. Error type = %d, Message= (%zu bytes)",
           errorType, std::strlen(Printable(message)));
    FacebookFactory* factory = FacebookFactory::GetInstance();
    factory->SetStatus(3);
    factory->CompletePendingListener();
    delete this;
}

FacebookAppRequestReader::~FacebookAppRequestReader() {
    FB_LOG(pEngine::kLogInfo, "[Facebook] Destroying FacebookAppRequestReader");
    mRequests.clear();
}

void FacebookAppRequestReader::onComplete(const char*) {}

void FacebookAppRequestReader::onError(i32 errorType, const char* message) {
    FB_LOG(pEngine::kLogError, "FacebookAppRequestReader::onError. eErrorType=%d, sMessage=%.*s", errorType,
           kPrintedLength, Printable(message));
    if (mScriptListener != nullptr) {
        FacebookListener* listener = mScriptListener;
        // The member is cleared before the call, so the reader keeps no pointer to a listener that
        // may go away during its own callback.
        mScriptListener = nullptr;
        listener->onError(errorType, message);
    } else {
        FB_LOG(pEngine::kLogWarning, "[Facebook] Finished processing request ids, but no listener has been defined!");
    }
    // Reset after the callback, so the reader still counts as busy while the script listener runs.
    mProcessing = false;
}

// Dropping the previous requests makes GetAppRequestCount answer 0 right after a start.
void FacebookAppRequestReader::Start(FacebookListener* scriptListener) {
    mScriptListener = scriptListener;
    mProcessing = true;
    mRequests.clear();
}

// ---- the factory ----

FacebookFactory* FacebookFactory::GetInstance() {
    // The local static is initialised once, even with several threads, and the pointer is never
    // deleted, so the destructor does not run at program exit.
    static FacebookFactory* factory = new FacebookFactory;
    return factory;
}

FacebookFactory::FacebookFactory() : mReader(new FacebookAppRequestReader) {}

// The driver is left alone because the factory does not own it.
FacebookFactory::~FacebookFactory() {
    delete mReader;
    delete mPendingListener;
}

void FacebookFactory::ResetForTests() {
    mDriver = nullptr;
    // The pending listener is freed without being called back.
    delete mPendingListener;
    mPendingListener = nullptr;
    mUserId.clear();
    mLikes.clear();
    mStatus = 0;
    delete mReader;
    mReader = new FacebookAppRequestReader;
}

const std::string& FacebookFactory::GetAppAccessToken() {
    // Read from the configuration on the first call and then fixed for the program; ResetForTests
    // does not refresh it.
    static const std::string token = Platform::PlatformConfiguration::GetValue("AppAccessToken");
    return token;
}

bool FacebookFactory::IsEnabled() const {
    return mDriver != nullptr && mDriver->IsEnabled();
}

void FacebookFactory::SetUserId(const std::string& userId) {
    FB_LOG(pEngine::kLogInfo, "FacebookFactory::SetUserId: %s", userId.c_str());
    mUserId = userId;
}

bool FacebookFactory::IsLiked(const std::string& objectId) const {
    // find is used because operator[] would insert unknown ids and could not be called in a const
    // method. An id that was never set counts as not liked.
    const auto found = mLikes.find(objectId);
    return found != mLikes.end() && found->second;
}

// Parks the listener and starts a token check. On true the factory owns the listener and deletes
// it once answered; on false it stays with the caller, although an earlier pending listener is
// already gone.
bool FacebookFactory::CheckAccessToken(FacebookListener* listener) {
    if (mDriver == nullptr) {
        return false;
    }
    // A listener still pending would never be answered.
    if (mPendingListener != listener) {
        delete mPendingListener;
    }
    // Stored before the driver is called, so a callback finds it in place.
    mPendingListener = listener;
    FacebookAuthentication* authentication = new FacebookAuthentication;
    if (mDriver->CheckAccessToken(authentication)) {
        return true;
    }
    // A driver that answers false must not have called the listener, which would already have
    // deleted itself.
    delete authentication;
    mPendingListener = nullptr;
    return false;
}

// Follows the same ownership rules as CheckAccessToken; only the driver call differs.
bool FacebookFactory::Authorize(FacebookListener* listener) {
    if (mDriver == nullptr) {
        return false;
    }
    // A listener still pending would never be answered.
    if (mPendingListener != listener) {
        delete mPendingListener;
    }
    mPendingListener = listener;
    FacebookAuthentication* authentication = new FacebookAuthentication;
    if (mDriver->Authorize(authentication)) {
        return true;
    }
    delete authentication;
    mPendingListener = nullptr;
    return false;
}

void FacebookFactory::RequestUserId() {
    FB_LOG(pEngine::kLogInfo, "FacebookFactory::RequestUserId.");
    if (mDriver != nullptr) {
        // The wrapper owns the FacebookUserIdRequest, so both are freed after an error.
        mDriver->Request("me", "", "GET", "", new FacebookListenerWrapper(new FacebookUserIdRequest, true), 0);
        return;
    }
    if (mPendingListener != nullptr) {
        FacebookListener* listener = mPendingListener;
        // Cleared before the callback: a listener that starts a new login from onError would
        // otherwise be deleted by Authorize while still running, and the new pending listener
        // would be lost.
        mPendingListener = nullptr;
        listener->onError(kErrorUnknown, "");
        delete listener;
    }
}

// Answers the pending listener once and frees it; later calls find null and do nothing. Callers
// set mStatus first, since only status 1 leads to onComplete.
void FacebookFactory::CompletePendingListener() {
    if (mPendingListener == nullptr) {
        return;
    }
    FacebookListener* listener = mPendingListener;
    mPendingListener = nullptr;
    if (mStatus == 1) {
        listener->onComplete("");
    } else {
        listener->onError(kErrorAuth, "");
    }
    delete listener;
}

// The status is judged before the driver: 2 gives kErrorAuth (-94), any other value but 1 gives
// kErrorUnknown (-93), so the driver warning appears only with status 1. kSuccess guarantees a
// driver, which is why callers use mDriver without a test.
i32 FacebookFactory::CheckReady(const char* noDriverWarning) const {
    if (mStatus == 2) {
        return kErrorAuth;
    }
    if (mStatus != 1) {
        return kErrorUnknown;
    }
    if (mDriver == nullptr) {
        if (noDriverWarning != nullptr) {
            // The warning goes through "%s", so a percent sign in it is not taken as a format.
            FB_LOG(pEngine::kLogWarning, "%s", noDriverWarning);
        }
        return kErrorUnknown;
    }
    return kSuccess;
}

i32 FacebookFactory::RequestLikes(FacebookListener* listener) {
    // Null keeps a missing driver silent here, while the result is still kErrorUnknown.
    const i32 ready = CheckReady(nullptr);
    if (ready != kSuccess) {
        return ready;
    }
    // Two layers are built: the wrapper owns the FacebookListLike, which owns the caller's
    // listener, so one delete frees all three.
    mDriver->Request("me/likes", "", "GET", "", new FacebookListenerWrapper(new FacebookListLike(listener), true), 0);
    return kSuccess;
}

i32 FacebookFactory::Like(const std::string& objectUrl, FacebookListener* listener) {
    const i32 ready = CheckReady("[Facebook] cannot like object because no Facebook driver found for this platform.");
    if (ready != kSuccess) {
        return ready;
    }
    // The path begins with the user id, so "42" gives "42/og.likes". The wrapper takes over the
    // caller's listener from here on.
    mDriver->Request(mUserId + "/og.likes", "object=" + Encoded(objectUrl), "POST", "",
                     new FacebookListenerWrapper(listener, true), 0);
    return kSuccess;
}

i32 FacebookFactory::WriteScore(const std::string& score, FacebookListener* listener) {
    const i32 ready = CheckReady("Facebook: cannot publish score because no Facebook driver found for this platform.");
    if (ready != kSuccess) {
        return ready;
    }
    // Sent with the app access token, unlike Like, which passes an empty token.
    mDriver->Request(mUserId + "/scores", "score=" + Encoded(score), "POST", GetAppAccessToken(),
                     new FacebookListenerWrapper(listener, true), 0);
    return kSuccess;
}

i32 FacebookFactory::UnlockAchievement(const std::string& achievementUrl, FacebookListener* listener) {
    const i32 ready =
        CheckReady("Facebook: cannot unlock achievement because no Facebook driver found for this platform.");
    if (ready != kSuccess) {
        return ready;
    }
    mDriver->Request(mUserId + "/achievements", "achievement=" + Encoded(achievementUrl), "POST", GetAppAccessToken(),
                     new FacebookListenerWrapper(listener, true), 0);
    return kSuccess;
}

// Without a driver nothing is sent and the reader stays idle.
i32 FacebookFactory::ProcessAppRequests(FacebookListener* listener) {
    if (mReader == nullptr) {
        FB_LOG(pEngine::kLogError, "[Facebook] AppRequestReader has not been initialized. Aborting.");
        return kErrorUnknown;
    }
    if (mReader->IsProcessing()) {
        FB_LOG(pEngine::kLogError, "[Facebook] App requests ids are already being processed. Aborting.");
        return kSuccess;
    }
    // The driver is tested directly, as CheckReady and its status rules are not used on this path.
    if (mDriver == nullptr) {
        FB_LOG(pEngine::kLogWarning,
               "[Facebook] cannot process app requests because no Facebook driver found for this platform.");
        return kErrorUnknown;
    }
    FB_LOG(pEngine::kLogInfo, "[Facebook] Processing App Requests");
    // The reader is started before the request goes out, so an error reported from inside Request
    // already finds the script listener and the busy flag set.
    mReader->Start(listener);
    mDriver->Request(mUserId + "/apprequests", "", "GET", GetAppAccessToken(),
                     new FacebookListenerWrapper(mReader, false), 0);
    return kSuccess;
}

i32 FacebookFactory::FlushAppRequest(const std::string& requestId, FacebookListener* listener) {
    const i32 ready =
        CheckReady("[Facebook] cannot remove app requests because no Facebook driver found for this platform.");
    if (ready != kSuccess) {
        return ready;
    }
    // The request id itself is the whole path, and DELETE removes that object.
    mDriver->Request(requestId, "", "DELETE", "", new FacebookListenerWrapper(listener, true), 0);
    return kSuccess;
}

i32 FacebookFactory::Post(const std::string& link, const std::string& name, const std::string& caption,
                          const std::string& description, const std::string& picture, FacebookListener* listener) {
    const i32 ready = CheckReady("[Facebook] cannot post because no Facebook driver found for this platform.");
    if (ready != kSuccess) {
        return ready;
    }
    // Each value is encoded before joining, so a caption "a&b" is sent as "caption=a%26b" and
    // cannot add a parameter.
    const std::string parameters = "link=" + Encoded(link) + "&name=" + Encoded(name) + "&caption=" + Encoded(caption) +
                                   "&description=" + Encoded(description) + "&picture=" + Encoded(picture);
    mDriver->ShowDialog("feed", parameters, new FacebookListenerWrapper(listener, true), 0);
    return kSuccess;
}

i32 FacebookFactory::SendAppRequest(const std::string& to, const std::string& message, const std::string& data,
                                    FacebookListener* listener) {
    const i32 ready =
        CheckReady("[Facebook] cannot send app requests because no Facebook driver found for this platform.");
    if (ready != kSuccess) {
        return ready;
    }
    std::string parameters = "message=" + Encoded(message) + "&data=" + Encoded(data);
    // The parameter is left out altogether when there is no recipient. Commas pass through Encoded
    // unchanged, so "12,34" gives "&to=12,34".
    if (!to.empty()) {
        parameters += "&to=" + Encoded(to);
    }
    mDriver->ShowDialog("apprequests", parameters, new FacebookListenerWrapper(listener, true), 0);
    return kSuccess;
}

// A negative result is an error code, not a count.
i32 FacebookFactory::GetAppRequestCount() const {
    if (mReader == nullptr) {
        FB_LOG(pEngine::kLogError, "[Facebook] AppRequestReader has not been initialized.");
        return kErrorUnknown;
    }
    return static_cast<i32>(mReader->Requests().size());
}

i32 FacebookFactory::GetAppRequestAt(i32 row, FacebookAppRequest* out) const {
    if (mReader == nullptr) {
        FB_LOG(pEngine::kLogError, "[Facebook] AppRequestReader has not been initialized.");
        return kErrorUnknown;
    }
    const std::vector<FacebookAppRequest>& requests = mReader->Requests();
    // With three requests rows 0 to 2 are valid; -1 or 3 gives kErrorUnknown and leaves out
    // untouched.
    if (row < 0 || static_cast<size_t>(row) >= requests.size()) {
        return kErrorUnknown;
    }
    // A caller that only wants the code may pass null.
    if (out != nullptr) {
        *out = requests[static_cast<size_t>(row)];
    }
    return requests[static_cast<size_t>(row)].code;
}
