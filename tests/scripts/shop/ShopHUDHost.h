#pragma once

// The shop model on the flow host with a real HUD tree: templates from
// text, the fixed-advance font "Fixed" (a tenth of a line height a glyph),
// localised texts "<id>", and the model's members run on its instance.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "SDK/OVXXSDK.h"
#include "shop/HUDPeltoShopAI.h"
#include "support/FlowModelHost.h"
#include "support/ShopFixtures.h"

namespace shop_hud_test {

inline constexpr const char* kShop = "HUDPeltoShopAI";

class ShopHUDHost {
public:
    using Value = OVXX::AIVariable;

    ShopHUDHost() {
        EXPECT_TRUE(flow.AddFixedFont("Fixed", 0.1f));
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            r[0] = id != nullptr ? flow.Host().S("<" + std::string(id) + ">") : OVXX::kNil;
            return 1;
        });
        EXPECT_NE(flow.Attach(kShop), nullptr);
        flow.Tick();
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
    }

    // body(shop) with the model running: its members act on the instance,
    // and HUD handles are good inside.
    void Run(const std::function<void(HUDPeltoShopAI&)>& body) {
        flow.RunAs(kShop, [&] {
            HUDPeltoShopAI shop;
            body(shop);
        });
    }
    // Only inside Run.
    Value User() {
        HUDPeltoShopAI self;
        return self.GetLinkedUser();
    }
    Value C(const std::string& tag) { return OVXX::hud.getComponent(User(), flow.Host().S(tag)); }
    Value T(const std::string& text) { return flow.Host().S(text); }

    // Adds the template (once) and makes an instance of it.
    void Instance(const std::string& name, const std::string& text, const std::string& instance) {
        if (mTemplates.insert(name).second) {
            EXPECT_TRUE(flow.AddHUDTemplate(name, text)) << name;
        }
        Run([&](HUDPeltoShopAI&) { OVXX::hud.newTemplateInstance(User(), T(name), T(instance)); });
    }

    bool Exists(const std::string& tag) { return flow.Component(tag) != nullptr; }
    // The label's text ("" for none).
    std::string LabelText(const std::string& tag) {
        std::string text;
        Run([&](HUDPeltoShopAI&) {
            const Value t = OVXX::hud.getLabelText(C(tag));
            text = t.type == Value::kTypeString ? t.ToString() : "";
        });
        return text;
    }
    // The tag of a component handle ("" for none); only inside Run.
    std::string TagOf(const Value& component) {
        const Value tag = OVXX::hud.getComponentTag(component);
        return tag.type == Value::kTypeString ? tag.ToString() : "";
    }
    int Logged(const std::string& line) { return flow.Host().GetLog().Count(line); }

    FlowModelHost flow;

private:
    std::set<std::string> mTemplates;
};

// Records the user events the game's queue delivers while it lives, HUD
// actions' included (the trace holds only the script API's sends), as
// "u0 Model.handler(s:text, ...)"; arguments other than texts read "?".
class DeliveredUserEvents {
public:
    explicit DeliveredUserEvents(FlowModelHost& flow) : mQueue(flow.Host().GetGame()->GetAIMessageQueue()) {
        mQueue->SetMessageFilterCallback(&DeliveredUserEvents::Record, this);
    }
    ~DeliveredUserEvents() { mQueue->SetMessageFilterCallback(nullptr, nullptr); }
    DeliveredUserEvents(const DeliveredUserEvents&) = delete;
    DeliveredUserEvents& operator=(const DeliveredUserEvents&) = delete;
    const std::vector<std::string>& Seen() const { return mSeen; }

private:
    static i32 Record(AIMessageQueue* queue, void* self) {
        const Buffer& bytes = queue->GetMainQueue();
        const u32 at = queue->GetReadPosition();
        const u8* message = bytes.GetData() + at;
        AIMessageFormat::Header header;
        if (!AIMessageFormat::ReadHeader(message, bytes.GetSize() - at, &header) ||
            !AIMessageFormat::IsUserKind(header.kind) || header.nameLength == 0) {
            return 0;
        }
        std::string text = "u" + std::to_string(header.id1) + " " +
                           std::string(reinterpret_cast<const char*>(message + header.nameOffset)) + ".";
        u32 next = header.firstArgument;
        for (u32 i = 0; i < header.argumentCount && next != 0; ++i) {
            std::string argument = "?";
            if (message[next] == 9) {
                argument = std::string(reinterpret_cast<const char*>(message + next + 5));
            }
            text += i == 0 ? argument + "(" : (i > 1 ? ", " : "") + std::string(argument == "?" ? "" : "s:") + argument;
            next = AIMessageFormat::SkipArgument(message, next, header.total);
        }
        static_cast<DeliveredUserEvents*>(self)->mSeen.push_back(text + ")");
        return 0;
    }
    AIMessageQueue* mQueue;
    std::vector<std::string> mSeen;
};

}  // namespace shop_hud_test
