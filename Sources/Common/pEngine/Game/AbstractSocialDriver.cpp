/*
 * Supplies fallbacks for the driver operations a platform may leave out, so a subclass must
 * override only the pure virtual ones. The fallbacks keep no state and ignore their arguments.
 * Those that answer report success, ready or true at once, so a caller that polls the status after
 * a read has nothing to wait for. The Lumra, Brennix and rate-app hooks log a warning as well,
 * because their answer alone doesn't show that nothing was done.
 */
#include "Common/pEngine/Game/AbstractSocialDriver.h"

#include "Common/pEngine/Core/FrameworkLog.h"

namespace {

// The text passes through "%s", so a percent sign in it is never taken as a format. The file and
// line logged are those of this helper, not of the hook that called it.
void Warn(const char* text) {
    pEngine::Log(pEngine::kLogWarning, pEngine::kLogGeneral, __FILE__, "", __LINE__, "%s", text);
}

constexpr const char* kLumra = "Lumra souldn't be called on this platform";
constexpr const char* kBrennix = "Brennix souldn't be called on this platform";

}  // namespace

AbstractSocialDriver::~AbstractSocialDriver() = default;

i32 AbstractSocialDriver::ReadAchievements(i32) {
    return SocialResult::kSuccess;
}

i32 AbstractSocialDriver::GetAchievementsStatus() {
    return SocialStatusValue::kReady;
}

void AbstractSocialDriver::ShowGamerCardUI(u32, u32) {}

// The string stays as the caller passed it, so set it to a known value before the call to
// recognise that nothing was written.
void AbstractSocialDriver::GetUserData(std::string&, i32, i32) {}

void AbstractSocialDriver::EditUserData(i32, i32) {}

bool AbstractSocialDriver::IsUserCanAccessContentOnline(i32) {
    return true;
}

bool AbstractSocialDriver::OpenLumra() {
    Warn(kLumra);
    return true;
}

bool AbstractSocialDriver::SetActionLumraCompleted(const std::string&) {
    Warn(kLumra);
    return true;
}

void AbstractSocialDriver::GetAllLumraRewards(OVXX::AIVariable&) {
    Warn(kLumra);
}

void AbstractSocialDriver::ForceSubmitActionLumraCompleted() {
    Warn(kLumra);
}

bool AbstractSocialDriver::IsLumraRewardsAvailable(const std::string&) {
    Warn(kLumra);
    return true;
}

bool AbstractSocialDriver::LoadBrennixComponent() {
    Warn(kBrennix);
    return true;
}

bool AbstractSocialDriver::OpenBrennixWebNews(bool) {
    Warn(kBrennix);
    return true;
}

bool AbstractSocialDriver::OpenBrennixUrgentNews() {
    Warn(kBrennix);
    return true;
}

bool AbstractSocialDriver::OpenBrennixBadgeNews() {
    Warn(kBrennix);
    return true;
}

bool AbstractSocialDriver::CloseBrennixBadgeNews() {
    Warn(kBrennix);
    return true;
}

bool AbstractSocialDriver::DoesBrennixHaveNews() {
    Warn(kBrennix);
    return true;
}

bool AbstractSocialDriver::OpenRateApp() {
    Warn("OpenRateApp shouldn't be called on this platform");
    return true;
}

bool AbstractSocialDriver::RegisterDistantPlayerStat(const std::string&, i32) {
    return true;
}
