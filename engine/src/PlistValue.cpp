// PlistValue: a property-list value with forgiving accessors (see the header).
#include "engine/PlistValue.h"

#include <cmath>
#include <limits>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
// Stores a property-list value as a type tag plus one field per kind of content, and converts
// between kinds on reading. Lookups that miss return references to shared static empties, so
// chained reads work without checks. Dicts and arrays sit behind shared pointers: copying a value
// is cheap, and the non-const accessors detach the storage before handing it out for writing. The
// scalar accessors take a fallback for types or text they cannot convert.
const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict d;
    return d;
}
const PlistValue::Array& emptyArray() {
    static const PlistValue::Array a;
    return a;
}
}  // namespace

// Containers get storage at once, because the accessors dereference dict_ and array_ after
// checking only the type.
PlistValue::PlistValue(Type t) : type_(t) {
    if (t == Type::Dict) dict_ = std::make_shared<Dict>();
    if (t == Type::Array) array_ = std::make_shared<Array>();
}

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v(Type::String);
    v.text_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v(Type::Integer);
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v(Type::Real);
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v(Type::Bool);
    v.boolean_ = b;
    return v;
}
PlistValue PlistValue::makeDate(std::string iso8601) {
    PlistValue v(Type::Date);
    v.text_ = std::move(iso8601);
    return v;
}
PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v(Type::Data);
    v.data_ = std::move(bytes);
    return v;
}

// Does not insert missing keys. With no "a" present, v["a"]["b"] reads "b" from the shared null
// value and yields null again.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return nullValue();
    auto it = dict_->find(key);
    return it == dict_->end() ? nullValue() : it->second;
}

bool PlistValue::has(const std::string& key) const {
    return type_ == Type::Dict && dict_->count(key) > 0;
}

const PlistValue::Dict& PlistValue::dict() const {
    return type_ == Type::Dict ? *dict_ : emptyDict();
}

// Calling this on another type discards the old content and makes an empty dict. The use count is
// checked only during the call, so a reference kept while the value is copied would write into
// both copies; fetch it again after copying. Detaching copies one level, and nested containers
// stay shared until they are written to themselves.
PlistValue::Dict& PlistValue::dict() {
    if (type_ != Type::Dict) *this = PlistValue(Type::Dict);
    // Copies share storage; a write must not show through another copy.
    if (dict_.use_count() > 1) dict_ = std::make_shared<Dict>(*dict_);
    return *dict_;
}

const PlistValue::Array& PlistValue::array() const {
    return type_ == Type::Array ? *array_ : emptyArray();
}

PlistValue::Array& PlistValue::array() {
    // Follows the same rules as the mutable dict(): another type is replaced by an empty array,
    // and shared storage is copied before writing.
    if (type_ != Type::Array) *this = PlistValue(Type::Array);
    if (array_.use_count() > 1) array_ = std::make_shared<Array>(*array_);
    return *array_;
}

std::size_t PlistValue::size() const {
    if (type_ == Type::Dict) return dict_->size();
    if (type_ == Type::Array) return array_->size();
    return 0;
}

std::string PlistValue::asString(const std::string& fallback) const {
    switch (type_) {
        case Type::String:
        case Type::Date:
            return text_;
        case Type::Integer:
            return std::to_string(integer_);
        case Type::Real: {
            char buf[64];
            // Seventeen significant digits are enough to read back the same double, at the price
            // of longer text: 0.1 prints as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", real_);
            return buf;
        }
        case Type::Bool:
            return boolean_ ? "true" : "false";
        default:
            return fallback;
    }
}

int64_t PlistValue::asInteger(int64_t fallback) const {
    switch (type_) {
        case Type::Integer:
            return integer_;
        case Type::Real:
            // Out-of-range reals would be undefined to convert.
            if (!(real_ > -9.2e18 && real_ < 9.2e18)) return fallback;
            // Conversion drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3.
            return int64_t(real_);
        case Type::Bool:
            return boolean_ ? 1 : 0;
        case Type::String: {
            const char* s = text_.c_str();
            char* end = nullptr;
            double d = std::strtod(s, &end);
            // Text is read as a double, so "3.9" gives 3 and "12px" gives 12. The negated range
            // test also catches NaN, for which both comparisons are false.
            if (end == s || !(d > -9.2e18 && d < 9.2e18)) return fallback;
            return int64_t(d);
        }
        default:
            return fallback;
    }
}

// Clamps to low and high and reports through inRange whether the stored value was usable as it
// stood. With limits 0 and 100, 250 gives 100 and false, while "7.9" gives 7 and true. A null
// value counts as absent, not wrong: it gives the fallback with inRange true. The fallback itself
// is not clamped.
int64_t PlistValue::asIntegerWithin(int64_t low, int64_t high, int64_t fallback,
                                    bool* inRange) const {
    if (inRange) *inRange = true;
    if (type_ == Type::Null) return fallback;
    auto outside = [inRange](int64_t v) {
        if (inRange) *inRange = false;
        return v;
    };
    // Integers are compared directly, because a double cannot hold every 64-bit value exactly.
    if (type_ == Type::Integer)
        return integer_ < low ? outside(low) : integer_ > high ? outside(high) : integer_;
    // NaN serves as the marker for "no number here", so dicts, dates, data and unreadable text end
    // up at the fallback with inRange false.
    const double d = asReal(std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(d)) return outside(fallback);
    if (d < double(low)) return outside(low);
    if (d > double(high)) return outside(high);
    return int64_t(d);
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
        case Type::Real:
            return real_;
        case Type::Integer:
            return double(integer_);
        case Type::Bool:
            return boolean_ ? 1.0 : 0.0;
        case Type::String: {
            const char* s = text_.c_str();
            char* end = nullptr;
            double d = std::strtod(s, &end);
            // If strtod consumed nothing, end still equals s; trailing text is ignored, so "3.5px"
            // gives 3.5.
            return end == s ? fallback : d;
        }
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool:
            return boolean_;
        case Type::Integer:
            return integer_ != 0;
        case Type::Real:
            return real_ != 0.0;
        case Type::String:
            // Besides the listed words, text counts as true when it starts with a non-zero number:
            // "2" is true, while "0.0" and "no" are false.
            return text_ == "true" || text_ == "TRUE" || text_ == "YES" || text_ == "yes" ||
                   (!text_.empty() && text_ != "0" && std::strtod(text_.c_str(), nullptr) != 0.0);
        default:
            return fallback;
    }
}

const std::vector<uint8_t>& PlistValue::asData() const {
    static const std::vector<uint8_t> empty;
    return type_ == Type::Data ? data_ : empty;
}

// Types must match first, so integer 1 and real 1.0 differ. Containers compare by content, not by
// shared storage, and a real holding NaN is unequal even to itself.
bool PlistValue::operator==(const PlistValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Dict:
            return *dict_ == *o.dict_;
        case Type::Array:
            return *array_ == *o.array_;
        case Type::String:
        case Type::Date:
            return text_ == o.text_;
        case Type::Integer:
            return integer_ == o.integer_;
        case Type::Real:
            return real_ == o.real_;
        case Type::Bool:
            return boolean_ == o.boolean_;
        case Type::Data:
            return data_ == o.data_;
    }
    return false;
}

}  // namespace eng
