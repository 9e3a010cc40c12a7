#pragma once

// HTTPConnectionManager: the client's HTTP/1.0 client. Requests are
// queued on the main thread, run in up to 32 slots (at most maxRunning at
// once) by one worker thread that drives every socket with poll, and hand
// their data to their callback in the main thread's Update.
//
// Data callback contract: (data, size or -2 when the transfer failed,
// total, finished, response header text, user word 1, user word 2). Its
// result: 0 ends the request as finished, -1 keeps the bytes to come
// again with the next ones, -2 drops them (logging "%s cannot be
// processed."), -16 is "not yet", -256 pauses the request (it resumes with
// a Range from the bytes taken), any other value means the bytes were
// taken.
//
// User words carry pointers, so they are pointer-wide. Test doubles
// derive from this class and override the virtual operations.
//
// Threads: Create, Cancel, Stop and Update run on the main thread; the
// worker takes the lock only around non-blocking socket work; Update only
// try-locks. Callbacks run without the lock.

#include <cstdint>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class HTTPRequest;
class HTTPWorker;
class NetworkManager;

using HTTPDataCallback = i32 (*)(const u8* data, i32 size, i32 total, bool finished, const char* header,
                                 uintptr_t user1, uintptr_t user2);
// Pause and cancel queries: non-zero when the request is paused/cancelled.
using HTTPQueryCallback = i32 (*)(uintptr_t user1, uintptr_t user2);

class HTTPConnectionManager {
public:
    static constexpr i32 kResultFinished = 0;
    static constexpr i32 kResultKeep = -1;
    static constexpr i32 kResultFailed = -2;
    static constexpr i32 kResultNotYet = -16;
    static constexpr i32 kResultPause = -256;

    static constexpr u32 kSlotCount = 32;
    static constexpr u32 kMaxUndelivered = 256u * 1024u * 1024u;
    static constexpr u32 kMaxCookieText = 4096;

    using OpenURLFunction = void (*)(const String& url, const String& target, void* user);

    // One request's URL, cookie text (extra) and callbacks.
    struct Request {
        String url;
        String extra;
        HTTPDataCallback data = nullptr;
        uintptr_t dataUser1 = 0;
        uintptr_t dataUser2 = 0;
        HTTPQueryCallback pause = nullptr;
        uintptr_t pauseUser1 = 0;
        uintptr_t pauseUser2 = 0;
        HTTPQueryCallback cancel = nullptr;
        uintptr_t cancelUser1 = 0;
        uintptr_t cancelUser2 = 0;
    };

    HTTPConnectionManager();
    // Joins the worker (waking it when it waits) and frees every request.
    virtual ~HTTPConnectionManager();
    HTTPConnectionManager(const HTTPConnectionManager&) = delete;
    HTTPConnectionManager& operator=(const HTTPConnectionManager&) = delete;

    // The network manager whose referer, proxy, socket time-out, client
    // mode and host table the requests use; may be null.
    void SetNetworkManager(NetworkManager* network) { mNetwork = network; }
    NetworkManager* GetNetworkManager() const { return mNetwork; }

    // GET; false (after "Failed to create HTTP Get Request.") when it
    // cannot be made.
    virtual bool CreateGet(const Request& request);
    // POST of the pending POST body, which is emptied.
    virtual bool CreatePost(const Request& request);
    // Multipart POST of content as a file with the given name.
    virtual bool CreateFilePost(const Request& request, const Buffer& content, const String& fileName);

    // Pending POST body: "name=value" fields joined by "&", with "&", "=",
    // "+", "%" and control bytes percent-encoded; or raw text.
    virtual void AddPostField(const char* name, const u8* bytes, u32 length);
    virtual void AppendPostData(const String& text);
    virtual void ClearPostData();

    // Ends every running request whose first user word is owner (no
    // further callback) and frees the queued ones.
    virtual void CancelRequestsOf(uintptr_t owner);
    // Frees every request without a callback.
    virtual void Stop();
    // The frame: frees ended requests, delivers data, follows redirects,
    // times requests out and starts queued ones.
    virtual void Update();

    void SetMaxRequests(u16 count) { mMaxRunning = count == 0 ? 1 : (count > 8 ? 8 : count); }
    u16 GetMaxRequests() const { return mMaxRunning; }
    // Extra trusted certificates (PEM file) for https; empty: the system's.
    void SetCAFile(const String& path);

    u32 GetQueuedCount() const { return mQueueCount; }
    u32 GetRunningCount() const;

    void SetOpenURLCallback(OpenURLFunction function, void* user) {
        mOpenURL = function;
        mOpenURLUser = user;
    }
    // A "file://" URL is ignored unless clientMode is 0; the target is
    // "_self" when none is given.
    void OpenURL(const String& url, const char* target, i32 clientMode);

    // Tests: the lock the worker and the frame share.
    Mutex& GetLockForTests() { return mLock; }

private:
    friend class HTTPWorker;

    HTTPRequest* MakeRequest(i32 kind, const Request& request, const String& url);
    bool Enqueue(HTTPRequest* request);
    void RemoveQueuedAt(u32 index);
    // Under the lock: the worker's data moves to the main thread's side.
    void TakeWorkerState(HTTPRequest* request);
    void EndRequest(HTTPRequest* request);
    void MergeCookies(HTTPRequest* request);
    // The callback with the undelivered bytes; true when the request ended.
    bool Deliver(HTTPRequest* request);
    i32 Call(HTTPRequest* request, const u8* data, i32 size);
    void Fail(HTTPRequest* request);
    void TimeOut(HTTPRequest* request);
    bool FollowRedirect(HTTPRequest* request);
    void FreeRequest(HTTPRequest* request);
    void StartQueued();
    static bool EndsWell(const HTTPRequest* request);
    void WakeWorker();
    void DropOutstandingState();

    NetworkManager* mNetwork = nullptr;
    HTTPRequest* mSlots[kSlotCount] = {};
    HTTPRequest** mQueue = nullptr;
    u32 mQueueCount = 0;
    u32 mQueueCapacity = 0;
    Buffer mPostBody;
    u16 mMaxRunning = 1;
    u16 mNextSlot = 0;
    u32 mNextId = 1;
    String mCAFile;
    Mutex mLock;
    HTTPWorker* mWorker = nullptr;
    OpenURLFunction mOpenURL = nullptr;
    void* mOpenURLUser = nullptr;
};
