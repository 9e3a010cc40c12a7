// Bytes as PowerManagerAI's inputs on the flow host, in the power manager
// tests' scene: a flags byte, then a mission configuration, a power
// settings document (resource "PowerSettings") and a stream of handler
// calls, the three parts separated by NUL bytes. Each call is a handler
// byte (0xFF: a frame passes instead, its duration read from the next
// byte: NaN, infinities, negative, zero or up to 4 s; flag 0x40 runs the
// frames in the boat mini-game; 0xF0 to 0xFE: the call goes to the impact
// sensor object, PowerGeneric_ImpactSensorAI, whose collision handlers
// take any ids), an argument count and the arguments: nil, booleans, NaN,
// infinities, huge and small numbers, texts the model knows, the manager's
// object or a handle whose object is destroyed before delivery. The saved
// level caps answer numbers, NaN, texts or nil by key. After every frame
// the per-power tables keep one length and the per-slot tables another.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "powers/PowerGeneric_ImpactSensorAI.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/FuzzKernel.h"

namespace {

// CheckTables takes the length of the first name as the reference and compares the other tables
// with it, so a name belongs here only if its table keeps exactly one entry per power.
constexpr const char* kPowerTables[] = {"tPowers",
                                        "tPowersNameByID",
                                        "tPowersAvailable",
                                        "tPowersCurseDuration",
                                        "tPowersCurseTime",
                                        "tPowersCursed",
                                        "tPowersReloadTime",
                                        "tPowersCurrentTimeReload",
                                        "tFuryBonusByPower",
                                        "tPowersType",
                                        "tPowersLevelMax",
                                        "tPowerLevelOnLaunch",
                                        "tPowersIsLaunched",
                                        "tPowersManaHasUpdated",
                                        "tPowersCurrentMana",
                                        "tPowersManaRegen",
                                        "tPowersCurrentManaRegen",
                                        "tEventManaAbove",
                                        "tEventManaBelow",
                                        "tEventPowerNotUseForATime",
                                        "tPowersLastTimeUse"};
// Same scheme for the tables with one entry per slot: the first name sets the length that the
// others must match. A table sized by power would fail here, as there are three powers to a slot.
constexpr const char* kSlotTables[] = {"tArcaneAvailable",
                                       "tArcaneUltiQTECurrentTime",
                                       "tArcaneUltiLockingCurrentTime",
                                       "tArcaneUltiCancelCurrentTime",
                                       "tArcaneUltiInputCount",
                                       "tEventArcaneQTERatioAbove",
                                       "tEventArcaneQTERatioBelow",
                                       "tArcaneUltiStartQTEValue"};
// ReadArg picks from these by value modulo the count, so adding or moving a text changes what
// existing inputs mean.
constexpr const char* kTexts[] = {
    "Fire", "Water", "Earth", "Air", "Fireball", "MeteorShower", "0", "", "0x10", "Power", "onBuildingCollision",
    "Level"};
constexpr const char* kImpactModel = "PowerGeneric_ImpactSensorAI";

// LLVMFuzzerTestOneInput builds one of these and calls Run directly. Run sets the fixture's
// switches, installs the overrides and documents, then posts calls and runs frames. The overrides
// capture this and read the members when the model asks, so changing frameTime between frames
// takes effect at once.
class FuzzPowerManager : public PowerManagerFixture {
public:
    void TestBody() override {}

