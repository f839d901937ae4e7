#pragma once
// What the benchmark programs share: a program folder's SQLite data sources opened by file, the
// isolation of the ODBC and settings files, and the medians and percentiles they report.

#include "administration/ProgramSetup.h"

#include <QDir>
#include <QString>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {

// The connection text of one of a program folder's SQLite databases.
inline QString sqliteDataSource(const QString& folder, const char* dsn)
{
    return QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=5000")
        .arg(setup::databaseFilePath(folder, QLatin1String(dsn)));
}

// Where a benchmark's databases live: the embedded files of the program folder, or a
// PostgreSQL server (opened with the same driver settings as the program's data sources).
struct Engine {
    QString name = QStringLiteral("SQLite");
    std::optional<setup::ServerOptions> server;
    // Further driver settings ("Key=value;..."), after the program's own: a later key wins, so
    // that the effect of a setting can be measured.
    QString extraSettings;

    QString dataSource(const QString& folder, const char* dsn) const
    {
        if (!server)
            return sqliteDataSource(folder, dsn);
        QString text = server->connectionText(server->databaseName(QLatin1String(dsn)));
        if (!extraSettings.isEmpty())
            text += QLatin1Char(';') + extraSettings;
        return text;
    }
};

// Points the ODBC user data sources and the settings into `folder`, so that nothing outside it
// is written.
inline void isolate(const QString& folder)
{
    QDir().mkpath(folder);
    qputenv("ODBCINI", (folder + QStringLiteral("/odbc.ini")).toLocal8Bit());
    qputenv("MOVREL_SETTINGS_DIR", (folder + QStringLiteral("/settings")).toLocal8Bit());
}

// The CPU time this process has used, over all its threads: the client's share of a run, and on
// the embedded database the whole of it, whatever else the machine runs meanwhile.
inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Of that CPU time, what the kernel spent on the process's calls (files, locks, flushes to disk).
inline double processSystemCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) / 1e3;
}

// The middle value, or the mean of the two middle ones of an even number.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace bench
