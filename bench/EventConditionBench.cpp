// A mission condition evaluated as the event manager does it every frame
// for every current event: a tree of 15 nodes (comparisons, &, |,
// arithmetic over constants), 10^6 evaluations, against the same tree
// built from std::function closures with the same type rules.

#include <benchmark/benchmark.h>

#include <functional>

#include "Common/pEngine/Game/EventConditionExpression.h"

namespace {

using Value = OVXX::AIVariable;

// Large enough that one benchmark iteration lasts well beyond the clock's resolution. Items
// processed is scaled by the same number, so the reported rate is per evaluation.
constexpr int kEvaluations = 1000000;
// Eight names and seven operators make the 15 nodes. With the table's values it reads (1 + 2 >
// 2.5) & (2 * 3 < 7) | 1 == 1, so both sides of the | hold.
constexpr const char* kText = "(a + b > c) & (d * e < f) | g == h";

ConditionValueTable Table() {
    const std::pair<const char*, float> constants[] = {{"a", 1.0f}, {"b", 2.0f}, {"c", 2.5f}, {"d", 2.0f},
                                                       {"e", 3.0f}, {"f", 7.0f}, {"g", 1.0f}, {"h", 1.0f}};
    ConditionValueTable table;
    for (const auto& [name, value] : constants) {
        table[name] = std::make_unique<EventConditionConstant>(Value::MakeNumber(value));
    }
    return table;
}

void Ours_Evaluate(benchmark::State& state) {
    const EventConditionExpression expression(Table(), kText);
    // The node count pins the shape of the tree: a parse that folded or dropped nodes would time
    // different work from the closures below.
    if (!expression.IsValid() || expression.GetNodes().size() != 15 || !expression.Evaluate()) {
        state.SkipWithError("the condition does not parse as expected");
        return;
    }
    for (auto _ : state) {
        int holds = 0;
        for (int i = 0; i < kEvaluations; ++i) {
            // The results are summed and the sum is handed to DoNotOptimize, which keeps the
            // evaluations from being discarded as unused.
            holds += expression.Evaluate() ? 1 : 0;
        }
        benchmark::DoNotOptimize(holds);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(Ours_Evaluate)->Unit(benchmark::kMillisecond);

using Closure = std::function<Value()>;

Closure Constant(float value) {
    const Value v = Value::MakeNumber(value);
    return [v] { return v; };
}

// Serves the comparisons as well as + and *, since op picks the type of its result. Both sides are
// evaluated before the type check, and a side that is not a number makes the result nil, which
// then spreads up through the parents.
template <class Op>
Closure Arithmetic(Closure left, Closure right, Op op) {
    return [left, right, op] {
        const Value a = left();
        const Value b = right();
        if (a.type != Value::kTypeNumber || b.type != Value::kTypeNumber) {
            return Value::MakeNil();
        }
        return op(a, b);
    };
}

// Both subtrees run before op sees their booleans, so the && or || inside op cannot skip the
// right-hand side. A nil from below turns into nil here, not false.
template <class Op>
Closure Logic(Closure left, Closure right, Op op) {
    return [left, right, op] {
        const Value a = left();
        const Value b = right();
        if (a.type != Value::kTypeBoolean || b.type != Value::kTypeBoolean) {
            return Value::MakeNil();
        }
        return Value::MakeBoolean(op(a.GetBoolean(), b.GetBoolean()));
    };
}

void Peer_Evaluate(benchmark::State& state) {
    const auto sum = [](Value a, Value b) { return Value::MakeNumber(a.GetNumber() + b.GetNumber()); };
    const auto product = [](Value a, Value b) { return Value::MakeNumber(a.GetNumber() * b.GetNumber()); };
    const auto greater = [](Value a, Value b) { return Value::MakeBoolean(a.GetNumber() > b.GetNumber()); };
    const auto less = [](Value a, Value b) { return Value::MakeBoolean(a.GetNumber() < b.GetNumber()); };
    // Compares the raw words. Arithmetic has already made sure that both are numbers.
    const auto equal = [](Value a, Value b) { return Value::MakeBoolean(a.word == b.word); };
    const Closure first =
        Arithmetic(Arithmetic(Constant(1.0f), Constant(2.0f), sum), Constant(2.5f), greater);
    const Closure second =
        Arithmetic(Arithmetic(Constant(2.0f), Constant(3.0f), product), Constant(7.0f), less);
    const Closure both = Logic(first, second, [](bool a, bool b) { return a && b; });
    const Closure root =
        Logic(both, Arithmetic(Constant(1.0f), Constant(1.0f), equal), [](bool a, bool b) { return a || b; });
    // A root that is nil or a number counts as not holding. Here the first side gives 3 > 2.5 and
    // 6 < 7, so the root is true.
    const auto evaluate = [&root] {
        const Value v = root();
        return v.type == Value::kTypeBoolean && v.GetBoolean();
    };
    if (!evaluate()) {
        state.SkipWithError("the closures do not hold");
        return;
    }
    for (auto _ : state) {
        int holds = 0;
        for (int i = 0; i < kEvaluations; ++i) {
            holds += evaluate() ? 1 : 0;
        }
        benchmark::DoNotOptimize(holds);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(Peer_Evaluate)->Unit(benchmark::kMillisecond);

}  // namespace
