/*
 * Turns the program's data values into text and back: dates, times and date-times become fixed
 * ISO-style text, and dotted names are split and rebuilt. Date and time fields that fit fixed
 * widths are written digit by digit into a buffer sized in advance, and any other field goes
 * through snprintf. DataValue holds a variant and answers each query through one Overload of
 * lambdas per alternative. QualifiedName::ParseLocal and ToLocalString undo each other through
 * bracket quoting.
 */
#include "core/values.h"

#include <cstdio>

// A function-local static is built once, on the first call, and every later call returns the same
// object.
const TLocale& TLocale::GetISODefaultLocale() {
    static const TLocale iso("en_US");
    return iso;
}

namespace {
// Writes `value` as exactly `digits` decimal digits (zero-padded) and moves `to` past them.
void PutDigits(QChar*& to, int value, int digits) {
    // Fills digits from the right. PutDigits(to, 7, 3) writes "007". Higher digits beyond `digits`
    // are dropped, so callers check the range first.
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        to[i] = QLatin1Char(char('0' + value % 10));
    to += digits;
}

// The fields are written digit by digit: this sits on the path of every date literal a dialect writes.
TString FormatClock(int hour, int minute, int second, int millisecond, int microsecond, QChar* to,
                    QString& out) {
    // `out` must already be sized to exactly what gets written here: 8 characters for the clock,
    // 12 with milliseconds, 15 with microseconds.
    PutDigits(to, hour, 2);
    *to++ = u':';
    PutDigits(to, minute, 2);
    *to++ = u':';
    PutDigits(to, second, 2);
    // A nonzero microsecond needs the millisecond digits even when they are zero: 0 ms and 5 µs
    // give ".000005".
    if (millisecond || microsecond) {
        *to++ = u'.';
        PutDigits(to, millisecond, 3);
    }
    if (microsecond)
        PutDigits(to, microsecond, 3);
    // The characters went straight into `out`'s buffer through `to`, so returning `out` returns
    // the finished text.
    return out;
}

bool InRange(int v, int low, int high) {
    return v >= low && v <= high;
}
} // namespace

// The locale is not used. The text is always year-month-day with '-' and a 24-hour clock.
TString DateTime::Format(int pattern, const TLocale&) const {
    // Out-of-range fields (never produced by the parsers) go the slow, general way.
    if (!InRange(year, 0, 9999) || !InRange(month, 0, 99) || !InRange(day, 0, 99) || !InRange(hour, 0, 99) ||
        !InRange(minute, 0, 99) || !InRange(second, 0, 99) || !InRange(millisecond, 0, 999) ||
        !InRange(microsecond, 0, 999)) {
        char buf[128];
        if (pattern == DatePattern::DateISO)
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
        else if (microsecond)
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d%03d", year, month, day, hour,
                          minute, second, millisecond, microsecond);
        else if (millisecond)
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour,
                          minute, second, millisecond);
        else
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                          second);
        return TString(buf);
    }
    const bool withTime = pattern != DatePattern::DateISO;
    // The length is 10 for the date, plus 9 for " hh:mm:ss", plus 4 for ".mmm", plus 3 more for
    // microseconds. A date-time with 5 ms and no microseconds gives 23: "YYYY-MM-DD hh:mm:ss.005".
    QString out(withTime ? (microsecond ? 26 : millisecond ? 23 : 19) : 10, Qt::Uninitialized);
    QChar* to = out.data();
    PutDigits(to, year, 4);
    *to++ = u'-';
    PutDigits(to, month, 2);
    *to++ = u'-';
    PutDigits(to, day, 2);
    if (!withTime)
        return out;
    *to++ = u' ';
    // `to` now points just past the blank, which is where the clock starts.
    return FormatClock(hour, minute, second, millisecond, microsecond, to, out);
}

bool DateTime::operator==(const DateTime& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
           second == o.second && millisecond == o.millisecond && microsecond == o.microsecond;
}

TString Time::Format() const {
    if (!InRange(hour, 0, 99) || !InRange(minute, 0, 99) || !InRange(second, 0, 99) ||
        !InRange(millisecond, 0, 999)) {
        char buf[64];
        if (millisecond)
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
        else
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
        return TString(buf);
    }
    // Microseconds are passed as zero, so the text is 8 characters, or 12 with milliseconds.
    QString out(millisecond ? 12 : 8, Qt::Uninitialized);
    return FormatClock(hour, minute, second, millisecond, 0, out.data(), out);
}

namespace velgeo {
TString to_string(ShapeType type) {
    switch (type) {
    case ShapeType::Point:
        return "Point";
    case ShapeType::MultiPoint:
        return "MultiPoint";
    case ShapeType::LineString:
        return "LineString";
    case ShapeType::MultiLineString:
        return "MultiLineString";
    case ShapeType::Polygon:
        return "Polygon";
    case ShapeType::MultiPolygon:
        return "MultiPolygon";
    case ShapeType::Collection:
        return "GeometryCollection";
    }
    // Reached only by a value outside the listed cases, for example an integer cast to ShapeType.
    return "Unknown";
}
} // namespace velgeo

