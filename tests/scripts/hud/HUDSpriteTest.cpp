// SpriteAI: creation of the sprite component and its tag, animations and
// their end behaviours and notices, frame stepping by elapsed time, and
// the component's layout from the object's translation, rotation and
// scale.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "hud/SpriteAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

constexpr const char* kSprite = "SpriteAI";

// One frame of the fake tile: its rectangle and size.
struct Frame {
    // u, v, su and sv give the offset and scale of the frame within the atlas, w and h its size in
    // pixels, ox and oy its offset. Answer hands them out under the names uvOffsetX to offsetY.
    float u, v, su, sv, w, h, ox, oy;
};

// A tile manager holding the tile "Hero" (atlas "HeroAtlas", eight frames)
// with the animations Walk (frames 0-3), Run (4-7) and One (frame 2), all
// at 10 frames a second, and Still (frame rate 0). The tile objects are
// host objects whose variables the test answers through
// object.getAIVariable; the manager's counter is written back.
class SpriteHost {
public:
    // The slot overrides go in before the model is attached, so its first calls already reach the
    // fake tile. They capture this, so a SpriteHost must not be copied or moved.
    SpriteHost() {
        // The numbers are spaced so that the kinds of object do not collide: entries take 0x300 to
        // 0x307 and animations start at 0x400. Answer tells objects apart by their IDs.
        manager = flow.AddSceneObject(0x100);
        tile = flow.AddSceneObject(0x200);
        for (u32 i = 0; i < 8; ++i) {
            entries.push_back(flow.AddSceneObject(0x300 + i));
            // Eight frames side by side, each an eighth of the atlas wide: frame 2 starts at 0.125
            // * 2 = 0.25, the offset the play test expects.
            frames.push_back({0.125f * static_cast<float>(i), 0.5f, 0.125f, 0.5f, 32.0f, 48.0f, 0.0f, 0.0f});
        }
        AddAnimation("Walk", 0, 4, 10);
        AddAnimation("Run", 4, 4, 10);
        AddAnimation("One", 2, 1, 10);
        AddAnimation("Still", 0, 4, 0);
        sprite = flow.AddSceneObject(0x10);
        flow.OverrideSlot(Slot::object_getAIVariable,
                          [this](i32 count, const Value* a, Value* r) { return Answer(count, a, r); });
        flow.OverrideSlot(Slot::object_setAIVariable, [this](i32 count, const Value* a, Value* r) {
            // The count is checked first, since a[2] and a[3] are there only when enough arguments
            // were passed. Writes of the tile counter are kept in the host, where tests read and
            // preset them; the rest goes to the real slot.
            if (count > 3 && Id(a[0]) == manager->GetID() && a[2] == "nTotalTilesNumber") {
                counter = a[3].ToNumber();
                r[0] = a[3];
                return 1;
            }
            return AIAPI::object::setAIVariable(count, a, r);
        });
        flow.OverrideSlot(Slot::application_getCurrentUserViewportWidth, [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(1000.0f);
            return 1;
        });
        flow.OverrideSlot(Slot::application_getCurrentUserViewportHeight, [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(500.0f);
            return 1;
        });
        flow.Attach(kSprite, sprite);
        flow.Tick();
    }

    void AddAnimation(const std::string& name, float first, float count, float rate) {
        // The object is made before the map gains its entry, so the map's size gives each
        // animation the next free number.
        Object* o = flow.AddSceneObject(0x400 + static_cast<u32>(animations.size()));
        animations[name] = o;
        numbers[o->GetID()] = {{"nFirstFrameIndex", first}, {"nFrameCount", count}, {"nFramerate", rate}};
    }

    // A handle that does not resolve gives 0, which matches none of the fake objects, so Answer
    // passes it on to the real slot.
    u32 Id(const Value& handle) {
        const HandleEntry* entry = flow.Host().GetManager()->ResolveHandle(handle);
        return entry != nullptr && entry->object != nullptr ? static_cast<const Object*>(entry->object)->GetID() : 0;
    }
    Value H(Object* o) { return flow.Host().H(AIModelManager::kHandleObject, o); }

