/*
 * Hands the bolt calls of the scripts to the one PowerManager, passing argument count and array on
 * untouched. No argument is checked here, so telling the descriptor forms apart and rejecting bad
 * values is left to the manager. Creation is the one call that gives the script a result; the
 * others return 0.
 */
#include "korvaPowerBolt/KorvaPowerBoltPackage.h"

#include "Common/KVRX/PowerManager.h"

using Value = OVXX::AIVariable;

namespace {

// The renderer's number is argument 0 of the start, update and target
// calls; a number past the list is ignored with a warning.
i32 CreateBoltRenderer(i32 argc, const Value* args, Value* results) {
    // The result is taken in a local first, so the renderer is created even when the caller passes
    // no results array.
    Value created;
    PowerManager::GetInstance().CreateBoltRenderer(argc, args, &created);
    if (results == nullptr) {
        return 0;
    }
    results[0] = created;
    return 1;
}

i32 UpdateBoltRenderer(i32 argc, const Value* args, Value*) {
    PowerManager::GetInstance().UpdateBoltRenderer(argc, args);
    return 0;
}

i32 AddNewBoltTarget(i32 argc, const Value* args, Value*) {
    PowerManager::GetInstance().AddNewBoltTarget(argc, args);
    return 0;
}

i32 StartBoltRenderer(i32 argc, const Value* args, Value*) {
    PowerManager::GetInstance().StartBoltRenderer(argc, args);
    return 0;
}

constexpr const char* kCreateArguments =
    "hBoltRendererSettings,a2,a3,a4,a5,a6,a7,a8,a9,a10,a11,a12,a13,a14,a15,a16,a17,a18,a19,a20,a21,a22,a23,a24,"
    "a25,a26,a27,a28,a29,a30,a31,a32";

// Both forms of create share one handler, as do both forms of update. The row of nulls closes the
// table, so new rows go above it.
constexpr ScriptPackageFunction kFunctions[] = {
    {"createBoltRenderer", &CreateBoltRenderer, "hBoltRenderer", "hBoltRendererSettings", "", 0},
    {"updateBoltRenderer", &UpdateBoltRenderer, "", "hBoltRenderer, nDt", "", 0},
    {"addNewBoltTarget", &AddNewBoltTarget, "", "nPositionX, nPositionY, nPositionZ, a4", "", 0},
    {"startBoltRenderer", &StartBoltRenderer, "", "nBoltRendererIndex, hLineRenderer, a3", "", 0},
    {"createBoltRenderer", &CreateBoltRenderer, "hBoltRenderer", kCreateArguments, "", 0},
    {"updateBoltRenderer", &UpdateBoltRenderer, "", "hBoltRenderer, nDt,a3", "", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

KorvaPowerBoltPackage::KorvaPowerBoltPackage() : PluginPackage("korvaPowerBolt", kFunctions) {}
