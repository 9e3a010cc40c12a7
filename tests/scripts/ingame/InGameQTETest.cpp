// QTE labels (progress colour and count, victory colour, reset and fade),
// the per-player feedback HUDs and configuration names, and the GUI atlas.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "InGameHUDHost.h"

using namespace ingame_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Calls HUDInGame's QTE, feedback, configuration and atlas methods directly and compares the
// messages they send, line by line, with the expected texts. Most calls go through Run, which
// clears the trace, runs the body as the model, flushes what is queued and returns the trace.
// Effects written straight to components, such as a reset label or an image's UV, leave no message
// and are read back from the HUD instead. Players count from 1 and labels from 0, and both meet in
// the flat tables that the fixture fills.
constexpr const char* kFactoryLine = "send u0 HUDAnimationFactory.";

class InGameQTE : public ::testing::Test {
protected:
    void SetUp() override {
        host.AddInstance("QTE",
                         "component L10 label\ncomponent L11 label\ncomponent L20 label\ncomponent L21 label\n"
                         "component Victory1 container\ncomponent Image container\n");
        // Two labels per player in one flat table: player 2's label 1 is at (2 - 1) * 2 + 1 = 3,
        // which is QTE.L21.
        host.TagTable("tComponentQTELabel", {"QTE.L10", "QTE.L11", "QTE.L20", "QTE.L21"});
        // Player 2's entry names no component, which gives the victory test its failing case.
        host.TagTable("tVictoryComponents", {"QTE.Victory1", "QTE.None"});
        host.As([&](HUDInGame& m) {
            // Empty white, full red, victory green.
            std::vector<Value> colours;
            // Nine numbers in a row, three per colour, hold red, green and blue without an alpha.
            for (float c : {255.0f, 255.0f, 255.0f, 255.0f, 0.0f, 0.0f, 0.0f, 255.0f, 0.0f}) {
                colours.push_back(N(c));
            }
            host.Table(m, "tQTELabelColor", colours);
            host.Table(m, "tPlayerCurrentQTERatio", {N(0.5f), N(1.0f)});
            host.Table(m, "tPlayerInputType", {OVXX::kNil, OVXX::kNil});
            host.Table(m, "tPlayersFeedbackHUDName", {OVXX::kNil, OVXX::kNil});
            host.Table(m, "tDisplayNoBackground", {OVXX::B(true), OVXX::B(false)});
        });
        host.flow.ClearTrace();
    }
    // The result is the unfiltered trace, so an expected Texts{} means that the body sent nothing
    // at all.
    Texts Run(const std::function<void(HUDInGame&)>& body) {
        host.flow.ClearTrace();
        host.As(body);
        host.flow.Flush();
        return host.flow.TraceTexts();
    }
    // Index 0 is player 1. Both entries are set, so a nil clears what an earlier row left.
    void Inputs(const Value& p1, const Value& p2) {
        host.As([&](HUDInGame& m) { host.Table(m, "tPlayerInputType", {p1, p2}); });
    }

    InGameHost host;
};

}  // namespace

TEST_F(InGameQTE, ProgressColoursAndCountsTheLabel) {
    // The old animation is stopped before three new ones start. At ratio 0.5 the colour lies half
    // way from white to red, 255 + (0 - 255) * 0.5 = 127.5 for green and blue, and the count goes
    // to 0.5 * 100 = 50.
    EXPECT_EQ(Run([](HUDInGame& m) { m.updateQTELabel(N(1), N(0)); }),
              (Texts{std::string(kFactoryLine) + "onStopHUDAnimation(s:QTE.L10)",
                     std::string(kFactoryLine) +
                         "onLaunchHUDAnimationScale(s:QTE.L10, nil, n:0.12, n:1.1, n:5, nil, b:1, n:1, b:1)",
                     std::string(kFactoryLine) +
                         "onLaunchHUDAnimationInterpolateColor(s:QTE.L10, nil, n:0.1, n:255, n:127.5, n:127.5)",
                     std::string(kFactoryLine) +
                         "onLaunchHUDAnimationIncrementScore(s:QTE.L10, nil, n:0.1, n:50, s:+ , s: %)"}));
    // Player 2's second label at full ratio.
    const Texts full = Run([](HUDInGame& m) { m.updateQTELabel(N(2), N(1)); });
    // Stops the test before full[2] could read past a short list. That line is the colour one,
    // pure red at ratio 1.
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[2], std::string(kFactoryLine) +
                           "onLaunchHUDAnimationInterpolateColor(s:QTE.L21, nil, n:0.1, n:255, n:0, n:0)");
}

