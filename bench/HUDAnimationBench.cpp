// One frame of 32 running HUD animations (16 looping fades, 16 colour
// blinks) through the compiled animation model on pool objects of the flow
// host, against a std::vector of std::function steps making the same
// HUDElement setter calls after the same lookups by tag.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = FlowModelHost::Arg;

// Boxes instantiates a HUD template of containers, attaches the HUDAnimation model to one object
// per container and posts each object its start event. One benchmark then updates those objects'
// AI controllers. The other builds the same scene but leaves its models idle, running one closure
// per container on the main user's HUD tree. Both reach the containers through tags, so the names
// in the template, the events and the closures have to agree.
constexpr int kEach = 16;

// The "B." prefix is the tag given to the template instance, so Tag("Fade", 3) gives "B.Fade3" for
// the component declared as Fade3.
std::string Tag(const char* kind, int i) {
    return std::string("B.") + kind + std::to_string(i);
}

// 16 fading and 16 blinking boxes, each animated by its own object.
struct Boxes {
    Boxes() {
        std::string text;
        for (int i = 0; i < kEach; ++i) {
            text += "component Fade" + std::to_string(i) + " container\n";
            text += "component Blink" + std::to_string(i) + " container\n";
        }
        flow.AddHUDTemplate("HUDBench", text);
        {
            ScriptTestHost::Scope scope(flow.Host());
            const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
            flow.Host().Call(ScriptAPI::Slot::hud_newTemplateInstance, {user, OVXX::S("HUDBench"), OVXX::S("B")}, true);
        }
        for (int i = 0; i < 2 * kEach; ++i) {
            // The first 16 objects fade and the rest blink, so a blink's box number is i - kEach:
            // object 20 drives "B.Blink4".
            Object* object = flow.Host().AddObject(0x40000200u + static_cast<u32>(i), 1);
            flow.Attach("HUDAnimation", object);
            objects.push_back(object);
            if (i < kEach) {
                flow.Host().PostEvent(
                    object, "HUDAnimation", "onStartFade",
                    {Arg::Text(Tag("Fade", i)), Arg::Number(1e6f), Arg::Boolean(true), Arg::Boolean(true)});
            } else {
                flow.Host().PostEvent(object, "HUDAnimation", "onStartBlinkWithColor",
                                      {Arg::Text(Tag("Blink", i - kEach)), Arg::Number(1e9f), Arg::Number(255),
                                       Arg::Number(0), Arg::Number(0), Arg::Number(0.0f)});
            }
        }
        // These two frames run in the constructor, before either timed loop starts.
        flow.Tick();
        flow.Tick();
    }
    FlowModelHost flow;
    std::vector<Object*> objects;
};

}  // namespace

static void Ours_AnimationFrame(benchmark::State& state) {
    Boxes boxes;
    for (auto _ : state) {
        // Updates the controllers directly instead of ticking the flow, so the loop times these 32
        // objects and not a whole host frame.
        for (Object* object : boxes.objects) {
            object->GetAIController()->Update();
        }
    }
}
BENCHMARK(Ours_AnimationFrame);

static void Peer_AnimationFrame(benchmark::State& state) {
    Boxes boxes;
    HUDTree* tree = boxes.flow.MainUser()->hudTree;
    std::vector<std::function<void()>> steps;
    const float dt = FlowModelHost::kFrame;
    for (int i = 0; i < kEach; ++i) {
        const std::string tag = Tag("Fade", i);
        float left = 1e6f;
        // The tag is captured by value because the loop's string is gone when the step runs.
        // Without mutable the closure could not change its own copy of left from one frame to the
        // next.
        steps.push_back([tree, tag, dt, left]() mutable {
            left -= dt;
            if (HUDElement* e = tree->GetComponentByTag(tag.c_str())) {
                const float o = e->GetOpacity();
                // 255e-6 is 255 / 1e6, the full opacity range spread over the fade's length.
                // Rounding up turns even a tiny step from 0 into 1, and the cap at 255 keeps the
                // value within what a u8 can hold.
                e->SetOpacity(static_cast<u8>(std::min(std::ceil(o + dt * 255e-6f), 255.0f)));
            }
        });
    }
    for (int i = 0; i < kEach; ++i) {
        const std::string tag = Tag("Blink", i);
        bool blinked = false;
        steps.push_back([tree, tag, blinked]() mutable {
            blinked = !blinked;
            if (HUDElement* e = tree->GetComponentByTag(tag.c_str())) {
                // The flag flips on every call, so the first frame writes red, matching the 255,
                // 0, 0 sent to the model, the second writes white, and so on.
                e->foregroundColor = blinked ? 0xFF0000FFu : 0xFFFFFFFFu;
            }
        });
    }
    for (auto _ : state) {
        // A const reference is enough although the steps change their captures, since
        // std::function's call operator is const.
        for (const std::function<void()>& step : steps) {
            step();
        }
    }
}
BENCHMARK(Peer_AnimationFrame);
