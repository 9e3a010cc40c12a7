// The HUD manager: its declaration, start-up, the instance registry, the
// platform pass, loading and mask instances, the preload list and the
// current menu.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "HUDManagerAIHost.h"
#include "support/ModelTables.h"

using namespace hud_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// A screen: its container with a label and a button.
std::string ScreenTemplate() {
    return "component Container container\nsize 100 100\n"
           "component Common_Label_Title label\nparent Container\ntext lbl_title\n"
           "component Common_Button_Idle_ok button\nparent Container\n";
}

// The manager is already started when a test body runs. Tests that must set the tablet mode, the
// viewport, the platform or a session value before start-up therefore use plain TEST with a
// HUDHost of their own.
class HUDManagerAIFlow : public ::testing::Test {
protected:
    void SetUp() override { host.Start(); }

    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    void AddTemplate(const std::string& name, const std::string& text = ScreenTemplate()) {
        ASSERT_TRUE(host.flow.AddHUDTemplate(name, text));
    }
    // The arguments are positional: template name, owning model, folder, prefix. The last two may
    // be left out, and Arg::Nil() in the folder's place lets a test give a prefix alone.
    void Add(const std::vector<Arg>& arguments) { host.Send("onAddHUDInstance", arguments); }

    HUDHost host;
};

}  // namespace

TEST(HUDManagerAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<HUDManagerAI>({3, 30, 47});
}

TEST(HUDManagerAIStartup, InitLoadsTextsFillsTablesAndPicksTheDesignRatio) {
    for (const bool tablet : {false, true}) {
        HUDHost host;
        // Set before Attach because the design ratio is chosen during initialisation: 1.6 (16:10)
        // for a tablet, 1.7777778 (16:9) otherwise.
        host.SetTablet(tablet);
        // Start() is not used here: the traces must be in place before the model is attached, or
        // the calls made during initialisation would go unseen.
        host.flow.TracePackage("peltoTools", "loadLangFile");
        host.flow.TraceSlots({Slot::user_addAIModel});
        host.flow.Attach(kHUDManagerAI);
        host.flow.Tick();
        EXPECT_EQ(host.flow.TraceTexts("pkg "),
                  (Texts{"pkg peltoTools.loadLangFile(s:HUDManagerAI, s:xLocData, s:TextData_)"}));
        EXPECT_EQ(host.flow.TraceTexts("call user.addAIModel"), (Texts{"call user.addAIModel(u0, s:MenuManagerXBox)"}));
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "htSpecialCharacter"), "ht:24");
        const std::vector<std::string> shortcuts = host.flow.Keys(kHUDManagerAI, "htHUDNameShortcut");
        EXPECT_EQ(std::set<std::string>(shortcuts.begin(), shortcuts.end()),
                  (std::set<std::string>{"InGameSingle.Dark_Mask", "InGameSingle.MainContainer",
                                         "InGameSingle.PopupGeneric_HelpPopup_Background",
                                         "InGameSingle.PopupGeneric_HelpTips_Background"}));
        host.As([&](HUDManagerAI& m) {
            const Value table = m.GetVariable(S("htHUDNameShortcut"));
            EXPECT_EQ(Text(OVXX::hashtable.get(table, S("InGameSingle.Dark_Mask"))), "BlackScreen");
            EXPECT_EQ(Text(OVXX::hashtable.get(table, S("InGameSingle.PopupGeneric_HelpTips_Background"))), "Tips");
            // The table mixes kinds of value. The 21 of RB is a character code, 0x15, the \x15
            // that $RB$ becomes in the texts test. SecondaryHand holds a negative number instead
            // and ends as a translated word, and Next holds the literal text to insert.
            const Value special = m.GetVariable(S("htSpecialCharacter"));
            EXPECT_EQ(OVXX::hashtable.get(special, S("RB")).GetNumber(), 21.0f);
            EXPECT_EQ(OVXX::hashtable.get(special, S("SecondaryHand")).GetNumber(), -2.0f);
            EXPECT_EQ(Text(OVXX::hashtable.get(special, S("Next"))), "&next");
        });
        EXPECT_FLOAT_EQ(host.flow.Number(kHUDManagerAI, "nBaseViewportRatio"), tablet ? 1.6f : 1.7777778f);
        EXPECT_EQ(host.flow.State(kHUDManagerAI), "idle");
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "nOldInput"), "n:-1");
    }
}

