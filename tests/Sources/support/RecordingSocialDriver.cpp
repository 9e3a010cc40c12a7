/*
 * Provides the shared call list and the scope that swaps the engine's driver factory, saving the
 * old one for its destructor.
 */
#include "Sources/support/RecordingSocialDriver.h"

#include <memory>

namespace {

std::unique_ptr<AbstractSocialDriver> MakeRecording() {
    return std::make_unique<RecordingSocialDriver>();
}

}  // namespace

std::vector<std::string>& RecordingSocialDriver::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A null factory stands for kNone. Nested scopes share one list, so an inner one clears the
// outer's calls.
ScopedSocialDriverFactory::ScopedSocialDriverFactory(Kind kind)
    : mSaved(GameEngine::SetSocialDriverFactory(kind == kRecording ? &MakeRecording : nullptr)) {
    RecordingSocialDriver::Calls().clear();
}

ScopedSocialDriverFactory::~ScopedSocialDriverFactory() {
    GameEngine::SetSocialDriverFactory(mSaved);
    RecordingSocialDriver::Calls().clear();
}
