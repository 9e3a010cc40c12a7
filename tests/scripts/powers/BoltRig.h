#pragma once

// A lightning bolt of player 1 (air: arcane 3, slot 2, fury 4 per strike)
// on a power playfield, with its sensor, explosion, renderer and, unless
// asked otherwise, its light; initialised, aimed at its target object.

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

class BoltRig {
public:
    static constexpr const char* kBolt = "PowerBoltAI";

    // traced: the slots the flow host traces from the start; with
    // traceEventManager, the event manager package's sends too.
    explicit BoltRig(bool withLight = true, const std::vector<ScriptAPI::Slot>& traced = {},
                     bool traceEventManager = false) {
        using Arg = PowerPlayfield::Arg;
        field.Tag("Camera_Player1", field.Make(0x302));
        field.Tag("SceneManager", field.Make(0x301));
        target = field.Make(0x600);
        manager = field.Make(0x500);
        bolt = field.Make(0x510);
        sensor = field.Make(0x511);
        explosion = field.Make(0x512);
        renderer = field.Make(0x513);
        std::vector<Object*> parts = {sensor, explosion, renderer};
        if (withLight) {
            light = field.Make(0x514);
            field.SetLightColor(light, {0.2f, 0.4f, 1.0f});
            parts.push_back(light);
        }
        field.SetSubObjects(bolt, parts);
        field.AttachModel(bolt, kBolt);
        if (traceEventManager) {
            field.flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        }
        if (!traced.empty()) {
            field.flow.TraceSlots(traced);
        }
        field.flow.Tick();
        field.SendNow(
            bolt, kBolt, "onInitPower",
            {Arg::Text("Bolt"), Arg::ObjectRef(manager), Arg::ObjectRef(field.powerManager), Arg::Number(3),
             Arg::Number(2), Arg::Number(4), Arg::Number(8), Arg::Number(16), Arg::Number(24), Arg::Number(1)});
    }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* manager = nullptr;
    Object* bolt = nullptr;
    Object* sensor = nullptr;
    Object* explosion = nullptr;
    Object* renderer = nullptr;
    Object* light = nullptr;
};