    // Plays the data side of the tile manager. The ID picks the object: the manager, the tile, one
    // of its entries or one of the animations; what is left goes to the real slot, such as the
    // sprite's own variables. With fewer than three arguments the ID is 0 and the real slot
    // answers.
    i32 Answer(i32 count, const Value* a, Value* r) {
        const u32 id = count > 2 ? Id(a[0]) : 0;
        const std::string name = count > 2 && a[2].type == Value::kTypeString ? a[2].ToString() : "";
        if (id == manager->GetID()) {
            if (name == "htTiles") {
                // A new table is built per call. With hasTile false it is empty, which is how a
                // test makes the tile unfindable.
                AIAPI::hashtable::create(0, nullptr, r);
                if (hasTile) {
                    const Value add[3] = {r[0], OVXX::S("Hero"), H(tile)};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
                return 1;
            }
            r[0] = OVXX::N(name == "nTotalTilesNumber" ? counter : (name == "nSizeCoefficient" ? 1.5f : 0.0f));
            return 1;
        }
        if (id == tile->GetID()) {
            // Added in index order, because an animation's first frame index counts from 0 into
            // this table: One starts at 2 and so shows entries[2].
            if (name == "tTilesEntries") {
                AIAPI::table::create(0, nullptr, r);
                for (Object* e : entries) {
                    const Value add[2] = {r[0], H(e)};
                    AIAPI::table::add(2, add, nullptr);
                }
            } else if (name == "htAnimationData") {
                AIAPI::hashtable::create(0, nullptr, r);
                for (const auto& [key, o] : animations) {
                    const Value add[3] = {r[0], flow.Host().S(key), H(o)};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
            } else if (name == "sAtlasFile") {
                r[0] = OVXX::S("HeroAtlas");
            } else {
                r[0] =
                    OVXX::N(name == "zRotationCenterX" ? center[0] : (name == "zRotationCenterY" ? center[1] : 0.0f));
            }
            return 1;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            if (id == entries[i]->GetID()) {
                const Frame& f = frames[i];
                const std::map<std::string, float> values = {{"uvOffsetX", f.u}, {"uvOffsetY", f.v}, {"uvScaleX", f.su},
                                                             {"uvScaleY", f.sv}, {"sizeX", f.w},     {"sizeY", f.h},
                                                             {"offsetX", f.ox},  {"offsetY", f.oy}};
                const auto it = values.find(name);
                r[0] = OVXX::N(it != values.end() ? it->second : 0.0f);
                return 1;
            }
        }
        const auto it = numbers.find(id);
        if (it != numbers.end()) {
            const auto n = it->second.find(name);
            r[0] = OVXX::N(n != it->second.end() ? n->second : 0.0f);
            return 1;
        }
        return AIAPI::object::getAIVariable(count, a, r);
    }

    // ---- the sprite ----
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.SendTo(sprite, kSprite, handler, arguments);
        flow.Flush();
    }
    void Create(const std::vector<Arg>& extra = {}) {
        // Extra arguments follow the manager and the tile name; the first of them is the z order,
        // which is 255 when left out.
        std::vector<Arg> arguments = {Arg::ObjectRef(manager), Arg::Text("Hero")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Send("onCreate", arguments);
    }
    void Play(const std::vector<Arg>& arguments) {
        Send("onPlayAnimation", arguments);
        flow.Flush();
    }
    std::string Var(const std::string& name) { return flow.VarOf(sprite, kSprite, name); }
    // The variable reads back as text with a type mark, n:3 for example, so the first two
    // characters are dropped.
    float Index() { return std::stof(Var("nCurrentAnimationTilesEntryIndex").substr(2)); }
    std::string State() { return flow.StateOf(sprite, kSprite); }
    std::string Tag() {
        const std::string v = Var("sComponent");
        return v.size() > 2 ? v.substr(2) : "";
    }

    // ---- the HUD of user 0 ----
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Opens no scope of its own; the callers hold one while they use the handle.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
    }
    bool Exists(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Component(tag).type != Value::kTypeNil;
    }
    std::vector<float> Get(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).Numbers();
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    // Type 1 is also the type of the sprite's own component, so the tag made here is a true rival
    // for the name.
    void MakeComponent(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newComponent, {User(), OVXX::N(1.0f), OVXX::S(tag.c_str())}, true);
    }
    void Turn(float z) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::object_setRotation, {H(sprite), OVXX::N(0), OVXX::N(0), OVXX::N(z), OVXX::N(0)}, true);
    }
    void Scale(float x, float y) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::object_setScale, {H(sprite), OVXX::N(x), OVXX::N(y), OVXX::N(1)}, true);
    }
    size_t Logged(const std::string& part) {
        size_t count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The sprite's end notices, in order.
    Texts Notices() {
        // Only lines naming the model Cb count as notices, so a test must use that name for its
        // callback.
        Texts notices;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find("Cb.") != std::string::npos) {
                notices.push_back(line);
            }
        }
        return notices;
    }

    FlowModelHost flow;
    Object* manager = nullptr;
    Object* tile = nullptr;
    Object* sprite = nullptr;
    std::vector<Object*> entries;
    std::vector<Frame> frames;
    std::map<std::string, Object*> animations;
    std::map<u32, std::map<std::string, float>> numbers;
    float counter = 0.0f;
    bool hasTile = true;
    float center[2] = {0.0f, 0.0f};
};

