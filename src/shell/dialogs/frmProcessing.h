#pragma once
// The progress dialog that long operations show while they work (through progress::Show,
// SetValue and Close), and the download window that nothing in the system opens.

#include <QWidget>

class QLabel;
class QProgressBar;

class frmProcessing : public QWidget {
public:
    frmProcessing();
    void Form_Load();

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
};

class frmDownload : public QWidget {
public:
    frmDownload();

    QLabel* Animation1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
};

// Makes progress::Show and the others drive frmProcessing.
void installProgressDialog();
