/*
 * Holds the power models' default values against a table of rules and reports the first one
 * broken. Check() looks up each table row's model and variable in the parsed defaults, and
 * Failure() applies the row's rule, giving an empty string for a pass or the reason as text.
 * Models and variables that the defaults don't hold are skipped, so passing does not prove that a
 * setting exists. To cover a new setting, add a row to kSettings; new code is needed only for a
 * new kind of rule.
 */
#include "support/PowerSettingsCheck.h"

#include <cmath>

namespace power_settings {

namespace {

// kCounts and kPositives: every item.
enum class Rule { kCount, kLength, kPositive, kAlias, kCounts, kPositives };

// One row of the rule table. The names must match the defaults exactly: a misspelt one matches
// nothing, and its row is then skipped without an error.
struct Setting {
    const char* model;
    const char* variable;
    Rule rule;
    size_t length;  // kLength: the number of items
};

// Row order decides which failure is reported when several settings are wrong, since Check() stops
// at the first.
constexpr Setting kSettings[] = {
    {"PowerFireballManagerAI", "nPoolSize", Rule::kCount, 0},
    {"PowerFireballManagerAI", "tFireballUnitNameLevel", Rule::kAlias, 0},
    {"PowerFireballAI", "nVelocity", Rule::kPositive, 0},
    {"PowerFireballAI", "coeffminigamespeed", Rule::kPositive, 0},
    {"PowerFireballAI", "tEnergyPerLevel", Rule::kLength, 0},
    {"PowerFireballAI", "vDirection", Rule::kLength, 3},
    {"PowerFireballAI", "vHitPosition", Rule::kLength, 3},
    {"PowerFireballAI", "vAimedPosition", Rule::kLength, 3},
    {"PowerFireballAI", "vStartPosition", Rule::kLength, 3},
    {"PowerFireballAI", "tVibrationLeftLevel", Rule::kLength, 3},
    {"PowerFireballAI", "tVibrationRightLevel", Rule::kLength, 3},
    {"PowerFireballAI", "tVibrationDurationLevel", Rule::kLength, 3},
    {"DecalManagerAI", "nImpactDecalPoolSize", Rule::kCount, 0},
    {"DecalManagerAI", "nBurningDecalPoolSize", Rule::kCount, 0},
    {"DecalManagerAI", "sImpactDecalModelName", Rule::kAlias, 0},
    {"DecalManagerAI", "sBurningDecalModelName", Rule::kAlias, 0},
    {"DecalAI", "nFadeDuration", Rule::kPositive, 0},
    // Bolt, rain, blizzard and wave.
    {"PowerBoltManagerAI", "nPoolSize", Rule::kCount, 0},
    {"PowerBoltManagerAI", "tUnitModelNamesLevel", Rule::kAlias, 0},
    {"PowerRainManager", "tPoolsSize", Rule::kCounts, 0},
    {"PowerRainManager", "tPowerRainUnitNameLevel", Rule::kAlias, 0},
    {"PowerRainAI", "nNbPlocks", Rule::kCount, 0},
    {"PowerRainAI", "sPlockModelName", Rule::kAlias, 0},
    {"PowerBlizzardAI", "nNbUnitInPool", Rule::kCount, 0},
    {"PowerBlizzardAI", "tUnitPerBlizzardLevel", Rule::kCounts, 0},
    {"PowerBlizzardAI", "nMaxCharacterFrozen", Rule::kCount, 0},
    {"PowerBlizzardAI", "nNbIceBlockFx", Rule::kCount, 0},
    {"PowerBlizzardAI", "tUnitDistanceLevel", Rule::kPositives, 0},
    {"PowerBlizzardAI", "tBlizzardUnitModelNames", Rule::kAlias, 0},
    {"PowerTsunami_WaveAI", "nWaveVelocity", Rule::kPositive, 0},
    {"PowerTsunami_WaveAI", "nFadeDuration", Rule::kPositive, 0},
    // The air powers: durations and tick periods, ring stacks and maps.
    {"PowerTornado", "nPowerDuration", Rule::kPositive, 0},
    {"PowerTornado", "nFadeOutDuration", Rule::kPositive, 0},
    {"PowerTornado", "tTimeBetweenTickLevel", Rule::kPositives, 0},
    {"PowerTornado", "tTornadoMeshModelNameLevel", Rule::kAlias, 0},
    {"PowerTempestAI", "nTempestDuration", Rule::kPositive, 0},
    {"PowerTempestAI", "tRangeTimeBetweenTick", Rule::kPositives, 0},
    {"PowerTempestAI", "sGlobalParticlesModelName", Rule::kAlias, 0},
    {"PowerTempestAI", "sVelocityXZMapName", Rule::kAlias, 0},
    {"PowerTempestAI", "sVelocityYMapName", Rule::kAlias, 0},
};

// Works on the text alone and never touches the file system. The ".." test matches anywhere, so
// "fx/../a" is refused and so is "a..b"; a slash is refused only at the start, so "fx/a" passes.
bool SafeAlias(const std::string& alias) {
    return !alias.empty() && alias[0] != '/' && alias.find("..") == std::string::npos &&
           alias.find('\\') == std::string::npos && alias.find('\0') == std::string::npos;
}

// Empty when the variable passes its rule, else the reason.
std::string Failure(const Setting& setting, const model_defaults::Variable& v) {
    // Single-value rules read only the first item and ignore further ones; the list rules go
    // through all of them.
    switch (setting.rule) {
        case Rule::kCount: {
            // With no items NAN stands in, which fails every comparison, so an empty variable is
            // refused without a separate test. 256 passes; 2.5 fails because floor gives 2.
            const float n = v.items.empty() ? NAN : v.items[0].number;
            return n >= 0.0f && n <= 256.0f && std::floor(n) == n ? "" : "should be a whole number from 0 to 256";
        }
        case Rule::kPositive: {
            const float n = v.items.empty() ? NAN : v.items[0].number;
            // The isfinite test is what refuses infinity, which would pass the comparison with 0.
            return std::isfinite(n) && n > 0.0f ? "" : "should be above 0";
        }
        case Rule::kLength:
            return v.items.size() == setting.length ? ""
                                                    : "should hold " + std::to_string(setting.length) + " items, not " +
                                                          std::to_string(v.items.size());
        case Rule::kCounts:
            for (const model_defaults::Item& item : v.items) {
                const float n = item.number;
                // Written as a negated pass condition so that NaN, for which each comparison is
                // false, counts as a failure.
                if (!(n >= 0.0f && n <= 256.0f && std::floor(n) == n)) {
                    return "should hold whole numbers from 0 to 256";
                }
            }
            // Reached for an empty list too: this rule sets no minimum length, unlike kPositives
            // and kAlias.
            return "";
        case Rule::kPositives:
            for (const model_defaults::Item& item : v.items) {
                if (!(std::isfinite(item.number) && item.number > 0.0f)) {
                    return "should hold numbers above 0";
                }
            }
            // The loop finds nothing wrong in an empty list, so emptiness is tested here.
            return v.items.empty() ? "should hold numbers above 0" : "";
        case Rule::kAlias:
            for (const model_defaults::Item& item : v.items) {
                // An item of another type fails whatever its text says, with the same message as a
                // bad path.
                if (item.type != 2 || !SafeAlias(item.text)) {
                    return "holds an alias that leaves the resource folder: \"" + item.text + "\"";
                }
            }
            return v.items.empty() ? "should name an alias" : "";
    }
    // Reached only if a Rule value has no case above; such a rule would pass everything.
    return "";
}

}  // namespace

// The error pointer must not be null, as a failure writes through it; on success the string is
// left as it was.
bool Check(const model_defaults::Defaults& defaults, std::string* error) {
    for (const Setting& setting : kSettings) {
        const model_defaults::Model* model = model_defaults::Find(defaults, setting.model);
        if (model == nullptr) {
            continue;
        }
        for (const model_defaults::Variable& v : model->variables) {
            // The search goes on after a match, so a variable listed twice in a model has both
            // entries checked.
            if (v.name != setting.variable) {
                continue;
            }
            const std::string failure = Failure(setting, v);
            if (!failure.empty()) {
                *error = std::string(setting.model) + "." + setting.variable + " " + failure + " (line " +
                         std::to_string(v.line) + ")";
                return false;
            }
        }
    }
    return true;
}

}  // namespace power_settings
