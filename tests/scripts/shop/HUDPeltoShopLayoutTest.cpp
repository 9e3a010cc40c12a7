// The shop's layout on a real HUD tree: the placeholders' widths for the
// viewport's ratio (a headless device of that size), at construction and
// as the ratio changes, bad ratios refused; the font sizes of the labels
// through the heights above them; the shared label heights of containers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "ShopHUDHost.h"
#include "shop/ShopHelpers.h"

namespace hud_pelto_shop_layout_test {

using namespace shop_hud_test;
using Value = OVXX::AIVariable;
using Slot = ScriptAPI::Slot;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;

// Instance "PeltoShop": the main screen's placeholders (percent widths
// 60, 40, 100 and 30); instance "NavigationBar": its buttons (20 and 10
// wide).
constexpr const char* kScreen =
    "component Container container\nsize 2 2\n"
    "component Home_CtrPct container\nparent Container\nsize 1.2 1.6\n"
    "component List_CtrPct container\nparent Container\nsize 0.8 1\n"
    "component NavigationBar_CtrPct container\nparent Container\nsize 2 0.2\n"
    "component Banner container\nparent Container\nsize 0.6 0.2\n";
// Sizes are in units where 2 fills the parent: 0.4 of 2 gives Back its 20 percent and 0.2 gives
// Money its 10, whatever the bar itself measures.
constexpr const char* kNavigation =
    "component Buttons container\nsize 2 0.2\n"
    "component Back button\nparent Buttons\nsize 0.4 1\n"
    "component Money button\nparent Buttons\nsize 0.2 1\n";

using Widths = std::vector<std::pair<float, float>>;  // (width, height) in percent
// The order is shared by position: kTemplate lists the sizes in it, Scaled picks places 0, 1, 4
// and 5 from it, and ExpectSizes names a failing size by it. A tag added or moved here must be
// added or moved there too.
const char* const kMeasured[] = {"PeltoShop.Home_CtrPct", "PeltoShop.List_CtrPct", "PeltoShop.NavigationBar_CtrPct",
                                 "PeltoShop.Banner",      "NavigationBar.Back",    "NavigationBar.Money"};
// Half the template size times 100: Home_CtrPct at 1.2 by 1.6 gives 60 by 80, and the buttons'
// height of 1 gives 50.
const Widths kTemplate = {{60, 80}, {40, 50}, {100, 10}, {30, 10}, {20, 50}, {10, 50}};

// Holds both HUD instances the layout touches, so that one call can set the shop up and one can
// measure the outcome in the order of kMeasured.
class LayoutHost : public ShopHUDHost {
public:
    LayoutHost() {
        Instance("HUDPeltoShop", kScreen, "PeltoShop");
        Instance("HUDNavigationBar", kNavigation, "NavigationBar");
    }
    Widths Sizes() {
        Widths sizes;
        Run([&](HUDPeltoShopAI&) {
            for (const char* tag : kMeasured) {
                const auto size = hud.getComponentSize(C(tag));
                sizes.emplace_back(size[0].ToNumber(), size[1].ToNumber());
            }
        });
        return sizes;
    }
    // Both flags go in before the ratio is set up: bIsPortrait decides the base ratio, 0.75 or
    // 4:3, and bIsShopLoaded lets later frames follow the viewport. Without the second, the ticks
    // of the tests below would rescale nothing.
    void Init(bool portrait) {
        flow.SetVar(kShop, "bIsPortrait", FlowModelHost::Arg::Boolean(portrait));
        flow.SetVar(kShop, "bIsShopLoaded", FlowModelHost::Arg::Boolean(true));
        Run([](HUDPeltoShopAI& shop) { shop.initLayoutRatio(); });
    }
};

// Template widths scaled for the placeholders and the navigation bar's
// buttons (the bar's placeholder and the banner keep theirs); heights kept.
Widths Scaled(float factor) {
    // With a factor of 0.75 the widths become 45, 30, 100, 30, 15 and 7.5: places 2 and 3 stay as
    // in the template.
    Widths w = kTemplate;
    for (size_t i : {size_t{0}, size_t{1}, size_t{4}, size_t{5}}) {
        w[i].first *= factor;
    }
    return w;
}

void ExpectSizes(const Widths& actual, const Widths& expected) {
    // Stops this helper before the loop indexes past a shorter list. The fatal failure returns
    // from here alone, so the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3f) << kMeasured[i];
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3f) << kMeasured[i];
    }
}

