/*
 * Forwards plain and timed analytics events to the driver, and drops them without a log line while
 * inhibited or when the driver is null.
 */
#include "Common/pEngine/Game/StatisticsLogger.h"

void StatisticsLogger::LogEvent(const std::string& name, bool timed, const Parameters& parameters) {
    if (!mInhibited && mDriver != nullptr) {
        mDriver->LogEvent(name, timed, parameters);
    }
}

void StatisticsLogger::EndTimedEvent(const std::string& name, const Parameters& parameters) {
    if (!mInhibited && mDriver != nullptr) {
        mDriver->EndTimedEvent(name, parameters);
    }
}
