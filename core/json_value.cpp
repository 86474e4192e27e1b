// Making values, member lookups and the integer reading of a member.
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/json.h"
#include "core/json_bytes.h"
#include "core/text.h"

namespace qv::json {

static_assert(std::is_nothrow_move_constructible_v<Value>, "vectors of values must move them when they grow");

// Members go from the last back, as what was read last is the likeliest to be
// still in the cache: a large reply frees in about two thirds of the time.
Value::~Value()
{
    while (!values.empty()) values.pop_back();
    while (!items.empty()) items.pop_back();
}

const Value& Value::Null()
{
    static const Value null;
    return null;
}

const Value* Value::Find(std::string_view key) const
{
    if (type != TypeObject) return nullptr;
    for (size_t i = 0; i < keys.size() && i < values.size(); i++)
        if (EqualsNoCase(keys[i], key)) return &values[i];
    return nullptr;
}

Value* Value::Find(std::string_view key)
{
    return const_cast<Value*>(static_cast<const Value*>(this)->Find(key));
}

const Value* Value::FindExact(std::string_view key) const
{
    if (type != TypeObject) return nullptr;
    for (size_t i = 0; i < keys.size() && i < values.size(); i++)
        if (keys[i] == key) return &values[i];
    return nullptr;
}

Value* Value::FindExact(std::string_view key)
{
    return const_cast<Value*>(static_cast<const Value*>(this)->FindExact(key));
}

const Value& Value::Get(std::string_view key) const
{
    const Value* v = Find(key);
    return v ? *v : Null();
}

const Value& Value::GetExact(std::string_view key) const
{
    const Value* v = FindExact(key);
    return v ? *v : Null();
}

std::string Value::GetString(std::string_view key) const
{
    return Get(key).AsString();
}

int64_t Value::GetInt(std::string_view key, int64_t fallback) const
{
    return Get(key).AsInt(fallback);
}

int64_t Value::AsInt(int64_t fallback) const
{
    // Containers write as "[..." or "{...", which never start with a digit.
    if (type == TypeNull || type == TypeArray || type == TypeObject) return fallback;
    return detail::LeadingInt(text, fallback);
}

std::string Value::AsString() const
{
    switch (type) {
    case TypeBool:
    case TypeNumber:
    case TypeString: return text;
    case TypeArray:
    case TypeObject: return ToText(*this);
    default: return std::string();
    }
}

Value& Value::Set(std::string key, Value value)
{
    if (type != TypeObject) *this = MakeObject();
    for (size_t i = 0; i < keys.size(); i++) {
        if (keys[i] == key) {
            values[i] = std::move(value);
            return *this;
        }
    }
    keys.push_back(std::move(key));
    values.push_back(std::move(value));
    return *this;
}

Value& Value::Push(Value value)
{
    items.push_back(std::move(value));
    return *this;
}

Value MakeObject()
{
    Value v;
    v.type = TypeObject;
    return v;
}

Value MakeArray()
{
    Value v;
    v.type = TypeArray;
    return v;
}

Value MakeString(std::string text)
{
    Value v;
    v.type = TypeString;
    v.text = std::move(text);
    return v;
}

Value MakeBool(bool value)
{
    Value v;
    v.type = TypeBool;
    v.text = value ? "true" : "false";
    return v;
}

Value MakeInt(int64_t value)
{
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    Value v;
    v.type = TypeNumber;
    v.text.assign(buffer, r.ptr);
    return v;
}

Value MakeNumber(double value)
{
    if (!std::isfinite(value)) return Value();
    if (value > -1e15 && value < 1e15 && (double)(int64_t)value == value) return MakeInt((int64_t)value);
    // to_chars with a precision is printf's "%.*g" without the locale's
    // decimal comma; from_chars is strtod without it.
    char buffer[32];
    char* end = buffer;
    for (int precision = 15; precision <= 17; precision++) {
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision).ptr;
        double back = 0;
        std::from_chars(buffer, end, back);
        if (back == value) break;
    }
    Value v;
    v.type = TypeNumber;
    v.text.assign(buffer, end);
    return v;
}

} // namespace qv::json
