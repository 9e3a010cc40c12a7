// Opening and closing the shop, the continue offer after a defeat and the
// item pages' statistics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnlockAllHost.h"

namespace {

using freemium_test::Arg;
using freemium_test::kManager;
using freemium_test::Texts;
using unlock_all_test::UnlockAllHost;

void Start(UnlockAllHost& host) {
    host.Start(500);
    host.flow.AnswerVariable("HUDManagerAI", "sCurrentMenu", Arg::Text("MenuMain"));
    host.flow.TracePackage("peltoBusiness", "stopLogEventForStat");
}

TEST(FreemiumShopOpening, OpenTrace) {
    UnlockAllHost host;
    Start(host);
    host.flow.Send(kManager, "onOpenPeltoShop",
                   {Arg::Text("Korvas1000"), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"),
                    Arg::Text("HUDMenuMain.")});
    host.flow.Flush();
    host.flow.RunFor(0.4f);
    for (const std::string& line : host.flow.TraceTexts()) {
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace
