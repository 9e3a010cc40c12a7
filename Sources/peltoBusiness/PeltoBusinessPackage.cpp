#include "peltoBusiness/PeltoBusinessPackage.h"

#include "Common/pEngine/Core/ScriptResults.h"

using Value = OVXX::AIVariable;

namespace {

i32 IsQrtEnable(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Boolean(false);
    return out.Done();
}

constexpr ScriptPackageFunction kFunctions[] = {{"isQrtEnable", &IsQrtEnable, "bQrtEnable", "", "", 0},
                                                {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

PeltoBusinessPackage::PeltoBusinessPackage() : PluginPackage("peltoBusiness", kFunctions) {}
