// Save + Load of a 1,000-item nested table (100 tables of 10 numbers and
// strings) through an in-memory File, against a hand-written
// std::vector<uint8_t> writer and reader of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kOuter = 100;
constexpr u32 kInner = 10;
constexpr u32 kReservedBytes = 64 * 1024;

// Answers any open with success and a total size of 0, so the File starts empty and the benchmark
// needs no real file behind the name it opens.
bool EmptyFile(String*, Buffer*, float*, u32*, u32* totalSize, void*) {
    *totalSize = 0;
    return true;
}

// Even positions get the number i * 10 + j, odd ones a text: in table 3, item 4 is the number 34
// and item 5 is "item text". BuildNode() follows the same pattern and must be changed along with
// this.
void BuildTable(AIVariable* root) {
    root->SetType(AIVariable::kTypeTable);
    for (u32 i = 0; i < kOuter; ++i) {
        AIVariable inner;
        inner.SetType(AIVariable::kTypeTable);
        for (u32 j = 0; j < kInner; ++j) {
            AIVariable item;
            if (j % 2 == 0) {
                item.SetNumber(static_cast<float>(i * kInner + j));
            } else {
                item.SetString(String("item text"));
            }
            inner.table->Add(item);
        }
        root->table->Add(inner);
    }
}

// The peer: the same format, written and read by hand.
struct Node {
    // Write and Read know 1 as a number, 2 as a text and 4 as a table. Any other type, 0 included,
    // is stored as its type byte alone.
    uint8_t type = 0;
    float number = 0;
    std::string text;
    std::vector<Node> items;
};

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void Write(std::vector<uint8_t>& out, const Node& node) {
    out.push_back(node.type);
    if (node.type == 1) {
        uint32_t bits;
        std::memcpy(&bits, &node.number, 4);
        PutU32(out, bits);
    } else if (node.type == 2) {
        PutU32(out, static_cast<uint32_t>(node.text.size()));
        out.insert(out.end(), node.text.begin(), node.text.end());
    } else if (node.type == 4) {
        PutU32(out, static_cast<uint32_t>(node.items.size()));
        for (const Node& item : node.items) {
            // An item's size is known only after it has been written, so four zero bytes hold its
            // place and are filled in afterwards. The position is kept as an index because the
            // vector may reallocate as it grows. The size leaves out its own field, hence the - 4:
            // a number takes one type byte and four value bytes, so its size is 5.
            const size_t at = out.size();
            PutU32(out, 0);
            Write(out, item);
            const uint32_t size = static_cast<uint32_t>(out.size() - at - 4);
            for (int i = 0; i < 4; ++i) {
                out[at + i] = static_cast<uint8_t>(size >> (8 * i));
            }
        }
    }
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t& at) {
    // With fewer than four bytes left, the position moves to the end of the input and the result
    // is 0.
    if (at + 4 > in.size()) {
        at = in.size();
        return 0;
    }
    // The top byte is cast before the shift because it would otherwise be promoted to int, where
    // 128 or more shifted by 24 does not fit.
    const uint32_t v = in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
    at += 4;
    return v;
}

// Reads one node and moves the position past what it used. On false the node may be partly filled
// and the position may have moved.
bool Read(const std::vector<uint8_t>& in, size_t& at, size_t end, Node& node) {
    if (at >= end) {
        return false;
    }
    node.type = in[at++];
    if (node.type == 1) {
        const uint32_t bits = GetU32(in, at);
        std::memcpy(&node.number, &bits, 4);
    } else if (node.type == 2) {
        const uint32_t count = GetU32(in, at);
        if (count > end - at) {
            return false;
        }
        node.text.assign(reinterpret_cast<const char*>(in.data() + at), count);
        at += count;
    } else if (node.type == 4) {
        const uint32_t count = GetU32(in, at);
        // An item takes at least 5 bytes, four for its size and one for its type. With 50 bytes
        // left, 10 items pass and 11 are refused before resize() would allocate for them.
        if (count > (end - at) / 5) {
            return false;
        }
        node.items.resize(count);
        for (Node& item : node.items) {
            const uint32_t size = GetU32(in, at);
            if (size > end - at) {
                return false;
            }
            const size_t itemEnd = at + size;
            if (!Read(in, at, itemEnd, item)) {
                return false;
            }
            // Continues at the stated end even if the item used fewer bytes, so the next item
            // starts in the right place.
            at = itemEnd;
        }
    }
    return true;
}

Node BuildNode() {
    Node root;
    root.type = 4;
    for (u32 i = 0; i < kOuter; ++i) {
        Node inner;
        inner.type = 4;
        for (u32 j = 0; j < kInner; ++j) {
            Node item;
            item.type = j % 2 == 0 ? 1 : 2;
            item.number = static_cast<float>(i * kInner + j);
            item.text = j % 2 == 0 ? "" : "item text";
            inner.items.push_back(item);
        }
        root.items.push_back(inner);
    }
    return root;
}

}  // namespace

static void Ours_SaveLoadTable(benchmark::State& state) {
    AIVariable root;
    BuildTable(&root);
    AIVariable loaded;
    // The hook is static and serves every File, so it must be set before the first open and is
    // taken back after the loop.
    File::SetOpenHook(EmptyFile, nullptr);
    for (auto _ : state) {
        File file;
        file.OpenForRead("memory", 1, nullptr, 0, 0, 0);
        // As OpenForWrite's initial capacity does: the buffer grows by exact
        // reallocation, which would dominate the measurement.
        file.GetBuffer().Reserve(kReservedBytes);
        root.Save(file);
        // Saving moves the position forward; without this, loading would start behind the bytes
        // just written.
        file.SetPosition(0);
        // The same variable is loaded each time, so from the second iteration on, replacing the
        // previous table is timed too.
        loaded.Load(file);
        benchmark::DoNotOptimize(loaded.table);
    }
    File::SetOpenHook(nullptr, nullptr);
    root.SetType(AIVariable::kTypeNil);
    loaded.SetType(AIVariable::kTypeNil);
}
BENCHMARK(Ours_SaveLoadTable);

static void Peer_SaveLoadTable(benchmark::State& state) {
    const Node root = BuildNode();
    for (auto _ : state) {
        // The byte vector and the loaded tree are new in each iteration, so their growth and
        // release are part of the measured time.
        std::vector<uint8_t> bytes;
        Write(bytes, root);
        Node loaded;
        size_t at = 0;
        Read(bytes, at, bytes.size(), loaded);
        benchmark::DoNotOptimize(loaded.items.data());
    }
}
BENCHMARK(Peer_SaveLoadTable);