namespace {
// Inherits every lambda's call operator, so std::visit picks the lambda whose parameter fits the
// active alternative. The deduction guide lets Overload{...} deduce the lambda types.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;
} // namespace

DataType DataValue::GetType() const {
    return std::visit(
        Overload{[](const Special& s) { return s.type; }, [](bool) { return DataType::Bool; },
                 [](int64_t) { return DataType::Int; }, [](const Real&) { return DataType::Real; },
                 [](const Date&) { return DataType::Date; },
                 [](const DateTime&) { return DataType::DateTime; },
                 [](const Time&) { return DataType::Time; }, [](const String&) { return DataType::String; },
                 [](const std::shared_ptr<Tuple>&) { return DataType::Tuple; },
                 [](const SpatialValue&) {
                     return DataType::Spatial;
                 }},
        m_v);
}

void DataValue::Accept(DataValueInspector& in) const {
    std::visit(Overload{[&](const Special& s) { in.InspectSpecial(s.value, s.type); },
                        [&](bool v) { in.InspectBool(v); }, [&](int64_t v) { in.InspectInt(v); },
                        [&](const Real& r) { in.InspectReal(r.value, r.a, r.b); },
                        [&](const Date& d) { in.InspectDate(d.value); },
                        [&](const DateTime& d) { in.InspectDatetime(d); },
                        [&](const Time& t) { in.InspectTime(t); },
                        [&](const String& s) { in.InspectString(s.collation, s.text); },
                        [&](const std::shared_ptr<Tuple>& t) { in.InspectTuple(*t); },
                        [&](const SpatialValue& s) {
                            in.InspectSpatial(s);
                        }},
               m_v);
}

// Special and Tuple values give empty text. Reals use 17 significant digits, enough to read back
// the same double.
TString DataValue::AsString() const {
    return std::visit(
        Overload{[](const Special&) { return TString(); },
                 [](bool v) { return TString(v ? "true" : "false"); },
                 [](int64_t v) { return TString::Number(static_cast<long long>(v)); },
                 [](const Real& r) { return TString::Number(r.value, 'g', 17); },
                 [](const Date& d) {
                     return d.value.Format(DatePattern::DateISO, TLocale::GetISODefaultLocale());
                 },
                 [](const DateTime& d) {
                     return d.Format(DatePattern::DateTimeISO, TLocale::GetISODefaultLocale());
                 },
                 [](const Time& t) { return t.Format(); }, [](const String& s) { return s.text; },
                 [](const std::shared_ptr<Tuple>&) { return TString(); },
                 [](const SpatialValue& s) {
                     return velgeo::to_string(s.shape);
                 }},
        m_v);
}

// The value is 0.0 and `good` is false for Special and for every alternative the generic lambda
// catches: dates, times, tuples and spatial values. `ok` may be null.
double DataValue::AsReal(bool* ok) const {
    bool good = true;
    const double v =
        std::visit(Overload{[&](const Special&) {
                                good = false;
                                return 0.0;
                            },
                            [](bool b) { return b ? 1.0 : 0.0; }, [](int64_t i) { return double(i); },
                            [](const Real& r) { return r.value; },
                            [&](const String& s) { return s.text.trimmed().toDouble(&good); },
                            [&](const auto&) {
                                good = false;
                                return 0.0;
                            }},
                   m_v);
    if (ok)
        *ok = good;
    return v;
}

// A Date's value is itself a DateTime. Strings are not parsed, so every other alternative gives
// nullopt.
std::optional<DateTime> DataValue::AsDateTime() const {
    if (const auto* d = std::get_if<Date>(&m_v))
        return d->value;
    if (const auto* dt = std::get_if<DateTime>(&m_v))
        return *dt;
    return std::nullopt;
}

// "[a.b].c" gives "a.b" and "c". Text after a closing bracket joins the same part, so "[a]b" gives
// "ab". An unclosed bracket keeps the rest of the text in the last part.
QualifiedName QualifiedName::ParseLocal(const TString& text) {
    std::vector<TString> parts;
    TString current;
    bool bracketed = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (bracketed) {
            if (c == u']') {
                // Inside brackets, "]]" stands for one literal ']'.
                if (i + 1 < text.size() && text.at(i + 1) == u']') {
                    current += c;
                    ++i;
                } else {
                    bracketed = false;
                }
            } else {
                current += c;
            }
        } else if (c == u'[') {
            bracketed = true;
        } else if (c == u'.') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Empty text gives no parts, while "a." gives "a" and an empty part.
    if (!text.isEmpty())
        parts.push_back(current);
    return QualifiedName(std::move(parts));
}

TString QualifiedName::ToLocalString() const {
    TString text;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const TString& part = m_parts[i];
        if (i)
            text += u'.';
        // A part is bracketed when ParseLocal would otherwise split it or read its brackets, and
        // when it is empty, so that "[]" parses back to an empty part. For example, "x]y" becomes
        // "[x]]y]".
        if (part.isEmpty() || part.contains('.') || part.contains('[') || part.contains(']')) {
            TString escaped = part;
            escaped.replace("]", "]]");
            text += "[" + escaped + "]";
        } else {
            text += part;
        }
    }
    return text;
}