// The form in which traces and variables print an object handle: o and its ID.
std::string O(const Object* o) {
    return "o" + std::to_string(o->GetID());
}

}  // namespace

// [SECTION] Creation

TEST(HUDSpriteCreate, HidesTheObjectAndMakesAContainerWithTheAtlas) {
    SpriteHost host;
    host.flow.TraceSlots({Slot::object_setVisible});
    host.Create();
    EXPECT_EQ(host.flow.TraceTexts("call object.setVisible"),
              Texts{"call object.setVisible(" + O(host.sprite) + ", b:0)"});
    // Number 0 is taken from the manager's counter, which moves on to 1 for the next sprite.
    EXPECT_EQ(host.Tag(), "Sprite0");
    EXPECT_EQ(host.counter, 1.0f);
    EXPECT_EQ(host.Var("hTile"), O(host.tile));
    EXPECT_EQ(host.Var("nSizeCoefficient"), "n:1.5");
    EXPECT_EQ(host.Var("nEndAnimationBehavior"), "n:0");
    EXPECT_EQ(host.flow.ItemsOf(host.sprite, kSprite, "tTilesEntries").size(), 8u);
    const std::string tag = "Sprite0";
    ASSERT_TRUE(host.Exists(tag));
    EXPECT_EQ(host.Get(Slot::hud_getComponentType, tag), std::vector<float>{1});
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundColor, tag), (std::vector<float>{255, 255, 255, 255}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBorderColor, tag), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentOrigin, tag), std::vector<float>{0});
    EXPECT_EQ(host.Get(Slot::hud_getComponentZOrder, tag), std::vector<float>{255});
    EXPECT_TRUE(host.Visible(tag));
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        const Value c = host.Component(tag);
        EXPECT_TRUE(host.flow.Host().Call(Slot::hud_isComponentIgnoredByPointer, {c}).results[0].IsTrue());
        EXPECT_EQ(host.flow.Host().Call(Slot::hud_getComponentContainer, {c}).results[0].type, Value::kTypeNil);
    }
}

