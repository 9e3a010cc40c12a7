/*
 * Gives each test a reset framework log and an installed plug-in, with the install's own log lines
 * cleared.
 */
#include "Sources/support/FrameworkLogFixture.h"

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/FrameworkLog.h"

void FrameworkLogFixture::SetUp() {
    pEngine::Logger::ResetForTests();
    ASSERT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    ClearLines();
}

void FrameworkLogFixture::TearDown() {
    pEngine::Logger::ResetForTests();
}

std::vector<std::string> FrameworkLogFixture::EngineLines() {
    static constexpr char kLevels[] = {'M', 'W', 'E'};
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : EngineLog().Lines()) {
        // The level indexes kLevels, so a level 0 line "x" in category 5 becomes "M5 x".
        lines.push_back(kLevels[line.level] + std::to_string(line.category) + ' ' + line.text);
    }
    return lines;
}
