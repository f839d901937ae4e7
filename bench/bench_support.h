#pragma once
// What the benchmark programs share: the generated program folder of bench_computation, its
// SQLite data sources opened by file, and the medians and percentiles they report.

#include "administration/ProgramSetup.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

// A data source of a program folder, opened by its file.
inline QString sqlite(const QString& folder, const char* dsn)
{
    return QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=5000")
        .arg(setup::databaseFilePath(folder, QLatin1String(dsn)));
}

// Points the ODBC user data sources and the settings into `folder`, so that nothing outside it
// is written.
inline void isolate(const QString& folder)
{
    QDir().mkpath(folder);
    qputenv("ODBCINI", (folder + QStringLiteral("/odbc.ini")).toLocal8Bit());
    qputenv("MOVREL_SETTINGS_DIR", (folder + QStringLiteral("/settings")).toLocal8Bit());
}

// The program folder named by --folder, or one that bench_computation (`generator`) generates
// inside `root`; empty when the generator failed.
inline QString programFolder(int argc, char** argv, const QTemporaryDir& root, const char* generator)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--folder") == 0)
            return QDir(QString::fromLocal8Bit(argv[i + 1])).absolutePath();
    isolate(root.path());
    const QString folder = root.path() + QStringLiteral("/program");
    std::printf("Generating the database with bench_computation...\n");
    if (QProcess::execute(QString::fromLocal8Bit(generator), {QStringLiteral("--generate"), folder}) != 0) {
        std::fprintf(stderr, "The generator failed.\n");
        return {};
    }
    return folder;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace bench
