#pragma once
// The backup window (K.1): one archive with every database of the office, each read at one
// moment, written where the user names it.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmBackupDatabase : public QWidget {
public:
    frmBackupDatabase();
    void Form_Load(QWidget* caller);
    void cmdDestination_Click();
    void cmdBackup_Click();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtSource = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtDestination = nullptr;
    QPushButton* cmdDestination = nullptr;
    QLabel* lblContents = nullptr;
    // What the backup holds: each database of the office, its data source and where it lies.
    QTreeWidget* lvDatabases = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    QString moduleNo_;
    // The existing file that the user agreed, in the save dialog, to replace: the backup asks no
    // second time for it, and asks for any other file that exists.
    QString agreedToReplace_;
};

void registerBackupWindow();