TEST_F(InGameQTE, AMissingLabelOrARatioThatIsNotANumberChangesNothing) {
    // Index 0 is player 1's label 0, so the next two calls find no component.
    host.SetAt("tComponentQTELabel", 0, S("QTE.None"));
    EXPECT_EQ(Run([](HUDInGame& m) { m.updateQTELabel(N(1), N(0)); }), Texts{});
    EXPECT_EQ(Run([](HUDInGame& m) { m.resetQTELabel(N(1), N(0), OVXX::B(true)); }), Texts{});
    // The next call uses label 1, whose component exists, so the ratio alone must stop it. A
    // player number that is NaN is tried after that.
    host.SetAt("tPlayerCurrentQTERatio", 0, N(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(Run([](HUDInGame& m) { m.updateQTELabel(N(1), N(1)); }), Texts{});
    EXPECT_EQ(Run([](HUDInGame& m) { m.updateQTELabel(N(std::numeric_limits<float>::quiet_NaN()), N(1)); }), Texts{});
}

TEST_F(InGameQTE, TheVictoryColourNeedsTheLabelAndTheVictoryComponent) {
    EXPECT_EQ(Run([](HUDInGame& m) { m.showQTEVictoryColor(N(1), N(1)); }),
              (Texts{std::string(kFactoryLine) + "onStopHUDAnimation(s:QTE.L11)",
                     std::string(kFactoryLine) +
                         "onLaunchHUDAnimationInterpolateColor(s:QTE.L11, nil, n:0.5, n:0, n:255, n:0)"}));
    // L20 exists but player 2's victory component doesn't, so nothing is sent, not even the stop.
    EXPECT_EQ(Run([](HUDInGame& m) { m.showQTEVictoryColor(N(2), N(0)); }), Texts{});
}

TEST_F(InGameQTE, ResetWritesTheEmptyLookOrFadesTheLabel) {
    // Spoils the text and visibility first, so the reset has something to undo.
    host.SetText("QTE.L20", "+ 80 %");
    host.SetVisible("QTE.L20", false);
    // With true as the last argument the look is written at once, and the empty trace shows that
    // no animation is involved.
    EXPECT_EQ(Run([](HUDInGame& m) { m.resetQTELabel(N(2), N(0), OVXX::B(true)); }), Texts{});
    EXPECT_EQ(host.Text("QTE.L20"), "+ 0 %");
    EXPECT_TRUE(host.Visible("QTE.L20"));
    EXPECT_EQ(host.Get(Slot::hud_getComponentOpacity, "QTE.L20"), (std::vector<float>{255}));
    EXPECT_EQ(host.Colour("QTE.L20"), (std::vector<float>{255, 255, 255, 255}));

    // The stop handler takes the other path, a fade of player 2's label 1 sent to the animation
    // factory.
    host.Send("onStopQTEFeedback", {Arg::Number(2), Arg::Number(1)});
    EXPECT_EQ(host.Animations(),
              (Texts{std::string(kFactoryLine) + "onLaunchHUDAnimationSinusoidalFade(s:QTE.L21, s:HUDInGame, n:0.5, "
                                                 "b:0, nil, nil, b:0, n:0, n:255)"}));
}

TEST_F(InGameQTE, EachInputGetsItsFeedbackModelAndPrefix) {
    struct Row {
        Value input;
        bool tablet;
        const char* model;
        const char* name;
    };
    // Tablet mode moves the mouse from HUDMouseFeedbackAI to HUDPSMoveFeedbackAI, while the pad
    // gives the same model either way. No input falls back to the pad.
    const Row rows[] = {
        {peltoInput::kInputPad, false, "HUDPadFeedbackAI", "QTEPad_S"},
        {peltoInput::kInputPad, true, "HUDPadFeedbackAI", "QTEPad_S"},
        {peltoInput::kInputTouch, false, "HUDPSMoveFeedbackAI", "QTEMove_S"},
        {peltoInput::kInputMouse, true, "HUDPSMoveFeedbackAI", "QTEMove_S"},
        {peltoInput::kInputKinect, false, "HUDKinectFeedbackAI", "QTEKinect_S"},
        {peltoInput::kInputPSMove, false, "HUDPSMoveFeedbackAI", "QTEMove_S"},
        {peltoInput::kInputMouse, false, "HUDMouseFeedbackAI", "QTEPC_S"},
        {peltoInput::kInputNone, false, "HUDPadFeedbackAI", "QTEPad_S"},
    };
    for (const Row& row : rows) {
        host.As([&](HUDInGame& m) {
            // A model already listed gets no second onInitializeFeedbackHUD, so without emptying
            // the tables the second pad row would lack its first message.
            OVXX::hashtable.empty(m.GetVariable(S("htSpecHUDFeedbackByName")));
            OVXX::hashtable.empty(m.GetVariable(S("htSpecHUDFeedbackByPlayerId")));
        });
        host.flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(row.tablet));
        // Comes back as n:3, the second argument of onInitializeFeedbackHUD.
        host.flow.SetVar(kHUDInGame, "nGameType", Arg::Number(3));
        Inputs(row.input, OVXX::kNil);
        const Texts sent = Run([](HUDInGame& m) { m.initPlayerFeedbackHUD(N(1), S("_S")); });
        const std::string model = row.model;
        EXPECT_EQ(sent, (Texts{"send u0 " + model + ".onInitializeFeedbackHUD(b:1, n:3)",
                               "send u0 " + model + ".onInitForPlayer(n:1)"}))
            << row.model << " " << row.tablet;
        EXPECT_EQ(host.At("tPlayersFeedbackHUDName", 0), std::string("s:") + row.name);
        EXPECT_EQ(host.flow.Keys(kHUDInGame, "htSpecHUDFeedbackByPlayerId"), (Texts{"1"}));
        EXPECT_EQ(host.flow.Keys(kHUDInGame, "htSpecHUDFeedbackByName"), (Texts{model}));
    }
}

TEST_F(InGameQTE, KinectIsForPlayerOneAndTwoPadsShareOneModel) {
    Inputs(peltoInput::kInputPad, peltoInput::kInputKinect);
    // The refusal is complete: one log line, no message, and no entry in the name or player
    // tables.
    EXPECT_EQ(Run([](HUDInGame& m) { m.initPlayerFeedbackHUD(N(2), S("_S")); }), Texts{});
    EXPECT_EQ(host.Logged("[HUD] Kinect should be only for player 1"), 1);
    EXPECT_EQ(host.At("tPlayersFeedbackHUDName", 1), "nil");
    EXPECT_EQ(host.flow.Keys(kHUDInGame, "htSpecHUDFeedbackByPlayerId"), Texts{});

    Inputs(peltoInput::kInputPad, peltoInput::kInputPad);
    // Adds the addAIModel calls to the trace, to show that the shared model is added once.
    host.flow.TraceSlots({Slot::user_addAIModel});
    host.flow.SetVar(kHUDInGame, "nGameType", Arg::Number(2));
    // Both players go in one body so that their messages land in one trace. Adding and
    // initialising come once, ahead of player 1, and player 2 contributes just its own
    // onInitForPlayer.
    EXPECT_EQ(
        Run([](HUDInGame& m) {
            m.initPlayerFeedbackHUD(N(1), S("_A"));
            m.initPlayerFeedbackHUD(N(2), S("_B"));
        }),
        (Texts{"call user.addAIModel(u0, s:HUDPadFeedbackAI)",
               "send u0 HUDPadFeedbackAI.onInitializeFeedbackHUD(b:1, n:2)",
               "send u0 HUDPadFeedbackAI.onInitForPlayer(n:1)", "send u0 HUDPadFeedbackAI.onInitForPlayer(n:2)"}));
    // Sharing the model doesn't share the name: player 2 keeps its own suffix.
    EXPECT_EQ(host.At("tPlayersFeedbackHUDName", 1), "s:QTEPad_B");
    EXPECT_EQ(host.flow.Keys(kHUDInGame, "htSpecHUDFeedbackByPlayerId"), (Texts{"1", "2"}));
    // The model is not among this program's: it is not attached.
    EXPECT_EQ(host.flow.Instance("HUDPadFeedbackAI"), nullptr);
}

TEST_F(InGameQTE, TheConfigurationNameFollowsTheModeAndTheInput) {
    struct Row {
        Value type;
        Value input;
        bool tablet;
        const char* name;
    };
    // The name is the mode followed by the input. Tablet mode turns the mouse into Touch but
    // leaves Kinect alone, and a nil input reads as Pad.
    const Row rows[] = {
        {korvaConstants::kGameTypeSingle, peltoInput::kInputPad, false, "SinglePad"},
        {korvaConstants::kGameTypeSingle, peltoInput::kInputTouch, false, "SingleTouch"},
        {korvaConstants::kGameTypeSingle, peltoInput::kInputMouse, false, "SingleMouse"},
        {korvaConstants::kGameTypeSingle, peltoInput::kInputMouse, true, "SingleTouch"},
        {korvaConstants::kGameTypeSingle, peltoInput::kInputKinect, true, "SingleKinect"},
        {korvaConstants::kGameTypeMultiVersus, peltoInput::kInputPSMove, false, "MultiMove"},
        {korvaConstants::kGameTypeMultiVersus, OVXX::kNil, false, "MultiPad"},
    };
    for (const Row& row : rows) {
        host.As([&](HUDInGame& m) { m.SetVariable(S("nGameType"), row.type); });
        host.flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(row.tablet));
        // The input sits in the second entry and player 2 is loaded, so the step from player
        // number to index is checked too.
        Inputs(OVXX::kNil, row.input);
        EXPECT_EQ(Run([](HUDInGame& m) { m.loadPlayerConfig(N(2), S("Tpl")); }),
                  (Texts{std::string("now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:2, s:") + row.name + ", s:Tpl)"}))
            << row.name;
    }
    // The nil input of the last row fell back to the pad silently. kInputNone below takes the same
    // fallback but logs a disconnection.
    EXPECT_EQ(host.Logged("input was disconnected"), 0);
    host.As([&](HUDInGame& m) { m.SetVariable(S("nGameType"), korvaConstants::kGameTypeSingle); });
    Inputs(peltoInput::kInputNone, OVXX::kNil);
    EXPECT_EQ(Run([](HUDInGame& m) { m.loadPlayerConfig(N(1), S("Tpl")); }),
              (Texts{"now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:1, s:SinglePad, s:Tpl)"}));
    EXPECT_EQ(host.Logged("HUDInGame: Player 1's input was disconnected during loading."), 1);
}

