// GameManager::FilterMessage on a user event with 100 hooks registered,
// against std::unordered_map::find of the same joined key read with memcpy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "ClientCore/Network/GameManager.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

namespace {

// Kind 17 to user 1, model "PlayerAI", handler "onTick", one number.
std::string Event() {
    // The lengths are passed explicitly because the text holds zero bytes, at which a plain C
    // string would end. The three parts are 19, 12 and 5 bytes, and both string lengths inside
    // count their terminator: 9 for "PlayerAI", 7 for "onTick".
    const std::string rest = std::string("\x11\x01\x00\x00\x00\x09\x00\x00\x00PlayerAI\x00\x02", 19) +
                             std::string("\x09\x07\x00\x00\x00onTick\x00", 12) + std::string("\x08\x00\x00\x80\x3f", 5);
    // A two-byte size goes in front: 36 fits the low byte and the high byte stays zero, which
    // holds only while rest is shorter than 256 bytes.
    std::string out(2, '\0');
    out[0] = static_cast<char>(rest.size());
    return out + rest;
}

void Hook(u8, const OVXX::AIVariable*, void*) {}

void Ours_FilterMessage(benchmark::State& state) {
    GameManager manager;
    // The hooks are for "Model0" to "Model99" with "onEvent", so the event's "PlayerAI" and
    // "onTick" match none of them. Both benchmarks time a lookup that misses.
    for (int i = 0; i < 100; ++i) {
        manager.RegisterEventHook(String(("Model" + std::to_string(i)).c_str()), String("onEvent"), &Hook, nullptr);
    }
    AIMessageQueue queue;
    const std::string event = Event();
    Buffer bytes;
    bytes.Append(static_cast<u32>(event.size()), event.data());
    queue.AppendMessages(bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameManager::FilterMessage(&queue, &manager));
    }
}
BENCHMARK(Ours_FilterMessage);

void Peer_FilterMessage(benchmark::State& state) {
    std::unordered_map<std::string, void (*)(u8, const OVXX::AIVariable*, void*)> hooks;
    for (int i = 0; i < 100; ++i) {
        hooks.emplace("Model" + std::to_string(i) + "onEvent", &Hook);
    }
    const std::string event = Event();
    const char* bytes = event.data();
    for (auto _ : state) {
        u32 nameLength = 0;
        // Offset 7 skips the size (2), the kind (1) and the user (4). With nameLength 9 the
        // handler's length is at 22 and its text at 26.
        std::memcpy(&nameLength, bytes + 7, 4);
        u32 handlerLength = 0;
        std::memcpy(&handlerLength, bytes + 11 + nameLength + 2, 4);
        // Both terminators are left out, so the key has 8 + 6 = 14 characters, "PlayerAIonTick",
        // joined the way the map's keys are.
        std::string key(nameLength - 1 + handlerLength - 1, '\0');
        std::memcpy(key.data(), bytes + 11, nameLength - 1);
        std::memcpy(key.data() + nameLength - 1, bytes + 11 + nameLength + 6, handlerLength - 1);
        benchmark::DoNotOptimize(hooks.find(key));
    }
}
BENCHMARK(Peer_FilterMessage);

}  // namespace
