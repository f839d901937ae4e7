#pragma once
// A backup's members as the tests read and write them: each member's bytes by its name, read from
// an archive whole, or written into a new one (one of them encrypted, where a test asks).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

namespace archive_test {

using Members = std::map<QString, QByteArray>;

inline Members readMembers(const QString& archive)
{
    Members out;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    EXPECT_NE(zip, nullptr);
    if (!zip)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        out[QString::fromUtf8(st.name)] = bytes;
    }
    zip_discard(zip);
    return out;
}

// Writes the members into a new archive; `encrypted` names one written encrypted, `stored` one
// written as it is, not packed.
inline void writeMembers(const QString& archive, const Members& members, const QString& encrypted = {},
                         const QString& stored = {})
{
    QFile::remove(archive);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : members) {
        zip_source_t* src = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        if (name == stored) {
            ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        }
        if (name == encrypted) {
            ASSERT_EQ(zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret"), 0)
                << zip_strerror(zip);
        }
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

}  // namespace archive_test
