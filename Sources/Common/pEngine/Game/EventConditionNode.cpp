#include "Common/pEngine/Game/EventConditionNode.h"

#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "Common/pEngine/Game/EventCalls.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using Value = OVXX::AIVariable;

namespace {

[[gnu::noinline, gnu::cold]] Value MissingOperand() {
    event_calls::Warning({event_calls::Text("[EVENT] EventConditionOperator: try to evaluate a null node")});
    return Value::MakeNil();
}

inline Value OperandValue(const EventConditionNode* node) {
    return node != nullptr ? node->GetValue() : MissingOperand();
}

}  // namespace

void AppendDisplayText(std::string& out, const Value& value) {
    switch (value.type) {
        case Value::kTypeString:
            out += value.ToString();
            break;
        case Value::kTypeNumber: {
            char text[Value::kNumberTextSize];
            out.append(text, Value::PrintNumber(value.GetNumber(), text));
            break;
        }
        case Value::kTypeBoolean:
            out += value.GetBoolean() ? "true" : "false";
            break;
        case Value::kTypeNil:
            out += "nil";
            break;
        default:
            break;
    }
}

namespace {

// The rules of the operators. Conditions are evaluated for every current
// event every frame, so this part is tuned: each class's GetValue applies
// its rule inline rather than through the virtual ApplyBinary or ApplyUnary
// (the classes are final and their overrides call the same rules); rules
// read the operands' fields where the calls left them and build each result
// once from scalars (Make): copying or merging whole values goes through
// memory and stalls on store forwarding.

constexpr u8 kNil = Value::kTypeNil;
constexpr u8 kNumber = Value::kTypeNumber;
constexpr u8 kString = Value::kTypeString;
constexpr u8 kBoolean = Value::kTypeBoolean;

// The paths of an operator meet on two plain words: merged as a Value,
// GCC split the head into its fields on the stack and read it back whole,
// a store forwarding stall on every node. The results stay in general
// registers, where the callers read their fields.
struct RawValue {
    u64 head;
    const char* text;
};

inline Value Result(u8 type, u32 word) {
    return std::bit_cast<Value>(RawValue{type | (static_cast<u64>(word) << 32), nullptr});
}

// A number result when ok, else nil.
inline Value NumberIf(bool ok, float value) {
    return Result(ok ? kNumber : kNil, ok ? std::bit_cast<u32>(value) : 0u);
}

// A boolean result when ok, else nil.
inline Value BooleanIf(bool ok, bool value) {
    return Result(ok ? kBoolean : kNil, ok && value ? 1u : 0u);
}

inline bool BothNumbers(const Value& a, const Value& b) {
    return a.type == kNumber && b.type == kNumber;
}

inline bool BothBooleans(const Value& a, const Value& b) {
    return a.type == kBoolean && b.type == kBoolean;
}

// Equality of two values of one type: texts by bytes (null as ""), the rest
// by their value words.
inline bool SameTypeEqual(const Value& a, const Value& b) {
    if (a.type == kString) {
        return std::strcmp(a.ToString(), b.ToString()) == 0;
    }
    return a.word == b.word;
}

// The ordering operators: -1, 0 or 1 as left is below, equal to or above
// right; strings compare as the numbers they read as (0 when none), other
// equal types as 0 with 0. Unordered numbers (NaN) give 2.
inline int Compare(const Value& a, const Value& b) {
    float x = 0.0f;
    float y = 0.0f;
    if (a.type == kNumber) {
        x = a.GetNumber();
        y = b.GetNumber();
    } else if (a.type == kString) {
        x = a.ToNumber();
        y = b.ToNumber();
    }
    if (x < y) {
        return -1;
    }
    if (x > y) {
        return 1;
    }
    return x == y ? 0 : 2;
}

// Values of different types are not compared at all: a text against nil
// has no text to compare.
inline Value Equal(const Value& a, const Value& b) {
    const bool same = a.type == b.type;
    return BooleanIf(same, same && SameTypeEqual(a, b));
}

inline Value NotEqual(const Value& a, const Value& b) {
    const bool same = a.type == b.type;
    return BooleanIf(same, same && !SameTypeEqual(a, b));
}

inline Value Greater(const Value& a, const Value& b) {
    const bool same = a.type == b.type;
    return BooleanIf(same, same && Compare(a, b) == 1);
}

inline Value Less(const Value& a, const Value& b) {
    const bool same = a.type == b.type;
    return BooleanIf(same, same && Compare(a, b) == -1);
}

inline Value LessEqual(const Value& a, const Value& b) {
    const bool same = a.type == b.type;
    const int order = same ? Compare(a, b) : 2;
    return BooleanIf(same, order == -1 || order == 0);
}

inline Value GreaterEqual(const Value& a, const Value& b) {
    const bool same = a.type == b.type;
    const int order = same ? Compare(a, b) : 2;
    return BooleanIf(same, order == 1 || order == 0);
}

inline Value Not(const Value& a) {
    return BooleanIf(a.type == kBoolean, !a.GetBoolean());
}

inline Value And(const Value& a, const Value& b) {
    return BooleanIf(BothBooleans(a, b), a.GetBoolean() && b.GetBoolean());
}

inline Value Or(const Value& a, const Value& b) {
    return BooleanIf(BothBooleans(a, b), a.GetBoolean() || b.GetBoolean());
}

inline Value Xor(const Value& a, const Value& b) {
    return BooleanIf(BothBooleans(a, b), a.GetBoolean() != b.GetBoolean());
}

inline Value Add(const Value& a, const Value& b) {
    return NumberIf(BothNumbers(a, b), a.GetNumber() + b.GetNumber());
}

inline Value Subtract(const Value& a, const Value& b) {
    return NumberIf(BothNumbers(a, b), a.GetNumber() - b.GetNumber());
}

inline Value Multiply(const Value& a, const Value& b) {
    return NumberIf(BothNumbers(a, b), a.GetNumber() * b.GetNumber());
}

inline Value Divide(const Value& a, const Value& b) {
    return NumberIf(BothNumbers(a, b), a.GetNumber() / b.GetNumber());
}

// Both sides truncated to 32-bit integers first (saturated, NaN as 0); a
// divisor of 0 gives nil, and INT_MIN % -1 gives 0 rather than trapping.
Value Modulo(const Value& a, const Value& b) {
    if (!BothNumbers(a, b)) {
        return Result(kNil, 0);
    }
    const i32 dividend = FloatToI32(a.GetNumber());
    const i32 divisor = FloatToI32(b.GetNumber());
    if (divisor == 0) {
        return Result(kNil, 0);
    }
    return NumberIf(true, divisor == -1 ? 0.0f : static_cast<float>(dividend % divisor));
}

// The sign bit flipped: 0 gives -0.
inline Value Negate(const Value& a) {
    const bool ok = a.type == kNumber;
    return Result(ok ? kNumber : kNil, ok ? a.word ^ 0x80000000u : 0u);
}

// The joined text lives in the string pool; "" when the pool is full.
Value Concat(const Value& a, const Value& b) {
    if (a.type != kString || b.type != kString) {
        return Result(kNil, 0);
    }
    const char* left = a.ToString();
    const char* right = b.ToString();
    const size_t lengthLeft = std::strlen(left);
    const size_t lengthRight = std::strlen(right);
    const size_t total = lengthLeft + lengthRight + 1;
    char* joined = total <= UINT32_MAX ? Value::StringPool(static_cast<u32>(total)) : nullptr;
    if (joined == nullptr) {
        return Value::MakeString(Value::kEmptyText);
    }
    std::memcpy(joined, left, lengthLeft);
    std::memcpy(joined + lengthLeft, right, lengthRight);
    joined[lengthLeft + lengthRight] = '\0';
    return Value::MakeString(joined);
}

// With both operands present each is read straight from its call; a missing
// one takes the general path of the base class.
template <Value (*Rule)(const Value&, const Value&)>
inline Value BinaryValue(const EventConditionOperator& op) {
    const EventConditionNode* leftNode = op.GetLeft();
    const EventConditionNode* rightNode = op.GetRight();
    RawValue raw;
    if (leftNode == nullptr || rightNode == nullptr) [[unlikely]] {
        raw = std::bit_cast<RawValue>(op.EventConditionOperator::GetValue());
    } else {
        const Value left = leftNode->GetValue();
        const Value right = rightNode->GetValue();
        raw = std::bit_cast<RawValue>(Rule(left, right));
    }
    return std::bit_cast<Value>(raw);
}

template <Value (*Rule)(const Value&)>
inline Value UnaryValue(const EventConditionOperator& op) {
    const EventConditionNode* leftNode = op.GetLeft();
    RawValue raw;
    if (leftNode == nullptr) [[unlikely]] {
        raw = std::bit_cast<RawValue>(op.EventConditionOperator::GetValue());
    } else {
        const Value left = leftNode->GetValue();
        raw = std::bit_cast<RawValue>(Rule(left));
    }
    return std::bit_cast<Value>(raw);
}

}  // namespace

