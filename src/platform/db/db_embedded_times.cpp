// The dates, times and time stamps the embedded files keep as texts, read as the file driver reads
// them: the separated and the packed forms, "a.m." and "p.m.", a time zone after an ISO 8601 time.

#include "platform/db/db_embedded_times.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace db::embedded {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int monthDays(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1)
        return 0;
    int n = days[(month - 1) % 12];
    if (n == 28 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        ++n;
    return n;
}

// A number of the first `n` characters of `p` (fewer where the text ends).
int leading(const char* p, size_t n)
{
    char buf[16] = {};
    size_t k = 0;
    while (k < n && k < sizeof(buf) - 1 && p[k]) {
        buf[k] = p[k];
        ++k;
    }
    return static_cast<int>(std::strtol(buf, nullptr, 10));
}

// The three numbers of a date or a time as the driver reads them: each ended by one of `ends` or
// by the end of the text (the third by anything); a number ended by anything else starts the
// three over after the non-digits that follow it. `err` when the text holds no number; `first`
// (when given) the character that ended the first number. Returns where the reading stopped.
const char* readFields(const char* p, const char* ends, int (&field)[3], char* first, bool& err)
{
    int n = 0;
    while (n < 3) {
        char* end = nullptr;
        const int v = static_cast<int>(std::strtol(p, &end, 10));
        if (end == p && *end == '\0') {
            if (n == 0)
                err = true;
            break;
        }
        if (first && !*first)
            *first = *end;
        if (*end == '\0' || std::strchr(ends, *end) || n == 2) {
            field[n++] = v;
            if (*end)
                ++end;
        } else {
            n = 0;
            while (*end && !isDigit(*end))
                ++end;
        }
        p = end;
    }
    return p;
}

// The three numbers of a date or a time from its first digit on: packed, of `widths` digits each,
// when the run there of digits (`countDigits`) or of non-digits is `packedAt` long or more (as the
// driver counts it); else each ended by one of `ends` (readFields). Returns where the reading of
// separated numbers stopped, or null for packed ones.
const char* readThree(const char* str, bool countDigits, int packedAt, const std::array<int, 3>& widths,
                      const char* ends, int (&field)[3], char* first, bool& err)
{
    const char* p = str;
    while (*p && !isDigit(*p))
        ++p;
    int run = 0;
    for (const char* q = p; *q && isDigit(*q) == countDigits; ++q)
        ++run;
    if (run < packedAt)
        return readFields(p, ends, field, first, err);
    for (size_t i = 0, at = 0; i < widths.size(); at += static_cast<size_t>(widths[i]), ++i)
        field[i] = leading(p + at, static_cast<size_t>(widths[i]));
    return nullptr;
}

}  // namespace

// A date: "YYYY-MM-DD", "YYYY/MM/DD" or "MM/DD/YYYY"; a text whose run of non-digits after its
// first digit is eight long or more reads as "YYYYMMDD" (as the driver counts it).
bool parseDate(const char* str, Ymd& d)
{
    d = {};
    bool err = false;
    char separator = '\0';
    int f[3] = {0, 0, 0};
    readThree(str, false, 8, {4, 2, 2}, "-/", f, &separator, err);
    d.year = f[0];
    d.month = f[1];
    d.day = f[2];
    if (err || d.month < 1 || d.month > 12 || d.day < 1 || d.day > monthDays(d.year, d.month)) {
        if (separator == '/') {
            const Ymd t = d;
            d.year = t.day;
            d.day = t.month;
            d.month = t.year;
            if (d.month >= 1 && d.month <= 12 && (d.day >= 1 || d.day <= monthDays(d.year, d.month)))
                return true;
        }
        return false;
    }
    return true;
}

namespace {

// An "a.m." or "p.m." in what follows a time.
void applyAmPm(const char* p, int& hour)
{
    int ampm = -1;
    for (; *p; ++p) {
        if ((p[0] == 'p' || p[0] == 'P') && (p[1] == 'm' || p[1] == 'M'))
            ampm = 1;
        else if ((p[0] == 'a' || p[0] == 'A') && (p[1] == 'm' || p[1] == 'M'))
            ampm = 0;
    }
    if (ampm > 0 && hour < 12)
        hour += 12;
    else if (ampm == 0 && hour == 12)
        hour = 0;
}

}  // namespace

