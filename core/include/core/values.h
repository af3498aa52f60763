#pragma once
// Values the dialects write as literals, and the small value types around them.

#include "core/text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The numbers are part of the boundary: hosts pass them in column definitions. 8 is the type without a
// column form.
enum class DataType : int {
    Int = 0,
    Real = 1,
    String = 2,
    DateTime = 3,
    Bool = 4,
    Date = 5,
    Time = 6,
    Tuple = 7,
    Spatial = 8,
    Unknown = 9,
};

class TLocale {
public:
    explicit TLocale(TString name = "en_US") : m_name(std::move(name)) {}
    const TString& GetName() const { return m_name; }
    static const TLocale& GetISODefaultLocale();

private:
    TString m_name;
};

// An ISO language code such as "de" or "pt_BR".
class LanguageCode {
public:
    explicit LanguageCode(TString iso = "en") : m_iso(std::move(iso)) {}
    const TString& GetISOString() const { return m_iso; }

private:
    TString m_iso;
};

class Collation {
public:
    Collation() = default;
    explicit Collation(TString name) : m_name(std::move(name)) {}
    const TString& GetName() const { return m_name; }
    bool IsBinary() const { return m_name.isEmpty() || m_name == "binary"; }
    bool operator==(const Collation& o) const { return m_name == o.m_name; }
    bool operator!=(const Collation& o) const { return m_name != o.m_name; }

private:
    TString m_name;
};

// Standard date patterns by number (the ones the dialects use).
namespace DatePattern {
constexpr int DateTimeISO = 10; // yyyy-MM-dd HH:mm:ss[.zzz]
constexpr int DateISO = 18;     // yyyy-MM-dd
} // namespace DatePattern

struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int microsecond = 0; // within the millisecond (0-999), for sources that keep microseconds

    // Pattern 18 gives the date, 10 the date and time (milliseconds only when not zero, six fraction digits
    // when microseconds are). The ISO locale writes the same digits everywhere.
    TString Format(int pattern, const TLocale& locale) const;
    // yyyy-MM-dd HH:mm:ss, with ".zzz" (always three digits) when `withMilliseconds`.
    TString Format(bool withMilliseconds) const;
    bool operator==(const DateTime& o) const;
    bool operator!=(const DateTime& o) const { return !(*this == o); }
    bool operator<(const DateTime& o) const;
    bool operator>(const DateTime& o) const { return o < *this; }
    bool operator<=(const DateTime& o) const { return !(o < *this); }
    bool operator>=(const DateTime& o) const { return !(*this < o); }

    // The current time in UTC, to the millisecond.
    static DateTime GetUniversalTime();
    // Parses `text` with one parsing format (see LookupDateTimeParsingFormatString); the whole text must
    // match. A fraction of a second may follow the seconds of any format with seconds.
    static bool ParseDateTime(const TString& text, const TString& format, const TLocale& locale,
                              DateTime& result);
    // Tries the formats that read the same in `locale` (ISO ones, then the locale's own date order).
    static bool ParseDateTimeTryAllFormats(const TString& text, const TLocale& locale, DateTime& result);
    // Tries every format; returns the number of the one that matched, or 0.
    static int ParseDateTimeTryAllFormats(const TString& text, DateTime& result);
};

// The date-time parsing formats by number; empty for a number without one. 6 is "yyyy-MM-dd HH:mm:ss"
// and 50 ISO 8601 "yyyy-MM-ddTHH:mm:ss" (with an optional "Z").
TString LookupDateTimeParsingFormatString(int number);

struct Time {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    TString Format() const; // HH:mm:ss[.zzz]
    bool operator==(const Time& o) const {
        return hour == o.hour && minute == o.minute && second == o.second && millisecond == o.millisecond;
    }
};

namespace velgeo {
enum class ShapeType : int {
    Point,
    MultiPoint,
    LineString,
    MultiLineString,
    Polygon,
    MultiPolygon,
    Collection
};
TString to_string(ShapeType type);
} // namespace velgeo

struct SpatialValue {
    velgeo::ShapeType shape = velgeo::ShapeType::Point;
    std::vector<double> coordinates;
};

