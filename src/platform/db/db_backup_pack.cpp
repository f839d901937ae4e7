#include "platform/db/db_backup.h"
#include "platform/db/db_backup_internal.h"

#include "platform/db/db_error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
    uLong packedCrc = crc32(0, nullptr, 0);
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
        packedCrc = crc32(packedCrc, reinterpret_cast<const Bytef*>(b.constData()), static_cast<uInt>(n));
        total += static_cast<zip_uint64_t>(n);
    }
    char extra = 0;
    // A member packed in pieces is on the disk as its pieces were when each was inflated again.
    return total == m.packedSize && zip_fread(asPacked.get(), &extra, 1) == 0 &&
           (!m.packedCrc || *m.packedCrc == static_cast<quint32>(packedCrc));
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

namespace {

// A copy is deflated in pieces side by side, each piece of the file on its own (no piece refers
// back into the one before it) and all but the last ended on a whole byte: the pieces one after
// the other are the one deflated stream that any unzip program reads, made in a fraction of the
// time one thread takes over a large database. Each piece is inflated again on its thread and
// compared with the bytes it was made of before it is written.
qint64 gPieceBytes = kPackingPieceBytes;
// A member beyond this needs the archive's 64-bit sizes: the archive's writer packs it, as it
// packed every member before.
constexpr qint64 kMostPiecedBytes = 0xFFFF0000LL;

struct Piece {
    std::string packed;
    quint32 crc = 0;
    qint64 size = 0;
};

[[noreturn]] void cannotPack(const QString& name, const QString& why)
{
    throw DbError(QStringLiteral("Cannot write the backup archive: %1 (%2)").arg(name, why));
}

// The deflating and the inflating streams of one thread, begun again for each piece.
class PieceCoder {
public:
    explicit PieceCoder(const QString& name) : name_(name)
    {
        // The fastest packing, as the archive's writer packs at that level: a database's pages
        // shrink well even so, and the backup is done sooner.
        if (deflateInit2(&deflating_, 1, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
            cannotPack(name_, QStringLiteral("the packing cannot begin"));
        if (inflateInit2(&inflating_, -MAX_WBITS) != Z_OK) {
            deflateEnd(&deflating_);
            cannotPack(name_, QStringLiteral("the packing cannot begin"));
        }
    }
    ~PieceCoder()
    {
        deflateEnd(&deflating_);
        inflateEnd(&inflating_);
    }
    PieceCoder(const PieceCoder&) = delete;
    PieceCoder& operator=(const PieceCoder&) = delete;

    // The `n` bytes at `data` deflated on their own, ended on a whole byte (the last: the stream's end).
    std::string deflated(const unsigned char* data, size_t n, bool last)
    {
        z_stream& z = deflating_;
        deflateReset(&z);
        // The bound holds for a stream that ends; an end on a whole byte adds an empty block.
        const uLong bound = deflateBound(&z, static_cast<uLong>(n));
        std::string out(std::min<size_t>(static_cast<size_t>(bound) + 16, std::numeric_limits<uInt>::max()), '\0');
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(n);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool whole = z.avail_in == 0 && z.avail_out > 0 && (last ? rc == Z_STREAM_END : rc == Z_OK);
        out.erase(out.size() - z.avail_out);
        if (!whole)
            cannotPack(name_, QStringLiteral("a piece did not pack whole"));
        return out;
    }

    // Whether the piece `packed` inflates, alone, to the `n` bytes at `data` and no more (the
    // last: and ends the stream there), compared as it comes out.
    bool inflatesTo(const std::string& packed, const unsigned char* data, size_t n, bool last)
    {
        z_stream& z = inflating_;
        if (inflateReset(&z) != Z_OK)
            return false;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        z.avail_in = static_cast<uInt>(packed.size());
        size_t made = 0;
        int rc = Z_OK;
        for (;;) {
            z.next_out = chunk_;
            z.avail_out = sizeof chunk_;
            rc = inflate(&z, Z_SYNC_FLUSH);
            const size_t k = sizeof chunk_ - z.avail_out;
            if (k > n - made || std::memcmp(chunk_, data + made, k) != 0)
                return false;
            made += k;
            // Every byte given taken, and nothing more to come out of them.
            if (rc == Z_BUF_ERROR && k == 0 && z.avail_in == 0) {
                rc = Z_OK;
                break;
            }
            if (rc != Z_OK || (z.avail_in == 0 && z.avail_out > 0))
                break;
        }
        return z.avail_in == 0 && made == n && (last ? rc == Z_STREAM_END : rc == Z_OK);
    }

private:
    QString name_;
    z_stream deflating_{};
    z_stream inflating_{};
    unsigned char chunk_[64 << 10];
};

void put16(std::string& s, quint32 v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& s, quint32 v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// The archive's own headers of its one member, as the archive's writer writes them: the one
// before its bytes, and the directory after them.
struct MemberHeaders {
    QByteArray name;
    quint32 dosTime = 0;
    quint32 dosDate = 0;
    quint32 flags = 0;
    quint32 crc = 0;
    quint64 packedSize = 0;
    quint64 size = 0;

    std::string common() const
    {
        std::string s;
        put16(s, 20);  // the version a reader needs: deflated
        put16(s, flags);
        put16(s, ZIP_CM_DEFLATE);
        put16(s, dosTime);
        put16(s, dosDate);
        put32(s, crc);
        put32(s, static_cast<quint32>(packedSize));
        put32(s, static_cast<quint32>(size));
        put16(s, static_cast<quint32>(name.size()));
        put16(s, 0);  // no extra field
        return s;
    }
    std::string local() const
    {
        std::string s;
        put32(s, 0x04034b50);
        s += common();
        s.append(name.constData(), static_cast<size_t>(name.size()));
        return s;
    }
    std::string directory(quint64 localAt) const
    {
        std::string s;
        put32(s, 0x02014b50);
        put16(s, (3 << 8) | 20);  // made on Unix
        s += common();
        put16(s, 0);  // no comment
        put16(s, 0);  // its first disk
        put16(s, 0);  // no internal attributes
        put32(s, static_cast<quint32>(0100600) << 16);  // a file its owner reads and writes
        put32(s, static_cast<quint32>(localAt));
        s.append(name.constData(), static_cast<size_t>(name.size()));
        const quint64 directoryAt = localAt + local().size() + packedSize;
        const quint64 directorySize = s.size();
        put32(s, 0x06054b50);
        put16(s, 0);
        put16(s, 0);
        put16(s, 1);
        put16(s, 1);
        put32(s, static_cast<quint32>(directorySize));
        put32(s, static_cast<quint32>(directoryAt));
        put16(s, 0);  // no comment
        return s;
    }
};

// The file's time as the archive keeps one (its local time, to two seconds, counted from the first
// calendar year the archive's dates hold, for 128 years).
constexpr int kArchiveEpoch = 1980;

void dosTimeOf(const QString& file, MemberHeaders& h)
{
    const QDateTime t = QFileInfo(file).lastModified();
    const QDate d = t.date();
    const QTime c = t.time();
    const int since = d.year() - kArchiveEpoch;
    if (!t.isValid() || since < 0) {
        h.dosDate = (1 << 5) | 1;
        h.dosTime = 0;
        return;
    }
    h.dosDate = static_cast<quint32>((std::min(since, 127) << 9) | (d.month() << 5) | d.day());
    h.dosTime = static_cast<quint32>((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
}

// The pieces being packed: taken in order by the threads, written in order by the caller, a few
// at most ahead of what is written.
struct PieceWork {
    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0;
    size_t written = 0;
    std::vector<std::optional<Piece>> done;
    std::exception_ptr failure;
    bool stop = false;
};

// Packs `file` as the one member `name` of the new archive `packed`, its pieces deflated side by
// side; answers its size, checksum and packed size, and the checksum of its packed bytes.
void packInPieces(PackedMember& m, qint64 size)
{
    const QByteArray path = QFile::encodeName(m.file);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        cannotPack(m.name, QString::fromLocal8Bit(strerror(errno)));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    const size_t count = static_cast<size_t>((size + gPieceBytes - 1) / gPieceBytes);
    // A thread for each 64 MB, four at most: the small databases of an office pack on one each,
    // beside the large one.
    const size_t threads = std::min<size_t>(
        {count, std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4),
         static_cast<size_t>(std::max<qint64>(1, size / (64LL << 20)))});
    const size_t ahead = 2 * threads;
    PieceWork work;
    work.done.resize(count);
    const auto pack = [&] {
        std::vector<unsigned char> bytes;
        std::optional<PieceCoder> coder;
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock<std::mutex> held(work.lock);
                work.changed.wait(held, [&] { return work.stop || work.next >= count || work.next < work.written + ahead; });
                if (work.stop || work.next >= count)
                    return;
                i = work.next++;
            }
            try {
                const qint64 at = static_cast<qint64>(i) * gPieceBytes;
                const size_t n = static_cast<size_t>(std::min(gPieceBytes, size - at));
                bytes.resize(n);
                size_t read = 0;
                while (read < n) {
                    const ssize_t r = ::pread(fd, bytes.data() + read, n - read, static_cast<off_t>(at) + static_cast<off_t>(read));
                    if (r < 0 && errno == EINTR)
                        continue;
                    if (r <= 0)
                        cannotPack(m.name, r < 0 ? QString::fromLocal8Bit(strerror(errno)) : QStringLiteral("the copy is shorter than it was"));
                    read += static_cast<size_t>(r);
                }
                const bool last = i + 1 == count;
                Piece p;
                p.size = static_cast<qint64>(n);
                p.crc = static_cast<quint32>(crc32(0, bytes.data(), static_cast<uInt>(n)));
                if (!coder)
                    coder.emplace(m.name);
                p.packed = coder->deflated(bytes.data(), n, last);
                if (!coder->inflatesTo(p.packed, bytes.data(), n, last))
                    throw DbError(QStringLiteral("The backup archive cannot be read back (%1).").arg(m.name));
                {
                    const std::lock_guard<std::mutex> held(work.lock);
                    work.done[i] = std::move(p);
                }
                work.changed.notify_all();
            } catch (...) {  // a thread's top: its failure goes on from the thread that writes
                {
                    const std::lock_guard<std::mutex> held(work.lock);
                    if (!work.failure)
                        work.failure = std::current_exception();
                    work.stop = true;
                }
                work.changed.notify_all();
                return;
            }
        }
    };
    std::vector<std::thread> packers;
    const auto stopAndJoin = qScopeGuard([&] {
        {
            const std::lock_guard<std::mutex> held(work.lock);
            work.stop = true;
        }
        work.changed.notify_all();
        for (std::thread& t : packers)
            t.join();
    });
    for (size_t t = 0; t < threads; ++t)
        packers.emplace_back(pack);

    MemberHeaders h;
    h.name = m.name.toUtf8();
    // A name beyond ASCII says that it is written in UTF-8, as the archive's writer says it.
    for (const char c : h.name)
        if (static_cast<unsigned char>(c) >= 0x80)
            h.flags = 0x0800;
    // Deflated at the fastest level, as the archive's writer marks it.
    h.flags |= 0x0004;
    dosTimeOf(m.file, h);
    QFile out(m.packed);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("Cannot write the backup archive %1.").arg(m.packed));
    const auto write = [&](const char* data, qint64 n) {
        if (out.write(data, n) != n)
            cannotPack(m.name, out.errorString());
    };
    // Its header is written again at the end, with the checksum and the sizes.
    write(h.local().data(), static_cast<qint64>(h.local().size()));
    quint32 crc = static_cast<quint32>(crc32(0, nullptr, 0));
    quint32 packedCrc = crc;
    for (size_t w = 0; w < count; ++w) {
        Piece p;
        {
            std::unique_lock<std::mutex> held(work.lock);
            work.changed.wait(held, [&] { return work.stop || work.done[w].has_value(); });
            if (work.failure)
                std::rethrow_exception(work.failure);
            if (!work.done[w])
                cannotPack(m.name, QStringLiteral("the packing stopped"));
            p = std::move(*work.done[w]);
            work.done[w].reset();
        }
        write(p.packed.data(), static_cast<qint64>(p.packed.size()));
        crc = static_cast<quint32>(crc32_combine(crc, p.crc, static_cast<z_off_t>(p.size)));
        packedCrc = static_cast<quint32>(crc32(packedCrc, reinterpret_cast<const Bytef*>(p.packed.data()),
                                              static_cast<uInt>(p.packed.size())));
        h.packedSize += p.packed.size();
        h.size += static_cast<quint64>(p.size);
        {
            const std::lock_guard<std::mutex> held(work.lock);
            ++work.written;
        }
        work.changed.notify_all();
    }
    h.crc = crc;
    const std::string directory = h.directory(0);
    write(directory.data(), static_cast<qint64>(directory.size()));
    if (!out.seek(0))
        cannotPack(m.name, out.errorString());
    write(h.local().data(), static_cast<qint64>(h.local().size()));
    if (!out.flush())
        cannotPack(m.name, out.errorString());
    out.close();
    m.size = h.size;
    m.crc = h.crc;
    m.packedSize = h.packedSize;
    m.packedCrc = packedCrc;
}

}  // namespace

PackedMember packMember(const QString& name, const QString& file, const QString& packed)
{
    PackedMember m;
    m.name = name;
    m.file = file;
    m.packed = packed;
    const qint64 size = QFileInfo(file).size();
    if (size > 0 && size <= kMostPiecedBytes) {
        packInPieces(m, size);
        // The archive's reader finds it as it was written: one deflated member, its checksum and sizes.
        const Zip zip = openToRead(packed, QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_get_num_entries(zip.get(), 0) != 1 || zip_stat_index(zip.get(), 0, 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC) || !(st.valid & ZIP_STAT_COMP_SIZE) ||
            st.size != m.size || st.crc != m.crc || st.comp_size != m.packedSize || st.comp_method != ZIP_CM_DEFLATE ||
            QString::fromUtf8(zip_get_name(zip.get(), 0, ZIP_FL_ENC_RAW)) != name)
            throw DbError(QStringLiteral("The backup archive cannot be read back (%1).").arg(name));
        return m;
    }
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

void setPackingPieceBytes(qint64 bytes)
{
    gPieceBytes = std::max<qint64>(bytes, 1);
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
