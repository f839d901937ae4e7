#pragma once
// Offices brought over from Access files in the tests: the Access files of the test data, copied
// into a folder as an office keeps them, and a fixture that leaves no hook of the set-up or of the
// reader set behind its test.

#include "OfficeFolders.h"

#include "administration/restore_mark.h"
#include "platform/access_file.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <utility>
#include <vector>

namespace testing_support {

// A file of the Access test data (tests/administration/data/access).
inline QString accessDataOf(const QString& name)
{
    return QStringLiteral(MOVREL_TEST_DATA_DIR "/access/") + name;
}

class AccessOfficeTest : public OfficeFoldersTest {
protected:
    using OfficeFoldersTest::OfficeFoldersTest;

    void TearDown() override
    {
        setup::setStepHookForTests({});
        accessdb::setReaderForTests({});
        OfficeFoldersTest::TearDown();
    }

    // A folder of Access files of the test's own: each file (as, from) copied from `from` under
    // the name `as`, its owner's alone.
    QString accessFolder(const QString& name, const std::vector<std::pair<QString, QString>>& files)
    {
        const QString dir = path(name);
        EXPECT_TRUE(QDir().mkpath(dir));
        for (const auto& [as, from] : files) {
            const QString to = dir + QLatin1Char('/') + as;
            EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
        return dir;
    }
};

}  // namespace testing_support
