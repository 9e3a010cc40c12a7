#pragma once

// Logical contents: a LogicalGame stands for the running application and
// owns its LogicalPackages; each content lists the models and scenes it
// needs, typed environment values and the packages it requires. A content
// is available when every model it lists, and every model of the packages
// it requires, is known to the application (application.isModelReferenced).
// The answer is computed once and cached for the life of the object.
//
//   LogicalGame game("KVRX_Low");
//   LogicalPackage* fire = game.CreatePackage("power_fire");
//   fire->AddModel("FireAI");
//   fire->AttachToParent(&game);
//   game.FinalizeAll();
//   game.IsAvailable();
//
// A finalized content takes no more models, scenes, values or children.
// The walks over children skip a package already on their own path and
// stop at depth kMaxDepth, so a package that requires itself cannot loop:
// met again on its own path it counts as unavailable. The model collection
// also stops after kMaxCollectVisits packages.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

// One typed environment value of a content.
struct EnvVar {
    enum Type : i32 { kBoolean = 0, kNumber = 1, kString = 2 };

    std::string name;
    i32 type = kBoolean;
    std::string text;        // kString's value
    OVXX::AIVariable value;  // kBoolean's and kNumber's (nil: not a number)
};

class LogicalGame;

class LogicalPackage {
public:
    static constexpr u32 kMaxDepth = 64;
    // Package visits of one model collection: shared packages under
    // shared packages would otherwise multiply the walk.
    static constexpr u32 kMaxCollectVisits = 65536;

    LogicalPackage(LogicalGame* ownerGame, std::string name);
    virtual ~LogicalPackage() = default;
    LogicalPackage(const LogicalPackage&) = delete;
    LogicalPackage& operator=(const LogicalPackage&) = delete;

    virtual bool IsAvailable();
    // Closes the content; availability is not computed.
    virtual void Finalize();

    void AddModel(const std::string& model);
    void AddScene(const std::string& scene);
    void AddEnvVar(const EnvVar& value);
    // Becomes a child of the parent, unless finalized or the parent is null.
    void AttachToParent(LogicalPackage* parent);
    // Takes the child when open, the child is not null and both belong to
    // one game.
    void AddChild(LogicalPackage* child);
    // Appends the models to the script table (table.add), then those of the
    // children, depth first: a package under two parents is appended under
    // each.
    void CollectAllModels(const OVXX::AIVariable& table) const;

    std::string GetName() const { return mName; }
    u32 GetModelCount() const { return static_cast<u32>(mModels.size()); }
    // "" past the count.
    std::string GetModelAt(u32 index) const;
    u32 GetSceneCount() const { return static_cast<u32>(mScenes.size()); }
    std::string GetSceneAt(u32 index) const;
    u32 GetEnvVarCount() const { return static_cast<u32>(mEnvironment.size()); }
    // The "Undefined" value past the count.
    EnvVar GetEnvVarAt(u32 index) const;
    u32 GetChildCount() const { return static_cast<u32>(mChildren.size()); }
    // Null past the count.
    LogicalPackage* GetChildAt(u32 index) const;
    LogicalPackage* GetParent() const { return mParent; }
    void SetParent(LogicalPackage* parent) { mParent = parent; }
    LogicalGame* GetOwnerGame() const { return mOwnerGame; }
    // True while the parent is the owner game.
    bool IsTopLevel() const;
    bool IsFinalized() const { return mFinalized; }

    // The value named "Undefined", a string "Undefined".
    static EnvVar UndefinedEnvVar();

protected:
    // The cached answer, computed over the models and the children. path
    // holds the packages being computed, outermost first.
    bool ComputeAvailability(std::vector<const LogicalPackage*>& path);

    bool mFinalized = false;

private:
    void Collect(const OVXX::AIVariable& table, std::vector<const LogicalPackage*>& path, u32& visits) const;

    std::string mName;
    bool mAvailable = false;
    bool mAvailabilityKnown = false;
    LogicalGame* mOwnerGame;
    std::vector<std::string> mModels;
    std::vector<std::string> mScenes;
    std::vector<EnvVar> mEnvironment;
    std::vector<LogicalPackage*> mChildren;  // not owned
    LogicalPackage* mParent;
};

class LogicalGame : public LogicalPackage {
public:
    explicit LogicalGame(std::string name);
    ~LogicalGame() override = default;

    // Its own models and children, then every package in name order.
    bool IsAvailable() override;
    // Does nothing: a game closes through FinalizeAll.
    void Finalize() override {}
    // Closes every package in name order, then the game.
    void FinalizeAll();

    // The package of that name, made (owned, not a child) when missing.
    LogicalPackage* CreatePackage(const std::string& name);
    LogicalPackage* FindPackage(const std::string& name) const;
    u32 GetPackageCount() const { return static_cast<u32>(mPackages.size()); }

    void AddMainAIModel(const std::string& model);
    u32 GetMainAIModelCount() const { return static_cast<u32>(mMainAIModels.size()); }
    std::string GetMainAIModelAt(u32 index) const;

    // By package name; a missing package does nothing or answers false, 0,
    // "" or the "Undefined" value.
    void AddModelToPackage(const std::string& package, const std::string& model);
    void AddSceneToPackage(const std::string& package, const std::string& scene);
    void AddEnvVarToPackage(const std::string& package, const EnvVar& value);
    bool IsPackageAvailable(const std::string& package) const;
    u32 GetPackageModelCount(const std::string& package) const;
    std::string GetPackageModelAt(const std::string& package, u32 index) const;
    u32 GetPackageSceneCount(const std::string& package) const;
    std::string GetPackageSceneAt(const std::string& package, u32 index) const;
    u32 GetPackageEnvVarCount(const std::string& package) const;
    EnvVar GetPackageEnvVarAt(const std::string& package, u32 index) const;

private:
    std::vector<std::string> mMainAIModels;
    std::map<std::string, std::unique_ptr<LogicalPackage>> mPackages;
};

}  // namespace pEngine
