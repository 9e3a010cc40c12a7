// The shop's component copies on a real HUD tree: each kind's properties
// copied and fixed in order, containers copied with their children
// renamed, into a new container or an existing ".Container", siblings, the
// pointer sensitivity of the copies, and the actions of a copied button
// clicked and entered through the HUD's own input.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "ShopHUDHost.h"
#include "support/LentScreenInput.h"

namespace hud_pelto_shop_copy_test {

using namespace shop_hud_test;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;
using Slot = ScriptAPI::Slot;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;

// Instance "M": a container Box whose children are one of each kind
// (Buy, Title, Rows, Inner holding Caption), an edit field that is not
// copied, and a label after it; a container ButtonBox holding a button Ok
// at the centre of the screen.
constexpr const char* kModels =
    "component Box container\nposition 0.2 0.1\nsize 1.2 1\norigin 2\nzorder 3\nopacity 200\n"
    "background 10203040\nborder 50607080\nuvoffset 0.25 0.5\nuvscale 0.5 0.25\n"
    "component Buy button\nparent Box\nposition -0.5 0.5\nsize 0.4 0.2\norigin 3\nzorder 4\n"
    "background 11223344\nforeground 55667788\nborder 99AABBCC\nshape 2\nuvoffset 0.125 0.25\nuvscale 2 4\n"
    "text btn_buy\n"
    "component Title label\nparent Box\nposition 0.5 0.5\nsize 0.8 0.2\norigin 4\nzorder 5\n"
    "background 01020304\nforeground 05060708\nborder 090A0B0C\nshape 2\nuvoffset 0.5 0.5\nuvscale 3 3\n"
    "font Fixed\ntext lbl_unknown_Id\ntextheight 0.3\nlinespacing 0.2\nletterspacing 0.1\nalign 1 2\n"
    "component Rows list\nparent Box\nposition 0 -0.5\nsize 1 0.6\norigin 5\nzorder 6\n"
    "background 0D0E0F10\nforeground 11121314\nborder 15161718\nshape 2\nuvoffset 0.75 0.25\nuvscale 1 2\n"
    "itemheight 0.25\n"
    "component Inner container\nparent Box\nsize 0.5 0.5\n"
    "component Caption label\nparent Inner\nsize 1 1\nfont Fixed\ntext lbl_caption\ntextheight 0.5\n"
    "component Field edit\nparent Box\nsize 0.2 0.2\n"
    "component Tail label\nparent Box\nsize 0.2 0.2\nfont Fixed\ntext lbl_tail\n"
    "component ButtonBox container\nsize 2 2\n"
    "component Ok button\nparent ButtonBox\nsize 0.5 0.5\ntext btn_ok\n";

// Instance "D": an existing page container with properties of its own.
constexpr const char* kPage =
    "component Container container\nposition -0.5 0\nsize 1 2\nzorder 9\n"
    "background 0A0B0C0D\n";

// What the getters say of a component: the properties every copy copies,
// then those of its kind.
std::map<std::string, std::string> Snapshot(ShopHUDHost& host, const std::string& tag) {
    std::map<std::string, std::string> s;
    host.Run([&](HUDPeltoShopAI&) {
        const Value c = host.C(tag);
        auto put = [&](const char* key, std::initializer_list<Value> values) {
            std::string text;
            for (const Value& v : values) {
                text += shop_fixtures::Describe(v) + " ";
            }
            s[key] = text;
        };
        const auto at = hud.getComponentPosition(c);
        const auto size = hud.getComponentSize(c);
        const auto bg = hud.getComponentBackgroundColor(c);
        const auto border = hud.getComponentBorderColor(c);
        const auto offset = hud.getComponentBackgroundImageUVOffset(c);
        const auto scale = hud.getComponentBackgroundImageUVScale(c);
        put("position", {at[0], at[1]});
        put("size", {size[0], size[1]});
        put("origin", {hud.getComponentOrigin(c)});
        put("zorder", {hud.getComponentZOrder(c)});
        put("background", {bg[0], bg[1], bg[2], bg[3]});
        put("border", {border[0], border[1], border[2], border[3]});
        put("uv", {offset[0], offset[1], scale[0], scale[1]});
        put("image", {hud.getComponentBackgroundImageName(c)});
        const float kind = hud.getComponentType(c).ToNumber();
        if (kind == 1.0f) {
            put("opacity", {hud.getComponentOpacity(c)});
            return;
        }
        const auto fg = hud.getComponentForegroundColor(c);
        put("foreground", {fg[0], fg[1], fg[2], fg[3]});
        put("shape", {hud.getComponentShapeType(c)});
        if (kind == 4.0f) {
            const auto align = hud.getLabelTextAlignment(c);
            put("font", {hud.getLabelFontName(c)});
            put("text height", {hud.getLabelTextHeight(c)});
            put("spacing", {hud.getLabelTextLineSpacing(c), hud.getLabelTextLetterSpacing(c)});
            put("alignment", {align[0], align[1]});
        }
    });
    return s;
}

struct Look {
    bool visible = false;
    bool ignored = false;
    std::string text;
    std::string parent;
};

Look LookOf(ShopHUDHost& host, const std::string& tag) {
    Look look;
    host.Run([&](HUDPeltoShopAI&) {
        const Value c = host.C(tag);
        look.visible = hud.isComponentVisible(c).IsTrue();
        look.ignored = OVXX::InvokeScriptAPI<1>(Slot::hud_isComponentIgnoredByPointer, c).IsTrue();
        const float kind = hud.getComponentType(c).ToNumber();
        const Value text = kind == 2.0f ? hud.getButtonText(c) : kind == 4.0f ? hud.getLabelText(c) : kNil;
        look.text = text.type == Value::kTypeString ? text.ToString() : "";
        const Value parent = hud.getComponentTag(hud.getComponentContainer(c));
        look.parent = parent.type == Value::kTypeString ? parent.ToString() : "";
    });
    return look;
}

// The children's tags of a container, in order.
Texts Children(ShopHUDHost& host, const std::string& tag) {
    Texts tags;
    host.Run([&](HUDPeltoShopAI&) {
        const Value c = host.C(tag);
        const float n = hud.getContainerChildCount(c).ToNumber();
        for (float i = 0.0f; i < n; i += 1.0f) {
            tags.push_back(shop_fixtures::Describe(hud.getComponentTag(hud.getContainerChildAt(c, N(i)))));
        }
    });
    return tags;
}

// The tags renamed as a copy renames them, the edit field left out.
Texts Renamed(const Texts& tags, const std::string& from, const std::string& to) {
    Texts renamed;
    for (std::string tag : tags) {
        if (tag.find(".Field") != std::string::npos) {
            continue;
        }
        renamed.push_back(tag.replace(tag.find(from), from.size(), to));
    }
    return renamed;
}

// The names of the traced HUD calls, in order.
Texts CallNames(const FlowModelHost& flow) {
    Texts names;
    for (const std::string& line : flow.TraceTexts("call hud.")) {
        names.push_back(line.substr(9, line.find('(') - 9));
    }
    return names;
}

const std::vector<Slot> kSetters = {
    Slot::hud_newComponent,
    Slot::hud_setComponentContainer,
    Slot::hud_setComponentBackgroundImage,
    Slot::hud_setComponentOrigin,
    Slot::hud_setComponentBackgroundColor,
    Slot::hud_setComponentBorderColor,
    Slot::hud_setComponentForegroundColor,
    Slot::hud_setComponentZOrder,
    Slot::hud_setComponentVisible,
    Slot::hud_setComponentSize,
    Slot::hud_setComponentBackgroundImageUVOffset,
    Slot::hud_setComponentBackgroundImageUVScale,
    Slot::hud_setComponentShapeType,
    Slot::hud_setComponentPosition,
    Slot::hud_setComponentIgnoredByPointer,
    Slot::hud_setButtonText,
    Slot::hud_setLabelFont,
    Slot::hud_setLabelTextEncoding,
    Slot::hud_setLabelTextAlignment,
    Slot::hud_setLabelText,
    Slot::hud_setLabelTextHeight,
    Slot::hud_setLabelTextLineSpacing,
    Slot::hud_setLabelTextLetterSpacing,
    Slot::hud_setLabelTextMipmapped,
    Slot::hud_setListDragScrolling,
    Slot::hud_setListMouseWheelScrolling,
    Slot::hud_setListSmoothScrolling,
    Slot::hud_setListSelectionEnabled,
    Slot::hud_setListSingleSelection,
    Slot::hud_setListEmptySelectionAllowed,
    Slot::hud_setListScrollInertia,
    Slot::hud_setListVerticalScrollBarWidth,
    Slot::hud_setListVerticalScrollBarBackgroundColor,
    Slot::hud_setListVerticalScrollBarSliderColor,
    Slot::hud_setListVerticalScrollBarArrowColor,
    Slot::hud_setListItemsBackgroundColor,
    Slot::hud_setListItemsBackgroundColorEven,
    Slot::hud_setListItemsBackgroundColorOdd,
    Slot::hud_setListItemsBackgroundColorSelected,
};

class CopyHost : public ShopHUDHost {
public:
    CopyHost() {
        Instance("HUDShopModels", kModels, "M");
        // The copies' parent.
        Run([&](HUDPeltoShopAI& shop) { shop.createEmptyContainer(T("Target"), kNil); });
        flow.Host().GetLog().Clear();
    }
};

// Each kind's properties in the order of its table; the copy reads as its
// source, but for what a copy always sets.
TEST(HUDPeltoShopCopy, EachKindCopiesItsPropertiesInOrder) {
    const Texts head = {"newComponent", "setComponentContainer"};
    const Texts uv = {"setComponentBackgroundImageUVOffset", "setComponentBackgroundImageUVScale"};
    auto join = [](std::initializer_list<Texts> parts) {
        Texts all;
        for (const Texts& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const struct {
        int kind;
        const char* source;
        const char* copy;
        Texts calls;
        Look look;
    } rows[] = {
        {2,
         "M.Buy",
         "C.Buy",
         join({head,
               {"setComponentBackgroundImage", "setComponentOrigin", "setComponentBackgroundColor",
                "setComponentBorderColor", "setComponentForegroundColor", "setComponentZOrder", "setComponentVisible",
                "setComponentSize"},
               uv,
               {"setComponentShapeType", "setButtonText", "setComponentPosition", "setComponentIgnoredByPointer"}}),
         {true, false, "<btn_buy>", "Target"}},
        {4,
         "M.Title",
         "C.Title",
         join({head,
               {"setComponentBackgroundImage", "setComponentOrigin", "setLabelFont", "setComponentBackgroundColor",
                "setComponentBorderColor", "setComponentForegroundColor", "setComponentZOrder", "setComponentVisible",
                "setComponentSize"},
               uv,
               {"setComponentShapeType", "setLabelTextEncoding", "setLabelTextAlignment", "setLabelText",
                "setLabelTextHeight", "setLabelTextLineSpacing", "setLabelTextLetterSpacing", "setComponentPosition",
                "setComponentIgnoredByPointer", "setLabelTextMipmapped"}}),
         {true, true, "< >", "Target"}},
        {3,
         "M.Rows",
         "C.Rows",
         join({head,
               {"setComponentOrigin", "setComponentBackgroundColor", "setComponentBorderColor",
                "setComponentForegroundColor", "setComponentZOrder", "setComponentVisible", "setComponentSize"},
               uv,
               {"setComponentPosition", "setComponentShapeType", "setListDragScrolling", "setListMouseWheelScrolling",
                "setListSmoothScrolling", "setListSelectionEnabled", "setListSingleSelection",
                "setListEmptySelectionAllowed", "setListScrollInertia", "setComponentIgnoredByPointer",
                "setListVerticalScrollBarWidth", "setListVerticalScrollBarBackgroundColor",
                "setListVerticalScrollBarSliderColor", "setListVerticalScrollBarArrowColor",
                "setListItemsBackgroundColor", "setListItemsBackgroundColorEven", "setListItemsBackgroundColorOdd",
                "setListItemsBackgroundColorSelected"}}),
         {true, false, "", "Target"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        CopyHost host;
        host.Run([&](HUDPeltoShopAI&) { hud.setComponentVisible(host.C(row.source), OVXX::B(false)); });
        host.flow.TraceSlots(kSetters);
        Value copy = kNil;
        host.Run([&](HUDPeltoShopAI& shop) {
            const Value source = host.T(row.source);
            const Value tag = host.T(row.copy);
            const Value parent = host.C("Target");
            if (row.kind == 2) {
                copy = shop.CopyButton(source, tag, parent, kNil, kNil, kNil);
            } else if (row.kind == 4) {
                copy = shop.CopyLabel(source, tag, parent, kNil, kNil, kNil);
            } else {
                copy = shop.CopyList(source, tag, parent, kNil, kNil);
            }
        });
        EXPECT_NE(copy.type, Value::kTypeNil);
        EXPECT_EQ(CallNames(host.flow), row.calls);
        EXPECT_EQ(Snapshot(host, row.copy), Snapshot(host, row.source));
        const Look look = LookOf(host, row.copy);
        EXPECT_EQ(look.visible, row.look.visible);
        EXPECT_EQ(look.ignored, row.look.ignored);
        EXPECT_EQ(look.text, row.look.text);
        EXPECT_EQ(look.parent, row.look.parent);
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[HUD-PELTOSHOP]"), 0);
    }
}

// The fixed settings a copied label and list take whatever the source
// says.
TEST(HUDPeltoShopCopy, LabelsAndListsTakeTheirFixedSettings) {
    CopyHost host;
    host.Run([&](HUDPeltoShopAI& shop) {
        shop.CopyLabel(host.T("M.Title"), host.T("C.Title"), host.C("Target"), kNil, kNil, kNil);
        shop.CopyList(host.T("M.Rows"), host.T("C.Rows"), host.C("Target"), kNil, kNil);
    });
    const HUDElement* label = host.flow.Component("C.Title");
    const HUDElement* list = host.flow.Component("C.Rows");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(list, nullptr);
    host.Run([&](HUDPeltoShopAI&) {
        const Value l = host.C("C.Title");
        EXPECT_EQ(OVXX::InvokeScriptAPI<1>(Slot::hud_getLabelTextEncoding, l).ToNumber(), 1.0f);
        EXPECT_TRUE(OVXX::InvokeScriptAPI<1>(Slot::hud_isLabelTextMipmapped, l).IsTrue());
        EXPECT_FLOAT_EQ(OVXX::InvokeScriptAPI<1>(Slot::hud_getListScrollInertia, host.C("C.Rows")).ToNumber(), 0.5f);
    });
    EXPECT_EQ(list->listItemsBackgroundColorOdd, 0u);
    EXPECT_EQ(list->listItemsBackgroundColorEven, 0u);
    EXPECT_EQ(list->listScrollBarBackgroundColor, 0u);
    EXPECT_EQ(list->listScrollBarSliderColor, 0u);
    EXPECT_EQ(list->listScrollBarArrowColor, 0u);
}

// Given a position (both numbers) and a text, the copy takes them; the
// caller's "lbl_unknown_Id" is kept. One number alone is not a position.
TEST(HUDPeltoShopCopy, CallerTextAndPosition) {
    CopyHost host;
    std::string at;
    std::string half;
    host.Run([&](HUDPeltoShopAI& shop) {
        shop.CopyLabel(host.T("M.Title"), host.T("C.A"), host.C("Target"), host.T("lbl_unknown_Id"), N(10), N(20));
        shop.CopyButton(host.T("M.Buy"), host.T("C.B"), host.C("Target"), host.T("btn_other"), N(10), kNil);
        const auto a = hud.getComponentPosition(host.C("C.A"));
        const auto b = hud.getComponentPosition(host.C("C.B"));
        at = shop_fixtures::Describe(a[0]) + " " + shop_fixtures::Describe(a[1]);
        half = shop_fixtures::Describe(b[0]) + " " + shop_fixtures::Describe(b[1]);
    });
    EXPECT_EQ(LookOf(host, "C.A").text, "<lbl_unknown_Id>");
    EXPECT_EQ(LookOf(host, "C.B").text, "<btn_other>");
    EXPECT_EQ(at, "n:10 n:20");
    EXPECT_EQ(half, "n:25 n:75");  // the source's
}

// A missing source: the message and nil for each kind; no parent: the
// copy is made without one, with the kind's warning.
TEST(HUDPeltoShopCopy, MissingSourceOrParent) {
    CopyHost host;
    host.Run([&](HUDPeltoShopAI& shop) {
        EXPECT_EQ(shop.CopyButton(host.T("M.NoButton"), host.T("C.1"), kNil, kNil, kNil, kNil).type, Value::kTypeNil);
        EXPECT_EQ(shop.CopyLabel(host.T("M.NoLabel"), host.T("C.2"), kNil, kNil, kNil, kNil).type, Value::kTypeNil);
        EXPECT_EQ(shop.CopyList(host.T("M.NoList"), host.T("C.3"), kNil, kNil, kNil).type, Value::kTypeNil);
        // A container tag in use: nothing made.
        EXPECT_EQ(shop.CopyContainer(host.T("M.Box"), host.T("M.Inner"), host.T("M"), kNil).type, Value::kTypeNil);
        // A source without a container, and none given.
        OVXX::hud.newComponent(host.User(), N(4), host.T("Loose"));
        shop.CopyLabel(host.T("Loose"), host.T("C.Loose"), kNil, kNil, kNil, kNil);
    });
    for (const char* name : {"M.NoButton", "M.NoLabel", "M.NoList"}) {
        EXPECT_EQ(host.Logged(std::string("[HUD-PELTOSHOP] No Component With name ") + name), 1) << name;
    }
    EXPECT_FALSE(host.Exists("C.1") || host.Exists("C.2") || host.Exists("C.3"));
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Container when copying is NIL PeltoShopAI : CopyLabel"), 1);
    EXPECT_EQ(host.Logged("[HUD PeltoSHop] Error when try to create M.Inner"), 1);
    EXPECT_EQ(Children(host, "M.Inner"), (Texts{"s:M.Caption"}));
    EXPECT_TRUE(host.Exists("C.Loose"));
    EXPECT_EQ(LookOf(host, "C.Loose").parent, "");
}

// A container into a new one: its own properties and its children, each
// kind copied and renamed, in order; the edit field skipped with the
// warning and the label after it still copied; pointer sensitivity by kind.
TEST(HUDPeltoShopCopy, ContainerIntoANewOne) {
    CopyHost host;
    Value made = kNil;
    host.Run([&](HUDPeltoShopAI& shop) {
        made = shop.CopyContainer(host.T("M.Box"), host.T("N.Box"), host.T("N"), host.C("Target"));
    });
    ASSERT_NE(made.type, Value::kTypeNil);
    EXPECT_EQ(Children(host, "N.Box").size(), 5u);
    EXPECT_EQ(Children(host, "N.Box"), Renamed(Children(host, "M.Box"), "s:M.", "s:N."));
    EXPECT_EQ(Children(host, "N.Inner"), (Texts{"s:N.Caption"}));
    EXPECT_FALSE(host.Exists("N.Field"));
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Copy function is not implemented for this component M.Box"), 1);
    EXPECT_EQ(Snapshot(host, "N.Box"), Snapshot(host, "M.Box"));
    EXPECT_EQ(Snapshot(host, "N.Caption"), Snapshot(host, "M.Caption"));
    EXPECT_EQ(LookOf(host, "N.Box").parent, "Target");
    // Pointer sensitivity: buttons and lists take the pointer, labels and
    // containers copied from a source without "Button" do not.
    const struct {
        const char* tag;
        bool ignored;
    } looks[] = {{"N.Box", true},   {"N.Buy", false},  {"N.Title", true},
                 {"N.Rows", false}, {"N.Inner", true}, {"N.Caption", true}};
    for (const auto& look : looks) {
        EXPECT_TRUE(LookOf(host, look.tag).visible) << look.tag;
        EXPECT_EQ(LookOf(host, look.tag).ignored, look.ignored) << look.tag;
    }
    host.Run([&](HUDPeltoShopAI& shop) {
        shop.CopyContainer(host.T("M.ButtonBox"), host.T("N.ButtonBox"), host.T("N"), kNil);
    });
    EXPECT_FALSE(LookOf(host, "N.ButtonBox").ignored);
    EXPECT_EQ(LookOf(host, "N.Title").text, "< >");
    EXPECT_EQ(LookOf(host, "N.Caption").text, "<lbl_caption>");
}

// Renaming: every occurrence of the text before the first "." gives way
// to the prefix; a nil prefix removes them.
TEST(HUDPeltoShopCopy, ChildrenRenamed) {
    const struct {
        const char* instance;
        const char* prefix;  // null: nil
        Texts children;
    } rows[] = {
        {"Mo", "Px", {"s:Px.Px_Buy_Px", "s:Px.Label"}},
        {"Mo", nullptr, {"s:._Buy_", "s:.Label"}},
        {"Mo", "", {"s:._Buy_", "s:.Label"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.prefix != nullptr ? row.prefix : "nil");
        ShopHUDHost host;
        host.Instance("HUDRename",
                      "component Box container\ncomponent Mo_Buy_Mo button\nparent Box\n"
                      "component Label label\nparent Box\nfont Fixed\n",
                      row.instance);
        host.Run([&](HUDPeltoShopAI& shop) {
            shop.CopyContainer(host.T("Mo.Box"), host.T("Copy"), row.prefix != nullptr ? host.T(row.prefix) : kNil,
                               kNil);
        });
        Texts children = Children(host, "Copy");
        std::sort(children.begin(), children.end());
        Texts expected = row.children;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(children, expected);
    }
}

// A child tag without "." is kept: the copy by that tag finds the child
// itself, which moves into the new container.
TEST(HUDPeltoShopCopy, ChildTagWithoutInstanceNameIsKept) {
    CopyHost host;
    host.Run([&](HUDPeltoShopAI& shop) {
        const Value loose = OVXX::hud.newComponent(host.User(), N(4), host.T("Loose"));
        hud.setComponentContainer(loose, host.C("M.Inner"));
        shop.CopyContainer(host.T("M.Inner"), host.T("N.Inner"), host.T("N"), kNil);
    });
    Texts children = Children(host, "N.Inner");
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (Texts{"s:Loose", "s:N.Caption"}));
}

// Into an existing ".Container": nothing is created for it and its own
// properties stay; the children come in with the new prefix.
TEST(HUDPeltoShopCopy, IntoAnExistingPageContainer) {
    CopyHost host;
    host.Instance("HUDPage", kPage, "D");
    const auto before = Snapshot(host, "D.Container");
    const Look look = LookOf(host, "D.Container");
    host.flow.TraceSlots({Slot::hud_newComponent});
    Value result = kNil;
    host.Run([&](HUDPeltoShopAI& shop) {
        result = shop.CopyContainer(host.T("M.Box"), host.T("D.Container"), host.T("D"), kNil);
        EXPECT_EQ(host.TagOf(result), "D.Container");
    });
    EXPECT_EQ(Snapshot(host, "D.Container"), before);
    EXPECT_EQ(LookOf(host, "D.Container").ignored, look.ignored);
    EXPECT_EQ(Children(host, "D.Container"), Renamed(Children(host, "M.Box"), "s:M.", "s:D."));
    for (const std::string& line : host.flow.TraceTexts("call hud.newComponent")) {
        EXPECT_EQ(line.find("D.Container"), std::string::npos) << line;
    }
}

// A sibling is copied once beside its model, drawn above; the second call
// finds it and sets its z-order again. Its children lose their instance
// name (nil prefix).
TEST(HUDPeltoShopCopy, SiblingCopiedOnce) {
    CopyHost host;
    Texts children = Children(host, "M.Box");
    children.push_back("s:M.Inner_Owned");
    host.Run([&](HUDPeltoShopAI& shop) {
        const Value first = shop.CopySibling(host.C("M.Inner"), host.T("Owned"));
        EXPECT_EQ(host.TagOf(first), "M.Inner_Owned");
        EXPECT_EQ(hud.getComponentZOrder(first).ToNumber(), 255.0f);
        hud.setComponentZOrder(first, N(7));
        const Value second = shop.CopySibling(host.C("M.Inner"), host.T("Owned"));
        EXPECT_EQ(host.TagOf(second), "M.Inner_Owned");
        EXPECT_EQ(hud.getComponentZOrder(second).ToNumber(), 255.0f);
    });
    EXPECT_EQ(Children(host, "M.Box"), children);
    EXPECT_EQ(Children(host, "M.Inner_Owned"), (Texts{"s:.Caption"}));
}

// The copies' actions: one per handler and tag, shared; the list
// selection action likewise; fired, they send the handler with the tag to
// the shop model.
TEST(HUDPeltoShopCopy, ActionsAreMadeOnceAndShared) {
    CopyHost host;
    DeliveredUserEvents delivered(host.flow);
    float actions[3] = {};
    host.Run([&](HUDPeltoShopAI& shop) {
        const Value u = host.User();
        actions[0] = hud.getActionCount(u).ToNumber();
        const Value button = shop.CopyButton(host.T("M.Buy"), host.T("C.Buy"), host.C("Target"), kNil, kNil, kNil);
        shop.setButtonAction(button, host.T("onClickOnButton"), kNil);
        shop.setButtonAction(button, host.T("onClickOnButton"), kNil);
        shop.setButtonAction(button, host.T("onMouseOnButton"), N(5));
        actions[1] = hud.getActionCount(u).ToNumber();
        const Value list = shop.getListSelectionAction(host.T("Shop_Scroll_Lst"));
        const Value again = shop.getListSelectionAction(host.T("Shop_Scroll_Lst"));
        actions[2] = hud.getActionCount(u).ToNumber();
        EXPECT_EQ(shop_fixtures::Describe(hud.getActionTag(list)), "s:ItemSelectionAction_Shop_Scroll_Lst");
        EXPECT_EQ(shop_fixtures::Describe(hud.getActionTag(again)), "s:ItemSelectionAction_Shop_Scroll_Lst");
        EXPECT_NE(hud.getAction(u, host.T("onClickOnButton_C.Buy")).type, Value::kTypeNil);
        EXPECT_NE(hud.getAction(u, host.T("onMouseOnButton_C.Buy")).type, Value::kTypeNil);
        hud.callAction(u, host.T("ItemSelectionAction_Shop_Scroll_Lst"));
        hud.callAction(u, host.T("onClickOnButton_C.Buy"));
        hud.callAction(u, host.T("onMouseOnButton_C.Buy"));
    });
    EXPECT_EQ(actions[1], actions[0] + 2.0f);
    EXPECT_EQ(actions[2], actions[1] + 1.0f);
    for (int i = 0; i < 3; ++i) {
        host.flow.Tick();
    }
    EXPECT_EQ(delivered.Seen(),
              (Texts{"u0 HUDPeltoShopAI.onClickOnList(s:Shop_Scroll_Lst)", "u0 HUDPeltoShopAI.onClickOnButton(s:C.Buy)",
                     "u0 HUDPeltoShopAI.onMouseOnButton(s:C.Buy)"}));
}

class HUDPeltoShopCopyPointer : public ::testing::Test {
protected:
    void SetUp() override {
        mOwnPlatform = !Platform::IsInitialized();
        if (mOwnPlatform) {
            ASSERT_TRUE(Platform::Init());
        }
        INPDevice::ResetMotionRecord();
        host = std::make_unique<CopyHost>();
        ASSERT_TRUE(mInput.Lend(1024, 600));
    }
    void TearDown() override {
        mInput.GiveBack();
        host.reset();
        INPDevice::ResetMotionRecord();
        if (mOwnPlatform) {
            Platform::Shutdown();
        }
    }
    void Frame() {
        mInput.Device()->INPDevice::Update();
        host->flow.MainUser()->hudTree->UpdateFromInput(false);
        host->flow.Tick();
    }
    // A touch at the centre of the screen.
    void Touch(i32 code) { ASSERT_TRUE(mInput.Post(code, 512, 300)); }

    std::unique_ptr<CopyHost> host;
    LentScreenInput mInput;
    bool mOwnPlatform = false;
};

// A copied button pressed and released through the platform's touch
// queue, the input device and the HUD: the press enters it
// (onMouseOnButton), the release clicks it (onClickOnButton), each with
// its tag, to the shop model.
TEST_F(HUDPeltoShopCopyPointer, CopiedButtonAnswersThePointer) {
    host->Run([&](HUDPeltoShopAI& shop) {
        shop.CopyContainer(host->T("M.ButtonBox"), host->T("P.ButtonBox"), host->T("P"), kNil);
        hud.setComponentVisible(host->C("M.ButtonBox"), OVXX::B(false));
        hud.setComponentVisible(host->C("M.Box"), OVXX::B(false));
    });
    ASSERT_TRUE(host->Exists("P.Ok"));
    DeliveredUserEvents delivered(host->flow);
    Frame();
    Touch(Platform::kScreenTouchDown);
    Frame();
    Frame();
    EXPECT_EQ(delivered.Seen(), (Texts{"u0 HUDPeltoShopAI.onMouseOnButton(s:P.Ok)"}));
    Touch(Platform::kScreenTouchUp);
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(delivered.Seen(),
              (Texts{"u0 HUDPeltoShopAI.onMouseOnButton(s:P.Ok)", "u0 HUDPeltoShopAI.onClickOnButton(s:P.Ok)"}));
}

}  // namespace hud_pelto_shop_copy_test
