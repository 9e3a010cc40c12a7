// The statistics screen of the help and options menu: the saved lifetime
// statistics in their labels, missing values and labels, and Back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "HelpOptionHost.h"

using namespace main_menu_test;

namespace {

// This order is what Save writes by and what the tests index by. Index 1, nTotalWorkerKilled, is
// the entry two tests below treat apart, so reordering the list changes which statistic they leave
// out.
const Texts kStatistics = {"nBestScore",       "nTotalWorkerKilled", "nTotalPriestKilled",
                           "nTotalBoatKilled", "nTotalTowerKilled",  "nLongestGame"};

class HelpOptionStatistics : public ::testing::Test {
protected:
    // A constructor cannot return early the way a gtest ASSERT macro does, so a screen that fails
    // to register is recorded here and the test body still runs.
    HelpOptionStatistics() { EXPECT_TRUE(h.AddScreen("HUDMenuStatistics")); }
    // Writes the first values.size() statistics and leaves the rest as they were stored before.
    // More than six values would index past the end of kStatistics.
    void Save(const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            h.SetStoredNumber("GlobalStats", kStatistics[i].c_str(), values[i]);
        }
    }
    // Runs initStatistics on a fresh model and returns just the log lines written by that run,
    // because the mark is taken immediately before it.
    Texts Fill() {
        const size_t mark = h.host.Mark();
        h.host.flow.RunAs(kHelp, [] {
            HelpOptionAI model;
            model.initStatistics();
        });
        return h.host.LogSince(mark);
    }
    // priest, score, ship, time, tower, worker
    Texts Labels(const std::string& layout = "") {
        // The layout goes between the screen's prefix and "_Label_": "Tablet" reads
        // HUDMenuStatistics.MenuStatisticsTablet_Label_Priest. The result is in alphabetical order
        // of the label names, not in the order Save takes.
        Texts texts;
        for (const char* k : {"Priest", "Score", "Ship", "Time", "Tower", "Worker"}) {
            texts.push_back(h.host.LabelText("HUDMenuStatistics.MenuStatistics" + layout + "_Label_" + k));
        }
        return texts;
    }

    HelpHost h;
};

}  // namespace

TEST_F(HelpOptionStatistics, ValuesInTheirLabels) {
    struct Case {
        std::vector<float> values;  // score, workers, priests, boats, towers, longest game
        Texts labels;               // priest, score, ship, time, tower, worker
    };
    // The game time is shown as minutes and seconds: 3725 is 62 * 60 + 5, hence 62:05, and 59.9
    // drops its fraction to give 00:59. The same 1234567 is stored twice to show two ways of
    // printing: the score keeps all its digits, while the worker count is shortened to six
    // significant ones.
    const Case cases[] = {
        {{1234567, 1234567, 12, 3, 4, 3725}, {"12", "1234567", "3", "62:05", "4", "1.23457e+06"}},
        {{0, 0, 0, 0, 0, 59.9f}, {"0", "0", "0", "00:59", "0", "0"}},
    };
    for (const Case& c : cases) {
        Save(c.values);
        EXPECT_EQ(Fill(), (Texts{"[Save] loading stat ok", "init stats finished "}));
        EXPECT_EQ(Labels(), c.labels);
    }
    // The tablet names.
    h.host.SetTablet(true);
    // Nothing is saved in between, so this run still reads the second case's values and must give
    // the same texts through the other set of labels.
    Fill();
    EXPECT_EQ(Labels("Tablet"), cases[1].labels);
}

TEST_F(HelpOptionStatistics, LabelsAreSetInTheirOrder) {
    // Six different values let each traced text identify its statistic: 3 can only be the priests
    // and 00:06 only the longest game.
    Save({1, 2, 3, 4, 5, 6});
    h.host.flow.TraceSlots({Slot::hud_setLabelText});
    h.host.flow.ClearTrace();
    Fill();
    const Texts trace = h.host.flow.TraceTexts("call hud.setLabelText");
    // The loop below indexes six entries, so a different count has to end the test here.
    ASSERT_EQ(trace.size(), 6u);
    // The closing bracket ties each text to the end of the call, where the label's text is the
    // last argument.
    const char* order[] = {"s:3)", "s:1)", "s:4)", "s:00:06)", "s:5)", "s:2)"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(trace[static_cast<size_t>(i)].find(order[i]), std::string::npos) << trace[static_cast<size_t>(i)];
    }
}

