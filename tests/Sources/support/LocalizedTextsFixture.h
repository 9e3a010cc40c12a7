#pragma once

// LocalizedTextsFixture: the plug-in on the engine fixture with the
// localised texts and the user settings as at the program's start (at both
// ends of a test), one user holding the stand-in model HUDManagerAI with
// its XML variable "xLocData", and one outermost script call open for the
// whole test. system.getOSLanguage and system.getOSType answer what the
// test sets (0 and 23 at first):
//
//   class PEngineThing : public LocalizedTextsFixture {};
//   TEST_F(PEngineThing, ...) {
//       SetSystem(12, 23);
//       AddFile("TextData_fre", "<t><a txt=\"A\"/></t>");
//       Load("TextData_");
//       EXPECT_EQ(pEngine::LocalizedTexts::GetText("a"), "A");

#include <optional>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"
#include "Sources/support/FrameworkLogFixture.h"

namespace stand_in {

// HUDManagerAI: the game's HUD manager as the texts meet it, with the XML
// variables "xLocData" and "xOtherData" (a second document, as another
// model's) and no handlers.
constexpr const char* kHUDManager = "HUDManagerAI";
constexpr const char* kLocDataVariable = "xLocData";
constexpr const char* kOtherDataVariable = "xOtherData";
void RegisterHUDManagerAI();

}  // namespace stand_in

class LocalizedTextsFixture : public FrameworkLogFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // system.getOSLanguage and system.getOSType answer these.
    void SetSystem(float language, float osType);
    // The stored forced language, as a script would have set it.
    void ForceLanguage(const char* suffix);
    // The XML resource of that name (such as "TextData_fre").
    void AddFile(const std::string& name, const std::string& text) { Engine().Host().AddXMLResource(name, text); }
    // peltoTools.loadLangFile("HUDManagerAI", "xLocData", prefix).
    void Load(const char* prefix);
    // peltoTools.loadLangFile("HUDManagerAI", variable, prefix).
    void LoadInto(const char* variable, const char* prefix);
    // The engine lines holding "[TEXTS]", as EngineLines() gives them.
    std::vector<std::string> TextLines();
    OVXX::AIVariable S(const std::string& text) { return Engine().Host().S(text); }
    // The number of system.getOSType calls so far.
    int OSTypeCalls() const;

private:
    std::optional<ScriptTestHost::Scope> mScope;
};