    // Splits the input, prepares the scene, then plays the call stream until it is used up or 64
    // frames have passed. Empty input returns early because the flags byte is read
    // unconditionally.
    void Run(const uint8_t* data, size_t size) {
        if (size == 0) {
            return;
        }
        // Bits 1 and 2 are inverted: set means unbound. Bits 3 to 5 give inputKind 0 to 7. For
        // example 0x4B turns tablet on, unbinds the tablet, leaves the input bound, gives
        // inputKind (0x4B >> 3) & 7 = 1, and turns the boat game on.
        const uint8_t flags = data[0];
        tablet = (flags & 1) != 0;
        tabletBound = (flags & 2) == 0;
        inputBound = (flags & 4) == 0;
        inputKind = static_cast<float>((flags >> 3) & 7);
        const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
        const size_t first = rest.find('\0');
        // The npos test comes first because npos + 1 wraps to 0 and would search from the start
        // again. Later NUL bytes stay in the calls. With rest "ab", NUL, "cd", NUL, 0xFF, 0x05,
        // first is 2 and second is 5, so the mission is "ab", the settings are "cd" and the calls
        // are the last two bytes.
        const size_t second = first == std::string::npos ? std::string::npos : rest.find('\0', first + 1);
        const std::string mission = rest.substr(0, first);
        const std::string settings =
            first == std::string::npos
                ? ""
                : rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        const std::string calls = second == std::string::npos ? "" : rest.substr(second + 1);
        boat = (flags & 0x40) != 0;
        flow.OverrideSlot(ScriptAPI::Slot::application_getLastFrameTime, [this](i32, const Value*, Value* results) {
            results[0] = OVXX::N(frameTime);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
            // The key is the second argument. A missing key, or one with no text, must be caught
            // before strcmp, and like an unknown key it answers false.
            const char* key = count > 1 ? arguments[1].ToString() : nullptr;
            const bool tabletAsked = key != nullptr && std::strcmp(key, "bTabletMode") == 0;
            const bool boatAsked = key != nullptr && std::strcmp(key, "bBoatMiniGame") == 0;
            results[0] = OVXX::B((tabletAsked && tablet) || (boatAsked && boat));
            return 1;
        });
        // Saved level caps: the key picks a number, NaN, a text or nil.
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* arguments, Value* results) {
            const char* key = count > 1 ? arguments[1].ToString() : nullptr;
            // The running counter makes the same key answer differently each time. A two-letter
            // key asked first gives pick 2, the text "2"; asked again it gives pick 3, the number
            // 3.0e38.
            const size_t pick = (key != nullptr ? std::strlen(key) : 0) + savedCalls++;
            switch (pick % 5) {
                case 0:
                    // Yields whole numbers from -2 to 4: pick 10 gives 10 % 7 - 2 = 1.
                    results[0] = OVXX::N(static_cast<float>(pick % 7) - 2.0f);
                    break;
                case 1:
                    results[0] = OVXX::N(std::numeric_limits<float>::quiet_NaN());
                    break;
                case 2:
                    results[0] = flow.Host().S("2");
                    break;
                case 3:
                    results[0] = OVXX::N(3.0e38f);
                    break;
                default:
                    results[0] = Value::MakeNil();
                    break;
            }
            return 1;
        });
        flow.AddXMLResource("PowerSettings", settings);
        TrySetMissionConfig(mission);

        const OVXX::HandlerDescriptor* handlers = PowerManagerAI::GetHandlers();
        u32 handlerCount = 0;
        // The handler table ends with an empty name. The count is used as a divisor below, so each
        // of the two tables needs at least one handler.
        while (handlers[handlerCount].name[0] != '\0') {
            ++handlerCount;
        }
        const OVXX::HandlerDescriptor* impactHandlers = PowerGeneric_ImpactSensorAI::GetHandlers();
        u32 impactHandlerCount = 0;
        while (impactHandlers[impactHandlerCount].name[0] != '\0') {
            ++impactHandlerCount;
        }
        Object* impact = flow.Host().AddObject(91, 1);
        impact->CreateAttributes(Object::kAttributeSensor, true);
        flow.Attach(kImpactModel, impact);
        // The object that is handed out as a handle and then destroyed. EndFrame sets this pointer
        // to null afterwards, so it can be lost once per input.
        Object* victim = flow.Host().AddObject(90, 1);
        bool victimPosted = false;
        size_t at = 0;
        u32 frames = 0;
        // Each pass consumes at least one byte, so the loop ends even when no frame byte occurs.
        while (at < calls.size() && frames < 64) {
            const uint8_t h = static_cast<uint8_t>(calls[at++]);
            if (h == 0xFF) {
                // A frame byte at the very end reads 0 as its duration, which FrameTime turns into
                // NaN.
                frameTime = FrameTime(at < calls.size() ? static_cast<uint8_t>(calls[at++]) : 0);
                EndFrame(&victim, &victimPosted);
                ++frames;
                continue;
            }
            const u32 count = at < calls.size() ? static_cast<uint8_t>(calls[at++]) % 5u : 0u;
            std::vector<Arg> arguments;
            for (u32 i = 0; i < count; ++i) {
                arguments.push_back(ReadArg(calls, &at, victim, &victimPosted));
            }
            // 0xF0 to 0xFE become 0 to 14, wrapped to the impact table's length.
            if (h >= 0xF0) {
                flow.Host().PostEvent(impact, kImpactModel, impactHandlers[(h - 0xF0) % impactHandlerCount].name,
                                      arguments);
            } else {
                Post(handlers[h % handlerCount].name, arguments);
            }
        }
        // Runs a last frame so that calls posted after the final frame byte are handled and
        // checked too.
        EndFrame(&victim, &victimPosted);
    }