TEST(HUDSpriteCreate, TagsCountUpSkipTakenOnesAndASecondCreateReplaces) {
    SpriteHost host;
    // The counter starts at 4, but Sprite4 exists, so 5 is taken and the counter goes to 6. The
    // next create takes 6. The one after it meets the foreign Sprite7, takes 8 and leaves the
    // counter at 9. Numbers of destroyed sprites are not used again.
    host.counter = 4.0f;
    host.MakeComponent("Sprite4");
    host.Create({Arg::Number(7)});
    EXPECT_EQ(host.Tag(), "Sprite5");
    EXPECT_EQ(host.counter, 6.0f);
    EXPECT_EQ(host.Get(Slot::hud_getComponentZOrder, "Sprite5"), std::vector<float>{7});
    // A second onCreate destroys the first component; a further tag is
    // taken, and the one made by someone else stays.
    host.MakeComponent("Sprite7");
    host.Create();
    EXPECT_FALSE(host.Exists("Sprite5"));
    EXPECT_TRUE(host.Exists("Sprite6"));
    EXPECT_EQ(host.Tag(), "Sprite6");
    host.Create();
    EXPECT_EQ(host.Tag(), "Sprite8") << "Sprite7 was taken";
    EXPECT_TRUE(host.Exists("Sprite7"));
    EXPECT_EQ(host.counter, 9.0f);
    host.Send("onDeactivate");
    EXPECT_FALSE(host.Exists("Sprite8"));
    EXPECT_TRUE(host.Exists("Sprite7")) << "a foreign component is never destroyed";
}

TEST(HUDSpriteCreate, AMissingTileIsLoggedAndTheComponentIsStillMade) {
    SpriteHost host;
    host.hasTile = false;
    host.Create();
    EXPECT_EQ(host.Logged("Tiles Hero has not been found!"), 1u);
    EXPECT_EQ(host.Var("hTile"), "nil");
    EXPECT_TRUE(host.Exists("Sprite0"));
    host.Play({Arg::Text("Walk"), Arg::Number(0), Arg::Text("Cb"), Arg::Text("onEnd")});
    // The literal is split because a hex escape takes as many hex digits as follow: unsplit, the f
    // of fini would be read as part of \xe9.
    EXPECT_EQ(host.Logged("Erreur hTile non d\xe9"
                          "fini"),
              1u);
    EXPECT_EQ(host.Logged("Erreur hTile non d\xe9"
                          "finiWalk0CbonEndnil"),
              1u)
        << "the five arguments in one line";
    // A play without a tile is turned down before the state or the animation name changes.
    EXPECT_EQ(host.State(), "Idle");
    EXPECT_EQ(host.Var("sCurrentAnimationName"), "s:");
}

// [SECTION] Animations

TEST(HUDSpritePlay, AnUnknownAnimationChangesNothing) {
    SpriteHost host;
    host.Create();
    // Behaviour 1 and a full callback are passed here, yet both variables keep their initial
    // values: the animation is looked up before the other arguments take effect.
    host.Play({Arg::Text("Jump"), Arg::Number(1), Arg::Text("Cb"), Arg::Text("onEnd")});
    EXPECT_EQ(host.Logged("Could not find the animation Jump among the animations of Hero"), 1u);
    EXPECT_EQ(host.State(), "Idle");
    EXPECT_EQ(host.Var("nEndAnimationBehavior"), "n:0");
    EXPECT_EQ(host.Var("sEndAnimationCallbackAIName"), "s:");
}

