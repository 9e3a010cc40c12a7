#pragma once

// TestPowerCaster: the power tests' timed caster. It plays a table of
// beats on the flow host's game clock and sends the power manager
// (PowerManagerAI, on its target object) what the player model would for
// each gesture, through object.sendEvent, so every send is in the host's
// trace whether a power manager is attached or not:
//
//   TestPowerCaster caster(flow, targetFinder, {
//       {0.5f, "Fire", 0, 3, 4},            // a fireball at (3, 0, 4)
//       {2.0f, "Earth", 1, 0, 0, 5, 0}});   // a trail dragged to (5, 0, 0)
//   caster.RunFor(4.0f);
//
// At a beat's time the target object moves to the aim point, then:
// onChangeArcaneByName(arcane), onFillPowersInstantly(), for trails and
// ultimates onAskForLaunch(type), then onLaunchPower(type, target, 1, 0);
// a trail is then dragged for one second to its drag point and ended with
// onStopTrail(). A beat with an unknown arcane or a type outside 0-2 fails
// the test that wrote it and is never cast. Test code only.

#include <string>
#include <vector>

class FlowModelHost;
class Object;

class TestPowerCaster {
public:
    struct Beat {
        float time = 0.0f;   // game seconds (FlowModelHost::GetTotalTime)
        std::string arcane;  // "Fire", "Water", "Earth" or "Air"
        int type = 0;        // 0 ponctual, 1 trail, 2 ultimate
        float aimX = 0.0f;
        float aimZ = 0.0f;
        float dragX = 0.0f;  // trails: where the drag ends
        float dragZ = 0.0f;
    };

    static constexpr float kDragSeconds = 1.0f;

    TestPowerCaster(FlowModelHost& flow, Object* target, std::vector<Beat> beats);

    // Casts what is due at the host's current time (call after each tick).
    void Update();
    // Ticks the host (1/60 s frames) for that long, casting as it goes.
    void RunFor(float seconds);
    // Beats cast so far, and whether every beat (and its drag) is done.
    size_t Cast() const { return mNext; }
    bool Done() const { return mNext == mBeats.size() && !mDragging; }

private:
    void Start(const Beat& beat);
    void MoveTarget(float x, float z);
    void Send(const char* handler, const std::vector<int>& numbers, const char* text, bool withTarget);

    FlowModelHost& mFlow;
    Object* mTarget;
    std::vector<Beat> mBeats;
    size_t mNext = 0;
    bool mDragging = false;
    float mDragStart = 0.0f;
    Beat mDrag;
};
