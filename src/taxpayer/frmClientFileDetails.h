#pragma once
// The register of individual taxpayers ("Profile - Client File Info"): lists and searches the
// taxpayers the user may see, opens the profile window to add or edit one, deletes one with
// every record the system holds for it, and opens the client-file report.

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmClientFileDetails : public QWidget {
public:
    frmClientFileDetails();

    void Form_Load(QWidget* caller);
    void RefreshClientFileList(bool reportNotFound);

    void cmdSearch_Click();
    void optAll_Click();
    void lstView_Click();
    void lstView_DblClick();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdPrint_Click();
    void cmdDelete_Click();

    // The reference number of the selected row, empty for none.
    QString selectedRefNo() const;

    QGroupBox* fraSearch = nullptr;
    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optName = nullptr;
    QRadioButton* optAll = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyRights(const QString& refNo);
    QString moduleNo_;
};
