#pragma once
// What the parts of the backup share and nothing else includes: the copies written under a
// temporary name beside their destination, and the helpers both the backup and the restore call.

#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>
#include <vector>

namespace db {

namespace backup_parts {

// Whether a server's rows travel in bulk through the server's own library (setServerRowsInBulk).
extern bool gServerRowsInBulk;
// Whether a restore onto a server streams its rows through a stage (setServerRestoreStaged).
extern bool gServerRestoreStaged;

// --- the copies under way (db_backup_files.cpp) -------------------------------------------------------

QString partialPath(const QString& destination);
void replaceWith(const QString& partial, const QString& destination);
mode_t modeIn(const QString& folder, mode_t ownerOnly, mode_t withGroup);

}  // namespace backup_parts

// A folder of copies under way (the databases of an office, and the archive made of them):
// made readable by its owner only and locked for as long as it is written, as a single copy is,
// and removed with all it holds.
struct PartialFolder {
    QString path;
    int fd = -1;

    explicit PartialFolder(QString p);
    ~PartialFolder();
    QString file(const QString& name) const { return path + QLatin1Char('/') + name; }
    PartialFolder(const PartialFolder&) = delete;
    PartialFolder& operator=(const PartialFolder&) = delete;
};

namespace backup_parts {

// --- what the backup and the restore both call (db_backup.cpp) -------------------------------------------

// How many rows are read at a time where they do not travel in bulk.
constexpr int kRowsAtOnce = 1000;

QStringList upper(const QStringList& names);
QStringList sharedColumns(const schema::Table& t, const QStringList& present);
std::vector<Params> rowsOf(const Recordset& rs, int first, qsizetype count);
QString memberName(schema::DataSource source);

// --- the archive (db_backup_pack.cpp) ------------------------------------------------------------------

// A database's copy packed alone, deflated, into an archive of its own: what the member of the
// backup's archive holds, byte for byte.
struct PackedMember {
    QString name;    // the member's name in the archive
    QString file;    // the copy packed
    QString packed;  // the archive of its own
    quint64 size = 0;
    quint64 packedSize = 0;
    quint32 crc = 0;
    // The checksum of its packed bytes, where it was packed in pieces, each inflated again as it
    // was packed.
    std::optional<quint32> packedCrc;
};

// Packs `file` as the member `name` into the new archive `packed`: in pieces side by side, each
// inflated again and compared with its bytes; a member too large for the archive's 32-bit sizes by
// the archive's writer, and unpacked whole once (checkPackedUnpacks). Throws DbError.
PackedMember packMember(const QString& name, const QString& file, const QString& packed);
// The size of the pieces a copy is packed in (kPackingPieceBytes unless told), for a test of many
// pieces on a small file; not for the program's own use.
inline constexpr qint64 kPackingPieceBytes = 512 << 10;
void setPackingPieceBytes(qint64 bytes);
// Throws DbError unless the one member of the archive `packed` unpacks whole to its checksum.
void checkPackedUnpacks(const QString& name, const QString& packed);

// Writes the archive at `path` (a new file): the note, then every member as it was packed, its
// bytes copied; then reads it back, its directory, the note, and each member's size, checksum
// and packed bytes against what was packed. Throws DbError.
void writeArchive(const QString& path, const QByteArray& note, const std::vector<PackedMember>& members);

}  // namespace backup_parts

}  // namespace db
