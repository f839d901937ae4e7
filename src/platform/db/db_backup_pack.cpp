#include "platform/db/db_backup.h"
#include "platform/db/db_backup_internal.h"

#include "platform/db/db_error.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstring>
#include <memory>

// The archive of a backup: each database packed into an archive of its own, on the thread that
// checked it, side by side with the others; then the backup's archive written of the note and of
// those packed members as they are, and read back against them.

namespace db::backup_parts {

namespace {

// libzip (1.7) works out, in the first open of an archive in the process, which commands a source
// must answer for its archive to be written, into two statics it fills one after the other,
// unguarded: an open on another thread in between finds the first set and not yet the second, and
// takes its new archive for one that cannot be written ("Read-only archive"). The packing opens
// archives on several threads at once, so one archive is opened here, while the program loads and
// before any thread of it: every later open only reads the two sets.
[[maybe_unused]] const bool gOpensWorkedOut = [] {
    zip_error_t error;
    zip_error_init(&error);
    if (zip_source_t* empty = zip_source_buffer_create(nullptr, 0, 0, &error)) {
        if (zip_t* zip = zip_open_from_source(empty, ZIP_RDONLY, &error))
            zip_discard(zip);
        else
            zip_source_free(empty);
    }
    zip_error_fini(&error);
    return true;
}();

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

Zip openToRead(const QString& path, const QString& failure)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        throw DbError(failure);
    return Zip(zip);
}

// The member `name` of `zip` as it is stored: its size and checksum, and its bytes as packed.
bool sameStoredMember(zip_t* zip, const char* name, zip_t* packed, const PackedMember& m)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC) ||
        !(st.valid & ZIP_STAT_COMP_SIZE) || st.size != m.size || st.crc != m.crc || st.comp_size != m.packedSize ||
        st.comp_method != ZIP_CM_DEFLATE)
        return false;
    const ZipFile written(zip_fopen(zip, name, ZIP_FL_COMPRESSED));
    const ZipFile asPacked(zip_fopen_index(packed, 0, ZIP_FL_COMPRESSED));
    if (!written || !asPacked)
        return false;
    QByteArray a(1 << 20, Qt::Uninitialized);
    QByteArray b(1 << 20, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(written.get(), a.data(), static_cast<zip_uint64_t>(a.size()));
        zip_int64_t k = 0;
        // A stream may answer fewer bytes than asked: the packed member is read up to as many.
        while (n > 0 && k < n) {
            const zip_int64_t r = zip_fread(asPacked.get(), b.data() + k, static_cast<zip_uint64_t>(n - k));
            if (r <= 0)
                return false;
            k += r;
        }
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (std::memcmp(a.constData(), b.constData(), static_cast<size_t>(n)) != 0)
            return false;
        total += static_cast<zip_uint64_t>(n);
    }
    char extra = 0;
    return total == m.packedSize && zip_fread(asPacked.get(), &extra, 1) == 0;
}

}  // namespace

// Unpacks the archive's one member whole: libzip checks what comes out against the checksum of
// the copy it read, so a member that would not unpack as the copy is never archived.
void checkPackedUnpacks(const QString& name, const QString& packed)
{
    const Zip zip = openToRead(packed, QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
    zip_stat_t st;
    zip_stat_init(&st);
    const ZipFile member(zip_fopen_index(zip.get(), 0, 0));
    if (zip_stat_index(zip.get(), 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !member)
        throw DbError(QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(member.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (n < 0)
            throw DbError(QStringLiteral("The backup archive cannot be read back (%1): %2")
                              .arg(name, QString::fromUtf8(zip_file_strerror(member.get()))));
        if (n == 0)
            break;
        total += static_cast<zip_uint64_t>(n);
    }
    if (total != st.size)
        throw DbError(QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
}

PackedMember packMember(const QString& name, const QString& file, const QString& packed)
{
    PackedMember m;
    m.name = name;
    m.file = file;
    m.packed = packed;
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(packed).constData(), ZIP_CREATE | ZIP_EXCL, &error);
        if (!zip)
            throw DbError(QStringLiteral("Cannot write the backup archive %1.").arg(packed));
        const auto fail = [&] {
            const QString why = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            throw DbError(QStringLiteral("Cannot write the backup archive: %1 (%2)").arg(name, why));
        };
        zip_source_t* source = zip_source_file(zip, QFile::encodeName(file).constData(), 0, -1);
        if (!source)
            fail();
        const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            fail();
        }
        // The fastest packing: a database's pages shrink well even so, and the backup is done sooner.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        if (zip_close(zip) < 0)
            fail();
    }
    const Zip zip = openToRead(packed, QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC) ||
        !(st.valid & ZIP_STAT_COMP_SIZE) || st.size != static_cast<zip_uint64_t>(QFileInfo(file).size()))
        throw DbError(QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
    checkPackedUnpacks(name, packed);
    m.size = st.size;
    m.crc = st.crc;
    m.packedSize = st.comp_size;
    return m;
}

void writeArchive(const QString& path, const QByteArray& note, const std::vector<PackedMember>& members)
{
    std::vector<Zip> packed;
    for (const PackedMember& m : members)
        packed.push_back(openToRead(m.packed, QStringLiteral("The backup archive cannot be read back (%1).").arg(m.name)));
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
        if (!zip)
            throw DbError(QStringLiteral("Cannot write the backup archive %1.").arg(path));
        const auto fail = [&](const QString& what) {
            const QString why = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            throw DbError(QStringLiteral("Cannot write the backup archive: %1 (%2)").arg(what, why));
        };
        const auto add = [&](const QString& name, zip_source_t* source) {
            if (!source)
                fail(name);
            const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                fail(name);
            }
            return index;
        };
        const zip_int64_t noteIndex =
            add(QString::fromLatin1(kBackupNote),
                zip_source_buffer(zip, note.constData(), static_cast<zip_uint64_t>(note.size()), 0));
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(noteIndex), ZIP_CM_DEFLATE, 1);
        // Each database's member as it was packed, its bytes copied: packed once, on its own thread.
        for (size_t i = 0; i < members.size(); ++i)
            add(members[i].name, zip_source_zip(zip, packed[i].get(), 0, ZIP_FL_COMPRESSED, 0, -1));
        if (zip_close(zip) < 0)
            fail(path);
    }
    // Read back: the directory, the note whole, and every member as it was packed.
    const Zip zip = openToRead(path, QStringLiteral("The backup archive cannot be read back."));
    QString failed;
    {
        const ZipFile f(zip_fopen(zip.get(), kBackupNote, 0));
        QByteArray read(note.size() + 1, Qt::Uninitialized);
        const zip_int64_t n = f ? zip_fread(f.get(), read.data(), static_cast<zip_uint64_t>(read.size())) : -1;
        if (n != note.size() || std::memcmp(read.constData(), note.constData(), static_cast<size_t>(n)) != 0)
            failed = QString::fromLatin1(kBackupNote);
    }
    for (size_t i = 0; i < members.size() && failed.isEmpty(); ++i)
        if (!sameStoredMember(zip.get(), members[i].name.toUtf8().constData(), packed[i].get(), members[i]))
            failed = members[i].name;
    if (!failed.isEmpty())
        throw DbError(QStringLiteral("The backup archive cannot be read back (%1).").arg(failed));
}

}  // namespace db::backup_parts
