#pragma once
// The backup window (K.1): a checked copy of a database of the program folder.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmBackupDatabase : public QWidget {
public:
    frmBackupDatabase();
    void Form_Load(QWidget* caller);
    void cmdSource_Click();
    void cmdDestination_Click();
    void cmdBackup_Click();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtSource = nullptr;
    QPushButton* cmdSource = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtDestination = nullptr;
    QPushButton* cmdDestination = nullptr;
    QPushButton* cmdBackup = nullptr;

private:
    QString moduleNo_;
};

void registerBackupWindow();
