/*
 * Turns the answers of Facebook requests into queued records and, later, into user_sendEvent
 * engine calls. Both callbacks log the answer and then go through QueueEvent, which appends to one
 * process-wide queue; FlushEvents empties that queue. The texts are copied into the record, so a
 * queued event depends neither on the caller's buffer nor on the listener that made it. An answer
 * for a listener with an empty model or handler name ends as a warning and is not queued.
 */
#include "Common/pEngine/Game/OVXFacebookListener.h"

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"

#define FB_LOG(level, ...) pEngine::Log(level, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

using Value = OVXX::AIVariable;

namespace {

struct QueuedEvent {
    std::string model;
    std::string handler;
    i32 code = 0;
    std::string response;
};

// The queue shared by every listener: pushes from any thread, one flush a
// frame on the main thread. The mutex is held by a push around its append
// and by a flush for its whole delivery.
struct EventQueue {
    std::mutex lock;
    std::vector<QueuedEvent> events;
};

EventQueue& Queue() {
    // Kept to the program's end: a driver thread may still push.
    static EventQueue* queue = new EventQueue;
    return *queue;
}

// Turns null into an empty text, because neither %s nor the std::string constructor accepts a null
// pointer.
const char* Printable(const char* text) {
    return text != nullptr ? text : "";
}
// Precision for %.*s: at most 256 bytes of a response reach the log, while the queued event keeps
// the whole text. It is an int because printf takes the star argument as one.
constexpr int kPrintedLength = 256;

}  // namespace

OVXFacebookListener::OVXFacebookListener(const char* modelName, const char* handlerName)
    : mModelName(Printable(modelName)), mHandlerName(Printable(handlerName)) {}

void OVXFacebookListener::onComplete(const char* response) {
    FB_LOG(pEngine::kLogInfo, "OVXFacebookListener::onComplete. Response=%.*s", kPrintedLength, Printable(response));
    if (!mModelName.empty() && !mHandlerName.empty()) {
        QueueEvent(mModelName, mHandlerName, 0, Printable(response));
    } else {
        FB_LOG(pEngine::kLogWarning,
               "[Facebook] A facebook request has completed but no script callback has been defined! Response=%.*s",
               kPrintedLength, Printable(response));
    }
}

void OVXFacebookListener::onError(i32 errorType, const char* message) {
    FB_LOG(pEngine::kLogInfo, "OVXFacebookListener::onError. Error=%d Response=%.*s", errorType, kPrintedLength,
           Printable(message));
    if (!mModelName.empty() && !mHandlerName.empty()) {
        QueueEvent(mModelName, mHandlerName, errorType, Printable(message));
    } else {
        FB_LOG(pEngine::kLogWarning,
               "[Facebook] A facebook request has completed with an ERROR but no script callback has been defined! "
               "Response=%.*s",
               kPrintedLength, Printable(message));
    }
}

void OVXFacebookListener::QueueEvent(const std::string& model, const std::string& handler, i32 code,
                                     const std::string& response) {
    // The strings are copied before the lock is taken, so a push holds the mutex just for the move
    // into the vector.
    QueuedEvent event{model, handler, code, response};
    FB_LOG(pEngine::kLogInfo, "Queued event %s.%s", model.c_str(), handler.c_str());
    EventQueue& queue = Queue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.events.push_back(std::move(event));
}

void OVXFacebookListener::FlushEvents() {
    EventQueue& queue = Queue();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.events.empty()) {
        return;
    }
    FB_LOG(pEngine::kLogInfo, "[Facebook] Flushing Facebook events to scripts");
    for (const QueuedEvent& event : queue.events) {
        Value user = Value::MakeNil();
        // A result below 1 means no user came back; the event is still sent, with nil in the
        // user's place.
        if (pEngine::CallEngine(ScriptAPI::Slot::application_getCurrentUser, 0, nullptr, &user) < 1) {
            user = Value::MakeNil();
        }
        FB_LOG(pEngine::kLogInfo, "Send event %s.%s", event.model.c_str(), event.handler.c_str());
        // The first three values address the event, the last two are the handler's own arguments.
        // The 5 passed below must match this array.
        const Value arguments[] = {
            user, Value::MakeString(event.model.c_str()), Value::MakeString(event.handler.c_str()),
            Value::MakeNumber(static_cast<float>(event.code)), Value::MakeString(event.response.c_str())};
        pEngine::CallEngine(ScriptAPI::Slot::user_sendEvent, 5, arguments, nullptr);
    }
    queue.events.clear();
    queue.events.shrink_to_fit();
}

size_t OVXFacebookListener::GetQueuedCountForTests() {
    EventQueue& queue = Queue();
    std::lock_guard<std::mutex> guard(queue.lock);
    return queue.events.size();
}

void OVXFacebookListener::DiscardForTests() {
    EventQueue& queue = Queue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.events.clear();
}