// The base class applies ApplyBinary or ApplyUnary.
Value EventConditionOperator::GetValue() const {
    const Value left = OperandValue(mLeft);
    if (mUnary) {
        return ApplyUnary(left);
    }
    return ApplyBinary(left, OperandValue(mRight));
}

Value EventConditionOperator::GetDisplayValue(bool postfix) const {
    std::string text;
    const Value symbol = GetSymbol();
    if (!postfix) {
        AppendDisplayText(text, symbol);
        text += ' ';
    }
    if (mLeft != nullptr) {
        AppendDisplayText(text, mLeft->GetDisplayValue(postfix));
        text += ' ';
    }
    if (!mUnary && mRight != nullptr) {
        AppendDisplayText(text, mRight->GetDisplayValue(postfix));
        text += ' ';
    }
    if (postfix) {
        AppendDisplayText(text, symbol);
        text += ' ';
    }
    const char* pooled = Value::StringPoolCopy(text.c_str());
    return Value::MakeString(pooled != nullptr ? pooled : Value::kEmptyText);
}

Value EventConditionOperator::ApplyBinary(const Value&, const Value&) const {
    return Value::MakeNil();
}

Value EventConditionOperator::ApplyUnary(const Value&) const {
    return Value::MakeNil();
}

EventConditionOperator* EventConditionOperator::Create(u32 code) {
    switch (code) {
        case 0:
            return new EventConditionOperatorEqual();
        case 1:
            return new EventConditionOperatorNotEqual();
        case 2:
            return new EventConditionOperatorGreater();
        case 3:
            return new EventConditionOperatorLess();
        case 4:
            return new EventConditionOperatorLessEqual();
        case 5:
            return new EventConditionOperatorGreaterEqual();
        case 6:
            return new EventConditionOperatorNot();
        case 7:
            return new EventConditionOperatorAnd();
        case 8:
            return new EventConditionOperatorOr();
        case 9:
            return new EventConditionOperatorXor();
        case 10:
            return new EventConditionOperatorAdd();
        case 11:
            return new EventConditionOperatorSubtract();
        case 12:
            return new EventConditionOperatorMultiply();
        case 13:
            return new EventConditionOperatorDivide();
        case 14:
            return new EventConditionOperatorModulo();
        case 15:
            return new EventConditionOperatorNegate();
        case 16:
            return new EventConditionOperatorConcat();
        default:
            return nullptr;
    }
}

