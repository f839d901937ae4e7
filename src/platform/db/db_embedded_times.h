#pragma once
// The dates, times and time stamps the embedded files keep as texts, read as the file driver
// reads them (for the reading of a row's values, db_embedded_read.cpp).

#include <QtGlobal>

namespace db::embedded {

struct Ymd {
    int year = 0, month = 0, day = 0;
};
struct Hms {
    int hour = 0, minute = 0, second = 0;
};
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    quint32 fraction = 0;  // nanoseconds
};

// A date: "YYYY-MM-DD", "YYYY/MM/DD" or "MM/DD/YYYY", or packed as "YYYYMMDD".
bool parseDate(const char* str, Ymd& d);
// A time: "HH:MM:SS" or "HHMMSS", with "am" or "pm" after it.
bool parseTime(const char* str, Hms& t);
// A date and time, separated or packed, or ISO 8601 with a zone; a time alone is of today.
bool parseStamp(const char* str, Stamp& s);

}  // namespace db::embedded
