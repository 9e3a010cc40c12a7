#pragma once

// StatisticsLogger: the analytics front. While inhibited it drops every
// event; otherwise it hands them to its analytics driver. This platform
// has neither: the game engine holds no logger.

#include <map>
#include <string>

class AnalyticsDriver {
public:
    using Parameters = std::map<std::string, std::string>;
    virtual ~AnalyticsDriver() = default;
    virtual void LogEvent(const std::string& name, bool timed, const Parameters& parameters) = 0;
    virtual void EndTimedEvent(const std::string& name, const Parameters& parameters) = 0;
};

class StatisticsLogger {
public:
    using Parameters = AnalyticsDriver::Parameters;

    // The driver (may be null) must outlive the logger.
    explicit StatisticsLogger(AnalyticsDriver* driver) : mDriver(driver) {}

    void SetInhibited(bool inhibited) { mInhibited = inhibited; }
    bool IsInhibited() const { return mInhibited; }
    void LogEvent(const std::string& name, bool timed, const Parameters& parameters);
    void EndTimedEvent(const std::string& name, const Parameters& parameters);

private:
    bool mInhibited = false;
    AnalyticsDriver* mDriver;
};