// ---- the classes' rules

Value EventConditionOperatorEqual::ApplyBinary(const Value& left, const Value& right) const {
    return Equal(left, right);
}

Value EventConditionOperatorNotEqual::ApplyBinary(const Value& left, const Value& right) const {
    return NotEqual(left, right);
}

Value EventConditionOperatorGreater::ApplyBinary(const Value& left, const Value& right) const {
    return Greater(left, right);
}

Value EventConditionOperatorLess::ApplyBinary(const Value& left, const Value& right) const {
    return Less(left, right);
}

Value EventConditionOperatorLessEqual::ApplyBinary(const Value& left, const Value& right) const {
    return LessEqual(left, right);
}

Value EventConditionOperatorGreaterEqual::ApplyBinary(const Value& left, const Value& right) const {
    return GreaterEqual(left, right);
}

Value EventConditionOperatorNot::ApplyUnary(const Value& value) const {
    return Not(value);
}

Value EventConditionOperatorAnd::ApplyBinary(const Value& left, const Value& right) const {
    return And(left, right);
}

Value EventConditionOperatorOr::ApplyBinary(const Value& left, const Value& right) const {
    return Or(left, right);
}

Value EventConditionOperatorXor::ApplyBinary(const Value& left, const Value& right) const {
    return Xor(left, right);
}