TEST(HUDSpritePlay, FirstFrameEndBehavioursAndCallbacks) {
    struct Row {
        const char* what;
        std::vector<Arg> extra;  // after the animation name
        const char* behaviour;
        const char* model;
        bool notified;
    };
    // A behaviour that is nil or outside 0 to 2 becomes 0, which holds the last frame. A callback
    // needs both a model and a handler; with one of them missing the model is stored empty and no
    // notice is sent.
    const std::vector<Row> rows = {
        {"nil behaviour", {Arg::Nil(), Arg::Text("Cb"), Arg::Text("onEnd")}, "n:0", "s:Cb", true},
        {"-1", {Arg::Number(-1), Arg::Text("Cb"), Arg::Text("onEnd")}, "n:0", "s:Cb", true},
        {"3", {Arg::Number(3), Arg::Text("Cb"), Arg::Text("onEnd")}, "n:0", "s:Cb", true},
        {"model without handler", {Arg::Number(0), Arg::Text("Cb")}, "n:0", "s:", false},
        {"handler without model", {Arg::Number(0), Arg::Nil(), Arg::Text("onEnd")}, "n:0", "s:", false},
    };
    for (const Row& row : rows) {
        SpriteHost host;
        host.Create();
        std::vector<Arg> arguments = {Arg::Text("One")};
        arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
        host.Play(arguments);
        EXPECT_EQ(host.State(), "PlayingAnimation") << row.what;
        EXPECT_EQ(host.Var("nEndAnimationBehavior"), row.behaviour) << row.what;
        EXPECT_EQ(host.Var("sEndAnimationCallbackAIName"), row.model) << row.what;
        EXPECT_EQ(host.Var("hCurrentTilesEntry"), O(host.entries[2])) << row.what;
        EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVOffset, "Sprite0"), (std::vector<float>{0.25f, 0.5f}))
            << row.what;
        host.flow.ClearTrace();
        // One frame at 10 frames a second lasts 0.1 s, so the first tick uses it up; the short
        // second one gives the sprite a further update to end in Idle.
        host.flow.Tick(0.1f);
        host.flow.Tick(0.01f);
        EXPECT_EQ(host.State(), "Idle") << row.what;
        EXPECT_TRUE(host.Visible("Sprite0")) << row.what << ": the last frame is held";
        const Texts expected = row.notified ? Texts{"send u0 Cb.onEnd(s:One, " + O(host.sprite) + ")"} : Texts{};
        EXPECT_EQ(host.Notices(), expected) << row.what;
    }
}

TEST(HUDSpritePlay, ACallbackObjectTakesTheNotice) {
    SpriteHost host;
    Object* listener = host.flow.AddSceneObject(0x50);
    host.Create();
    // The fifth argument redirects the notice: it goes to that object and not to user 0, with the
    // same arguments.
    host.Play({Arg::Text("One"), Arg::Number(2), Arg::Text("Cb"), Arg::Text("onEnd"), Arg::ObjectRef(listener)});
    host.flow.ClearTrace();
    host.flow.Tick(0.1f);
    host.flow.Flush();
    EXPECT_EQ(host.Notices(), Texts{"send " + O(listener) + " Cb.onEnd(s:One, " + O(host.sprite) + ")"});
    EXPECT_FALSE(host.Visible("Sprite0")) << "behaviour 2 hides";
}

// [SECTION] Stepping

TEST(HUDSpriteStep, FramesFollowTheElapsedTime) {
    // A 0.35 s hitch at 0.1 s a frame jumps three frames and keeps 0.05 s.
    {
        SpriteHost host;
        host.Create();
        host.Play({Arg::Text("Walk")});
        host.flow.Tick(0.35f);
        EXPECT_EQ(host.Index(), 3.0f);
        EXPECT_EQ(host.Var("hCurrentTilesEntry"), O(host.entries[3]));
        EXPECT_NEAR(std::stof(host.Var("nCurrentFrameElapsedTime").substr(2)), 0.05f, 1e-4f);
        EXPECT_EQ(host.State(), "PlayingAnimation");
    }
    // Never past the last frame.
    {
        SpriteHost host;
        host.Create();
        host.Play({Arg::Text("Walk")});
        // 0.95 s holds nine frames of 0.1 s, but Walk has four, so the index stops at 3. Just the
        // rest of 0.05 s counts for the last frame: 0.04 more makes 0.09 and it still plays, 0.02
        // more makes 0.11 and it ends.
        host.flow.Tick(0.95f);
        EXPECT_EQ(host.Index(), 3.0f);
        host.flow.Tick(0.04f);
        EXPECT_EQ(host.State(), "PlayingAnimation") << "0.09 s of the last frame";
        host.flow.Tick(0.02f);
        host.flow.Flush();
        EXPECT_EQ(host.State(), "Idle");
    }
    // A frame rate of 0 holds the first frame, with one warning.
    {
        SpriteHost host;
        host.Create();
        host.Play({Arg::Text("Still")});
        // 2.5 s pass in five updates. The index must not move, and the warning must not repeat
        // with each update.
        for (int i = 0; i < 5; ++i) {
            host.flow.Tick(0.5f);
        }
        EXPECT_EQ(host.Index(), 0.0f);
        EXPECT_EQ(host.State(), "PlayingAnimation");
        EXPECT_EQ(host.Logged("Frame rate of Still"), 1u);
    }
}

