/*
 * Checks the default values of the camera models and reports the first rule that is broken. Check
 * picks the rules by model name, and the helpers return an empty text for success or a message for
 * failure. Values are read by variable name through NumberOf, which turns a missing variable into
 * 0, so whether an absent variable passes depends on the rule applied to it.
 */
#include "support/CameraSettingsCheck.h"

#include <cmath>

namespace camera_settings {

namespace {

// The first variable of that name wins. The pointer leads into the model and is valid only as long
// as its variable list is unchanged.
const model_defaults::Variable* Find(const model_defaults::Model& model, const char* name) {
    for (const model_defaults::Variable& v : model.variables) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// A number variable's default; a variable not listed starts at 0.
float NumberOf(const model_defaults::Model& model, const char* name) {
    const model_defaults::Variable* v = Find(model, name);
    // Only the first item counts. A variable that is present but has no items also reads as 0.
    return v != nullptr && !v->items.empty() ? v->items[0].number : 0.0f;
}

std::string CheckController(const model_defaults::Model& m) {
    const std::string at = "CameraController.";
    if (m.initialState != "PlayerInput") {
        return "CameraController should start in PlayerInput, not \"" + m.initialState + "\"";
    }
    const float f = NumberOf(m, "nCameraConfigEllipsoidalFactor");
    // The negated comparison also catches NaN, for which f >= 1 is false; isfinite then rejects
    // infinity. A missing factor reads as 0 and fails.
    if (!(f >= 1.0f) || !std::isfinite(f)) {
        return at + "nCameraConfigEllipsoidalFactor should be at least 1";
    }
    // Testing both ends is enough: the distance and both heights change linearly with r, so a
    // distance that covers the height difference at 0 and at 1 covers it between them. With
    // heights 2 and 1 at distance 3, and 10 and 4 at distance 7, the middle has a difference of
    // 3.5 and a distance of 5.
    for (const float r : {0.0f, 1.0f}) {
        const auto lerp = [&](const char* low, const char* high) {
            const float a = NumberOf(m, low);
            return a + (NumberOf(m, high) - a) * r;
        };
        const float h = lerp("nCameraConfigMinHeight", "nCameraConfigMaxHeight");
        const float th = lerp("nCameraConfigTargetMinHeight", "nCameraConfigTargetMaxHeight");
        const float d =
            lerp("nCameraConfigCameraToTargetDistanceAtMinHeight", "nCameraConfigCameraToTargetDistanceAtMaxHeight");
        // As above, the negated form also fails when a height or the distance is NaN.
        if (!(d >= std::fabs(h - th)) || !std::isfinite(d)) {
            return at +
                   (r == 0.0f ? "nCameraConfigCameraToTargetDistanceAtMinHeight"
                              : "nCameraConfigCameraToTargetDistanceAtMaxHeight") +
                   " should be at least the camera to target height difference";
        }
    }
    for (const char* request : {"nAngleToTriggerHorizontalMove", "nDistanceToTriggerVerticalMove"}) {
        // A missing request variable reads as 0 and fails here, so both must be listed explicitly.
        if (NumberOf(m, request) != -1.0f) {
            return at + request + " should start at -1 (no request)";
        }
    }
    const model_defaults::Variable* points = Find(m, "tCamFxRandomShakeNormalizedPoints");
    // A missing list counts as 0 items and returns below, which is what makes it valid to use
    // points in the later loop.
    const size_t count = points != nullptr ? points->items.size() : 0;
    if (count < 2 || count % 2 != 0) {
        return at + "tCamFxRandomShakeNormalizedPoints should hold an even number of items, at least 2, not " +
               std::to_string(count);
    }
    for (const model_defaults::Item& item : points->items) {
        if (item.type != 1 || !std::isfinite(item.number)) {
            return at + "tCamFxRandomShakeNormalizedPoints should hold numbers only";
        }
    }
    return "";
}

std::string CheckTuning(const model_defaults::Model& m) {
    for (const char* name :
         {"nConfigMaxAimedRotationSpeed", "nConfigMaxRotationAcceleration", "nConfigRotationDamping",
          "nConfigMaxAimedAltitudeSpeed", "nConfigMaxAltitudeAcceleration", "nConfigAltitudeDamping"}) {
        const float v = NumberOf(m, name);
        // isfinite is needed beside the sign test because NaN < 0 is false. A missing value reads
        // as 0 and passes.
        if (!std::isfinite(v) || v < 0.0f) {
            return m.name + "." + name + " should be a finite number, not negative";
        }
    }
    return "";
}

}  // namespace

// Models with other names are skipped, so defaults without any camera model pass. *error is
// written only on failure and keeps its old content otherwise.
bool Check(const model_defaults::Defaults& defaults, std::string* error) {
    for (const model_defaults::Model& model : defaults) {
        std::string failure;
        if (model.name == "CameraController") {
            failure = CheckController(model);
        } else if (model.name == "CameraMouseController" || model.name == "CameraPadController") {
            failure = CheckTuning(model);
        }
        if (!failure.empty()) {
            *error = failure;
            return false;
        }
    }
    return true;
}

}  // namespace camera_settings
