#include "Common/pEngine/Game/EventConditionNode.h"

#include <climits>
#include <cstring>
#include <string>

#include "Common/pEngine/Game/EventCalls.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using Value = OVXX::AIVariable;

namespace {

Value OperandValue(const EventConditionNode* node) {
    if (node == nullptr) {
        event_calls::Warning({event_calls::Text("[EVENT] EventConditionOperator: try to evaluate a null node")});
        return Value::MakeNil();
    }
    return node->GetValue();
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

bool BothNumbers(const Value& a, const Value& b) {
    return a.type == Value::kTypeNumber && b.type == Value::kTypeNumber;
}

bool BothBooleans(const Value& a, const Value& b) {
    return a.type == Value::kTypeBoolean && b.type == Value::kTypeBoolean;
}

Value Number(float value) {
    return Value::MakeNumber(value);
}

Value Boolean(bool value) {
    return Value::MakeBoolean(value);
}

// Equality of two values of one type: texts by bytes (null as ""), the rest
// by their value words.
bool SameTypeEqual(const Value& a, const Value& b) {
    if (a.type == Value::kTypeString) {
        return std::strcmp(a.ToString(), b.ToString()) == 0;
    }
    return a.word == b.word;
}

// The ordering operators: -1, 0 or 1 as left is below, equal to or above
// right; strings compare as the numbers they read as (0 when none), other
// equal types as 0 with 0. Unordered numbers (NaN) give 2.
int Compare(const Value& a, const Value& b) {
    float x = 0.0f;
    float y = 0.0f;
    if (a.type == Value::kTypeNumber) {
        x = a.GetNumber();
        y = b.GetNumber();
    } else if (a.type == Value::kTypeString) {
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

}  // namespace

Value EventConditionOperator::GetValue() const {
    const Value left = OperandValue(mLeft);
    if (mUnary) {
        return ApplyUnary(left);
    }
    const Value right = OperandValue(mRight);
    return ApplyBinary(left, right);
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

// ---- equality and order

Value EventConditionOperatorEqual::ApplyBinary(const Value& left, const Value& right) const {
    return left.type == right.type ? Boolean(SameTypeEqual(left, right)) : Value::MakeNil();
}

Value EventConditionOperatorNotEqual::ApplyBinary(const Value& left, const Value& right) const {
    return left.type == right.type ? Boolean(!SameTypeEqual(left, right)) : Value::MakeNil();
}

Value EventConditionOperatorGreater::ApplyBinary(const Value& left, const Value& right) const {
    return left.type == right.type ? Boolean(Compare(left, right) == 1) : Value::MakeNil();
}

Value EventConditionOperatorLess::ApplyBinary(const Value& left, const Value& right) const {
    return left.type == right.type ? Boolean(Compare(left, right) == -1) : Value::MakeNil();
}

Value EventConditionOperatorLessEqual::ApplyBinary(const Value& left, const Value& right) const {
    if (left.type != right.type) {
        return Value::MakeNil();
    }
    const int order = Compare(left, right);
    return Boolean(order == -1 || order == 0);
}

Value EventConditionOperatorGreaterEqual::ApplyBinary(const Value& left, const Value& right) const {
    if (left.type != right.type) {
        return Value::MakeNil();
    }
    const int order = Compare(left, right);
    return Boolean(order == 1 || order == 0);
}

// ---- logic

Value EventConditionOperatorNot::ApplyUnary(const Value& value) const {
    return value.type == Value::kTypeBoolean ? Boolean(!value.GetBoolean()) : Value::MakeNil();
}

Value EventConditionOperatorAnd::ApplyBinary(const Value& left, const Value& right) const {
    return BothBooleans(left, right) ? Boolean(left.GetBoolean() && right.GetBoolean()) : Value::MakeNil();
}

Value EventConditionOperatorOr::ApplyBinary(const Value& left, const Value& right) const {
    return BothBooleans(left, right) ? Boolean(left.GetBoolean() || right.GetBoolean()) : Value::MakeNil();
}

Value EventConditionOperatorXor::ApplyBinary(const Value& left, const Value& right) const {
    return BothBooleans(left, right) ? Boolean(left.GetBoolean() != right.GetBoolean()) : Value::MakeNil();
}

// ---- arithmetic

Value EventConditionOperatorAdd::ApplyBinary(const Value& left, const Value& right) const {
    return BothNumbers(left, right) ? Number(left.GetNumber() + right.GetNumber()) : Value::MakeNil();
}

Value EventConditionOperatorSubtract::ApplyBinary(const Value& left, const Value& right) const {
    return BothNumbers(left, right) ? Number(left.GetNumber() - right.GetNumber()) : Value::MakeNil();
}

Value EventConditionOperatorMultiply::ApplyBinary(const Value& left, const Value& right) const {
    return BothNumbers(left, right) ? Number(left.GetNumber() * right.GetNumber()) : Value::MakeNil();
}

Value EventConditionOperatorDivide::ApplyBinary(const Value& left, const Value& right) const {
    return BothNumbers(left, right) ? Number(left.GetNumber() / right.GetNumber()) : Value::MakeNil();
}

// Both sides truncated to 32-bit integers first (saturated, NaN as 0); a
// divisor of 0 gives nil, and INT_MIN % -1 gives 0 rather than trapping.
Value EventConditionOperatorModulo::ApplyBinary(const Value& left, const Value& right) const {
    if (!BothNumbers(left, right)) {
        return Value::MakeNil();
    }
    const i32 dividend = FloatToI32(left.GetNumber());
    const i32 divisor = FloatToI32(right.GetNumber());
    if (divisor == 0) {
        return Value::MakeNil();
    }
    if (divisor == -1) {
        return Number(0.0f);
    }
    return Number(static_cast<float>(dividend % divisor));
}

Value EventConditionOperatorNegate::ApplyUnary(const Value& value) const {
    if (value.type != Value::kTypeNumber) {
        return Value::MakeNil();
    }
    return Value::Make(Value::kTypeNumber, value.word ^ 0x80000000u, nullptr);
}

// The joined text lives in the string pool; "" when the pool is full.
Value EventConditionOperatorConcat::ApplyBinary(const Value& left, const Value& right) const {
    if (left.type != Value::kTypeString || right.type != Value::kTypeString) {
        return Value::MakeNil();
    }
    const char* a = left.ToString();
    const char* b = right.ToString();
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    const size_t total = lengthA + lengthB + 1;
    char* joined = total <= UINT32_MAX ? Value::StringPool(static_cast<u32>(total)) : nullptr;
    if (joined == nullptr) {
        return Value::MakeString(Value::kEmptyText);
    }
    std::memcpy(joined, a, lengthA);
    std::memcpy(joined + lengthA, b, lengthB);
    joined[lengthA + lengthB] = '\0';
    return Value::MakeString(joined);
}
