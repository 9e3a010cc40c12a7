#pragma once

// HTTPConnectionManager: the narrow face of the HTTP client that the cache
// and the client options use. Requests are queued on the main thread; data
// reaches each request's data callback during the network manager's frame.
//
// Data callback contract: (data, size or -2 when the transfer failed,
// total, finished, response header text, user word 1, user word 2). Its
// result: 0 ends the request as finished, -256 pauses it, -16 keeps the
// bytes for a later delivery, -2 drops them (logging "%s cannot be
// processed."), any other value means the bytes were consumed.
//
// User words carry pointers, so they are pointer-wide.
//
// This class has no transport yet: it refuses every request (with the
// warning of its kind) and keeps no POST body. Test doubles and the
// socket client derive from it.

#include <cstdint>

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer;

using HTTPDataCallback = i32 (*)(const u8* data, i32 size, i32 total, bool finished, const char* header,
                                 uintptr_t user1, uintptr_t user2);
// Pause and cancel queries: non-zero when the request is paused/cancelled.
using HTTPQueryCallback = i32 (*)(uintptr_t user1, uintptr_t user2);

class HTTPConnectionManager {
public:
    static constexpr i32 kResultFinished = 0;
    static constexpr i32 kResultFailed = -2;
    static constexpr i32 kResultKeep = -16;
    static constexpr i32 kResultPause = -256;

    using OpenURLFunction = void (*)(const String& url, const String& target, void* user);

    // One request's URL, extra request text and callbacks.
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

    HTTPConnectionManager() = default;
    virtual ~HTTPConnectionManager() = default;
    HTTPConnectionManager(const HTTPConnectionManager&) = delete;
    HTTPConnectionManager& operator=(const HTTPConnectionManager&) = delete;

    // GET; false (after "Failed to create HTTP Get Request.") when it
    // cannot be made.
    virtual bool CreateGet(const Request& request);
    // POST of the pending POST body.
    virtual bool CreatePost(const Request& request);
    // Multipart POST of content as a file with the given name.
    virtual bool CreateFilePost(const Request& request, const Buffer& content, const String& fileName);

    // Pending POST body: "name=value" fields joined by "&", or raw text.
    virtual void AddPostField(const char* name, const u8* bytes, u32 length) {
        (void)name;
        (void)bytes;
        (void)length;
    }
    virtual void AppendPostData(const String& text) { (void)text; }
    virtual void ClearPostData() {}

    // Cancels and frees every request whose first user word is owner.
    virtual void CancelRequestsOf(uintptr_t owner) { (void)owner; }
    // Frees every request; unfinished ones go through their failure path
    // when report is set.
    virtual void Stop(bool report) { (void)report; }
    // The frame's delivery of received data to the request callbacks.
    virtual void Update() {}
    // True when host transfer handlers carry the requests.
    virtual bool HasHostTransferHandlers() const { return false; }

    void SetMaxRequests(u16 count) { mMaxRequests = count; }
    u16 GetMaxRequests() const { return mMaxRequests; }
    void SetFlag(u8 flag) { mFlag = flag; }
    u8 GetFlag() const { return mFlag; }

    void SetOpenURLCallback(OpenURLFunction function, void* user) {
        mOpenURL = function;
        mOpenURLUser = user;
    }
    // A "file://" URL is ignored unless clientMode is 0; the target is
    // "_self" when none is given.
    void OpenURL(const String& url, const char* target, i32 clientMode);

private:
    u16 mMaxRequests = 1;
    u8 mFlag = 0;
    OpenURLFunction mOpenURL = nullptr;
    void* mOpenURLUser = nullptr;
};