TEST(HUDManagerAIStartup, StartTakesTheLogSwitchKeepsModelsAndStartsTheFactory) {
    struct Row {
        const char* what;
        int logHUD;  // -1 absent
        bool logged;
    };
    for (const Row& row : {Row{"absent", -1, false}, Row{"on", 1, true}, Row{"off", 0, false}}) {
        HUDHost other;
        // At the design ratio: no bands.
        ASSERT_TRUE(other.flow.SetViewport(1280, 720));
        if (row.logHUD >= 0) {
            other.session[{HUDHost::kDebug, "bLogHUD"}] = row.logHUD == 1;
        }
        other.Start();
        // Forced on after the start, so the b:0 expected for the absent and off rows can come only
        // from onStart overwriting it.
        other.flow.SetVar(kHUDManagerAI, "bLog", Arg::Boolean(true));
        // The flag decides whether onStart keeps the model loaded: HUDB is added with false and so
        // is missing from the expected calls, while HUDA and HUDC appear in the order they were
        // added.
        other.Send("onAddPreloadHUDObject", {Arg::Text("HUDA"), Arg::Boolean(true)});
        other.Send("onAddPreloadHUDObject", {Arg::Text("HUDB"), Arg::Boolean(false)});
        other.Send("onAddPreloadHUDObject", {Arg::Text("HUDC"), Arg::Boolean(true)});
        other.flow.TraceSlots({Slot::application_keepModelLoaded});
        other.flow.ClearTrace();
        other.Send("onStart", {Arg::Boolean(false)});
        EXPECT_EQ(other.flow.Var(kHUDManagerAI, "bLog"), row.logged ? "b:1" : "b:0") << row.what;
        // The whole trace is compared, so the order counts: models are kept loaded first, then the
        // bands are set, and the animation factory is started last.
        EXPECT_EQ(
            other.flow.TraceTexts(),
            (Texts{"call application.keepModelLoaded(s:HUDA, b:1)", "call application.keepModelLoaded(s:HUDC, b:1)",
                   "now u0 HUDManagerAI.onSetBands43Visible(b:0)", "send u0 HUDAnimationFactory.onStart()"}))
            << row.what;
    }
}

TEST_F(HUDManagerAIFlow, InstancesAreCreatedOnceRegisteredAndSizedToTheDesignRatio) {
    AddTemplate("HUDMenuA");
    host.flow.TraceSlots({Slot::hud_newTemplateInstance});
    host.flow.SetVar(kHUDManagerAI, "bLog", Arg::Boolean(true));
    struct Row {
        const char* what;
        const char* owner;
        int creations;
        const char* log;
    };
    // The rows share one host and build on each other. The first creates and registers the
    // instance, the second finds it registered under the same owner, and the third changes the
    // owner without creating it again. Reordering them would change what each one tests.
    const Row rows[] = {
        {"new", kOwner, 1, "[HUD] : HUDManagerAI.addHUDIstance ( HUDMenuA ) creating HUD!"},
        {"same owner", kOwner, 0, nullptr},
        {"changed owner", "OtherAI", 0, "[HUD] : HUDManagerAI.addHUDIstance ( HUDMenuA, OtherAI ) changing AIModel."},
    };
    for (const Row& row : rows) {
        host.flow.ClearTrace();
        // Shown again before the add, so that the 0 expected afterwards proves that adding hides
        // the container even when the instance already exists.
        host.SetVisible("HUDMenuA.Container", true);
        Add({Arg::Text("HUDMenuA"), Arg::Text(row.owner)});
        EXPECT_EQ(host.flow.TraceTexts("call hud.newTemplateInstance").size(), static_cast<size_t>(row.creations))
            << row.what;
        if (row.log != nullptr) {
            EXPECT_EQ(host.Logged(row.log), 1) << row.what;
        }
        EXPECT_EQ(host.Visible("HUDMenuA.Container"), "0") << row.what;
        host.As([&](HUDManagerAI& m) { EXPECT_EQ(Text(m.getHUDAIModel(S("HUDMenuA.X"))), row.owner) << row.what; });
    }
    EXPECT_EQ(host.flow.TraceTexts("call hud.newTemplateInstance"), Texts{});
    EXPECT_EQ(host.Logged("creating HUD!"), 1);

    // The container's size for three design ratios at 1024 x 600.
    struct Ratio {
        float base;
        float width;
        float height;
    };
    // The viewport ratio is 1024 / 600 = 1.7067. A base of 1.6 is narrower, so the width shrinks:
    // 100 * 1.6 / 1.7067 = 93.75, times 1.005 gives 94.21875. A base of 16/9 is wider, so the
    // height shrinks: 100 * 1.7067 / 1.7778 = 96, times 1.005 gives 96.48. With equal ratios the
    // width still gets the 1.005, hence 100.5.
    for (const Ratio& ratio :
         {Ratio{1.6f, 94.21875f, 100.0f}, Ratio{16.0f / 9.0f, 100.0f, 96.48f}, Ratio{kRatio1024x600, 100.5f, 100.0f}}) {
        host.flow.SetVar(kHUDManagerAI, "nBaseViewportRatio", Arg::Number(ratio.base));
        // Adding an instance that is already registered sizes it again. The size does not build on
        // the previous one: the second ratio brings the width back to 100 after the first had
        // reduced it.
        Add({Arg::Text("HUDMenuA"), Arg::Text("OtherAI")});
        const std::vector<float> size = host.Size("HUDMenuA.Container");
        ASSERT_EQ(size.size(), 2u);
        EXPECT_NEAR(size[0], ratio.width, 1e-3f) << ratio.base;
        EXPECT_NEAR(size[1], ratio.height, 1e-3f) << ratio.base;
    }
}

