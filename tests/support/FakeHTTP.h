#pragma once

// An in-process HTTP connection manager: requests are recorded, and tests
// deliver response chunks to them as the HTTP client would, honouring the
// data callback's results (0 finished, -256 paused, -16 kept for the next
// Update, -2 dropped).

#include <string>
#include <vector>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"

// An HTTP connection manager that takes no requests.
class IdleHTTP : public HTTPConnectionManager {
public:
    bool CreateGet(const Request&) override { return false; }
    bool CreatePost(const Request&) override { return false; }
    bool CreateFilePost(const Request&, const Buffer&, const String&) override { return false; }
    void AddPostField(const char*, const u8*, u32) override {}
    void AppendPostData(const String&) override {}
    void ClearPostData() override {}
    void CancelRequestsOf(uintptr_t) override {}
    void Stop() override {}
};

class FakeHTTP : public HTTPConnectionManager {
public:
    enum Method { kGet, kPost, kFilePost };
    // Deliver's answer when nothing reached the callback.
    static constexpr i32 kNotDelivered = 0x40000000;

    struct Call {
        Method method = kGet;
        Request request;
        std::string body;      // POST body at the time of the request
        std::string content;   // file POST content
        std::string fileName;  // file POST name
        bool active = true;
        bool finished = false;
        bool paused = false;
        bool cancelled = false;
        std::string kept;  // bytes kept by a -16 result
        i32 lastTotal = 0;
        bool lastFinished = false;
        std::vector<i32> results;
    };

    bool CreateGet(const Request& request) override;
    bool CreatePost(const Request& request) override;
    bool CreateFilePost(const Request& request, const Buffer& content, const String& fileName) override;
    void AddPostField(const char* name, const u8* bytes, u32 length) override;
    void AppendPostData(const String& text) override;
    void ClearPostData() override { postBody.clear(); }
    void CancelRequestsOf(uintptr_t owner) override;
    void Stop() override;

    // Delivers bytes to call index: nothing for an inactive call or one
    // whose pause query answers non-zero (kNotDelivered then).
    i32 Deliver(size_t index, const std::string& bytes, i32 total, bool finished, const std::string& header = "");
    // The transfer failed: the callback gets size -2.
    i32 Fail(size_t index);
    // Redelivers kept bytes.
    void Update() override;
    // Answer of the call's cancel query (1 without one).
    i32 QueryCancelled(size_t index) const;
    size_t CountActive() const;

    std::vector<Call> calls;
    std::string postBody;
    bool refuse = false;
    int stops = 0;
    std::vector<uintptr_t> cancelledOwners;

private:
    bool Record(Method method, const Request& request);
    i32 Invoke(size_t index, const u8* data, i32 size, i32 total, bool finished, const std::string& header);
};