TEST(HUDSpriteStep, LoopStopAndInterrupt) {
    // A looping sprite notifies after every pass.
    {
        SpriteHost host;
        host.Create();
        host.Play({Arg::Text("One"), Arg::Number(1), Arg::Text("Cb"), Arg::Text("onEnd")});
        host.flow.ClearTrace();
        // Each 0.1 s tick completes a pass of the one-frame animation. The tick of 0 adds no play
        // time and gives the sprite an update between two passes.
        for (int i = 0; i < 3; ++i) {
            host.flow.Tick(0.1f);
            host.flow.Tick(0.0f);
        }
        const std::string me = O(host.sprite);
        const std::string notice = "send u0 Cb.onEnd(s:One, " + me + ")";
        EXPECT_EQ(host.Notices(), (Texts{notice, notice, notice}));
        EXPECT_EQ(host.State(), "PlayingAnimation");
        // A stop hides it, notifies once and does not restart it.
        host.flow.ClearTrace();
        // The notice goes out although the pass was cut short. The tick after it would bring a
        // further notice if the loop had started again.
        host.Send("onStopAnimation");
        host.flow.Flush();
        host.flow.Tick(0.1f);
        EXPECT_EQ(host.Notices(), Texts{"send u0 Cb.onEnd(s:One, " + me + ")"});
        EXPECT_EQ(host.State(), "Idle");
        EXPECT_FALSE(host.Visible("Sprite0"));
        // A stop in Idle only hides.
        host.Send("onSetVisible", {Arg::Boolean(true)});
        host.flow.ClearTrace();
        // The component was shown just before, so the final check proves that this stop hides it;
        // with no animation running there is no end to report.
        host.Send("onStopAnimation");
        host.flow.Flush();
        EXPECT_EQ(host.Notices(), Texts{});
        EXPECT_FALSE(host.Visible("Sprite0"));
    }
    // A new animation during one: no notice for the first, the new one
    // from its second frame.
    {
        SpriteHost host;
        host.Create();
        host.Play({Arg::Text("Walk"), Arg::Number(0), Arg::Text("Cb"), Arg::Text("onEnd")});
        host.flow.Tick(0.05f);
        host.flow.ClearTrace();
        // Starting Run replaces Walk's callback with none, so Walk ends unreported.
        host.Play({Arg::Text("Run")});
        EXPECT_EQ(host.Var("hCurrentTilesEntry"), O(host.entries[0])) << "the old frame stays";
        host.flow.Tick(0.1f);
        // The index counts from the tile's first frame, not the animation's: Run starts at 4, and
        // 0.1 s later it is at 5.
        EXPECT_EQ(host.Index(), 5.0f);
        EXPECT_EQ(host.Var("hCurrentTilesEntry"), O(host.entries[5]));
        EXPECT_EQ(host.Notices(), Texts{});
    }
}

// [SECTION] Layout