Value EventConditionOperatorAdd::ApplyBinary(const Value& left, const Value& right) const {
    return Add(left, right);
}

Value EventConditionOperatorSubtract::ApplyBinary(const Value& left, const Value& right) const {
    return Subtract(left, right);
}

Value EventConditionOperatorMultiply::ApplyBinary(const Value& left, const Value& right) const {
    return Multiply(left, right);
}

Value EventConditionOperatorDivide::ApplyBinary(const Value& left, const Value& right) const {
    return Divide(left, right);
}

Value EventConditionOperatorModulo::ApplyBinary(const Value& left, const Value& right) const {
    return Modulo(left, right);
}

Value EventConditionOperatorNegate::ApplyUnary(const Value& value) const {
    return Negate(value);
}

Value EventConditionOperatorConcat::ApplyBinary(const Value& left, const Value& right) const {
    return Concat(left, right);
}

Value EventConditionOperatorEqual::GetValue() const {
    return BinaryValue<&Equal>(*this);
}

Value EventConditionOperatorNotEqual::GetValue() const {
    return BinaryValue<&NotEqual>(*this);
}

Value EventConditionOperatorGreater::GetValue() const {
    return BinaryValue<&Greater>(*this);
}

Value EventConditionOperatorLess::GetValue() const {
    return BinaryValue<&Less>(*this);
}

Value EventConditionOperatorLessEqual::GetValue() const {
    return BinaryValue<&LessEqual>(*this);
}

Value EventConditionOperatorGreaterEqual::GetValue() const {
    return BinaryValue<&GreaterEqual>(*this);
}

Value EventConditionOperatorNot::GetValue() const {
    return UnaryValue<&Not>(*this);
}

Value EventConditionOperatorAnd::GetValue() const {
    return BinaryValue<&And>(*this);
}

Value EventConditionOperatorOr::GetValue() const {
    return BinaryValue<&Or>(*this);
}

Value EventConditionOperatorXor::GetValue() const {
    return BinaryValue<&Xor>(*this);
}

Value EventConditionOperatorAdd::GetValue() const {
    return BinaryValue<&Add>(*this);
}

Value EventConditionOperatorSubtract::GetValue() const {
    return BinaryValue<&Subtract>(*this);
}

Value EventConditionOperatorMultiply::GetValue() const {
    return BinaryValue<&Multiply>(*this);
}

Value EventConditionOperatorDivide::GetValue() const {
    return BinaryValue<&Divide>(*this);
}

Value EventConditionOperatorModulo::GetValue() const {
    return BinaryValue<&Modulo>(*this);
}

Value EventConditionOperatorNegate::GetValue() const {
    return UnaryValue<&Negate>(*this);
}

Value EventConditionOperatorConcat::GetValue() const {
    return BinaryValue<&Concat>(*this);
}