// A time: "HH:MM:SS" or "HHMMSS", with "am" or "pm" after it.
bool parseTime(const char* str, Hms& t)
{
    t = {};
    bool err = false;
    int f[3] = {0, 0, 0};
    const char* rest = readThree(str, true, 6, {2, 2, 2}, ":", f, nullptr, err);
    t.hour = f[0];
    t.minute = f[1];
    t.second = f[2];
    if (rest && !err)
        applyAmPm(rest, t.hour);
    return !err && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

namespace {

// Brings `unit`, moved by at most one `base` out of its range 0 to base - 1, back into it, carried
// into `next`.
void carry(int& unit, int& next, int base)
{
    if (static_cast<short>(unit) < 0) {
        next -= 1;
        unit += base;
    } else if (unit >= base) {
        next += 1;
        unit -= base;
    }
}

// Adds a time zone written after an ISO 8601 time ("+08:00"), the result in UTC.
void applyZone(const char* str, const char* p, Stamp& s)
{
    if (p <= str || !isDigit(*p))
        return;
    const char sign = p[-1];
    if (sign != '+' && sign != '-')
        return;
    const int factor = sign == '+' ? -1 : 1;
    char* end = nullptr;
    const int hours = static_cast<int>(std::strtol(p, &end, 10));
    if (!end || *end != ':' || !isDigit(end[1]))
        return;
    const int minutes = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    s.minute += minutes * factor;
    carry(s.minute, s.hour, 60);
    s.hour += hours * factor;
    carry(s.hour, s.day, 24);
    if (static_cast<short>(s.day) < 1 || s.day >= 28) {
        const int days = monthDays(s.year, s.month);
        int before = s.month - 1;
        if (before < 1)
            before = 12;
        if (static_cast<short>(s.day) < 1) {
            s.month -= 1;
            s.day = monthDays(s.year, before);
        } else if (s.day > days) {
            s.month += 1;
            s.day = 1;
        }
        if (static_cast<short>(s.month) < 1) {
            s.year -= 1;
            s.month = 12;
        } else if (s.month > 12) {
            s.year += 1;
            s.month = 1;
        }
    }
}

// "YYYYMMDDhhmmss[f...]": a date and time packed, `digits` digits from `p`.
void readPackedStamp(const char* p, int digits, Stamp& s)
{
    s.year = leading(p, 4);
    s.month = leading(p + 4, 2);
    s.day = leading(p + 6, 2);
    s.hour = leading(p + 8, 2);
    s.minute = leading(p + 10, 2);
    s.second = leading(p + 12, 2);
    if (digits > 14) {
        char buf[16];
        int m = std::min(digits - 14, 9);
        std::memcpy(buf, p + 14, static_cast<size_t>(m));
        while (m < 9)
            buf[m++] = '0';
        buf[m] = '\0';
        s.fraction = static_cast<quint32>(std::strtol(buf, nullptr, 10));
    }
}

// A date and time of separated numbers read number by number, as the driver reads them: the
// separator after a number says which part it begins (`in`), until the date, the time and the
// fraction are read or the text ends.
struct SeparatedStamp {
    Stamp& s;
    int seen = 0;  // 1: the date, 2: the time, 4: the fraction, 8: the date before the time
    bool err = false;
    int ampm = -1;
    char separator = '\0';  // the date's
    char in = '\0';         // the part being read: '-' or '/' the date, ':' the time, '.' the fraction
    int field = 0;          // its number being read

    // The part a number ended by `at` begins, where none is being read.
    void enter(char at)
    {
        switch (at) {
            case '-':
            case '/':
                if ((seen & 1) == 0) {
                    in = at;
                    field = 0;
                }
                break;
            case ':':
                if ((seen & 2) == 0) {
                    in = at;
                    field = 0;
                }
                break;
            case ' ':
            case '.':
                break;
            default:
                in = '\0';
                field = 0;
                break;
        }
    }

    // The number being read of a part of three numbers (the date's, the time's) into the first,
    // second or third of them; whether it was the last, the part read whole (`seen` holds `bit`).
    bool setField(int n, int& first, int& second, int& third, int bit, const char*& end)
    {
        (field == 0 ? first : field == 1 ? second : third) = n;
        if (++field < 3) {
            ++end;
            return false;
        }
        field = 0;
        seen |= bit;
        return true;
    }

    // A number of the date; whether the date is read whole.
    bool dateField(int n, const char*& end)
    {
        if (!separator)
            separator = in;
        if (!setField(n, s.year, s.month, s.day, 1, end))
            return false;
        if (!(seen & 2))
            seen |= 8;
        return true;
    }

    // A number of the time; whether the time is read whole (`keepIn` where its fraction follows).
    bool timeField(int n, const char*& end, bool& keepIn)
    {
        if (!setField(n, s.hour, s.minute, s.second, 2, end))
            return false;
        if (*end == '.') {
            in = '.';
            keepIn = true;
        } else if (*end == ' ') {
            bool dateFollows = false;
            if ((seen & 1) == 0) {
                char* e = nullptr;
                (void)std::strtol(end + 1, &e, 10);
                dateFollows = e && *e == '-';
            }
            if (!dateFollows) {
                in = '.';
                keepIn = true;
            }
        }
        return true;
    }

    // The fraction of a second, its digits from `p` to `end`, in nanoseconds.
    void fraction(int n, const char* p, const char* end)
    {
        int ndig = static_cast<int>(end - p);
        if (p[0] == '+' || p[0] == '-')
            --ndig;
        while (ndig < 9) {
            n *= 10;
            ++ndig;
        }
        s.fraction = static_cast<quint32>(n);
        seen |= 4;
        field = 0;
    }

    // To the next digit, reading "am" and "pm" on the way.
    void skipToDigit(const char*& end)
    {
        while (*end && !isDigit(*end)) {
            if ((end[0] == 'a' || end[0] == 'A') && (end[1] == 'm' || end[1] == 'M')) {
                ampm = 0;
                ++end;
            } else if ((end[0] == 'p' || end[0] == 'P') && (end[1] == 'm' || end[1] == 'M')) {
                ampm = 1;
                ++end;
            }
            ++end;
        }
    }

    // Reads from `p`, its first digit; returns where the reading stopped.
    const char* read(const char* p)
    {
        while ((seen & 7) != 7) {
            char* endp = nullptr;
            const int n = static_cast<int>(std::strtol(p, &endp, 10));
            const char* end = endp;
            if (end == p && *end == '\0') {
                if (seen < 1)
                    err = true;
                break;
            }
            if (in == '\0')
                enter(*end);
            bool skipSeparators = false;
            bool keepIn = false;
            switch (in) {
                case '-':
                case '/':
                    skipSeparators = dateField(n, end);
                    break;
                case ':':
                    skipSeparators = timeField(n, end, keepIn);
                    break;
                case '.':
                    fraction(n, p, end);
                    skipSeparators = true;
                    break;
                default:
                    skipSeparators = true;
                    break;
            }
            if (skipSeparators) {
                if (!keepIn)
                    in = '\0';
                skipToDigit(end);
            }
            p = end;
        }
        return p;
    }
};

}  // namespace

// A date and time: "YYYY-MM-DD hh:mm:ss.fff", "YYYY/MM/DD ...", "hh:mm:ss YYYY-MM-DD",
// "YYYYMMDDhhmmss[f...]" and ISO 8601 with a zone; a time alone is of today.
bool parseStamp(const char* str, Stamp& s)
{
    s = {};
    const char* p = str;
    while (*p && !isDigit(*p))
        ++p;
    const char* q = p;
    int digits = 0;
    while (*q && isDigit(*q)) {
        ++digits;
        ++q;
    }
    SeparatedStamp read{s};
    if (digits >= 14) {
        readPackedStamp(p, digits, s);
        read.seen = 7;
    } else {
        p = read.read(p);
        if ((read.seen & 7) > 1 && (read.seen & 8))
            applyZone(str, p, s);
    }
    const int seen = read.seen;
    if ((seen & 1) && (s.month < 1 || s.month > 12 || s.day < 1 || s.day > monthDays(s.year, s.month)) &&
        read.separator == '/') {
        const Stamp t = s;
        s.year = t.day;
        s.day = t.month;
        s.month = t.year;
    }
    if (!read.err && (seen & 1) == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        s.year = local.tm_year + 1900;
        s.month = local.tm_mon + 1;
        s.day = local.tm_mday;
    }
    if (read.err || s.month < 1 || s.month > 12 || s.day < 1 || s.day > monthDays(s.year, s.month) || s.hour > 23 ||
        s.minute > 59 || s.second > 59)
        return false;
    if ((seen & 7) > 1) {
        if (read.ampm > 0 && s.hour < 12)
            s.hour += 12;
        else if (read.ampm == 0 && s.hour == 12)
            s.hour = 0;
    }
    return (seen & 7) >= 1;
}

}  // namespace db::embedded