TEST(HUDPeltoShopLayoutRatio, WidthsFollowTheViewport) {
    const struct {
        const char* name;
        bool portrait;
        u16 width, height;
        float base;
        float factor;
    } rows[] = {
        {"16:9 landscape", false, 1600, 900, 1.3333334f, 0.75f},
        {"4:3 landscape", false, 1024, 768, 1.3333334f, 1.0f},
        {"portrait 9:16", true, 900, 1600, 0.75f, 0.75f / 0.5625f},
    };
    // A fresh host for each row, since scaling multiplies the widths already there and a second
    // row would start from the first one's result.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LayoutHost host;
        // The viewport must be set before Init, which reads its ratio to scale the template.
        ASSERT_TRUE(host.flow.SetViewport(row.width, row.height));
        host.Init(row.portrait);
        // Compared exactly, so the literal in the row has to be the very float the shop stores;
        // 1.3333334f is the float nearest to 4/3.
        EXPECT_EQ(host.flow.Number(kShop, "nBaseRatio"), row.base);
        EXPECT_FLOAT_EQ(host.flow.Number(kShop, "nCurrentRatio"), float(row.width) / float(row.height));
        ExpectSizes(host.Sizes(), Scaled(row.factor));
    }
}

// While shown, a new ratio rescales at the next frame by old over new; an
// unchanged ratio touches nothing; with the shop gone nothing happens.
TEST(HUDPeltoShopLayoutRatio, ResizeWhileShown) {
    LayoutHost host;
    ASSERT_TRUE(host.flow.SetViewport(1600, 900));
    host.Init(false);
    ExpectSizes(host.Sizes(), Scaled(0.75f));
    ASSERT_TRUE(host.flow.SetViewport(1024, 768));
    // Widths stand at 0.75 of the template; old over new is 1.7778 / 1.3333 = 1.3333, and 0.75 x
    // 1.3333 brings them back to 1.
    host.flow.Tick();
    ExpectSizes(host.Sizes(), Scaled(1.0f));
    EXPECT_FLOAT_EQ(host.flow.Number(kShop, "nOldRatio"), 1600.0f / 900.0f);
    // Tracing starts after the first rescale, so an empty trace below means that no width was
    // written since, not even with an equal value.
    host.flow.TraceSlots({Slot::hud_setComponentSize});
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_TRUE(host.flow.TraceTexts("call hud.setComponentSize").empty());
    host.flow.SetVar(kShop, "bIsShopLoaded", FlowModelHost::Arg::Boolean(false));
    ASSERT_TRUE(host.flow.SetViewport(1600, 900));
    host.flow.Tick();
    EXPECT_TRUE(host.flow.TraceTexts("call hud.setComponentSize").empty());
    ExpectSizes(host.Sizes(), Scaled(1.0f));
    // Back: the ratio met at the next frame.
    host.flow.SetVar(kShop, "bIsShopLoaded", FlowModelHost::Arg::Boolean(true));
    // The widths shrink again because the ratio that changed while the shop was gone had not been
    // recorded: the old one is still 4:3, and 1.3333 / 1.7778 = 0.75. Had it been recorded, this
    // frame would see no change and leave them at 1.
    host.flow.Tick();
    ExpectSizes(host.Sizes(), Scaled(0.75f));
}

