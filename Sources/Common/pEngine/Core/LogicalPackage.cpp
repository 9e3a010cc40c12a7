/*
 * Gathers what each content needs and answers from the engine whether all of it is there. Packages
 * form a graph of unowned child pointers, while the game's map owns them and serves every by-name
 * call through FindPackage. Data is meant to go in first, then FinalizeAll closes the contents,
 * then queries run; additions after closing are dropped silently. Both graph walks carry the path
 * of packages above the current one, which is how they detect cycles.
 */
#include "Common/pEngine/Core/LogicalPackage.h"

#include <algorithm>

#include "Common/pEngine/Core/EngineCall.h"

namespace pEngine {
namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// The type is checked before GetBoolean, so an answer that is not a boolean counts as not
// referenced.
bool IsModelReferenced(const std::string& model) {
    const Value name = Value::MakeString(model.c_str());
    Value answer;
    CallEngine(Slot::application_isModelReferenced, 1, &name, &answer);
    return answer.type == Value::kTypeBoolean && answer.GetBoolean();
}

// T is deduced from both the list and the fallback, so the two must match exactly. That is why
// GetChildAt casts its nullptr.
template <class T>
T At(const std::vector<T>& list, u32 index, const T& otherwise) {
    return index < list.size() ? list[index] : otherwise;
}

}  // namespace

// ---- LogicalPackage ----

LogicalPackage::LogicalPackage(LogicalGame* ownerGame, std::string name)
    : mName(std::move(name)), mOwnerGame(ownerGame), mParent(ownerGame) {}

// Starts with an empty path; a nested requirement must go through ComputeAvailability instead, or
// the cycle check would lose its history.
bool LogicalPackage::IsAvailable() {
    std::vector<const LogicalPackage*> path;
    return ComputeAvailability(path);
}

bool LogicalPackage::ComputeAvailability(std::vector<const LogicalPackage*>& path) {
    if (mOwnerGame == nullptr) {
        return false;
    }
    if (mAvailabilityKnown) {
        return mAvailable;
    }
    // Met again on its own path, or too deep: unavailable, nothing cached.
    if (path.size() >= kMaxDepth || std::find(path.begin(), path.end(), this) != path.end()) {
        // This false still reaches the callers, which do cache it. If A requires B and B requires
        // A, the second meeting with A gives false, then B and A are both stored as unavailable.
        // In a chain of 65 packages the last one is met with 64 on the path and fails the whole
        // chain.
        return false;
    }
    bool ok = true;
    for (size_t i = 0; ok && i < mModels.size(); ++i) {
        ok = IsModelReferenced(mModels[i]);
    }
    path.push_back(this);
    for (size_t i = 0; ok && i < mChildren.size(); ++i) {
        ok = mChildren[i]->ComputeAvailability(path);
    }
    // Reached on failure too, since the loops end through ok and not by returning; the shared path
    // stays balanced for the caller's next child.
    path.pop_back();
    mAvailable = ok;
    mAvailabilityKnown = true;
    return ok;
}

void LogicalPackage::Finalize() {
    mFinalized = true;
}

// Adding a model does not reset a cached availability, so models belong before the first query.
void LogicalPackage::AddModel(const std::string& model) {
    if (!mFinalized) {
        mModels.push_back(model);
    }
}

void LogicalPackage::AddScene(const std::string& scene) {
    if (!mFinalized) {
        mScenes.push_back(scene);
    }
}

void LogicalPackage::AddEnvVar(const EnvVar& value) {
    if (!mFinalized) {
        mEnvironment.push_back(value);
    }
}

// Checks that the child is open, while AddChild checks the parent; calling AddChild directly
// accepts a finalized child.
void LogicalPackage::AttachToParent(LogicalPackage* parent) {
    if (!mFinalized && parent != nullptr) {
        parent->AddChild(this);
    }
}

void LogicalPackage::AddChild(LogicalPackage* child) {
    if (mFinalized || child == nullptr || child->mOwnerGame != mOwnerGame) {
        return;
    }
    mChildren.push_back(child);
    // Only the latest parent is remembered, yet earlier parents keep the child in their lists.
    // Duplicates are not filtered either.
    child->mParent = this;
}

void LogicalPackage::CollectAllModels(const Value& table) const {
    std::vector<const LogicalPackage*> path;
    u32 visits = 0;
    Collect(table, path, visits);
}

// A package met under several parents is collected each time; only one
// already on the path (a cycle) is skipped.
void LogicalPackage::Collect(const Value& table, std::vector<const LogicalPackage*>& path, u32& visits) const {
    // visits is shared by the whole walk and never goes down, unlike path. If each package lists
    // the next one twice, 16 levels cost 65535 visits and 17 would need 131071, so the walk stops
    // early and the table keeps what was added so far.
    if (path.size() >= kMaxDepth || visits >= kMaxCollectVisits ||
        std::find(path.begin(), path.end(), this) != path.end()) {
        return;
    }
    ++visits;
    path.push_back(this);
    for (const std::string& model : mModels) {
        const Value arguments[] = {table, Value::MakeString(model.c_str())};
        CallEngine(Slot::table_add, 2, arguments, nullptr);
    }
    for (const LogicalPackage* child : mChildren) {
        child->Collect(table, path, visits);
    }
    path.pop_back();
}

