// The backup of an office in a program that has opened no archive before: its databases are
// packed on threads of their own at once, and each thread's new archive can be written.
//
// A program of its own, so that the backup makes the first archives of its process. libzip's
// opening of an archive (zip_open_from_source) and its working out of the commands a writable
// archive needs (zip_source_make_command_bitmap) are called through the dynamic linker: defined
// here, they hold the first open at the moment between the two sets it works out, and let the
// other packing threads open their archives then.

#include "TestEnvironment.h"

#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_error.h"
#include "platform/db/odbc_dsn.h"

#include <QFileInfo>

#include <zip.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <thread>

using namespace testing_support;

namespace {

struct FirstOpen {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false;
    bool begun = false;          // an open has gone in first
    bool setsWorkedOut = false;  // libzip has worked out both sets, once in the process
    bool held = false;           // the first open is held between them
    bool otherOpened = false;    // another thread's open has ended meanwhile
    std::thread::id holder;
};

FirstOpen& firstOpen()
{
    static FirstOpen f;
    return f;
}

// Bounds every wait: a thread that never comes ends the wait, not the test program.
constexpr auto kAtMost = std::chrono::seconds(60);

constexpr zip_int64_t bit(zip_source_cmd_t c)
{
    return ZIP_SOURCE_MAKE_COMMAND_BITMASK(c);
}

// The commands libzip asks of a source before it lets an archive on it be written.
constexpr zip_int64_t kWritableArchive = bit(ZIP_SOURCE_BEGIN_WRITE) | bit(ZIP_SOURCE_COMMIT_WRITE) |
                                         bit(ZIP_SOURCE_ROLLBACK_WRITE) | bit(ZIP_SOURCE_SEEK_WRITE) |
                                         bit(ZIP_SOURCE_TELL_WRITE) | bit(ZIP_SOURCE_REMOVE);

}  // namespace

extern "C" {

// What libzip's own answers: the bitmap of the commands given, up to a negative one.
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t cmd0, ...)
{
    zip_int64_t bitmap = bit(cmd0);
    va_list ap;
    va_start(ap, cmd0);
    for (int cmd = va_arg(ap, int); cmd >= 0; cmd = va_arg(ap, int))
        bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(cmd);
    va_end(ap);
    if (bitmap == kWritableArchive) {
        FirstOpen& f = firstOpen();
        std::unique_lock lock(f.m);
        if (f.armed && !f.held) {
            f.held = true;
            f.holder = std::this_thread::get_id();
            f.cv.notify_all();
            f.cv.wait_for(lock, kAtMost, [&] { return f.otherOpened; });
        }
        f.setsWorkedOut = true;
        f.cv.notify_all();
    }
    return bitmap;
}

zip_t* zip_open_from_source(zip_source_t* src, int flags, zip_error_t* error)
{
    using Open = zip_t* (*)(zip_source_t*, int, zip_error_t*);
    static const auto libzipOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zip_open_from_source"));
    FirstOpen& f = firstOpen();
    {
        std::unique_lock lock(f.m);
        // The first open goes in; the others once it is held, or once the sets are worked out.
        if (f.armed && f.begun)
            f.cv.wait_for(lock, kAtMost, [&] { return f.held || f.setsWorkedOut; });
        f.begun = true;
    }
    zip_t* zip = libzipOpen(src, flags, error);
    {
        const std::lock_guard lock(f.m);
        if (f.held && f.holder != std::this_thread::get_id()) {
            f.otherOpened = true;
            f.cv.notify_all();
        }
    }
    return zip;
}

}  // extern "C"

namespace {

class ServerSpeedBackup : public IsolatedTest {};

TEST_F(ServerSpeedBackup, TheDatabasesPackedAtOnceByTheFirstBackupOfAProgramAreAllWritten)
{
    std::vector<db::OfficeDatabase> office;
    int rows = 0;
    for (const schema::DataSource ds :
         {schema::DataSource::MovrelB, schema::DataSource::MovrelP, schema::DataSource::Quendaris}) {
        const QString file = path(schema::fileName(ds));
        db::Connection c;
        db::openDatabaseFile(c, file, true);
        c.execute(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY)"));
        ++rows;
        for (int i = 1; i <= rows; ++i)
            c.insertRow(QStringLiteral("T"), {{QStringLiteral("N"), i}});
        office.push_back({ds, QStringLiteral("DRIVER={SQLite3};Database=") + file, file});
    }
    {
        const std::lock_guard lock(firstOpen().m);
        firstOpen().armed = true;
    }
    const QString backup = path(QStringLiteral("office.zip"));
    std::vector<db::BackedUpDatabase> held;
    try {
        held = db::backupOffice(office, backup);
    } catch (const db::DbError& e) {
        FAIL() << e.message().toStdString();
    }
    ASSERT_EQ(held.size(), 3u);
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i].rows, static_cast<qint64>(i + 1)) << held[i].location.toStdString();
    EXPECT_TRUE(QFileInfo(backup).isFile());
}

}  // namespace
