// K.1 Backup Database: what the window says the backup holds, a name that would overwrite a
// database of the office, and an existing file replaced only once the user agrees, whether its
// name was chosen in the save dialog or typed into the box.

#include "ShellFixture.h"
#include "TestText.h"

#include "administration/BackupWindow.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db_backup.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace shelltest;

namespace backup_window {

class BackupWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        openShared();
        gDbPath = setup::databaseFilePath(folder(), S("MOVREL_B"));
        w = forms::form<frmBackupDatabase>();
        w->Form_Load(nullptr);
    }
    void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Whether the file is a backup of the office with every database in it.
    bool isWholeBackup(const QString& file)
    {
        try {
            const db::OfficeBackup b(file, path(S("taken-out")));
            for (schema::DataSource ds : schema::allDataSources())
                if (b.fileOf(ds).isEmpty())
                    return false;
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }

    frmBackupDatabase* w = nullptr;
};

TEST_F(BackupWindowTest, TheWindowNamesEveryDatabaseTheBackupHolds)
{
    EXPECT_EQ(w->txtSource->text(), gDbPath);
    EXPECT_TRUE(w->txtSource->isReadOnly());
    EXPECT_TRUE(w->txtDestination->text().isEmpty());
    ASSERT_EQ(w->lvDatabases->topLevelItemCount(), 6);
    QStringList sources;
    for (int i = 0; i < 6; ++i) {
        const QTreeWidgetItem* row = w->lvDatabases->topLevelItem(i);
        sources << row->text(1);
        EXPECT_EQ(row->text(2), setup::databaseFilePath(folder(), row->text(1)));
    }
    EXPECT_EQ(sources,
              (QStringList{"MOVREL_B", "MOVREL_CA_B", "MOVREL_P", "MOVREL_CA_P", "QUENDARIS", "EFILLINGSYSTEM"}));
    EXPECT_EQ(w->lvDatabases->topLevelItem(2)->text(0), S("Partnerships"));

    // Nothing named yet.
    w->cmdBackup->click();
    EXPECT_EQ(boxes->texts().back(), S("Invalid Database / Save As Information"));
}

// A name typed that is one of the office's own database files, or their journals, is refused
// before anything is written.
TEST_F(BackupWindowTest, ADatabaseOfTheOfficeIsNeverTheBackup)
{
    const QString caFile = setup::databaseFilePath(folder(), S("MOVREL_CA_B"));
    const QByteArray before = readFile(caFile);
    for (const QString& name : {caFile, caFile + S("-journal")}) {
        SCOPED_TRACE(name.toStdString());
        w->txtDestination->setText(name);
        w->cmdBackup->click();
        EXPECT_EQ(boxes->texts().back(), S("Cannot Overwrite Original Database!"));
        EXPECT_TRUE(w->txtDestination->text().isEmpty());
    }
    EXPECT_EQ(readFile(caFile), before);
}

// An existing file is replaced only when the user says so: a typed name is asked about at the
// backup; a name chosen in the save dialog was asked about there, and once, until that backup is
// made; the next backup over it asks again.
TEST_F(BackupWindowTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    const QString existing = path(S("office.zip"));
    writeFile(existing, "the office's notes, not a backup");

    w->txtDestination->setText(existing);
    boxes->queue(msgbox::vbNo);
    w->cmdBackup->click();
    EXPECT_TRUE(boxes->texts().back().endsWith(S("already exists.\nDo you want to replace it?")));
    EXPECT_EQ(readFile(existing), QByteArray("the office's notes, not a backup"));

    boxes->queue(msgbox::vbYes);
    w->cmdBackup->click();
    EXPECT_TRUE(isWholeBackup(existing));
    const QString done = boxes->texts().back();
    EXPECT_TRUE(done.startsWith(S("Back Up Completed !"))) << done.toStdString();
    for (const char* named :
         {"Main database (MOVREL_B)", "Capital allowances (MOVREL_CA_B)", "Partnerships (MOVREL_P)",
          "Partnership capital allowances (MOVREL_CA_P)", "Rights (QUENDARIS)", "e-Filing (EFILLINGSYSTEM)"})
        EXPECT_TRUE(done.contains(S(named))) << named;

    // Chosen in the dialog, which asks: the backup does not ask a second time.
    writeFile(existing, "notes again");
    dialogs->answers.push_back(existing);
    boxes->queue(msgbox::vbYes);
    w->cmdDestination->click();
    ASSERT_EQ(w->txtDestination->text(), existing);
    const size_t asked = boxes->shown.size();
    w->cmdBackup->click();
    EXPECT_EQ(boxes->shown.size(), asked + 1);
    EXPECT_TRUE(boxes->texts().back().startsWith(S("Back Up Completed !")));
    EXPECT_TRUE(isWholeBackup(existing));

    // The box keeps the name; a second backup over the first one asks.
    const QByteArray first = readFile(existing);
    boxes->queue(msgbox::vbNo);
    w->cmdBackup->click();
    EXPECT_TRUE(boxes->texts().back().endsWith(S("Do you want to replace it?")));
    EXPECT_EQ(readFile(existing), first);
}

// The main window stays disabled while the backup window is open: the window has a way out of its own.
TEST_F(BackupWindowTest, TheWindowClosesByItsOwnButton)
{
    w->show();
    ASSERT_TRUE(forms::hasWayOut(w));
    w->cmdClose->click();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace backup_window