enum class SpecialValue : int { Null = 0, Missing = 1, Error = 2 };

class DataValue;

class DataValueInspector {
public:
    virtual ~DataValueInspector() = default;
    virtual void InspectSpecial(SpecialValue value, DataType type) = 0;
    virtual void InspectBool(bool value) = 0;
    virtual void InspectInt(int64_t value) = 0;
    // a and b are formatting hints: digits before and after the point, -1 when unknown.
    virtual void InspectReal(double value, int a, int b) = 0;
    virtual void InspectDate(const DateTime& value) = 0;
    virtual void InspectDatetime(const DateTime& value) = 0;
    virtual void InspectTime(const Time& value) = 0;
    virtual void InspectString(const Collation& collation, const TString& value) = 0;
    virtual void InspectTuple(const std::vector<DataValue>& values) = 0;
    virtual void InspectSpatial(const SpatialValue& value) = 0;
};

class DataValue {
public:
    struct Special {
        SpecialValue value;
        DataType type;
    };
    struct Real {
        double value;
        int a, b;
    };
    struct Date {
        DateTime value;
    };
    struct String {
        Collation collation;
        TString text;
    };
    using Tuple = std::vector<DataValue>;

    DataValue() : m_v(Special{SpecialValue::Null, DataType::Unknown}) {}
    static DataValue Null(DataType type) { return DataValue(Special{SpecialValue::Null, type}); }
    static DataValue MakeSpecial(SpecialValue v, DataType type) { return DataValue(Special{v, type}); }
    static DataValue MakeBool(bool v) { return DataValue(v); }
    static DataValue MakeInt(int64_t v) { return DataValue(v); }
    static DataValue MakeReal(double v, int a = -1, int b = -1) { return DataValue(Real{v, a, b}); }
    static DataValue MakeDate(const DateTime& v) { return DataValue(Date{v}); }
    static DataValue MakeDateTime(const DateTime& v) { return DataValue(v); }
    static DataValue MakeTime(const Time& v) { return DataValue(v); }
    static DataValue MakeString(const TString& v, Collation c = Collation()) {
        return DataValue(String{c, v});
    }
    static DataValue MakeTuple(Tuple v) { return DataValue(std::make_shared<Tuple>(std::move(v))); }
    static DataValue MakeSpatial(SpatialValue v) { return DataValue(std::move(v)); }

    DataType GetType() const;
    bool IsNull() const { return std::holds_alternative<Special>(m_v); }
    bool IsTuple() const { return std::holds_alternative<std::shared_ptr<Tuple>>(m_v); }
    void Accept(DataValueInspector& inspector) const;
    // The value as text (strings as they are, numbers in shortest exact form); empty for specials.
    TString AsString() const;
    // The value as a real; strings are parsed; ok is false when it has no numeric reading.
    double AsReal(bool* ok = nullptr) const;
    // The date or date-time held (a date at midnight); nothing for every other kind and for nulls.
    std::optional<DateTime> AsDateTime() const;

private:
    using Variant = std::variant<Special, bool, int64_t, Real, Date, DateTime, Time, String,
                                 std::shared_ptr<Tuple>, SpatialValue>;
    template <class T> explicit DataValue(T v) : m_v(std::move(v)) {}
    Variant m_v;
};

// A dotted multi-part name (database.schema.table). Parts may be bracketed to hold dots: [a.b].c
class QualifiedName {
public:
    QualifiedName() = default;
    explicit QualifiedName(std::vector<TString> parts) : m_parts(std::move(parts)) {}
    static QualifiedName ParseLocal(const TString& text);
    // The text ParseLocal reads back as these parts: empty parts and parts holding dots or brackets are
    // bracketed.
    TString ToLocalString() const;
    const std::vector<TString>& Parts() const { return m_parts; }
    size_t Size() const { return m_parts.size(); }
    bool IsEmpty() const { return m_parts.empty(); }
    TString GetLeafValue() const { return m_parts.empty() ? TString() : m_parts.back(); }
    bool operator==(const QualifiedName& o) const { return m_parts == o.m_parts; }

private:
    std::vector<TString> m_parts;
};
