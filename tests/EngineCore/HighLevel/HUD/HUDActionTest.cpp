/*
 * Pins down the byte format and run rules of HUD actions. A program is a row of commands, each a
 * code, tagged operands and an end byte 0xFF; the tests build it through the push calls or hand
 * raw bytes to MakeAction, then read operands back or call Run. The counter and the command time
 * carry the state between runs: a run goes through commands until one has to wait, keeps its place
 * there, and returns to 0 once the program is done. Captured log lines tell a quiet stop from one
 * that gave up.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "support/AIFakeLinks.h"
#include "HUDTestSupport.h"
#include "support/LogRecorder.h"

using hud_test::AddNumberCommand;
using hud_test::AddWait;
using hud_test::FloatBits;
using hud_test::ProgramBytes;

namespace {

class HUDActionTest : public hud_test::KernelFixture {
protected:
    HUDAction* MakeAction(const std::vector<u8>& bytes) {
        HUDAction* action = mTree.CreateAction(nullptr);
        action->SetProgram(bytes.data(), static_cast<u32>(bytes.size()));
        return action;
    }
    HUDTree mTree;
};

TEST_F(HUDActionTest, BuilderGoldens) {
    HUDAction* sound = mTree.CreateAction(nullptr);
    // Numbers are stored as tag 0x08 and a little-endian float, so 3.0f (0x40400000) appears as 00
    // 00 40 40 and 255.0f as 00 00 7F 43. The closing 0xFF marks the end of the command.
    AddNumberCommand(sound, HUDAction::kCommandPlaySound, {3.0f, 255.0f});
    EXPECT_EQ(ProgramBytes(sound),
              (std::vector<u8>{0x19, 0x08, 0x00, 0x00, 0x40, 0x40, 0x08, 0x00, 0x00, 0x7F, 0x43, 0xFF}));

    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    const u32 token = AIObjectTokens::Find(label);
    ASSERT_NE(token, 0u);
    HUDAction* show = mTree.CreateAction(nullptr);
    show->BeginCommand(HUDAction::kCommandSetComponentVisible);
    show->PushArgument(HUDAction::kValueObject, token, nullptr);
    // The boolean 7 is stored as 1. String lengths count the closing NUL, so "hi" has length 3,
    // while a null string has length 0 and no bytes after it. The kinds given to PushArgument are
    // not the tags in the program: 9 is the string tag there, yet as a kind it is unknown and adds
    // nothing.
    show->PushArgument(HUDAction::kValueBoolean, 7, nullptr);
    show->PushArgument(HUDAction::kValueString, 0, "hi");
    show->PushArgument(HUDAction::kValueString, 0, nullptr);
    show->PushArgument(9, 0, nullptr);  // unknown: nothing
    show->PushRuntimeArgument(HUDAction::kRuntimeSlot4);
    show->EndCommand();
    std::vector<u8> expected = {0x04, 0x0A};
    for (int i = 0; i < 4; ++i) {
        expected.push_back(static_cast<u8>(token >> (8 * i)));
    }
    const std::vector<u8> tail = {0x01, 0x01, 0x09, 3, 0, 0, 0, 'h', 'i', 0, 0x09, 0, 0, 0, 0, 0x0B, 14, 0xFF};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ProgramBytes(show), expected);
}

TEST_F(HUDActionTest, PushingIntoALockedActionIsRefused) {
    HUDAction* action = mTree.CreateAction(nullptr);
    // AddWait leaves the action locked, so both later pushes return false, log once each and leave
    // the program as it was.
    AddWait(action, 10.0f);
    const std::vector<u8> before = ProgramBytes(action);
    LogRecorder log;
    EXPECT_FALSE(action->PushArgument(HUDAction::kValueNumber, FloatBits(1.0f), nullptr));
    EXPECT_FALSE(action->PushRuntimeArgument(HUDAction::kRuntimeUser));
    EXPECT_EQ(log.Count("HUD : Trying to push an argument into a locked action..."), 2);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].level, LogRecorder::kMessage);
    EXPECT_EQ(log.Lines()[0].category, 5u);
    EXPECT_EQ(ProgramBytes(action), before);
}

// One operand read by each reader.
TEST_F(HUDActionTest, ReadersConvertEveryKind) {
    struct Case {
        std::vector<u8> operand;
        float number;
        bool boolean;
        const char* text;  // null: no text
    };
    // The first byte is the tag, which decides how the rest is read: 0xFF is -1 under tag 2 but
    // 255 under tag 3. Literals convert between number and boolean, but slot values do not: slot 0
    // holds the number 2.5 and reads as false, and slot 1 holds true and reads as 0.
    const Case cases[] = {
        {{1, 1}, 1.0f, true, nullptr},
        {{2, 1}, 1.0f, false, nullptr},  // signed: never true
        {{2, 0xFF}, -1.0f, false, nullptr},
        {{3, 1}, 1.0f, true, nullptr},
        {{3, 0xFF}, 255.0f, true, nullptr},
        {{4, 0xFE, 0xFF}, -2.0f, false, nullptr},
        {{5, 0x00, 0x01}, 256.0f, true, nullptr},
        {{6, 0xFF, 0xFF, 0xFF, 0xFF}, -1.0f, false, nullptr},
        {{7, 0x02, 0x00, 0x00, 0x00}, 2.0f, true, nullptr},
        {{8, 0x00, 0x00, 0x80, 0xBF}, -1.0f, false, nullptr},
        {{8, 0x00, 0x00, 0x00, 0x3F}, 0.5f, true, nullptr},
        {{9, 3, 0, 0, 0, 'a', 'b', 0}, 0.0f, false, "ab"},
        {{9, 0, 0, 0, 0}, 0.0f, false, ""},
        {{9, 2, 0, 0, 0, 'a', 'b'}, 0.0f, false, nullptr},  // no NUL inside
        {{10, 1, 2, 3, 4}, 0.0f, false, nullptr},
        {{11, 9}, 0.0f, false, "str"},  // slot 2 holds a string
        {{11, 7}, 2.5f, false, nullptr},
        {{11, 8}, 0.0f, true, nullptr},
        {{11, 11}, 0.25f, false, nullptr},
        {{11, 3}, 125.0f, false, nullptr},
        {{0}, 0.0f, false, nullptr},
        {{0x33}, 0.0f, false, nullptr},
    };
    // Selector 11 returns the pointer's x unchanged, while selector 3 returns the press position
    // in thousandths, so 0.125 reads as 125.
    mTree.input.pointer = {0.25f, -0.5f};
    mTree.input.pressPositions[0][0] = 0.125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.operand));
        std::vector<u8> program = c.operand;
        program.push_back(0xEE);  // the next byte: never consumed
        for (int reader = 0; reader < 3; ++reader) {
            HUDAction* action = MakeAction(program);
            const float slot0 = 2.5f;
            const u8 yes = 1;
            action->SetSlot(0, HUDAction::kValueNumber, &slot0, 4);
            action->SetSlot(1, HUDAction::kValueBoolean, &yes, 1);
            action->SetSlot(2, HUDAction::kValueString, "str", 4);
            if (reader == 0) {
                EXPECT_EQ(action->ReadNumber(), c.number);
            } else if (reader == 1) {
                EXPECT_EQ(action->ReadBoolean(), c.boolean);
            } else {
                const char* text = action->ReadText(nullptr);
                if (c.text == nullptr) {
                    EXPECT_EQ(text, nullptr);
                } else {
                    ASSERT_NE(text, nullptr);
                    EXPECT_STREQ(text, c.text);
                }
            }
            // The counter passes the whole operand even when the reader cannot use its kind, as
            // with ReadNumber on a string. That keeps the next operand lined up. An unknown tag
            // takes just its own byte.
            EXPECT_EQ(action->programCounter, c.operand.size());
            mTree.DestroyAction(action);
        }
    }
}

TEST_F(HUDActionTest, ObjectsResolveByKindAndMembership) {
    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDAction* other = mTree.CreateAction(nullptr);
    for (u8 kind : {AIObjectTokens::kKindHUDComponent, AIObjectTokens::kKindHUDAction}) {
        std::vector<u8> program = {10, 0, 0, 0, 0};
        const u32 token = AIObjectTokens::Find(label);
        std::memcpy(program.data() + 1, &token, 4);
        HUDAction* action = MakeAction(program);
        EXPECT_EQ(action->ReadObject(kind), kind == AIObjectTokens::kKindHUDComponent ? label : nullptr);
    }
    // A token can outlive its object: once the action is destroyed, the token resolves to null and
    // its kind is none.
    const u32 stale = AIObjectTokens::Find(other);
    mTree.DestroyAction(other);
    EXPECT_EQ(AIObjectTokens::ResolveAs(stale, AIObjectTokens::kKindHUDAction), nullptr);
    EXPECT_EQ(AIObjectTokens::GetKind(stale), AIObjectTokens::kKindNone);
    EXPECT_EQ(AIObjectTokens::GetKind(AIObjectTokens::Find(label)), AIObjectTokens::kKindHUDComponent);
    // A HUD token never reads as a scene object.
    EXPECT_EQ(AIObjectTokens::Resolve(AIObjectTokens::Find(label)), nullptr);
}

// The user's runtime values resolve through the game link, by kind.
TEST_F(HUDActionTest, UserRuntimeValues) {
    struct CameraLink : FakeAIGameLink {
        Object* GetUserCamera(const GamePlayer*) override { return camera; }
        Object* camera = nullptr;
    } link;
    AIGameLink::Set(&link);
    link.camera = Kernel::GetInstance()->GetObjectFactory()->CreateObject(0, 1);
    ASSERT_NE(link.camera, nullptr);
    GamePlayer user(4);
    mTree.SetOwner(&user);
    struct Case {
        u8 selector;
        u8 kind;
        const void* expected;
    };
    const Case cases[] = {
        {HUDAction::kRuntimeUserDefaultCamera, AIObjectTokens::kKindObject, link.camera},
        {HUDAction::kRuntimeUserDefaultCamera, AIObjectTokens::kKindHUDComponent, nullptr},
        {HUDAction::kRuntimeUser, AIObjectTokens::kKindUser, &user},
        {HUDAction::kRuntimeUser, AIObjectTokens::kKindObject, nullptr},
        {HUDAction::kRuntimeUserObject, AIObjectTokens::kKindObject, nullptr},  // the link has none
        {HUDAction::kRuntimeSlot0, AIObjectTokens::kKindObject, nullptr},
    };
    for (const Case& c : cases) {
        HUDAction* action = MakeAction({HUDAction::kOperandRuntime, c.selector});
        EXPECT_EQ(action->ReadObject(c.kind), c.expected) << int(c.selector) << " " << int(c.kind);
    }
    // The user and the link are locals, while the tree and the global link setting outlive this
    // body, so both are detached before they go out of scope.
    mTree.SetOwner(nullptr);
    link.camera->Release();
    AIGameLink::Set(nullptr);
}

TEST_F(HUDActionTest, ReadsPastTheEndTakeTheFirstByte) {
    // UInt16 with one byte left: the second byte is the first of the program.
    HUDAction* action = MakeAction({5, 0x01});
    // The low byte 0x01 is the last of the program and the high byte comes from offset 0, the tag
    // 5, giving 0x0501 or 1281. The counter still moves to 3, one past the size of 2.
    EXPECT_EQ(action->ReadNumber(), static_cast<float>(0x0501));
    EXPECT_EQ(action->programCounter, 3u);
    // A string whose length runs past the program: no text, at the end.
    HUDAction* longText = MakeAction({9, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0});
    EXPECT_EQ(longText->ReadText(nullptr), nullptr);
    // The oversized length leaves the counter at the program size, 1 + 4 + 2 = 7. Simply adding
    // the length would wrap around in 32 bits and send the counter backwards.
    EXPECT_EQ(longText->programCounter, 7u);
}

TEST_F(HUDActionTest, StrayBytesAreSkippedOneByOne) {
    // Codes 0, 1 and 69-255 (0xFF among them) are skipped alone; a wait
    // follows them.
    std::vector<u8> program = {0, 1, 69, 0xFF, 200};
    HUDAction* wait = mTree.CreateAction(nullptr);
    AddWait(wait, 100.0f);
    const std::vector<u8> waitBytes = ProgramBytes(wait);
    program.insert(program.end(), waitBytes.begin(), waitBytes.end());
    program.push_back(0xFF);
    HUDAction* action = MakeAction(program);
    bool done = true;
    action->Run(0.05f, done);
    EXPECT_FALSE(done);
    // The five stray bytes are passed in the first run without costing time, and the counter stays
    // on the wait's code at offset 5 while it yields. The 100 ms are used up after the second run,
    // and the third moves on.
    EXPECT_EQ(action->programCounter, 5u);
    EXPECT_FLOAT_EQ(action->commandTime, 0.05f);
    action->Run(0.05f, done);
    action->Run(0.05f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(action->programCounter, 0u);
}

TEST_F(HUDActionTest, WaitYieldsUntilItsTimeIsSpent) {
    HUDAction* action = mTree.CreateAction(nullptr);
    AddWait(action, 500.0f);
    AddWait(action, 0.0f);
    int yields = 0;
    bool done = false;
    std::vector<float> times;
    // A wait ends in the run that finds its time already spent, so 500 ms at 0.1 s per run yields
    // five times and ends in the sixth. The 0 ms wait passes in that same run and adds no yield.
    while (!done && yields < 100) {
        action->Run(0.1f, done);
        if (!done) {
            ++yields;
            times.push_back(action->commandTime);
        }
    }
    EXPECT_EQ(yields, 5);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times[0], 0.1f, 1e-6f);
    EXPECT_EQ(times[4], 0.5f);
    EXPECT_EQ(action->commandTime, 0.0f);

    // Paused, it keeps its place and time; a bad dt counts as 0.
    action->Reset();
    action->Run(0.2f, done);
    action->paused = 1;
    action->Run(0.2f, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(action->programCounter, 0u);
    EXPECT_NEAR(action->commandTime, 0.2f, 1e-6f);
    action->paused = 0;
    for (float bad : {NAN, -1.0f, -INFINITY}) {
        action->Run(bad, done);
        EXPECT_NEAR(action->commandTime, 0.2f, 1e-6f);
    }
    action->Run(0.1f, done);
    EXPECT_NEAR(action->commandTime, 0.3f, 1e-6f);
}

TEST_F(HUDActionTest, EmptyActionIsDoneAtOnce) {
    HUDAction* action = mTree.CreateAction(nullptr);
    bool done = false;
    EXPECT_TRUE(action->Run(0.1f, done));
    EXPECT_TRUE(done);
}

// Curves 2 to 4 are powers of the elapsed share t, and 5 to 7 are roots. Curves 8 to 13 are damped
// waves, 1 - (sin(a) + cos(a)) * 10^(-5t) with a = 10 * (curve - 7) * t, so curve 8 has a = 5 at t
// = 0.5. Their values there lie within 0.01 of each other, which is why the tolerance is as small
// as 1e-5.
TEST_F(HUDActionTest, InterpolationCurves) {
    // Halfway through, from the start.
    const float half[15] = {0.0f,
                            0.5f,
                            0.25f,
                            0.125f,
                            0.0625f,
                            std::sqrt(0.5f),
                            std::pow(0.5f, 1.0f / 3.0f),
                            std::pow(0.5f, 0.25f),
                            1.0f - (std::sin(5.0f) + std::cos(5.0f)) * std::pow(10.0f, -2.5f),
                            1.0f - (std::sin(10.0f) + std::cos(10.0f)) * std::pow(10.0f, -2.5f),
                            1.0f - (std::sin(15.0f) + std::cos(15.0f)) * std::pow(10.0f, -2.5f),
                            1.0f - (std::sin(20.0f) + std::cos(20.0f)) * std::pow(10.0f, -2.5f),
                            1.0f - (std::sin(25.0f) + std::cos(25.0f)) * std::pow(10.0f, -2.5f),
                            1.0f - (std::sin(30.0f) + std::cos(30.0f)) * std::pow(10.0f, -2.5f),
                            0.0f};
    for (u8 curve = 0; curve <= 14; ++curve) {
        EXPECT_NEAR(HUDAction::GetInterpolationFactor(curve, 0.0f, 0.5f, 1.0f), half[curve], 1e-5f) << int(curve);
        // The factor is a share of the distance still left, so a step that reaches the end of the
        // duration must give 1 to land on the target.
        if (curve >= 1 && curve <= 7) {
            EXPECT_NEAR(HUDAction::GetInterpolationFactor(curve, 0.5f, 1.0f, 1.0f), 1.0f, 1e-6f);
        }
    }
    EXPECT_EQ(HUDAction::GetInterpolationFactor(1, 0.0f, 0.5f, 0.0f), 0.0f);  // no duration
    // Curve 2 over 1 s in 0.25 s steps moves 0 -> 100 through the quarters.
    float value = 0.0f;
    const float expected[] = {6.25f, 25.0f, 56.25f, 100.0f};
    for (int step = 0; step < 4; ++step) {
        // In the second step the factor is (0.25 - 0.0625) / (1 - 0.0625) = 0.2, and 6.25 + 0.2 *
        // 93.75 = 25. Applying the curve's own value to the remaining distance would overshoot
        // these quarters.
        const float f = HUDAction::GetInterpolationFactor(2, 0.25f * step, 0.25f * (step + 1), 1.0f);
        value += f * (100.0f - value);
        EXPECT_NEAR(value, expected[step], 1e-4f);
    }
}

TEST_F(HUDActionTest, FinishGivesUpOnAProgramThatNeverEnds) {
    // Neither program can end: one restarts itself after its wait and the other waits for an
    // infinite time. Finishing has to give up after a bounded effort and log the action's name
    // once, empty for an unnamed one. The started loop is also left stopped.
    HUDAction* loop = mTree.CreateAction("loop");
    AddWait(loop, 10.0f);
    loop->BeginCommand(HUDAction::kCommandRestart);
    loop->EndCommand();
    HUDAction* forever = mTree.CreateAction(nullptr);
    AddWait(forever, INFINITY);
    LogRecorder log;
    mTree.StartAction(loop);
    mTree.FinishAction(loop, false);
    forever->Finish();
    EXPECT_EQ(log.Count("HUD : could not finish action 'loop'"), 1);
    EXPECT_EQ(log.Count("HUD : could not finish action ''"), 1);
    EXPECT_FALSE(loop->IsRunning());
}

TEST_F(HUDActionTest, FinishingEachOtherNeverReenters) {
    HUDAction* a = mTree.CreateAction("a");
    HUDAction* b = mTree.CreateAction("b");
    // Each program begins by finishing the other, so a finish that ran the other action without a
    // guard would recurse endlessly. The waits keep both programs from ending by themselves, and
    // the empty log shows that neither finish had to give up.
    hud_test::AddObjectCommand(a, HUDAction::kCommandFinishAction, b);
    AddWait(a, 100.0f);
    hud_test::AddObjectCommand(b, HUDAction::kCommandFinishAction, a);
    AddWait(b, 100.0f);
    mTree.StartAction(a);
    mTree.StartAction(b);
    LogRecorder log;
    EXPECT_TRUE(mTree.Update(0.01f));
    // a finished b (whose finish of a only queued a's stop), then b's stop
    // removes it at the end of the update; a is stopped too.
    EXPECT_EQ(mTree.GetRunningActionCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
