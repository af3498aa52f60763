// DateTime's clock, ordering, formatting with milliseconds and parsing formats.
#include "core/values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <tuple>

namespace {
struct ParsingFormat {
    int number;
    const char* pattern; // Qt date-time pattern
    // Which locales read the date this way: "" all, "MDY" month first, "DMY" day first with '/', "DMY."
    // day first with '.'.
    const char* order;
};

const ParsingFormat kParsingFormats[] = {
    {1, "yyyy-MM-dd", ""},          {2, "yyyy-MM-dd HH:mm", ""},
    {6, "yyyy-MM-dd HH:mm:ss", ""}, {7, "yyyy/MM/dd HH:mm:ss", ""},
    {8, "yyyy/MM/dd", ""},          {20, "MM/dd/yyyy HH:mm:ss", "MDY"},
    {21, "MM/dd/yyyy", "MDY"},      {30, "dd/MM/yyyy HH:mm:ss", "DMY"},
    {31, "dd/MM/yyyy", "DMY"},      {40, "dd.MM.yyyy HH:mm:ss", "DMY."},
    {41, "dd.MM.yyyy", "DMY."},     {50, "yyyy-MM-ddTHH:mm:ss", ""},
};

// The date order a locale writes: month first in the United States, day first with dots in central and
// eastern Europe, year first in east Asia and Sweden, day first with slashes elsewhere.
TString DateOrder(const TLocale& locale) {
    const TString name = locale.GetName();
    const TString language = name.left(2).toLower();
    if (name.isEmpty() || name == "en" || name.StartsWith("en_US", 0))
        return "MDY";
    for (const char* dotted : {"de", "ru", "pl", "cs", "fi", "nb", "da", "tr"})
        if (language == dotted)
            return "DMY.";
    for (const char* isoFirst : {"ja", "zh", "ko", "sv"})
        if (language == isoFirst)
            return "";
    return "DMY";
}

// Splits off a fraction of a second (".d...") that follows the seconds; false when the digits are not all
// digits.
bool TakeFraction(TString& text, int& millisecond) {
    const int dot = text.lastIndexOf('.');
    const int colon = text.lastIndexOf(':');
    if (dot < 0 || dot < colon)
        return true;
    const TString digits = text.mid(dot + 1);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits)
        if (c < '0' || c > '9')
            return false;
    millisecond = digits.left(3).leftJustified(3, '0').toInt();
    text = text.left(dot);
    return true;
}
} // namespace

TString DateTime::Format(bool withMilliseconds) const {
    TString text = Format(DatePattern::DateTimeISO, TLocale::GetISODefaultLocale());
    if (withMilliseconds && millisecond == 0)
        text += ".000";
    else if (!withMilliseconds && millisecond != 0)
        text = text.left(text.lastIndexOf('.'));
    return text;
}

bool DateTime::operator<(const DateTime& o) const {
    return std::tie(year, month, day, hour, minute, second, millisecond) <
           std::tie(o.year, o.month, o.day, o.hour, o.minute, o.second, o.millisecond);
}

DateTime DateTime::GetUniversalTime() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    return DateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

TString LookupDateTimeParsingFormatString(int number) {
    for (const ParsingFormat& f : kParsingFormats)
        if (f.number == number)
            return f.pattern;
    return {};
}

bool DateTime::ParseDateTime(const TString& text, const TString& format, const TLocale&, DateTime& result) {
    if (format.isEmpty())
        return false;
    TString rest = text;
    // ISO 8601 names UTC with a trailing Z.
    if (format.contains('T') && rest.EndsWith("Z"))
        rest.chop(1);
    int millisecond = 0;
    if (format.contains("ss") && !TakeFraction(rest, millisecond))
        return false;
    // Date and time are read apart so that no time zone (and no daylight-saving gap) is involved.
    const int split = std::max(format.indexOf(' '), format.indexOf('T'));
    const TString datePattern = split < 0 ? format : format.left(split);
    if (rest.size() < datePattern.size() || (split >= 0 && rest.size() <= split) ||
        (split >= 0 && rest.at(split) != format.at(split)))
        return false;
    const QDate date = QDate::fromString(rest.left(datePattern.size()), datePattern);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (split >= 0) {
        time = QTime::fromString(rest.mid(split + 1), format.mid(split + 1));
        if (!time.isValid())
            return false;
    } else if (rest.size() != datePattern.size()) {
        return false;
    }
    result = DateTime{date.year(),   date.month(),  date.day(), time.hour(),
                      time.minute(), time.second(), millisecond};
    return true;
}

bool DateTime::ParseDateTimeTryAllFormats(const TString& text, const TLocale& locale, DateTime& result) {
    const TString order = DateOrder(locale);
    for (const ParsingFormat& f : kParsingFormats)
        if ((TString(f.order).isEmpty() || order == f.order) &&
            ParseDateTime(text.trimmed(), f.pattern, locale, result))
            return true;
    return false;
}

int DateTime::ParseDateTimeTryAllFormats(const TString& text, DateTime& result) {
    for (const ParsingFormat& f : kParsingFormats)
        if (ParseDateTime(text.trimmed(), f.pattern, TLocale::GetISODefaultLocale(), result))
            return f.number;
    return 0;
}