// A ratio of 0, not a number or infinite: the widths stay, one warning
// however many frames; a usable ratio later scales from the widths' own.
TEST(HUDPeltoShopLayoutRatio, UnusableRatiosAreSkippedWithOneWarning) {
    // A negative ratio is refused as well. Not a number never equals itself, so a plain comparison
    // with the last ratio would take it for a change at every frame.
    const float bad[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.5f};
    const std::string warning = "[HUD-PELTOSHOP] The viewport has no usable aspect ratio: the shop is not resized";
    for (const float ratio : bad) {
        SCOPED_TRACE(ratio);
        LayoutHost host;
        ASSERT_TRUE(host.flow.SetViewport(1600, 900));
        host.Init(false);
        // Captured by reference below, so that assigning it later changes what the next frame
        // reads. Init has already run on the real 16:9 viewport, which leaves a usable ratio to
        // scale from.
        float answer = ratio;
        host.flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio, [&](i32, const Value*, Value* r) {
            r[0] = N(answer);
            return 1;
        });
        host.flow.TraceSlots({Slot::hud_setComponentSize});
        for (int i = 0; i < 5; ++i) {
            host.flow.Tick();
        }
        EXPECT_EQ(host.Logged(warning), 1);
        EXPECT_TRUE(host.flow.TraceTexts("call hud.setComponentSize").empty());
        ExpectSizes(host.Sizes(), Scaled(0.75f));
        // Scales from the last usable ratio: 0.75 x 1.7778 / 1.3333 = 1. Had a bad ratio of 0 been
        // kept as the old one, the widths would have collapsed to 0 here.
        answer = 4.0f / 3.0f;
        host.flow.Tick();
        ExpectSizes(host.Sizes(), Scaled(1.0f));
    }
    // At construction: the template widths kept.
    for (const float ratio : bad) {
        SCOPED_TRACE(ratio);
        LayoutHost host;
        // Installed before Init this time, so that the construction itself meets the bad ratio.
        host.flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio, [&](i32, const Value*, Value* r) {
            r[0] = N(ratio);
            return 1;
        });
        host.Init(false);
        host.flow.Tick();
        EXPECT_EQ(host.Logged(warning), 1);
        // Still 0, as no usable ratio has been met. The first good one must therefore scale the
        // template from the base ratio, 1.3333 / 1.7778 = 0.75, as a normal construction would.
        EXPECT_EQ(host.flow.Number(kShop, "nCurrentRatio"), 0.0f);
        ExpectSizes(host.Sizes(), kTemplate);
        host.flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio, [](i32, const Value*, Value* r) {
            r[0] = N(1600.0f / 900.0f);
            return 1;
        });
        host.flow.Tick();
        ExpectSizes(host.Sizes(), Scaled(0.75f));
    }
}

// Instance "F": a label 10 % high in a container 50 % high at the root; a
// label in a list 50 % high whose items are 50 % high; a label under a
// container of no height; a button.
constexpr const char* kFonts =
    "component Half container\nsize 2 1\n"
    "component Label label\nparent Half\nsize 1 0.2\nfont Fixed\n"
    "component Other label\nparent Half\nsize 1 0.2\nfont Fixed\n"
    "component Rows list\nsize 2 1\nitemheight 0.5\n"
    "component InRow label\nsize 1 0.2\nfont Fixed\n"
    "component Flat container\nsize 2 0\n"
    "component Squashed label\nparent Flat\nsize 1 0.2\nfont Fixed\n"
    "component Press button\nparent Half\nsize 0.2 0.2\n";