TEST_F(HUDManagerAIFlow, FoldersPrefixesAndRefusedTemplates) {
    host.flow.TraceSlots({Slot::hud_newTemplateInstance, Slot::hud_destroyTemplateInstance});
    // A folder names the template unless the content is integrated.
    for (const bool integrated : {false, true}) {
        // Read when the instance is added, so it can change between passes: without it the folder
        // is put before the name, as in DLC01/HUDMenuEndlessDLC, and with it the folder is
        // dropped. The prefix is the bare name either way.
        host.session[{HUDHost::kDebug, "bDLCIntegrated"}] = integrated;
        host.flow.ClearTrace();
        Add({Arg::Text("HUDMenuEndlessDLC"), Arg::Text(kOwner), Arg::Text("DLC01")});
        EXPECT_EQ(
            host.flow.TraceTexts("call hud.newTemplateInstance"),
            (Texts{integrated ? "call hud.newTemplateInstance(u0, s:HUDMenuEndlessDLC, s:HUDMenuEndlessDLC)"
                              : "call hud.newTemplateInstance(u0, s:DLC01/HUDMenuEndlessDLC, s:HUDMenuEndlessDLC)"}));
        // A refused instance stays registered, so without this the second pass would find the name
        // and ask for no creation.
        host.Send("onDestroyHUDInstance", {Arg::Text("HUDMenuEndlessDLC")});
    }
    // A refused template is reported and stays registered with its prefix.
    EXPECT_EQ(host.Logged("[HUD] Error when try to create : DLC01/HUDMenuEndlessDLC With prefix : HUDMenuEndlessDLC"),
              1);
    Add({Arg::Text("HUDMenuMissing"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("PrefixM")});
    EXPECT_EQ(host.Logged("[HUD] Error when try to create : HUDMenuMissing With prefix : PrefixM"), 1);
    EXPECT_EQ(host.flow.Keys(kHUDManagerAI, "htHUDInstance"), (Texts{"HUDMenuMissing"}));
    host.As([](HUDManagerAI& m) {
        EXPECT_EQ(Text(OVXX::hashtable.get(m.GetVariable(S("htHUDPrefix")), S("HUDMenuMissing"))), "PrefixM");
    });
    // A name that would leave the template folder is refused the same way.
    host.session[{HUDHost::kDebug, "bDLCIntegrated"}] = false;
    Add({Arg::Text("HUDMenuX"), Arg::Text(kOwner), Arg::Text("../outside")});
    EXPECT_EQ(host.Logged("[HUD] Error when try to create : ../outside/HUDMenuX With prefix : HUDMenuX"), 1);

    // A prefix unlike the name: created and destroyed under the prefix.
    AddTemplate("HUDMenuB");
    host.flow.ClearTrace();
    Add({Arg::Text("HUDMenuB"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("Other")});
    // Visible gives 0 for a hidden component and - for a tag that does not exist, so these two
    // lines show that the instance lives under its prefix and not under its name.
    EXPECT_EQ(host.Visible("Other.Container"), "0");
    EXPECT_EQ(host.Visible("HUDMenuB.Container"), "-");
    host.Send("onDestroyHUDInstance", {Arg::Text("HUDMenuB")});
    EXPECT_EQ(host.Visible("Other.Container"), "-");
    EXPECT_EQ(host.flow.TraceTexts(), (Texts{"call hud.newTemplateInstance(u0, s:HUDMenuB, s:Other)",
                                             "call hud.destroyTemplateInstance(u0, s:Other)"}));

    // Destroying an unregistered name still destroys its tags.
    host.flow.ClearTrace();
    // With no registered prefix to use, the given name itself serves as the prefix to destroy.
    host.Send("onDestroyHUDInstance", {Arg::Text("Stray")});
    EXPECT_EQ(host.flow.TraceTexts(), (Texts{"call hud.destroyTemplateInstance(u0, s:Stray)"}));
}

TEST_F(HUDManagerAIFlow, ClearDestroysEveryRegisteredInstanceAndLeavesLoadingAndMasks) {
    for (const char* name : {"HUDMenuA", "HUDMenuBB", "HUDMenuC", "HUDLoad", "HUDMask"}) {
        AddTemplate(name);
    }
    Add({Arg::Text("HUDMenuA"), Arg::Text(kOwner)});
    Add({Arg::Text("HUDMenuBB"), Arg::Text(kOwner)});
    Add({Arg::Text("HUDMenuC"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("PC")});
    // Registers an instance without creating it. The clear still destroys it, so whoever registers
    // one hands over its lifetime too.
    host.Send("onAddAlreadyCreatedHUDInstance", {Arg::Text("Elsewhere"), Arg::Text(kOwner)});
    // Loading and mask instances are kept outside htHUDInstance, which is why the clear passes
    // them by and their containers still exist, hidden, below.
    host.Send("onAddLoadingHUDInstance", {Arg::Text("HUDLoad"), Arg::Text("Loading")});
    host.Send("onAddMaskHUDInstance", {Arg::Text("HUDMask"), Arg::Text("Mask")});
    host.flow.TraceSlots({Slot::hud_destroyTemplateInstance});
    host.flow.ClearTrace();
    host.Send("onClearHUD");
    const Texts calls = host.flow.TraceTexts("call ");
    EXPECT_EQ(
        std::set<std::string>(calls.begin(), calls.end()),
        (std::set<std::string>{
            "call hud.destroyTemplateInstance(u0, s:HUDMenuA)", "call hud.destroyTemplateInstance(u0, s:HUDMenuBB)",
            "call hud.destroyTemplateInstance(u0, s:PC)", "call hud.destroyTemplateInstance(u0, s:Elsewhere)"}));
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "htHUDInstance"), "ht:0");
    EXPECT_EQ(host.Visible("Loading.Container"), "0");
    EXPECT_EQ(host.Visible("Mask.Container"), "0");
    host.flow.ClearTrace();
    host.Send("onClearHUD");
    EXPECT_EQ(host.flow.TraceTexts("call "), Texts{});
}

TEST(HUDManagerAIPlatform, PlatformPassShowsThePlatformsChildren) {
    // Platform names occur both in single buttons and in containers, so the pass is tried on a
    // component's own name and on the children of a matching group. Group_PC also holds three
    // suffixes with special treatment: KinectOnly, Selected and Validated.
    const std::string text =
        "component Container container\n"
        "component Common_Button_PC_Idle button\nparent Container\nflags 0\n"
        "component Common_Button_XBOX_Idle button\nparent Container\n"
        "component Common_Button_PS3_Idle button\nparent Container\n"
        "component Group_PC container\nparent Container\n"
        "component Group_PC_KinectOnly button\nparent Group_PC\n"
        "component Group_PC_Selected button\nparent Group_PC\n"
        "component Group_PC_Validated button\nparent Group_PC\n"
        "component Group_PC_Plain button\nparent Group_PC\n"
        "component Group_XBOX container\nparent Container\n"
        "component Group_XBOX_Plain button\nparent Group_XBOX\n"
        "component Group_DLC container\nparent Container\n"
        "component Common_Button_RightArrow_Idle_DLC button\nparent Group_DLC\n";
    const std::vector<std::string> tags = {"Common_Button_PC_Idle", "Common_Button_XBOX_Idle", "Common_Button_PS3_Idle",
                                           "Group_PC_KinectOnly",   "Group_PC_Selected",       "Group_PC_Validated",
                                           "Group_PC_Plain",        "Group_XBOX_Plain"};
    // looks has one digit per entry of tags, in the same order, 1 for visible. Row 23 without
    // Kinect gives 10000010: the PC idle button and Group_PC_Plain are shown, while KinectOnly,
    // Selected and Validated stay hidden. With Kinect the fourth digit, KinectOnly, turns to 1.
    // Row 5 shows the XBOX pieces, row 13 the PS3 button.
    struct Row {
        float os;
        bool kinect;
        const char* looks;
    };
    for (const Row& row : {Row{23, false, "10000010"}, Row{23, true, "10010010"}, Row{5, false, "01000001"},
                           Row{13, false, "00100000"}}) {
        HUDHost other;
        const float input = (row.kinect ? peltoInput::kInputKinect : peltoInput::kInputPad).GetNumber();
        Texts selectable;
        other.flow.OverridePackage("peltoHud", "graphNavigationSetButtonSelectable",
                                   [&](i32 count, const Value* a, Value*) {
                                       selectable.push_back(Text(a[0]) + (count > 1 && a[1].IsTrue() ? " true" : ""));
                                       return 0;
                                   });
        other.flow.SetOSType(row.os);
        other.flow.OverridePackage("korvaGame", "getPlayerInput", [&](i32, const Value*, Value* r) {
            r[0] = N(input);
            r[1] = N(0.0f);
            return 2;
        });
        other.Start();
        ASSERT_TRUE(other.flow.AddHUDTemplate("HUDMenuP", text));
        // Everything hidden first, so the pass alone shows what it shows.
        other.flow.RunAs(kHUDManagerAI, [&] {
            // Instantiated through the slot and not through the manager, so the instance is not
            // registered and no platform pass has touched it when its tags are hidden.
            ScriptTestHost::Scope scope(other.flow.Host());
            other.flow.Host().Call(Slot::hud_newTemplateInstance, {other.UserHandle(), S("HUDMenuP"), S("HUDMenuP")},
                                   true);
        });
        for (const std::string& tag : tags) {
            other.SetVisible("HUDMenuP." + tag, false);
        }
        other.SetVisible("HUDMenuP.Common_Button_RightArrow_Idle_DLC", false);
        other.Send("onAddHUDInstance", {Arg::Text("HUDMenuP"), Arg::Text(kOwner)});
        std::vector<std::string> full;
        for (const std::string& tag : tags) {
            full.push_back("HUDMenuP." + tag);
        }
        EXPECT_EQ(other.Looks(full), row.looks) << row.os << " " << row.kinect;
        // The arrow sits in Group_DLC, which names no platform, so it must come out visible in
        // each of the four rows. It is also the one button passed on as selectable, under the
        // SpecificTreatmentClickOnly marker.
        EXPECT_EQ(other.Visible("HUDMenuP.Common_Button_RightArrow_Idle_DLC"), "1");
        EXPECT_EQ(selectable, (Texts{"SpecificTreatmentClickOnly;HUDMenuP.Common_Button_RightArrow_Idle_DLC true"}));
    }
}

TEST_F(HUDManagerAIFlow, LoadingInstancesReplaceEachOther) {
    AddTemplate("HUDLoadA");
    AddTemplate("HUDLoadB");
    host.SetTablet(true);
    host.flow.SetVar(kHUDManagerAI, "nBaseViewportRatio", Arg::Number(1.6f));
    host.flow.TraceSlots({Slot::hud_newTemplateInstance, Slot::hud_destroyTemplateInstance});
    host.Send("onAddLoadingHUDInstance", {Arg::Text("HUDLoadA"), Arg::Text("LoadA")});
    host.Send("onAddLoadingHUDInstance", {Arg::Text("HUDLoadB"), Arg::Text("LoadB")});
    EXPECT_EQ(host.flow.TraceTexts(), (Texts{"call hud.newTemplateInstance(u0, s:HUDLoadA, s:LoadA)",
                                             "call hud.destroyTemplateInstance(u0, s:LoadA)",
                                             "call hud.newTemplateInstance(u0, s:HUDLoadB, s:LoadB)"}));
    EXPECT_EQ(host.Visible("LoadA.Container"), "-");
    EXPECT_EQ(host.Visible("LoadB.Container"), "0");
    const std::vector<float> size = host.Size("LoadB.Container");
    ASSERT_EQ(size.size(), 2u);
    // The container now grows instead of shrinking: the width stays 100 and the height becomes 100
    // * 1.7067 / 1.6 * 1.005 = 107.2. An ordinary instance outside tablet mode got 94.21875 x 100
    // for the same ratio.
    EXPECT_NEAR(size[0], 100.0f, 1e-3f);
    EXPECT_NEAR(size[1], 107.2f, 1e-3f);
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "htHUDInstance"), "ht:0");

    // A failed creation still counts as a replacement: the previous instance is destroyed and the
    // new prefix is remembered although nothing exists under it.
    host.Send("onAddLoadingHUDInstance", {Arg::Text("HUDNoSuch"), Arg::Text("LoadC")});
    EXPECT_EQ(host.Logged("[HUD] Not able to find hud instance for loading hud : \"LoadC\"."), 1);
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDLoading"), "s:LoadC");
    EXPECT_EQ(host.Visible("LoadB.Container"), "-");
}

