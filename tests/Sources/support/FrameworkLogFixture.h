#pragma once

// FrameworkLogFixture: the game's plug-in on the engine fixture, with the
// framework log brought back at both ends of a test to its state before the
// first game start (no channels, no categories). The engine log is recorded
// from SetUp on; EngineLines() describes each line as "<M|W|E><category> <text>":
//
//   class PEngineThing : public FrameworkLogFixture {};
//   TEST_F(PEngineThing, ...) {
//       pEngine::CoreServices services;
//       services.Initialize();
//       EXPECT_EQ(EngineLines().back(), "M5 info: [CORE] Starting plugin initialization.");

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogRecorder.h"
#include "support/PluginEngineFixture.h"

class FrameworkLogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PluginEngineFixture& Engine() { return mEngine; }
    LogRecorder& EngineLog() { return mEngine.Host().GetLog(); }
    std::vector<std::string> EngineLines();
    void ClearLines() { mEngine.Host().GetLog().Clear(); }

private:
    PluginEngineFixture mEngine;
};
