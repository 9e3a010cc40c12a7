#pragma once

// PowerManager: the one registry of bolt renderers. Scripts hold a
// renderer's index (its creation order) and pass it as argument 0 of the
// start, update and add-target calls; a clear deletes every renderer, and
// indices start again from 0. The instance is made on first use and lives
// for the program.

#include <memory>
#include <vector>

#include "Common/KVRX/PowerBolt.h"

class PowerManagerBase {
public:
    virtual ~PowerManagerBase() = default;
};

class PowerManager : public PowerManagerBase {
public:
    static PowerManager& GetInstance();

    PowerManager() = default;
    ~PowerManager() override;
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

    // A new renderer from the arguments; result 0 is its index. Returns 1.
    i32 CreateBoltRenderer(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    // The renderer of argument 0's index, with the arguments unchanged. An
    // index past the list logs a warning and does nothing.
    void AddNewBoltTarget(i32 argc, const OVXX::AIVariable* args);
    void StartBoltRenderer(i32 argc, const OVXX::AIVariable* args);
    void UpdateBoltRenderer(i32 argc, const OVXX::AIVariable* args);
    // Deletes the renderers in index order; their meshes stay on their
    // line renderers.
    void Clear();

    u32 GetRendererCount() const { return static_cast<u32>(renderers.size()); }
    // Null past the list.
    PowerBolt* GetRenderer(u32 index) const;

private:
    PowerBolt* Addressed(i32 argc, const OVXX::AIVariable* args, const char* operation) const;

    std::vector<std::unique_ptr<PowerBolt>> renderers;
};
