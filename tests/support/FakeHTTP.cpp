/*
 * Records requests as Call entries and plays the server's side on demand. Deliver, Fail and Update
 * all end in Invoke, which runs the request's data callback and turns its result into the flags
 * and kept bytes of that Call. A Call that is no longer active gets no further callbacks. POST
 * text gathers in postBody beforehand and stays there until ClearPostData.
 */
#include "support/FakeHTTP.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

bool FakeHTTP::Record(Method method, const Request& request) {
    // A refused request leaves no Call behind, and the error is logged for GET alone.
    if (refuse) {
        if (method == kGet) {
            Log::Error(114, "Failed to create HTTP Get Request.");
        }
        return false;
    }
    FakeHTTP::Call call;
    call.method = method;
    call.request = request;
    call.body = postBody;
    calls.push_back(std::move(call));
    return true;
}

bool FakeHTTP::CreateGet(const Request& request) {
    return Record(kGet, request);
}

bool FakeHTTP::CreatePost(const Request& request) {
    return Record(kPost, request);
}

bool FakeHTTP::CreateFilePost(const Request& request, const Buffer& content, const String& fileName) {
    if (!Record(kFilePost, request)) {
        return false;
    }
    calls.back().content.assign(reinterpret_cast<const char*>(content.GetData()), content.GetSize());
    calls.back().fileName = fileName.GetText();
    return true;
}

void FakeHTTP::AddPostField(const char* name, const u8* bytes, u32 length) {
    // The separator goes in front of later fields, so a=1 and b=2 become "a=1&b=2".
    if (!postBody.empty()) {
        postBody += "&";
    }
    postBody += name;
    postBody += "=";
    postBody.append(reinterpret_cast<const char*>(bytes), length);
}

void FakeHTTP::AppendPostData(const String& text) {
    postBody += text.GetText();
}

void FakeHTTP::CancelRequestsOf(uintptr_t owner) {
    cancelledOwners.push_back(owner);
    for (auto& call : calls) {
        // A request belongs to the owner named in its dataUser1; calls that have already ended are
        // not marked as cancelled.
        if (call.active && call.request.dataUser1 == owner) {
            call.active = false;
            call.cancelled = true;
        }
    }
}

// Silent: no callback reaches a stopped request.
void FakeHTTP::Stop() {
    ++stops;
    for (Call& call : calls) {
        call.active = false;
    }
}

i32 FakeHTTP::Invoke(size_t index, const u8* data, i32 size, i32 total, bool finished, const std::string& header) {
    FakeHTTP::Call& call = calls[index];
    // A failure has a negative size and leaves the last total and finished flag as the last real
    // chunk set them.
    if (size >= 0) {
        call.lastTotal = total;
        call.lastFinished = finished;
    }
    const Request& request = call.request;
    const i32 result = request.data(data, size, total, finished, header.c_str(), request.dataUser1, request.dataUser2);
    call.results.push_back(result);
    if (result == kResultFinished) {
        call.finished = true;
        call.active = false;
    } else if (result == kResultPause) {
        call.paused = true;
    } else if (result == kResultKeep && size > 0) {
        // The callback took nothing, so its bytes go back to the front of what is kept.
        call.kept.insert(0, reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    } else if (result == kResultFailed) {
        Log::ErrorF(114, "%s cannot be processed.", request.url.GetText());
    }
    if (size < 0) {
        call.active = false;
    }
    return result;
}

i32 FakeHTTP::Deliver(size_t index, const std::string& bytes, i32 total, bool finished, const std::string& header) {
    if (index >= calls.size() || !calls[index].active) {
        return kNotDelivered;
    }
    const Request& request = calls[index].request;
    if (request.pause != nullptr && request.pause(request.pauseUser1, request.pauseUser2) != 0) {
        return kNotDelivered;
    }
    calls[index].paused = false;
    // Bytes kept earlier come first.
    std::string all = calls[index].kept + bytes;
    // The kept bytes are cleared before the callback runs, because Invoke stores the whole joined
    // block again on another keep result. With "ab" kept and "cd" arriving, the callback sees
    // "abcd", and keeping it leaves "abcd" rather than "ababcd".
    calls[index].kept.clear();
    return Invoke(index, reinterpret_cast<const u8*>(all.data()), static_cast<i32>(all.size()), total, finished,
                  header);
}

i32 FakeHTTP::Fail(size_t index) {
    if (index >= calls.size() || !calls[index].active) {
        return kNotDelivered;
    }
    return Invoke(index, nullptr, -2, 0, false, "");
}

void FakeHTTP::Update() {
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].active && !calls[i].kept.empty()) {
            std::string kept;
            // Swapping empties the call's buffer first for the same reason; the repeat uses the
            // total and finished flag of the last delivery.
            kept.swap(calls[i].kept);
            Invoke(i, reinterpret_cast<const u8*>(kept.data()), static_cast<i32>(kept.size()), calls[i].lastTotal,
                   calls[i].lastFinished, "");
        }
    }
}

i32 FakeHTTP::QueryCancelled(size_t index) const {
    const Request& request = calls[index].request;
    return request.cancel != nullptr ? request.cancel(request.cancelUser1, request.cancelUser2) : 1;
}

size_t FakeHTTP::CountActive() const {
    size_t count = 0;
    for (const auto& call : calls) {
        count += call.active ? 1 : 0;
    }
    return count;
}
