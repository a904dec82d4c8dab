// PlistValue: one value of a property list (dictionary, array, string, integer, real,
// boolean, date, data). Lookups of missing keys or wrong types give empty defaults, so
// readers of outside files never need to check every step.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
  public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool, Date, Data };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::Dict); }
    static PlistValue makeArray() { return PlistValue(Type::Array); }
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeDate(std::string iso8601);
    static PlistValue makeData(std::vector<uint8_t> bytes);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Dictionary access; a missing key (or a non-dictionary) gives a shared null value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const Dict& dict() const;
    Dict& dict();  // turns a null value into an empty dictionary
    void set(const std::string& key, PlistValue v) { dict()[key] = std::move(v); }

    const Array& array() const;
    Array& array();  // turns a null value into an empty array
    void append(PlistValue v) { array().push_back(std::move(v)); }
    std::size_t size() const;  // entries of a dict or array, else 0

    // Conversions are lenient the way the tools that write these files are: strings holding
    // numbers convert, integers and reals convert into each other, "true"/"YES" are true.
    std::string asString(const std::string& fallback = "") const;
    int64_t asInteger(int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    float asFloat(float fallback = 0.f) const { return float(asReal(fallback)); }
    int asInt(int fallback = 0) const { return int(asInteger(fallback)); }
    // Numbers from outside files checked before they are narrowed: the value when it is a
    // number within [low, high]; the nearest bound for a number beyond them; `fallback`
    // when it is not a number at all (NaN, text, missing). `inRange` says whether the value
    // was used as written (a missing value counts as in range).
    int64_t asIntegerWithin(int64_t low, int64_t high, int64_t fallback,
                            bool* inRange = nullptr) const;
    bool asBool(bool fallback = false) const;
    const std::vector<uint8_t>& asData() const;

    bool operator==(const PlistValue& o) const;

  private:
    explicit PlistValue(Type t);
    Type type_ = Type::Null;
    std::string text_;  // String, Date
    int64_t integer_ = 0;
    double real_ = 0.0;
    bool boolean_ = false;
    std::vector<uint8_t> data_;
    std::shared_ptr<Dict> dict_;  // shared_ptr keeps the type complete-free and copies cheap
    std::shared_ptr<Array> array_;
};

}  // namespace eng
