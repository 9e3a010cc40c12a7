#include "Common/KVRX/QueueManager.h"

#include <new>
#include <string>

#include "Common/pEngine/Core/EngineCall.h"

using OVXX::AIVariable;

QueueManager* QueueManager::sInstance = nullptr;

namespace {

void LogWarning(const std::string& text) {
    const AIVariable argument = AIVariable::MakeString(text.c_str());
    pEngine::CallEngine(ScriptAPI::Slot::log_warning, 1, &argument, nullptr);
}

}  // namespace

QueueManager* QueueManager::GetInstance() {
    if (sInstance == nullptr) {
        sInstance = new (std::nothrow) QueueManager;
    }
    return sInstance;
}

void QueueManager::DestroyInstance() {
    if (sInstance == nullptr) {
        return;
    }
    DeferredCall call{DeferredCall::kDestroy, {}, {}};
    if (sInstance->Defer(call, "DestroyInstance")) {
        return;
    }
    QueueManager* manager = sInstance;
    sInstance = nullptr;
    delete manager;
}

QueueManager::~QueueManager() {
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

PathQueue* QueueManager::FindQueue(const std::string& pathId) {
    const auto it = mQueues.find(pathId);
    return it != mQueues.end() ? it->second.get() : nullptr;
}

bool QueueManager::Defer(const DeferredCall& call, const char* operation) {
    if (!mWalking) {
        return false;
    }
    LogWarning(std::string("[QUEUE] ") + operation +
               " called while a path queue is updated: applied at the end of its update");
    mDeferred.push_back(call);
    return true;
}

bool QueueManager::ApplyDeferred() {
    while (!mDeferred.empty()) {
        const std::vector<DeferredCall> calls = std::move(mDeferred);
        mDeferred.clear();
        for (const DeferredCall& call : calls) {
            switch (call.kind) {
                case DeferredCall::kCreate:
                    CreatePathQueue(call.path, call.distanceToStop, call.distanceToRestart);
                    break;
                case DeferredCall::kRegister:
                    RegisterCharacter(call.path, call.unit, call.type);
                    break;
                case DeferredCall::kUnregister:
                    UnregisterCharacter(call.path, call.unit);
                    break;
                case DeferredCall::kReset:
                    Reset();
                    break;
                case DeferredCall::kClear:
                    Clear();
                    break;
                case DeferredCall::kDestroy:
                    // The later calls go with the manager.
                    DestroyInstance();
                    return false;
            }
        }
    }
    return true;
}

void QueueManager::CreatePathQueue(const AIVariable& path, float distanceToStop, float distanceToRestart) {
    DeferredCall call{DeferredCall::kCreate, path, {}};
    call.distanceToStop = distanceToStop;
    call.distanceToRestart = distanceToRestart;
    if (Defer(call, "CreatePathQueue")) {
        return;
    }
    std::string id = PathQueue::GetIDText(path);
    if (mQueues.count(id) != 0) {
        return;
    }
    auto queue = std::make_unique<PathQueue>(path, id, distanceToStop, distanceToRestart);
    mQueues.emplace(std::move(id), std::move(queue));
}

void QueueManager::RegisterCharacter(const AIVariable& path, const AIVariable& unit, CharacterType type) {
    DeferredCall call{DeferredCall::kRegister, path, unit};
    call.type = type;
    if (Defer(call, "RegisterCharacter")) {
        return;
    }
    if (PathQueue* queue = FindQueue(PathQueue::GetIDText(path))) {
        queue->RegisterCharacter(unit, type);
    }
}

void QueueManager::UnregisterCharacter(const AIVariable& path, const AIVariable& unit) {
    if (Defer({DeferredCall::kUnregister, path, unit}, "UnregisterCharacter")) {
        return;
    }
    if (PathQueue* queue = FindQueue(PathQueue::GetIDText(path))) {
        queue->UnregisterCharacter(unit);
    }
}

// State changes only: safe during a walk, so never deferred.
void QueueManager::CharacterStoppedByPower(const AIVariable& path, const AIVariable& unit) {
    if (PathQueue* queue = FindQueue(PathQueue::GetIDText(path))) {
        queue->CharacterStoppedByPower(unit);
    }
}

void QueueManager::RestartCharacter(const AIVariable& path, const AIVariable& unit) {
    if (PathQueue* queue = FindQueue(PathQueue::GetIDText(path))) {
        queue->RestartCharacter(unit);
    }
}

void QueueManager::Update() {
    if (mWalking) {
        LogWarning("[QUEUE] Update called while a path queue is updated: ignored");
        return;
    }
    // By key, so that deferred calls may add or destroy queues between two.
    auto it = mQueues.begin();
    while (it != mQueues.end()) {
        const std::string key = it->first;
        mWalking = true;
        it->second->Update();
        mWalking = false;
        if (!ApplyDeferred()) {
            return;
        }
        it = mQueues.upper_bound(key);
    }
}

void QueueManager::RefreshTower() {
    for (auto& [id, queue] : mQueues) {
        queue->RefreshTower();
    }
}

void QueueManager::Reset() {
    if (Defer({DeferredCall::kReset, {}, {}}, "Reset")) {
        return;
    }
    for (auto& [id, queue] : mQueues) {
        queue->Reset();
    }
}

void QueueManager::Clear() {
    if (Defer({DeferredCall::kClear, {}, {}}, "Clear")) {
        return;
    }
    mQueues.clear();
}

void QueueManager::LogPathQueue(const AIVariable& path) {
    if (PathQueue* queue = FindQueue(PathQueue::GetIDText(path))) {
        queue->Log();
    }
}
