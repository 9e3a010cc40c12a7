/*
 * Ties the log's lifetime to the service: a non-null mChannel marks it as initialised, and both
 * Initialize and the destructor use that to decide whether to finalise first. The graphics
 * configuration lies outside the object, so it outlasts any one instance.
 */
#include "Common/pEngine/Core/CoreServices.h"

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/TimeCounter.h"

namespace pEngine {
namespace {

int gGraphicConfiguration = -1;

struct CategoryName {
    unsigned category;
    const char* name;
};

// In the order they are named.
constexpr CategoryName kCategoryNames[] = {
    {kLogGeneral, "GENERAL"}, {kLogCore, "CORE"}, {kLogInput, "INPUT"}, {kLogSocial, "SOCIAL"},
    {kLogGame, "GAME"},       {kLogContent, "CONTENT"}, {kLogHud, "HUD"}, {kLogAudio, "AUDIO"},
    {kLogProfiler, "PROFILER"},
};

}  // namespace

CoreServices::CoreServices() = default;

// A run that was never finalised still takes its channel out of the logger
// before the channel is freed.
CoreServices::~CoreServices() {
    if (mChannel != nullptr) {
        Finalize();
    }
}

Result CoreServices::Initialize() {
    if (mChannel != nullptr) {
        Finalize();
    }
    Logger::Create();
    EngineLogTarget::NoteMainThread();
    mChannel = std::make_unique<IndentingLogChannel>();
    Logger::AddChannel(mChannel.get());
    mTarget = std::make_unique<EngineLogTarget>(1);
    M_TEST(mChannel->AddTarget(mTarget.get(), true));

    LogFilter& filter = Logger::GetFilter();
    filter.Init();
    for (const CategoryName& entry : kCategoryNames) {
        filter.SetCategoryName(entry.category, entry.name);
    }
    // Comes last because the line needs the channel, its target and the category names set up
    // above.
    Log(kLogInfo, kLogCore, __FILE__, "", __LINE__, "Starting plugin initialization.");
    return M_OK;
}

Result CoreServices::Update() {
    TimeCounter::UpdateGlobalTime();
    return M_OK;
}

Result CoreServices::Finalize() {
    // The logger and the channel hold plain pointers, so teardown runs from user to used: logger,
    // channel, target. Plain member destruction would free the target before the channel.
    Logger::CloseAll();
    mChannel.reset();
    mTarget.reset();
    return M_OK;
}

void CoreServices::SetGraphicConfiguration(int configuration) {
    gGraphicConfiguration = configuration;
}

int CoreServices::GetGraphicConfiguration() {
    return gGraphicConfiguration;
}

}  // namespace pEngine
