#pragma once

// PowerSettingsBuilder: the power manager's XML inputs, complete or
// defective. A mission configuration names the power settings resource
// (child "PowersSettings", attribute "Path"); the settings hold the
// quick-time, lock, cancel and mini-game settings and one element per
// arcane ("ArcaneFire" ...) with its "Ponctual", "Trail" and
// "Directionnal" powers.
//
//   PowerSettingsBuilder settings = PowerSettingsBuilder::Complete();
//   settings.Power("Fire", 0).levels.pop_back();      // two levels only
//   settings.RemovePower("Water", 1);                 // no Trail element
//   std::string text = settings.Text();
//
// Every attribute is held as text, so a test can write numbers in any
// form ("0x10") or words that are no number.

#include <map>
#include <string>
#include <vector>

struct PowerSettingsLevel {
    std::string energy;
    std::string manaCost;
};

struct PowerSettingsPower {
    bool present = true;
    // Attributes in writing order; "" values are written, absent keys not.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<PowerSettingsLevel> levels;

    // The attribute's text, or "" when absent.
    std::string Get(const std::string& name) const;
    // Sets (or adds) the attribute.
    void Set(const std::string& name, const std::string& value);
    void Remove(const std::string& name);
};

struct PowerSettingsArcane {
    bool present = true;
    PowerSettingsPower powers[3];
};

class PowerSettingsBuilder {
public:
    static constexpr const char* kElements[4] = {"Fire", "Water", "Earth", "Air"};

    // The four arcanes complete; QTE 3 s, 5 inputs; lock 1 s; cancel 5 s;
    // mini-game power "Fireball". Power names: Fireball, Firewall,
    // MeteorShower; Rain, Blizzard, Flood; Crush, Rift, IronBall; Bolt,
    // Tornado, Tempest. Ponctual and trail powers have three levels.
    static PowerSettingsBuilder Complete();

    // The power of that element name and type (0 ponctual, 1 trail, 2
    // ultimate).
    PowerSettingsPower& Power(const std::string& element, int type);
    PowerSettingsBuilder& RemoveArcane(const std::string& element);
    PowerSettingsBuilder& RemovePower(const std::string& element, int type);
    // Top-level settings; "" leaves the element out.
    PowerSettingsBuilder& MiniGame(const std::string& powerName);
    PowerSettingsBuilder& QTE(const std::string& duration, const std::string& number);
    PowerSettingsBuilder& Lock(const std::string& duration);
    PowerSettingsBuilder& Cancel(const std::string& timeOut);

    std::string Text() const;

    // A mission configuration whose "PowersSettings" names the path; with
    // withPowers false it has no such child.
    static std::string MissionConfig(const std::string& path, bool withPowers = true);

private:
    std::map<std::string, PowerSettingsArcane> mArcanes;
    std::string mMiniGame = "Fireball";
    std::string mQTEDuration = "3";
    std::string mQTENumber = "5";
    std::string mLock = "1";
    std::string mCancel = "5";
};