TEST_F(HelpOptionStatistics, AMissingWorkerCountWritesAnEmptyText) {
    for (size_t i = 0; i < kStatistics.size(); ++i) {
        // Leaves out the worker count alone. The other five labels being filled shows that the run
        // goes on without it.
        if (i != 1) {
            h.SetStoredNumber("GlobalStats", kStatistics[i].c_str(), 7);
        }
    }
    Fill();
    EXPECT_EQ(Labels(), (Texts{"7", "7", "7", "00:07", "7", ""}));
}

TEST(HelpOptionStatisticsSaves, AnyOtherMissingValueChangesNothing) {
    for (size_t missing = 0; missing < kStatistics.size(); ++missing) {
        if (missing == 1) {
            continue;
        }
        SCOPED_TRACE(kStatistics[missing]);
        // Each round needs its own host, since the entry left out now was stored in the other
        // rounds and would otherwise still be there. This is also why the test does not use the
        // fixture.
        HelpHost h;
        ASSERT_TRUE(h.AddScreen("HUDMenuStatistics"));
        for (size_t i = 0; i < kStatistics.size(); ++i) {
            if (i != missing) {
                h.SetStoredNumber("GlobalStats", kStatistics[i].c_str(), 1);
            }
        }
        const size_t mark = h.host.Mark();
        h.host.flow.RunAs(kHelp, [] {
            HelpOptionAI model;
            model.initStatistics();
        });
        EXPECT_EQ(h.host.LogSince(mark).back(), "[Save] loading stat not ok, abort");
        // Priest is the first label to be set and Worker the last, so checking both covers the two
        // ends of the sequence.
        EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatistics_Label_Priest"), "");
        EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatistics_Label_Worker"), "");
    }
}

TEST(HelpOptionStatisticsSaves, AMissingLabelLeavesThemAll) {
    // The statistics are complete but no screen is added, so loading succeeds and the failure
    // comes from the labels. The closing log line is still written after it.
    HelpHost bare;
    for (const std::string& key : kStatistics) {
        bare.SetStoredNumber("GlobalStats", key.c_str(), 1);
    }
    const size_t mark = bare.host.Mark();
    bare.host.flow.RunAs(kHelp, [] {
        HelpOptionAI model;
        model.initStatistics();
    });
    EXPECT_EQ(bare.host.LogSince(mark),
              (Texts{"[Save] loading stat ok", "One component of statistics menu haven't been initialized correctly",
                     "init stats finished "}));
}

TEST_F(HelpOptionStatistics, HostileValuesPrintThroughTheFormatClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // score, workers, priests, boats, towers, longest game
    // Labels: priest, score, ship, time, tower, worker.
    Save({nan, -5, 1e30f, -1, nan, -3725});
    EXPECT_EQ(Fill().back(), "init stats finished ");
    // The score and the time go through whole numbers, so a NaN score gives 0, while the other
    // counts print as floats and keep nan and 1e+30. For -3725 seconds the minutes round down,
    // -62.08 to -63, and the seconds keep the sign of the remainder, -5.
    EXPECT_EQ(Labels(), (Texts{"1e+30", "0", "-1", "-63:-5", "nan", "-5"}));
    Save({1e30f, 0, 0, 0, 0, 1e30f});
    EXPECT_EQ(Fill().back(), "init stats finished ");
    // A score or minute count beyond the 32-bit range stops at its limit, 2147483647 here and
    // -2147483648 in the next case. A NaN time becomes 00:00.
    EXPECT_EQ(Labels(), (Texts{"0", "2147483647", "0", "2147483647:00", "0", "0"}));
    Save({-1e30f, 0, 0, 0, 0, nan});
    EXPECT_EQ(Fill().back(), "init stats finished ");
    EXPECT_EQ(Labels(), (Texts{"0", "-2147483648", "0", "00:00", "0", "0"}));
}

TEST_F(HelpOptionStatistics, BackSlidesToTheHelpMenu) {
    // The last two numbers of the slide differ by mode: -1 and 0 on a tablet, 1 and 1 elsewhere.
    for (const bool tablet : {true, false}) {
        h.host.SetTablet(tablet);
        h.Click("HUDMenuStatistics.Common_Button_Back_Idle");
        EXPECT_EQ(h.Trace(), Texts{std::string("send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuStatistics.Container, "
                                               "s:HUDMenuHelpOptions.Container, ") +
                                   (tablet ? "n:-1, n:0)" : "n:1, n:1)")});
        // The label beside the button is not a way back: clicking it sends nothing.
        h.Click("HUDMenuStatistics.Common_Label_Back");
        EXPECT_EQ(h.Trace(), Texts{});
    }
}