TEST(HUDSpriteLayout, SizeAndPositionFollowTheObject) {
    // Size and position are percentages of the viewport, and the position is the centre. Plain: 32
    // of 1000 is 3.2 and 48 of 500 is 9.6; the centre is at (100 + 16, 200 + 24), which gives 11.6
    // and 44.8. Scaled by 2 and 0.5 the frame is 64 x 24, so the centre moves to (132, 212), or
    // 13.2 and 42.4. The manager's nSizeCoefficient of 1.5 does not enter these numbers.
    struct Row {
        const char* what;
        float center[2];
        float turn;
        float scale[2];
        std::vector<float> size, position;
        float rotation;
    };
    // Frames 32 x 48 on a 1000 x 500 viewport; the object at (100, 200).
    const std::vector<Row> rows = {
        {"plain", {0, 0}, 0, {1, 1}, {3.2f, 9.6f}, {11.6f, 44.8f}, 0},
        {"scaled", {0, 0}, 0, {2, 0.5f}, {6.4f, 4.8f}, {13.2f, 42.4f}, 0},
        // Turned 90 degrees about the object's position: the centre at
        // (16, 24) from it goes to (24, -16).
        {"turned about the position", {0, 0}, 90, {1, 1}, {3.2f, 9.6f}, {12.4f, 36.8f}, 90},
        {"turned about its centre", {-16, -24}, 90, {1, 1}, {3.2f, 9.6f}, {11.6f, 44.8f}, 90},
    };
    for (const Row& row : rows) {
        SpriteHost host;
        // The centre is stored with its sign reversed: (-16, -24) names the frame's own centre at
        // (16, 24). Turning about that point leaves the position as in the plain row. The size is
        // unchanged by the turn, since the rotation is set on the component separately.
        host.center[0] = row.center[0];
        host.center[1] = row.center[1];
        host.flow.PlaceObject(host.sprite, 100, 200, 7);
        host.Turn(row.turn);
        host.Scale(row.scale[0], row.scale[1]);
        host.Create();
        host.Play({Arg::Text("Walk")});
        host.flow.Tick(0.01f);
        const std::vector<float> size = host.Get(Slot::hud_getComponentSize, "Sprite0");
        const std::vector<float> position = host.Get(Slot::hud_getComponentPosition, "Sprite0");
        ASSERT_EQ(size.size(), 2u) << row.what;
        ASSERT_EQ(position.size(), 2u) << row.what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(size[i], row.size[i], 1e-3f) << row.what;
            EXPECT_NEAR(position[i], row.position[i], 1e-3f) << row.what;
        }
        EXPECT_NEAR(host.Get(Slot::hud_getComponentRotation, "Sprite0")[0], row.rotation, 1e-3f) << row.what;
    }
}

TEST(HUDSpriteLayout, IdleFollowsTheObjectAndAHandlerSweepIsSafe) {
    SpriteHost host;
    host.Create();
    host.Play({Arg::Text("One")});
    host.flow.Tick(0.1f);
    host.flow.Tick(0.1f);
    ASSERT_EQ(host.State(), "Idle");
    // The animation is over, yet the held frame must follow: 500 + 16 of 1000 gives 51.6 and 250 +
    // 24 of 500 gives 54.8.
    host.flow.PlaceObject(host.sprite, 500, 250, 0);
    host.flow.Tick(0.1f);
    const std::vector<float> position = host.Get(Slot::hud_getComponentPosition, "Sprite0");
    ASSERT_EQ(position.size(), 2u);
    EXPECT_NEAR(position[0], 51.6f, 1e-3f);
    EXPECT_NEAR(position[1], 54.8f, 1e-3f);
    // Runs last because it goes through the model's handlers, onDeactivate among them, which
    // destroys the component the checks above read.
    host.flow.SweepHandlers(kSprite, SpriteAI::GetHandlers(), host.sprite);
}

TEST(HUDSpriteCreate, TablesAreComplete) {
    ExpectModelTables<SpriteAI>({2, 6, 19});
}
