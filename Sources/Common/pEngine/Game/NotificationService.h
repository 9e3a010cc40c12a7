#pragma once

// NotificationService: the switch of the system notifications. This
// platform has no service: the game engine holds none.

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
    virtual bool IsEnabled() const { return mEnabled; }

private:
    bool mEnabled = true;
};