// Text height is the font size x 0.8 over the product of the height shares from the label up to
// the root. Size 5 gives 4 / (0.5 x 0.1) = 80, and size 7.5 gives 120, capped at 100. In the list
// the items' share joins in: 0.8 / (0.5 x 0.5 x 0.1) = 32.
TEST(HUDPeltoShopLayoutFonts, TextHeightsThroughTheHeightsAbove) {
    const struct {
        const char* name;
        const char* tag;
        const char* key;  // font key; null: none in htFontSizePerLabel
        float size;       // the key's font size
        float expected;   // text height; < 0: unchanged (nil answer)
        const char* warning;
    } rows[] = {
        {"size 5 (4 after x 0.8)", "F.Label", "ListName", 5.0f, 80.0f, nullptr},
        {"size 7.5: 120, capped", "F.Label", "Price", 7.5f, 100.0f, nullptr},
        {"in a list: the items' height counts", "F.InRow", "ListStock", 1.0f, 32.0f, nullptr},
        {"no such font key: 0", "F.Label", nullptr, 0.0f, 0.0f, nullptr},
        {"no height above", "F.Squashed", "ListName", 5.0f, -1.0f,
         "[Shop] Error with font height with a zero or not finite height above the label : F.Squashed"},
        {"a font size not finite", "F.Label", "ListName", std::numeric_limits<float>::infinity(), -1.0f,
         "[Shop] Error with font height with a not finite font size : F.Label"},
        {"no such label", "F.Nope", "ListName", 5.0f, -1.0f,
         "[Shop] Error with font height with nil label or not component label : F.Nope"},
        {"not a label", "F.Press", "ListName", 5.0f, -1.0f,
         "[Shop] Error with font height with nil label or not component label : F.Press"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShopHUDHost host;
        host.Instance("HUDFonts", kFonts, "F");
        host.Run([&](HUDPeltoShopAI& shop) {
            OVXX::InvokeScriptAPI<1>(Slot::hud_addListItem, host.C("F.Rows"), host.T("row"));
            // InRow has no parent in the template; it comes under the list here, and the heights
            // of the list and its item count for it from then on.
            OVXX::InvokeScriptAPI<1>(Slot::hud_setListItemChildAt, host.C("F.Rows"), N(0), N(0), host.C("F.InRow"));
            // A start value that none of the rows expects, so a label left alone can be told from
            // one that was written, even with 0.
            hud.setLabelTextHeight(host.C("F.Squashed"), N(42));
            hud.setLabelTextHeight(host.C("F.Label"), N(42));
            hud.setLabelTextHeight(host.C("F.Other"), N(42));
            const Value sizes = shop.GetVariable(OVXX::S("htFontSizePerLabel"));
            // Sizes go in before the requests, because a request stores the label's tag with the
            // size found for its key, not the key itself.
            if (row.key != nullptr) {
                shop_helpers::Put(sizes, host.T(row.key), N(row.size));
            }
            // Another request applied beside the one under test.
            shop_helpers::Put(sizes, host.T("DailyObjectName"), N(2.5f));
            // The row's request is queued ahead of the one for F.Other, so the check on F.Other
            // also shows that a refused request does not stop those after it.
            shop.registerComponentResize(host.T(row.tag), row.key != nullptr ? host.T(row.key) : host.T("NoKey"));
            shop.registerComponentResize(host.T("F.Other"), host.T("DailyObjectName"));
            shop.applyFontSizes();
            // The queue is emptied whatever became of its requests: a refused one is dropped, not
            // tried again.
            EXPECT_EQ(OVXX::table.getSize(shop.GetVariable(OVXX::S("tComponentsResize"))).ToNumber(), 0.0f);
            const Value label = host.C(row.tag);
            // For a refused request the start value must survive. F.Nope has no handle and F.Press
            // is a button, so neither has a label height to read, and the warning is their check.
            if (row.expected >= 0.0f) {
                EXPECT_NEAR(hud.getLabelTextHeight(label).ToNumber(), row.expected, 1e-3f);
            } else if (label.type != Value::kTypeNil && hud.getComponentType(label).ToNumber() == 4.0f) {
                EXPECT_EQ(hud.getLabelTextHeight(label).ToNumber(), 42.0f);
            }
            // Size 2.5 x 0.8 = 2, over 0.5 x 0.1, makes 40.
            EXPECT_NEAR(hud.getLabelTextHeight(host.C("F.Other")).ToNumber(), 40.0f, 1e-3f);
        });
        if (row.warning != nullptr) {
            EXPECT_EQ(host.Logged(row.warning), 1);
        }
        // Counting by prefix also catches a second or different message, which the exact match
        // above would miss.
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[Shop]"), row.warning != nullptr ? 1 : 0);
    }
}

// Requests wait in the table until the next construction applies them.
TEST(HUDPeltoShopLayoutFonts, RequestsWaitForTheNextConstruction) {
    ShopHUDHost host;
    host.Instance("HUDFonts", kFonts, "F");
    host.Run([&](HUDPeltoShopAI& shop) {
        shop_helpers::Put(shop.GetVariable(OVXX::S("htFontSizePerLabel")), host.T("ListName"), N(5));
        shop.registerComponentResize(host.T("F.Label"), host.T("ListName"));
        shop.registerComponentResize(host.T("F.Other"), host.T("Missing"));
    });
    // Two entries per request, tag and size, make four. The request with the unknown key is queued
    // like the other.
    EXPECT_EQ(host.flow.Var(kShop, "tComponentsResize"), "t:4");
    // Frames alone must not drain the queue; it takes a call to applyFontSizes, as in the test
    // above.
    host.flow.RunFor(0.2f);
    EXPECT_EQ(host.flow.Var(kShop, "tComponentsResize"), "t:4");
}

// Each container's height goes to its own labels only.
TEST(HUDPeltoShopLayoutFonts, ContainerLabelHeightsTouchDirectLabelsOnly) {
    // Box holds two labels, a button and a nested container with a label of its own, so each kind
    // of child that must stay untouched is there beside those that change.
    ShopHUDHost host;
    host.Instance("HUDBoxes",
                  "component Box container\nsize 1 1\n"
                  "component A label\nparent Box\nfont Fixed\n"
                  "component B label\nparent Box\nfont Fixed\n"
                  "component Press button\nparent Box\n"
                  "component Sub container\nparent Box\n"
                  "component Deep label\nparent Sub\nfont Fixed\n"
                  "component Other container\n"
                  "component C label\nparent Other\nfont Fixed\n",
                  "B");
    host.Run([&](HUDPeltoShopAI& shop) {
        for (const char* tag : {"B.A", "B.B", "B.Deep", "B.C"}) {
            hud.setLabelTextHeight(host.C(tag), N(90));
        }
        OVXX::InvokeScriptAPI<0>(Slot::hud_setButtonTextHeight, host.C("B.Press"), N(90));
        const Value heights = shop.GetVariable(OVXX::S("htLabelHeightByContainer"));
        // Keyed by the container's full tag. Sub gets no entry, so a change to B.Deep could come
        // only from Box reaching below its direct children.
        shop_helpers::Put(heights, host.T("B.Box"), N(40));
        shop_helpers::Put(heights, host.T("B.Other"), N(25));
        shop.applyContainerLabelHeights();
        EXPECT_FLOAT_EQ(hud.getLabelTextHeight(host.C("B.A")).ToNumber(), 40.0f);
        EXPECT_FLOAT_EQ(hud.getLabelTextHeight(host.C("B.B")).ToNumber(), 40.0f);
        EXPECT_FLOAT_EQ(hud.getLabelTextHeight(host.C("B.Deep")).ToNumber(), 90.0f);
        EXPECT_FLOAT_EQ(hud.getLabelTextHeight(host.C("B.C")).ToNumber(), 25.0f);
        // The button is a direct child of Box and also has a text height, yet keeps its 90: the
        // component's kind counts, not just its place.
        EXPECT_FLOAT_EQ(OVXX::InvokeScriptAPI<1>(Slot::hud_getButtonTextHeight, host.C("B.Press")).ToNumber(), 90.0f);
    });
}

}  // namespace hud_pelto_shop_layout_test