TEST_F(HUDManagerAIFlow, MasksAreMadeOncePerPrefixAndPreloadNamesTakeThePrefix) {
    AddTemplate("HUDMask");
    host.flow.TraceSlots({Slot::hud_newTemplateInstance});
    // The prefix identifies a mask, not the template: the repeated MaskA makes nothing, while
    // MaskB makes a second instance of the same template.
    host.Send("onAddMaskHUDInstance", {Arg::Text("HUDMask"), Arg::Text("MaskA")});
    host.Send("onAddMaskHUDInstance", {Arg::Text("HUDMask"), Arg::Text("MaskA")});
    host.Send("onAddMaskHUDInstance", {Arg::Text("HUDMask"), Arg::Text("MaskB")});
    EXPECT_EQ(host.flow.TraceTexts(), (Texts{"call hud.newTemplateInstance(u0, s:HUDMask, s:MaskA)",
                                             "call hud.newTemplateInstance(u0, s:HUDMask, s:MaskB)"}));
    EXPECT_EQ(host.Items("tHUDMask"), (Texts{"MaskA", "MaskB"}));
    EXPECT_EQ(host.Visible("MaskA.Container"), "0");

    host.flow.SetVar(kHUDManagerAI, "sPreloadModelPrefix", Arg::Text("Pre_"));
    host.Send("onAddPreloadHUDObject", {Arg::Text("HUDA"), Arg::Boolean(true)});
    host.Send("onAddPreloadHUDObject", {Arg::Text("HUDB"), Arg::Nil()});
    EXPECT_EQ(host.Items("tPreloadModelNames"), (Texts{"Pre_HUDA", "Pre_HUDB"}));
    EXPECT_EQ(host.Items("tHUDModelForceLoaded"), (Texts{"Pre_HUDA"}));
    host.Send("onRemovePreloadHUDObject");
    EXPECT_EQ(host.Items("tPreloadModelNames"), Texts{});
    EXPECT_EQ(host.Items("tHUDModelForceLoaded"), (Texts{"Pre_HUDA"}));
}