private:
    // The low three bits choose the kind and the whole byte gives the size. 11 is kind 3 and gives
    // -11/64 s; 255 is kind 7 and gives 255/64, just under 4 s.
    static float FrameTime(uint8_t value) {
        switch (value % 8) {
            case 0:
                return std::numeric_limits<float>::quiet_NaN();
            case 1:
                return INFINITY;
            case 2:
                return -INFINITY;
            case 3:
                return -static_cast<float>(value) / 64.0f;
            case 4:
                return 0.0f;
            default:
                return static_cast<float>(value) / 64.0f;
        }
    }

    // Takes two bytes whatever the kind, even where value is unused, so the following arguments
    // stay aligned. Missing bytes read as 0, which gives nil.
    Arg ReadArg(const std::string& calls, size_t* at, Object* victim, bool* victimPosted) {
        const uint8_t kind = *at < calls.size() ? static_cast<uint8_t>(calls[(*at)++]) : 0;
        const uint8_t value = *at < calls.size() ? static_cast<uint8_t>(calls[(*at)++]) : 0;
        switch (kind % 11) {
            case 0:
                return Arg::Nil();
            case 1:
                return Arg::Boolean((value & 1) != 0);
            case 2:
                return Arg::Number(std::numeric_limits<float>::quiet_NaN());
            case 3:
                return Arg::Number((value & 1) != 0 ? INFINITY : -INFINITY);
            case 4:
                return Arg::Number((value & 1) != 0 ? 3.0e38f : -3.0e38f);
            case 5:
                return Arg::Number(static_cast<float>(static_cast<int8_t>(value)));
            case 6:
                return Arg::Number(static_cast<float>(value) / 16.0f);
            case 7:
                return Arg::Text(kTexts[value % (sizeof kTexts / sizeof kTexts[0])]);
            case 8:
                return Arg::ObjectRef(finder);
            case 9:
                // Once the object is gone there is no pointer left to wrap, so later requests give
                // nil.
                if (victim != nullptr) {
                    *victimPosted = true;
                    return Arg::ObjectRef(victim);
                }
                return Arg::Nil();
            default:
                return Arg::Number(static_cast<float>(value) * 1000.0f);
        }
    }

    // Destroying comes before the tick, while the posted call still waits with its handle. After
    // the tick the object would already have been seen alive.
    void EndFrame(Object** victim, bool* victimPosted) {
        // A handle posted, then its object gone before delivery.
        if (*victimPosted && *victim != nullptr) {
            flow.Host().DestroyObject(*victim);
            *victim = nullptr;
        }
        flow.Tick();
        CheckTables();
    }

    void CheckTables() {
        const size_t powers = Table(kPowerTables[0]).size();
        for (const char* name : kPowerTables) {
            FuzzCheck(Table(name).size() == powers);
        }
        const size_t slots = Table(kSlotTables[0]).size();
        for (const char* name : kSlotTables) {
            FuzzCheck(Table(name).size() == slots);
        }
        // Ties the two groups together: 4 slots go with 12 powers. Empty tables satisfy it as
        // well.
        FuzzCheck(powers == slots * 3);
    }

    // Duration reported to the model, in seconds. It keeps its last value until the next frame
    // byte, also for the closing frame.
    float frameTime = FlowModelHost::kFrame;
    size_t savedCalls = 0;
    bool boat = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPowerManager host;
    host.Run(data, size);
    return 0;
}
