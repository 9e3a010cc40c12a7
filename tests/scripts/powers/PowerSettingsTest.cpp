// The power models' data checks, on the reviewed defaults and on broken
// texts.

#include <gtest/gtest.h>

#include <string>

#include "support/ModelDefaults.h"
#include "support/PowerSettingsCheck.h"

namespace {

// Load and Check share one error string, so whichever step refuses prints its own reason. The load
// is asserted: if it fails, the check does not run on defaults that were not read.
TEST(PowerContractSettings, TheReviewedDefaultsPass) {
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    EXPECT_TRUE(power_settings::Check(defaults, &error)) << error;
}

TEST(PowerContractSettings, BrokenSettingsAreRefusedByName) {
    // A row is a text in the defaults' own format, a model line and then one field with its
    // values, and a piece of the message expected from the check. The piece is looked for anywhere
    // in the message, so a row can hold the full wording or just the field's name.
    struct Row {
        const char* text;
        const char* named;
    };
    // One bad item is enough to refuse a list: 1.5 0 2 fails on the 0 in the middle, and 2 1.5 1
    // on the fraction.
    const Row rows[] = {
        {"model PowerFireballManagerAI\nnPoolSize 2.5\n", "PowerFireballManagerAI.nPoolSize should be a whole"},
        {"model PowerFireballManagerAI\nnPoolSize 257\n", "PowerFireballManagerAI.nPoolSize"},
        {"model DecalManagerAI\nnImpactDecalPoolSize -1\n", "DecalManagerAI.nImpactDecalPoolSize"},
        {"model PowerFireballManagerAI\ntFireballUnitNameLevel \"Ball\" \"../Ball\"\n", "leaves the resource folder"},
        {"model PowerFireballManagerAI\ntFireballUnitNameLevel \"/Ball\"\n", "tFireballUnitNameLevel"},
        {"model DecalManagerAI\nsImpactDecalModelName \"a\\\\b\"\n", "sImpactDecalModelName"},
        {"model PowerFireballAI\nvDirection 0 1\n", "PowerFireballAI.vDirection should hold 3 items, not 2"},
        {"model PowerFireballAI\ntEnergyPerLevel 10 20 30\n", "tEnergyPerLevel should hold 0 items"},
        {"model PowerFireballAI\nnVelocity 0\n", "PowerFireballAI.nVelocity should be above 0"},
        {"model DecalAI\nnFadeDuration -2\n", "DecalAI.nFadeDuration"},
        {"model PowerBlizzardAI\ntUnitDistanceLevel 1.5 0 2\n",
         "PowerBlizzardAI.tUnitDistanceLevel should hold numbers above 0"},
        {"model PowerRainManager\ntPoolsSize 2 1.5 1\n", "PowerRainManager.tPoolsSize should hold whole numbers"},
        {"model PowerBoltManagerAI\nnPoolSize 300\n", "PowerBoltManagerAI.nPoolSize"},
        {"model PowerTsunami_WaveAI\nnWaveVelocity 0\n", "PowerTsunami_WaveAI.nWaveVelocity should be above 0"},
        // The air powers.
        {"model PowerTornado\nnFadeOutDuration 0\n", "PowerTornado.nFadeOutDuration should be above 0"},
        {"model PowerTornado\ntTimeBetweenTickLevel 1 0 0.6\n", "tTimeBetweenTickLevel should hold numbers above 0"},
        {"model PowerTornado\ntTornadoMeshModelNameLevel \"A\" \"../B\"\n", "tTornadoMeshModelNameLevel"},
        {"model PowerTempestAI\ntRangeTimeBetweenTick 1 -0.5\n", "PowerTempestAI.tRangeTimeBetweenTick"},
        {"model PowerTempestAI\nnTempestDuration 0\n", "PowerTempestAI.nTempestDuration"},
        {"model PowerTempestAI\nsVelocityXZMapName \"/PM\"\n", "sVelocityXZMapName"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Made anew for each row, so a message left by one row cannot satisfy the next.
        model_defaults::Defaults defaults;
        std::string error;
        // The text itself has to parse: the refusal wanted here is the one the check makes about
        // the value, not one about the text's form.
        ASSERT_TRUE(model_defaults::Parse(row.text, &defaults, &error)) << error;
        EXPECT_FALSE(power_settings::Check(defaults, &error));
        EXPECT_NE(error.find(row.named), std::string::npos) << error;
    }
}

}  // namespace
