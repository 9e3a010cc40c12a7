#pragma once

// Turns fuzz bytes into script API calls through the published table,
// all inside one outermost handler call of a ScriptTestHost.
//
// Input: a call count byte (1-4), then per call
//   u16 slot (little-endian, modulo the table size), argc byte (0-16),
//   a result-array byte (odd: none), and per argument a type byte and
//   its payload: 1 number: 4 bytes of float bits; 2 string: a length
//   byte (255: 600 characters) and the bytes; 3 boolean: 1 byte;
//   0x80 handle: a selector byte (0: 0, 1: past the table, 2: dead,
//   3-17: a live handle of kind 2-16, 0xF0 and above: a handle-typed
//   result of an earlier call when there is one, else 4 bytes taken as
//   they are);
//   any other type: 4 bytes of value word.
// Calls to slots outside the catalogue, outside the families the filter
// names (null: every catalogued family), or to functions that take raw
// addresses are skipped. Each call must return 0-32 results and leave the
// rest of the array alone; a breach traps. A target may hand its own
// object and scene handles (taken in turn wherever a live one of that kind
// is selected) and a step to run after each call.

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "FuzzKernel.h"
#include "support/ScriptAPICatalogue.h"
#include "support/ScriptTestHost.h"

class ScriptAPICallDecoder {
public:
    ScriptAPICallDecoder(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    void SetObjects(std::vector<OVXX::AIVariable> objects) { mObjects = std::move(objects); }
    // Scene handles, taken in turn wherever a live scene is selected.
    void SetScenes(std::vector<OVXX::AIVariable> scenes) { mScenes = std::move(scenes); }
    void SetAfterEachCall(std::function<void()> step) { mAfterEachCall = std::move(step); }

    // The next live object selected is the first of SetObjects again.
    void RestartObjects() { mNextObject = 0; }

    // families: comma-separated family names, or null for all.
    void Run(ScriptTestHost& host, const char* families) {
        ScriptTestHost::Scope scope(host);
        const uint32_t calls = Byte() % 4 + 1;
        for (uint32_t c = 0; c < calls && mAt < mSize; ++c) {
            RunCall(host, families);
        }
    }

    // For targets that make calls of their own (the plug-in's packages):
    // the next byte (0 past the end) and the next argument, decoded as
    // above. Argument texts live as long as the decoder.
    bool AtEnd() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }

    OVXX::AIVariable Argument(ScriptTestHost& host) {
        const uint8_t type = Byte();
        switch (type) {
            case OVXX::AIVariable::kTypeNumber:
                return OVXX::AIVariable::Make(type, Word(), nullptr);
            case OVXX::AIVariable::kTypeString: {
                const uint32_t length = Byte();
                std::string text;
                if (length == 255) {
                    text.assign(600, 'x');
                } else {
                    for (uint32_t i = 0; i < length; ++i) {
                        text.push_back(static_cast<char>(Byte()));
                    }
                }
                mTexts.push_back(text);
                return OVXX::AIVariable::MakeString(mTexts.back().c_str());
            }
            case OVXX::AIVariable::kTypeBoolean:
                return OVXX::AIVariable::Make(type, Byte(), nullptr);
            case OVXX::AIVariable::kTypeHandle: {
                const uint8_t selector = Byte();
                if (selector == 0) {
                    return OVXX::AIVariable::MakeHandle(0);
                }
                if (selector == 1) {
                    return OVXX::AIVariable::MakeHandle(host.GetManager()->GetHandleCount() + 1);
                }
                if (selector == 2) {
                    static int dead = 0;
                    const OVXX::AIVariable handle = host.H(AIModelManager::kHandleUser, &dead);
                    AIModelManager::ForgetHandles(&dead);
                    return handle;
                }
                if (selector - 1u == AIModelManager::kHandleObject && !mObjects.empty()) {
                    return mObjects[mNextObject++ % mObjects.size()];
                }
                if (selector - 1u == AIModelManager::kHandleScene && !mScenes.empty()) {
                    return mScenes[mNextScene++ % mScenes.size()];
                }
                if (selector <= 17) {
                    return host.AnyOfKind(selector - 1u);
                }
                if (selector >= 0xF0 && !mResults.empty()) {
                    return mResults[selector % mResults.size()];
                }
                return OVXX::AIVariable::MakeHandle(Word());
            }
            default:
                return OVXX::AIVariable::Make(type, Word(), nullptr);
        }
    }

private:
    static constexpr uint8_t kSentinel = 0x7F;

    uint32_t Word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return v;
    }

    static bool InFamilies(const std::string& family, const char* families) {
        if (families == nullptr) {
            return true;
        }
        const std::string list = std::string(",") + families + ",";
        return list.find("," + family + ",") != std::string::npos;
    }

    void RunCall(ScriptTestHost& host, const char* families) {
        const uint32_t slot = (Byte() | (static_cast<uint32_t>(Byte()) << 8)) % ScriptAPI::kTableSize;
        const int32_t argc = Byte() % 17;
        const bool noResults = (Byte() & 1) != 0;
        std::vector<OVXX::AIVariable> arguments;
        for (int32_t i = 0; i < argc; ++i) {
            arguments.push_back(Argument(host));
        }
        const ScriptAPICatalogueRow* row = FindScriptAPICatalogueRow(slot);
        if (row == nullptr || row->raw || !InFamilies(row->Family(), families)) {
            return;
        }
        OVXX::AIVariable results[32];
        for (OVXX::AIVariable& r : results) {
            r.type = kSentinel;
        }
        const int32_t count =
            host.CallInto(static_cast<ScriptAPI::Slot>(slot), argc, arguments.empty() ? nullptr : arguments.data(),
                          noResults ? nullptr : results);
        FuzzCheck(count >= 0 && count <= 32);
        for (int32_t i = noResults ? 0 : count; i < 32; ++i) {
            FuzzCheck(results[i].type == kSentinel);
        }
        for (int32_t i = 0; !noResults && i < count && mResults.size() < 64; ++i) {
            if (results[i].type == OVXX::AIVariable::kTypeHandle) {
                mResults.push_back(results[i]);
            }
        }
        if (mAfterEachCall) {
            mAfterEachCall();
        }
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
    std::deque<std::string> mTexts;
    std::vector<OVXX::AIVariable> mObjects;
    std::vector<OVXX::AIVariable> mResults;  // handle-typed results, in order
    size_t mNextObject = 0;
    std::vector<OVXX::AIVariable> mScenes;
    size_t mNextScene = 0;
    std::function<void()> mAfterEachCall;
};
