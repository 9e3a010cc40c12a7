/*
 * Builds the power settings XML for tests from a tree of arcanes, powers and levels that stays
 * editable until Text() turns it into a string. Complete() fills the tree with numbers worked out
 * from the arcane and type indexes; calls such as QTE() or RemovePower() then change it in place
 * and return the builder for chaining. Removal only clears a present flag, which Text() honours as
 * it walks the arcanes in kElements order.
 */
#include "support/PowerSettingsBuilder.h"

#include <algorithm>

namespace {

// Indexed by power type, in step with PowerSettingsArcane::powers: Text() uses one index for both.
constexpr const char* kTypeElements[3] = {"Ponctual", "Trail", "Directionnal"};

// Rows follow kElements and columns the power types, so kNames[2][1] is Earth's Trail power, Rift.
const char* kNames[4][3] = {{"Fireball", "Firewall", "MeteorShower"},
                            {"Rain", "Blizzard", "Flood"},
                            {"Crush", "Rift", "IronBall"},
                            {"Bolt", "Tornado", "Tempest"}};

std::string Number(int value) {
    return std::to_string(value);
}

}  // namespace

// An absent attribute and one holding "" give the same answer; only the attributes list tells them
// apart.
std::string PowerSettingsPower::Get(const std::string& name) const {
    for (const auto& a : attributes) {
        if (a.first == name) {
            return a.second;
        }
    }
    return "";
}

// An existing attribute keeps its place and a new one goes last, so edits don't reorder what
// Text() writes.
void PowerSettingsPower::Set(const std::string& name, const std::string& value) {
    for (auto& a : attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    attributes.emplace_back(name, value);
}

void PowerSettingsPower::Remove(const std::string& name) {
    std::erase_if(attributes, [&](const auto& a) { return a.first == name; });
}

PowerSettingsBuilder PowerSettingsBuilder::Complete() {
    PowerSettingsBuilder b;
    for (int a = 0; a < 4; ++a) {
        PowerSettingsArcane& arcane = b.mArcanes[kElements[a]];
        for (int t = 0; t < 3; ++t) {
            PowerSettingsPower& p = arcane.powers[t];
            // Bases lie ten apart, so level energies differ from power to power: Rift (a 2, t 1)
            // has base 80 and levels 81, 82 and 83, costing 21, 41 and 61 mana.
            const int base = (a * 3 + t + 1) * 10;
            p.Set("Name", kNames[a][t]);
            // The formula would give Fireball 1; it gets 2, the same as Firewall.
            p.Set("ReloadTime", a == 0 && t == 0 ? "2" : Number(a + t + 1));
            p.Set("FuryBonus", Number(a + t + 2));
            p.Set("CurseTime", Number(4 + t));
            // The third type has an energy range in place of ManaRegen and levels, so its element
            // closes itself in Text(). MeteorShower gets 30 to 80.
            if (t == 2) {
                p.Set("EnergyMin", Number(base));
                p.Set("EnergyMax", Number(base + 50));
            } else {
                p.Set("ManaRegen", Number(5 + a));
                for (int l = 1; l <= 3; ++l) {
                    p.levels.push_back({Number(base + l), Number(l * 20 + t)});
                }
            }
        }
    }
    PowerSettingsPower& fireball = b.Power("Fire", 0);
    fireball.Set("MiniGameReloadTime", "0.75");
    fireball.Set("ParabolStrength", "1.5");
    fireball.Set("MiniGameBallSpeed", "40");
    return b;
}

// Returns the stored power, so edits through the reference show in the next Text(). A type out of
// range is clamped (5 becomes 2), and an element name outside kElements creates an arcane that
// Text() does not write.
PowerSettingsPower& PowerSettingsBuilder::Power(const std::string& element, int type) {
    return mArcanes[element].powers[std::clamp(type, 0, 2)];
}

// The powers stay stored; setting present again brings them back unchanged.
PowerSettingsBuilder& PowerSettingsBuilder::RemoveArcane(const std::string& element) {
    mArcanes[element].present = false;
    return *this;
}

PowerSettingsBuilder& PowerSettingsBuilder::RemovePower(const std::string& element, int type) {
    Power(element, type).present = false;
    return *this;
}

PowerSettingsBuilder& PowerSettingsBuilder::MiniGame(const std::string& powerName) {
    mMiniGame = powerName;
    return *this;
}

// The element is left out only when both texts are empty; with one empty, it is written with that
// attribute as "".
PowerSettingsBuilder& PowerSettingsBuilder::QTE(const std::string& duration, const std::string& number) {
    mQTEDuration = duration;
    mQTENumber = number;
    return *this;
}

PowerSettingsBuilder& PowerSettingsBuilder::Lock(const std::string& duration) {
    mLock = duration;
    return *this;
}

PowerSettingsBuilder& PowerSettingsBuilder::Cancel(const std::string& timeOut) {
    mCancel = timeOut;
    return *this;
}

std::string PowerSettingsBuilder::Text() const {
    std::string text = "<PowersSettings>\n";
    if (!mMiniGame.empty()) {
        text += "  <MiniGame PowerName=\"" + mMiniGame + "\"/>\n";
    }
    if (!mQTEDuration.empty() || !mQTENumber.empty()) {
        text += "  <QTE Duration=\"" + mQTEDuration + "\" Number=\"" + mQTENumber + "\"/>\n";
    }
    if (!mLock.empty()) {
        text += "  <Lock Duration=\"" + mLock + "\"/>\n";
    }
    if (!mCancel.empty()) {
        text += "  <Cancel TimeOut=\"" + mCancel + "\"/>\n";
    }
    for (const char* element : kElements) {
        // Looked up with find, since operator[] would insert a missing arcane and cannot be used
        // in a const method.
        const auto found = mArcanes.find(element);
        if (found == mArcanes.end() || !found->second.present) {
            continue;
        }
        text += std::string("  <Arcane") + element + ">\n";
        for (int t = 0; t < 3; ++t) {
            const PowerSettingsPower& p = found->second.powers[t];
            if (!p.present) {
                continue;
            }
            text += std::string("    <") + kTypeElements[t];
            for (const auto& a : p.attributes) {
                text += " " + a.first + "=\"" + a.second + "\"";
            }
            if (p.levels.empty()) {
                text += "/>\n";
                continue;
            }
            text += ">\n";
            for (const PowerSettingsLevel& l : p.levels) {
                text += "      <Level Energy=\"" + l.energy + "\" ManaCost=\"" + l.manaCost + "\"/>\n";
            }
            text += std::string("    </") + kTypeElements[t] + ">\n";
        }
        text += std::string("  </Arcane") + element + ">\n";
    }
    return text + "</PowersSettings>\n";
}

// Uses no builder state: the path must be the one under which the test serves the settings text.
std::string PowerSettingsBuilder::MissionConfig(const std::string& path, bool withPowers) {
    std::string text = "<Mission Name=\"Mission01\">\n  <Waves Path=\"Waves01\"/>\n";
    if (withPowers) {
        text += "  <PowersSettings Path=\"" + path + "\"/>\n";
    }
    return text + "</Mission>\n";
}
