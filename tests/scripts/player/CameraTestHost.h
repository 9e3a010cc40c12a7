#pragma once

// The game camera on a power playfield: a rig (AddCameraRig) whose camera
// carries CameraController and the tuning models, tagged
// "Camera_Player1"; player 1's object "Player1" is the playfield's power
// manager object, whose current arcane and trail power states the test
// sets. The look-at target carries CameraTargetAI.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SDK/OVXXSDK.h"
#include "player/CameraController.h"
#include "support/FloatValues.h"
#include "support/PowerPlayfield.h"

namespace camera_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

constexpr const char* kCamera = "CameraController";
constexpr float kPiF = 3.14159265358979f;

inline void ExpectNear(const Vec& v, const Vec& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

inline float Deg(float radians) {
    return radians * 180.0f / kPiF;
}

inline float Length(const Vec& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline Vec Minus(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline float Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Angle between two unit vectors, degrees.
inline float AngleBetween(const Vec& a, const Vec& b) {
    const float d = Dot(a, b);
    return Deg(std::acos(d > 1.0f ? 1.0f : d < -1.0f ? -1.0f : d));
}

class CameraTestHost : public PowerPlayfield {
public:
    static constexpr u32 kRigId = 0x400;

    CameraTestHost() {
        rig = flow.AddCameraRig(kRigId);
        // The start position: across the orbit's axis, at the lowest height.
        Place(rig.camera, 0, 10, 30);
        Tag("Camera_Player1", rig.camera);
        Tag("Player1", powerManager);
        answerVariable = [this](Object* object, const std::string& model, const std::string& variable, Value* result) {
            if (object != powerManager || model != "PowerManagerAI") {
                return false;
            }
            if (variable == "nCurrentArcaneNum") {
                *result = Value::MakeNumber(arcane);
                return true;
            }
            const auto curve = curves.find(variable);
            if (curve != curves.end()) {
                AIAPI::table::create(0, nullptr, result);
                for (const float sample : curve->second) {
                    const Value add[2] = {*result, Value::MakeNumber(sample)};
                    AIAPI::table::add(2, add, nullptr);
                }
                return true;
            }
            if (variable == "tTrailPowerState") {
                AIAPI::table::create(0, nullptr, result);
                for (const float state : trailStates) {
                    const Value add[2] = {*result, Value::MakeNumber(state)};
                    AIAPI::table::add(2, add, nullptr);
                }
                return true;
            }
            return false;
        };
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(elapsed);
            return 1;
        });
        flow.OverridePackage("peltoInput", "getInput", [this](i32, const Value*, Value* r) {
            // A negative type stands for none: nil.
            r[0] = inputType < 0.0f ? Value::MakeNil() : Value::MakeNumber(inputType);
            r[1] = Value::MakeNumber(0.0f);
            return 2;
        });
        flow.RecordMissionEvents();
    }

    // The camera's variable before onInit (or any time).
    bool Set(const std::string& variable, const Arg& value) { return SetVar(rig.camera, kCamera, variable, value); }
    bool SetTuning(const std::string& model, const std::string& variable, float value) {
        return SetVar(rig.camera, model, variable, Arg::Number(value));
    }
    // onInit (the first frame), the trace and log cleared unless told.
    void Init(bool clear = true) {
        flow.Tick(dt);
        flow.Flush();
        if (clear) {
            Clear();
        }
    }
    // onInit, onInitializeCameraController(1) and onStart, then cleared.
    void Start() {
        Init(false);
        Send("onInitializeCameraController", {Arg::Number(1)});
        Send("onStart");
        Clear();
    }
    void Clear() {
        flow.ClearTrace();
        ClearLog();
        missionStart = flow.MissionEvents().size();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        PowerPlayfield::Send(rig.camera, kCamera, handler, arguments);
        flow.Flush();
    }
    // One frame of dt.
    void Frame() { flow.Tick(dt); }
    // Runs body as the camera's instance.
    void Run(const std::function<void(CameraController&)>& body) {
        flow.Host().RunAs(rig.controller, [&] {
            CameraController model;
            body(model);
        });
    }
    std::string Var(const std::string& variable) { return PowerPlayfield::Var(rig.camera, kCamera, variable); }
    float Num(const std::string& variable) { return Number(rig.camera, kCamera, variable); }
    std::string State() { return PowerPlayfield::State(rig.camera, kCamera); }
    std::vector<float> Numbers(const std::string& variable) {
        std::vector<float> out;
        Run([&](CameraController& m) {
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            const int size = OVXX::ToCount(OVXX::table.getSize(t));
            for (int i = 0; i < size; ++i) {
                out.push_back(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i))).ToNumber());
            }
        });
        return out;
    }
    void SetNumbers(const std::string& variable, const std::vector<float>& values) {
        Run([&](CameraController& m) {
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            OVXX::table.empty(t);
            for (const float v : values) {
                OVXX::table.add(t, OVXX::N(v));
            }
        });
    }
    std::vector<std::string> Keys(const std::string& variable) { return flow.KeysOf(rig.camera, kCamera, variable); }
    // "o<id>" of the rig's objects and the playfield's.
    std::string O(const Object* object) const {
        const Object* own[3] = {rig.rig, rig.camera, rig.target};
        for (u32 i = 0; i < 3; ++i) {
            if (object == own[i]) {
                return "o" + std::to_string(kRigId + i);
            }
        }
        return PowerPlayfield::O(object);
    }
    // The camera's global axis (object.getXAxis and the others).
    Vec Axis(i32 (*get)(i32, const Value*, Value*)) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[2] = {Handle(rig.camera), Value::MakeNumber(0)};
        Value r[3];
        get(2, a, r);
        return {r[0].ToNumber(), r[1].ToNumber(), r[2].ToNumber()};
    }
    // The saved clean pose of the running slot.
    Vec Saved() {
        const std::vector<float> saved = Numbers("tSavedCameraPosition");
        return saved.size() >= 3 ? Vec{saved[0], saved[1], saved[2]} : Vec{};
    }
    // Bearing of the camera around the tower, degrees.
    float Bearing() {
        const Vec c = Camera();
        return Deg(std::atan2(c.z, c.x));
    }
    Vec Camera() { return Position(rig.camera); }
    Vec Target() { return Position(rig.target); }
    float FieldOfView() {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[1] = {Handle(rig.camera)};
        Value r;
        AIAPI::camera::getFieldOfView(1, a, &r);
        return r.ToNumber();
    }
    void SetFieldOfView(float degrees) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[2] = {Handle(rig.camera), Value::MakeNumber(degrees)};
        AIAPI::camera::setFieldOfView(2, a, nullptr);
    }
    // Mission events since the last Clear.
    Texts Missions() const {
        const auto& all = flow.MissionEvents();
        return Texts(all.begin() + static_cast<long>(missionStart), all.end());
    }
    // Event lines holding the text.
    Texts Events(const std::string& holding = "") const {
        Texts lines;
        for (const std::string& line : Lines({"send ", "post ", "now "})) {
            if (holding.empty() || line.find(holding) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Log lines holding the text, at any level.
    int Logged(const std::string& text) const {
        int n = 0;
        for (int level = 0; level < 5; ++level) {
            for (const std::string& line : Log(level)) {
                n += line.find(text) != std::string::npos ? 1 : 0;
            }
        }
        return n;
    }

    FlowModelHost::CameraRig rig;
    float dt = 0.1f;
    float arcane = 0.0f;
    std::vector<float> trailStates = {0.0f, 0.0f};
    // Tables the power manager object answers as PowerManagerAI variables.
    std::map<std::string, std::vector<float>> curves;
    float elapsed = 7.0f;
    float inputType = 5.0f;
    size_t missionStart = 0;
};

}  // namespace camera_test