TEST_F(InGameQTE, TheAudioTagGoesToTheKinectFeedback) {
    // No player has a Kinect input here; the tag is passed on all the same.
    host.Send("onAudioTagDetected", {Arg::Text("Go")});
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDKinect"),
              (Texts{"send u0 HUDKinectFeedbackAI.onAudioTagDetected(s:Go)"}));
}

TEST_F(InGameQTE, AtlasElementsPlaceTheImage) {
    // Image a is well formed. Image b has three values that don't read as finite numbers and one,
    // scaley 0.5, that does.
    host.flow.AddXMLResource("GUIAtlasTest",
                             "<Atlas><Image name=\"a\" offsetx=\"0.25\" offsety=\"0.5\" "
                             "scalex=\"0.125\" scaley=\"0.75\"/><Image name=\"b\" offsetx=\"abc\" "
                             "offsety=\"nan\" scalex=\"inf\" scaley=\"0.5\"/></Atlas>");
    host.flow.TraceSlots({Slot::hud_setComponentBackgroundImage});
    // A negative index passes a nil element. Each call goes through Run, so the trace afterwards
    // belongs to that call alone.
    auto apply = [&](int element, const Value& image) {
        Run([&](HUDInGame& m) {
            const Value root = OVXX::xml.getRootElement(m.GetVariable(S("xGUIData")));
            m.applyGUIImage(OVXX::hud.getComponent(host.User(), S("QTE.Image")),
                            element < 0 ? OVXX::kNil : OVXX::xml.getElementChildAt(root, N(float(element))), image);
        });
    };
    Run([](HUDInGame& m) { m.loadGUIData(S("GUIAtlasTest")); });
    EXPECT_EQ(host.Logged("[HUD] Erreur de chargement du fichier de GUI"), 0);
    apply(0, S("AtlasTexture"));
    const Texts image = host.flow.TraceTexts("call ");
    ASSERT_EQ(image.size(), 1u);
    EXPECT_NE(image[0].find("hud.setComponentBackgroundImage("), std::string::npos);
    EXPECT_NE(image[0].find("s:AtlasTexture)"), std::string::npos);
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVOffset, "QTE.Image"), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVScale, "QTE.Image"), (std::vector<float>{0.125f, 0.75f}));

    // Values that are not finite numbers read 0, with one warning.
    apply(1, OVXX::kNil);
    // A nil image leaves out the background call, yet the UV offset and scale are still written.
    EXPECT_EQ(host.flow.TraceTexts("call "), Texts{});
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVOffset, "QTE.Image"), (std::vector<float>{0, 0}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVScale, "QTE.Image"), (std::vector<float>{0, 0.5f}));
    EXPECT_EQ(host.Logged("is not a finite number, read as 0"), 1);

    // No element: nothing.
    host.As([&](HUDInGame&) {
        // Sets a scale unlike the previous 0, 0.5, so that an unwanted write would show.
        OVXX::hud.setComponentBackgroundImageUVScale(OVXX::hud.getComponent(host.User(), S("QTE.Image")), N(1), N(1));
    });
    apply(-1, S("AtlasTexture"));
    EXPECT_EQ(host.flow.TraceTexts("call "), Texts{});
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVScale, "QTE.Image"), (std::vector<float>{1, 1}));

    Run([](HUDInGame& m) { m.loadGUIData(S("NoSuchAtlas")); });
    EXPECT_EQ(host.Logged("[HUD] Erreur de chargement du fichier de GUI NoSuchAtlas"), 1);
}
