#include "menu/StatisticsAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

namespace {

// A count or a time as a game gives it: a finite number of at least 0, or
// nothing (0).
float Amount(const AIVariable& value) {
    if (value.type != AIVariable::kTypeNumber) {
        return 0.0f;
    }
    const float n = value.GetNumber();
    return std::isfinite(n) && n > 0.0f ? n : 0.0f;
}

// A stored total; 0 when the save does not hold it.
float Stored(const AIVariable& stats, const char* key) {
    const AIVariable value = peltoSave::getStoredNumber(stats, S(key));
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
}

}  // namespace

const OVXX::StateDescriptor* StatisticsAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* StatisticsAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onCountGame", &OVXX::Thunk<StatisticsAI, &StatisticsAI::onCountGame>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* StatisticsAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(StatisticsAI)

// (nCurrentTime)
int StatisticsAI::onCountGame(int argumentCount, const AIVariable* arguments) {
    const AIVariable player1 =
        peltoSave::getSessionDictionary(S("Player1"), peltoSave::getSessionDictionary(S("LevelVariables")));
    const auto count = [&](const char* key) { return Amount(peltoSave::getSessionNumber(player1, S(key))); };
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"));
    struct Total {
        const char* stored;
        const char* level;
    };
    // The siege towers of a level are its "nTotalWoodTowerDestroyed".
    static constexpr Total kTotals[] = {{"nTotalWorkerKilled", "nTotalWorkerKilled"},
                                        {"nTotalPriestKilled", "nTotalPriestKilled"},
                                        {"nTotalBoatKilled", "nTotalBoatKilled"},
                                        {"nTotalTowerKilled", "nTotalWoodTowerDestroyed"}};
    for (const Total& total : kTotals) {
        peltoSave::setStoredNumber(stats, S(total.stored), N(Stored(stats, total.stored) + count(total.level)));
    }
    const auto best = [&](const char* key, float value) {
        const AIVariable kept = peltoSave::getStoredNumber(stats, S(key));
        if (kept.type != AIVariable::kTypeNumber || !(kept.GetNumber() >= value)) {
            peltoSave::setStoredNumber(stats, S(key), N(value));
        }
    };
    best("nBestScore", count("nCurrentScore"));
    best("nLongestGame", Amount(model_helpers::Arg(argumentCount, arguments, 0)));
    return 0;
}
