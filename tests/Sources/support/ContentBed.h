#pragma once

// ContentBed: the content layer's test fixture. The game's plug-in runs on
// the engine fixture with the application named "KVRX_Low" (so the game's
// engine, once started, bears that name) and one user running the
// "ContentTestAI" stand-in, whose XML variable "xConfig" and table
// variable "tModels" the tests fill. application.isModelReferenced answers
// from a set of known names and counts its calls. One outermost call stays
// open for the whole test; the content settings are reset at both ends.
//
//   class PEngineThing : public ContentBed {};
//   TEST_F(PEngineThing, ...) {
//       Known({"FireAI"});
//       LoadConfig("<Config>...</Config>");
//       pEngine::ContentManager loader(Variable(kXmlVariable), "KVRX_Low");

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sources/support/KorvaGameBed.h"

class ContentBed : public ::testing::Test {
public:
    static constexpr const char* kGameName = "KVRX_Low";
    static constexpr const char* kModel = "ContentTestAI";
    static constexpr const char* kXmlVariable = "xConfig";
    static constexpr const char* kTableVariable = "tModels";

protected:
    void SetUp() override;
    void TearDown() override;

    KorvaGameBed& Bed() { return *mBed; }
    ScriptTestHost& Host() { return mBed->Host(); }
    // True to start the game before the user is made: its engine is
    // named kGameName.
    virtual bool StartsGame() const { return false; }

    // The names application.isModelReferenced knows from now on.
    void Known(const std::set<std::string>& models);
    int ReferenceQueries() const;
    void ClearReferenceQueries();

    OVXX::AIVariable Variable(const std::string& name);
    // Builds xConfig's document from the text; false when the engine did not.
    bool LoadConfig(const std::string& text);
    OVXX::AIVariable Config() { return Variable(kXmlVariable); }
    // The texts of tModels, in order.
    std::vector<std::string> TableTexts();

    // The warning lines' texts, in order.
    std::vector<std::string> Warnings();
    void ClearLines() { Host().GetLog().Clear(); }

private:
    std::unique_ptr<KorvaGameBed> mBed;
    std::unique_ptr<ScriptTestHost::Scope> mScope;
    OVXX::AIVariable mUser;
};
