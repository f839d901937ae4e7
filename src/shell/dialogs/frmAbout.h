#pragma once
// The About box: the program's title and version, and a way to the system information program.

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* owner = nullptr);

    void Form_Load();
    void cmdOk_Click();
    void cmdSysInfo_Click();
    // Starts the system information program named in the settings; says so when there is none.
    void StartSysInfo();
    // Reads a value of the settings store under a root and key path; false when it is absent.
    bool GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, QString& value);

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};
