/*
 * Plays a table of timed touch input against a real gesture manager and compares what it detects
 * with the table. RunScenario starts a game, puts a recording listener in place of the player's
 * own and hands over to RunFrames. That sets the clock, permissions and input for each frame, runs
 * one update, then checks detections and log lines. Gesture state carries over from frame to
 * frame, so the order of the frames matters.
 */
#include "Sources/support/GestureScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/AbstractGesture.h"
#include "Common/pEngine/Game/GestureListener.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/KorvaGameBed.h"

namespace gesture_scenario {

namespace {

class RecordingListener : public GestureListener {
public:
    RecordingListener(GestureManager* manager) : GestureListener(0, nullptr, manager) {}
    void OnGestureDetected(u32 player, AbstractGesture* gesture) override {
        // The data is copied at the moment of detection, so later changes to the gesture do not
        // alter the record.
        seen.push_back({player, gesture->GetId(), gesture->GetData()});
    }
    void OnPostureDetected(u32, u32, const std::vector<u32>&) override {}

    std::vector<Seen> seen;
};

// The tolerance is relative to the larger value: 100 and 100.0005 match, as 0.001 is allowed, but
// an expected 0 matches nothing except 0. The equality test comes first so that equal infinities
// match too.
bool SameData(const pEngine::Vector3& a, const pEngine::Vector3& b) {
    const auto near = [](float x, float y) {
        return x == y || std::fabs(x - y) <= 1e-5f * std::max(std::fabs(x), std::fabs(y));
    };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

// Used in failure messages, where an empty list reads "nothing".
std::string Describe(const std::vector<Seen>& seen) {
    std::string text;
    for (const Seen& s : seen) {
        char item[128];
        std::snprintf(item, sizeof(item), "(player %u, id %u, data %g %g %g) ", s.player, s.id,
                      static_cast<double>(s.data.x), static_cast<double>(s.data.y), static_cast<double>(s.data.z));
        text += item;
    }
    return text.empty() ? "nothing" : text;
}

// The scenario's frames on the manager, told to the listener.
void RunFrames(const Scenario& scenario, KorvaGameBed& bed, GestureManager& manager, RecordingListener& listener) {
    for (const auto& make : scenario.extra) {
        listener.RegisterGesture(kInputTouch, make());
    }
    for (const u32 id : {20u, 21u, 1u, 10u, 7u, 8u, 9u, 27u, 2u, 3u, 6u}) {
        manager.AllowGesture(id, true);
    }
    for (const auto& make : scenario.extra) {
        // The gesture registered above belongs to the listener's side by now, so a second one is
        // made just to ask its id and is deleted at once.
        std::unique_ptr<AbstractGesture> probe(make());
        manager.AllowGesture(probe->GetId(), true);
    }

    float previous = 0.0f;
    for (size_t index = 0; index < scenario.frames.size(); ++index) {
        const Frame& frame = scenario.frames[index];
        SCOPED_TRACE(scenario.name + ", frame " + std::to_string(index + 1));
        // With kAdvance, frames at 1.00 and 1.59 get frame times of 1.00 and 0.59, since the first
        // counts from 0. An explicit frame time replaces this difference but leaves the clock
        // reading as given.
        const float frameTime = frame.frameTime == kAdvance ? frame.time - previous : frame.frameTime;
        bed.SetClock(frame.time, frameTime);
        previous = frame.time;
        // Both records are emptied, so each frame is compared with its own output alone.
        bed.ClearLines();
        listener.seen.clear();
        // Blocks come before allows, so an id in both lists ends up allowed. The setting lasts
        // into later frames until another frame changes it.
        for (const u32 id : frame.block) {
            manager.AllowGesture(id, false);
        }
        for (const u32 id : frame.allow) {
            manager.AllowGesture(id, true);
        }
        for (const Input& input : frame.inputs) {
            switch (input.kind) {
                case Input::kDown:
                    manager.OnButtonDown(input.button);
                    break;
                case Input::kUp:
                    manager.OnButtonUp(input.button);
                    break;
                case Input::kMove:
                    manager.PointerMoveCallBack(pEngine::Vector2{input.x, input.y}, pEngine::Vector3{},
                                                pEngine::Vector3{});
                    break;
            }
        }
        // Runs after all of the frame's input, so a press and a release in one frame reach the
        // gestures before a single update.
        listener.Update();

        std::vector<Seen> watched;
        for (const Seen& s : listener.seen) {
            // Detections of unwatched ids are dropped before the comparison and cannot fail the
            // scenario.
            if (scenario.watched.empty() ||
                std::find(scenario.watched.begin(), scenario.watched.end(), s.id) != scenario.watched.end()) {
                watched.push_back(s);
            }
        }
        // Comparing the sizes first keeps the index below within both lists.
        bool same = watched.size() == frame.seen.size();
        for (size_t i = 0; same && i < watched.size(); ++i) {
            same = watched[i].player == frame.seen[i].player && watched[i].id == frame.seen[i].id &&
                   SameData(watched[i].data, frame.seen[i].data);
        }
        EXPECT_TRUE(same) << "told " << Describe(watched) << "\nexpected " << Describe(frame.seen);
        const std::vector<std::string> lines = bed.Lines();
        EXPECT_EQ(MissingInOrder(lines, frame.lines), std::vector<std::string>{});
        for (const std::string& line : frame.absent) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << line;
        }
    }
}

}  // namespace

void RunScenario(const Scenario& scenario) {
    // Player 0's manager of a game start, holding the gestures the game's
    // engine registered for it (KorvaEngine::RegisterPlayerGestures); the
    // recording listener stands in for the player's wrapper while the
    // scenario runs.
    KorvaGameBed bed;
    bed.Start();
    // Input lines down to debug; the bed puts the log filter back.
    pEngine::Logger::GetFilter().SetLogLevel(pEngine::kLogInput, pEngine::kLogDebug);
    KorvaEngine* engine = bed.GetEngine();
    // A failed assertion returns from this function, so no frame runs without an engine or a
    // manager.
    ASSERT_NE(engine, nullptr);
    GestureManager* manager = engine->GetGestureManager(0);
    ASSERT_NE(manager, nullptr);
    // Read before the recording listener is built on the same manager, so that it is still the
    // player's own.
    GestureListener* wrapper = manager->GetListener();
    manager->SetInputType(kInputTouch);
    RecordingListener listener(manager);
    RunFrames(scenario, bed, *manager, listener);
    // Restored while the recording listener still exists; it is a local, and the manager must not
    // be left pointing to it when the game bed shuts down.
    manager->SetListener(wrapper);
}

}  // namespace gesture_scenario
