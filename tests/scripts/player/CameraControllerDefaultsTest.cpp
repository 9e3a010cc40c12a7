// The game camera's data checks, on the reviewed defaults and on broken
// texts.

#include <gtest/gtest.h>

#include <string>

#include "support/CameraSettingsCheck.h"
#include "support/ModelDefaults.h"

namespace {

// A smallest text the check accepts, one setting per line. The next tests break it by replacing a
// piece, so a changed spelling or number here must be changed in their rows too.
constexpr const char* kGood =
    "model CameraController\nstate PlayerInput\nnCameraConfigEllipsoidalFactor 1\n"
    "nCameraConfigMinHeight 10\nnCameraConfigMaxHeight 30\nnCameraConfigTargetMinHeight 5\n"
    "nCameraConfigTargetMaxHeight 15\nnCameraConfigCameraToTargetDistanceAtMinHeight 30\n"
    "nCameraConfigCameraToTargetDistanceAtMaxHeight 40\nnAngleToTriggerHorizontalMove -1\n"
    "nDistanceToTriggerVerticalMove -1\ntCamFxRandomShakeNormalizedPoints 1 0 0 1\n";

TEST(CameraControllerDefaults, TheReviewedDefaultsPass) {
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    EXPECT_TRUE(camera_settings::Check(defaults, &error)) << error;
    const model_defaults::Model* camera = model_defaults::Find(defaults, "CameraController");
    ASSERT_NE(camera, nullptr);
    // 32 items make 16 pairs, the even count the shake needs.
    for (const model_defaults::Variable& v : camera->variables) {
        if (v.name == "tCamFxRandomShakeNormalizedPoints") {
            EXPECT_EQ(v.items.size(), 32u);
        }
    }
    // Shows that the unbroken text passes, so a refusal in the next test comes from the one piece
    // replaced there.
    ASSERT_TRUE(model_defaults::Parse(kGood, &defaults, &error)) << error;
    EXPECT_TRUE(camera_settings::Check(defaults, &error)) << error;
}

TEST(CameraControllerDefaults, BrokenSettingsAreRefusedByName) {
    // Each row swaps one piece of kGood and names a part of the error it must cause. Camera height
    // minus target height is 10 - 5 = 5 and 30 - 15 = 15, so distances 4 and 14 fall just short.
    // The row with an empty replacement removes the whole line: a missing trigger is refused like
    // a wrong one.
    const struct {
        const char* from;
        const char* to;
        const char* named;
    } rows[] = {
        {"state PlayerInput", "state idle", "should start in PlayerInput"},
        {"nCameraConfigEllipsoidalFactor 1", "nCameraConfigEllipsoidalFactor 0.5", "nCameraConfigEllipsoidalFactor"},
        {"DistanceAtMinHeight 30", "DistanceAtMinHeight 4", "DistanceAtMinHeight should be at least"},
        {"DistanceAtMaxHeight 40", "DistanceAtMaxHeight 14", "DistanceAtMaxHeight should be at least"},
        {"nAngleToTriggerHorizontalMove -1", "nAngleToTriggerHorizontalMove 0", "nAngleToTriggerHorizontalMove"},
        {"nDistanceToTriggerVerticalMove -1\n", "", "nDistanceToTriggerVerticalMove should start at -1"},
        {"Points 1 0 0 1", "Points 1 0 0", "not 3"},
        {"Points 1 0 0 1", "Points", "not 0"},
        {"Points 1 0 0 1", "Points 1 0 \"x\" 1", "numbers only"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        std::string text = kGood;
        const size_t at = text.find(row.from);
        // A row that no longer matches kGood stops here; replace would throw on npos.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(row.from).size(), row.to);
        model_defaults::Defaults defaults;
        std::string error;
        // The broken text must still parse, so that the refusal is the check's own.
        ASSERT_TRUE(model_defaults::Parse(text, &defaults, &error)) << error;
        EXPECT_FALSE(camera_settings::Check(defaults, &error));
        EXPECT_NE(error.find(row.named), std::string::npos) << error;
    }
    // These models are checked without a CameraController in the text, and the error must give
    // model and variable, since both share the variable's name.
    for (const char* model : {"CameraMouseController", "CameraPadController"}) {
        model_defaults::Defaults defaults;
        std::string error;
        const std::string text = std::string("model ") + model + "\nnConfigRotationDamping -1\n";
        ASSERT_TRUE(model_defaults::Parse(text, &defaults, &error)) << error;
        EXPECT_FALSE(camera_settings::Check(defaults, &error));
        EXPECT_NE(error.find(std::string(model) + ".nConfigRotationDamping"), std::string::npos) << error;
    }
}

}  // namespace