std::string LogicalPackage::GetModelAt(u32 index) const {
    return At(mModels, index, std::string());
}

std::string LogicalPackage::GetSceneAt(u32 index) const {
    return At(mScenes, index, std::string());
}

EnvVar LogicalPackage::GetEnvVarAt(u32 index) const {
    return index < mEnvironment.size() ? mEnvironment[index] : UndefinedEnvVar();
}

LogicalPackage* LogicalPackage::GetChildAt(u32 index) const {
    return At(mChildren, index, static_cast<LogicalPackage*>(nullptr));
}

bool LogicalPackage::IsTopLevel() const {
    // A new package starts with the game as parent, so this is true even before it is attached as
    // a child.
    return mParent == static_cast<const LogicalPackage*>(mOwnerGame);
}

EnvVar LogicalPackage::UndefinedEnvVar() {
    EnvVar undefined;
    undefined.name = "Undefined";
    undefined.type = EnvVar::kString;
    undefined.text = "Undefined";
    return undefined;
}

// ---- LogicalGame ----

LogicalGame::LogicalGame(std::string name) : LogicalPackage(this, std::move(name)) {
    // The base constructor made the game its own parent; clearing it leaves the game as a root
    // that is not top level.
    SetParent(nullptr);
}

bool LogicalGame::IsAvailable() {
    // The qualified call avoids recursing into this override. Only the game's own part is cached
    // there; the packages are asked again each time and answer from their own caches.
    bool ok = LogicalPackage::IsAvailable();
    for (auto entry = mPackages.begin(); ok && entry != mPackages.end(); ++entry) {
        ok = entry->second->IsAvailable();
    }
    return ok;
}

void LogicalGame::FinalizeAll() {
    for (auto& [name, package] : mPackages) {
        package->Finalize();
    }
    // Set directly because the game's Finalize is empty.
    mFinalized = true;
}

LogicalPackage* LogicalGame::CreatePackage(const std::string& name) {
    // Indexing inserts an empty slot for a new name, filled just below; a known name returns the
    // existing package unchanged.
    std::unique_ptr<LogicalPackage>& slot = mPackages[name];
    if (slot == nullptr) {
        slot = std::make_unique<LogicalPackage>(this, name);
    }
    return slot.get();
}

LogicalPackage* LogicalGame::FindPackage(const std::string& name) const {
    const auto entry = mPackages.find(name);
    return entry != mPackages.end() ? entry->second.get() : nullptr;
}

void LogicalGame::AddMainAIModel(const std::string& model) {
    if (!mFinalized) {
        mMainAIModels.push_back(model);
    }
}

std::string LogicalGame::GetMainAIModelAt(u32 index) const {
    return At(mMainAIModels, index, std::string());
}

void LogicalGame::AddModelToPackage(const std::string& package, const std::string& model) {
    if (LogicalPackage* found = FindPackage(package)) {
        found->AddModel(model);
    }
}

void LogicalGame::AddSceneToPackage(const std::string& package, const std::string& scene) {
    if (LogicalPackage* found = FindPackage(package)) {
        found->AddScene(scene);
    }
}

void LogicalGame::AddEnvVarToPackage(const std::string& package, const EnvVar& value) {
    if (LogicalPackage* found = FindPackage(package)) {
        found->AddEnvVar(value);
    }
}

bool LogicalGame::IsPackageAvailable(const std::string& package) const {
    // The pointer is not const because IsAvailable may write the package's cache, even though the
    // game is const here.
    LogicalPackage* found = FindPackage(package);
    return found != nullptr && found->IsAvailable();
}

u32 LogicalGame::GetPackageModelCount(const std::string& package) const {
    const LogicalPackage* found = FindPackage(package);
    return found != nullptr ? found->GetModelCount() : 0;
}

std::string LogicalGame::GetPackageModelAt(const std::string& package, u32 index) const {
    const LogicalPackage* found = FindPackage(package);
    return found != nullptr ? found->GetModelAt(index) : std::string();
}

u32 LogicalGame::GetPackageSceneCount(const std::string& package) const {
    const LogicalPackage* found = FindPackage(package);
    return found != nullptr ? found->GetSceneCount() : 0;
}

std::string LogicalGame::GetPackageSceneAt(const std::string& package, u32 index) const {
    const LogicalPackage* found = FindPackage(package);
    return found != nullptr ? found->GetSceneAt(index) : std::string();
}

u32 LogicalGame::GetPackageEnvVarCount(const std::string& package) const {
    const LogicalPackage* found = FindPackage(package);
    return found != nullptr ? found->GetEnvVarCount() : 0;
}

EnvVar LogicalGame::GetPackageEnvVarAt(const std::string& package, u32 index) const {
    const LogicalPackage* found = FindPackage(package);
    return found != nullptr ? found->GetEnvVarAt(index) : UndefinedEnvVar();
}

}  // namespace pEngine
