#pragma once
// The program folder the benchmarks of windows work on: the one named by "--folder DIR", or one
// that bench_computation generates in a temporary folder (500 taxpayers), with the ODBC user data
// sources and the settings kept inside that folder.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

// An empty text when the generator failed.
inline QString GeneratedProgramFolder(int argc, char** argv, const QTemporaryDir& root, const char* generator)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--folder") == 0)
            return QDir(QString::fromLocal8Bit(argv[i + 1])).absolutePath();
    // Nothing outside the temporary folder is written.
    qputenv("ODBCINI", (root.path() + QStringLiteral("/odbc.ini")).toLocal8Bit());
    qputenv("MOVREL_SETTINGS_DIR", (root.path() + QStringLiteral("/settings")).toLocal8Bit());
    const QString folder = root.path() + QStringLiteral("/program");
    std::printf("Generating the database with bench_computation...\n");
    if (QProcess::execute(QString::fromLocal8Bit(generator), {QStringLiteral("--generate"), folder}) != 0) {
        std::fprintf(stderr, "The generator failed.\n");
        return {};
    }
    return folder;
}