TEST_F(HUDManagerAIFlow, GoingToAMenuLogsTheVisitAndTellsTheMenuModels) {
    host.flow.TracePackage("peltoBusiness");
    host.flow.SetVar(kHUDManagerAI, "sCurrentMenu", Arg::Text("HUDMenuOld"));
    struct Row {
        const char* menu;
        bool sponsor;
        Texts trace;
    };
    // The rows form one walk through the menus: the LastMenuPage of a row is the menu of the row
    // before it, starting from the HUDMenuOld set above. Re-entering the same menu logs without
    // stopping a visit, None stops one without logging a new one, and the others stop first and
    // then log. Both main menus show promo notifications; the mission menu listens for gains but
    // shows none.
    const Row rows[] = {
        {"HUDMenuOld",
         false,
         {"pkg peltoBusiness.logEventForStat(s:VisitMenu, b:1, s:Menu, s:HUDMenuOld, s:LastMenuPage, s:HUDMenuOld)",
          "send u0 GiftManagerAI.onStopListeningForGains()"}},
        {"None",
         false,
         {"pkg peltoBusiness.stopLogEventForStat(s:VisitMenu, s:LastMenuPage, s:HUDMenuOld)",
          "send u0 GiftManagerAI.onStopListeningForGains()"}},
        {"HUDMenuMainTablet",
         false,
         {"pkg peltoBusiness.stopLogEventForStat(s:VisitMenu, s:LastMenuPage, s:None)",
          "pkg peltoBusiness.logEventForStat(s:VisitMenu, b:1, s:Menu, s:HUDMenuMainTablet, s:LastMenuPage, s:None)",
          "send u0 GiftManagerAI.onListenForGains()", "send u0 InAppManagerAI.onShowPromoNotifications()"}},
        {"HUDMenuMain",
         true,
         {"pkg peltoBusiness.stopLogEventForStat(s:VisitMenu, s:LastMenuPage, s:HUDMenuMainTablet)",
          "pkg peltoBusiness.logEventForStat(s:VisitMenu, b:1, s:Menu, s:HUDMenuMain, s:LastMenuPage, "
          "s:HUDMenuMainTablet)",
          "send u0 GiftManagerAI.onListenForGains()", "send u0 InAppManagerAI.onShowPromoNotifications()",
          "send u0 SponsorAI.onMainMenuEnter()"}},
        {"HUDMenuMission1Tablet",
         false,
         {"pkg peltoBusiness.stopLogEventForStat(s:VisitMenu, s:LastMenuPage, s:HUDMenuMain)",
          "pkg peltoBusiness.logEventForStat(s:VisitMenu, b:1, s:Menu, s:HUDMenuMission1Tablet, s:LastMenuPage, "
          "s:HUDMenuMain)",
          "send u0 GiftManagerAI.onListenForGains()"}},
    };
    for (const Row& row : rows) {
        if (row.sponsor) {
            // Makes the host answer for SponsorAI from this row on. The main menu then sends it
            // onMainMenuEnter, while the mission menu after it does not, although the answer is
            // still in place.
            host.flow.AnswerVariable("SponsorAI", "bAny", Arg::Nil());
        }
        host.flow.ClearTrace();
        host.Send("onGoToMenu", {Arg::Text(row.menu)});
        EXPECT_EQ(host.flow.TraceTexts(), row.trace) << row.menu;
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sCurrentMenu"), std::string("s:") + row.menu);
    }
}

TEST_F(HUDManagerAIFlow, AnUnownedTagIsReportedAndHasNoOwner) {
    host.As([](HUDManagerAI& m) {
        // The HUD's name is what stands before the point; a tag without one is taken whole.
        EXPECT_EQ(Text(m.getHUDName(S("HUDMenuX.Common_Button"))), "HUDMenuX");
        EXPECT_EQ(Text(m.getHUDName(S("NoPoint"))), "NoPoint");
        EXPECT_EQ(Text(m.getHUDAIModel(S("HUDMenuX.Common_Button"))), "");
    });
    EXPECT_EQ(host.Logged("[HUD] : no AI model is referenced for HUD HUDMenuX ( HUDMenuX.Common_Button )."), 1);
}

TEST_F(HUDManagerAIFlow, FramesAreCounted) {
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(0.0f));
    for (int i = 0; i < 3; ++i) {
        host.flow.Tick();
    }
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "nNbFramesSinceLastReceivedAction"), "n:3");
}
