#pragma once
// The register of partnerships ("Partnership Information"): lists and searches the partnerships
// of the partnership database, opens the profile window to add or edit one, deletes one with
// its sources and partners, and hands the selected one to the partnership report.

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmPartnershipInformation : public QWidget {
public:
    frmPartnershipInformation();

    void Form_Load();
    void RefreshPartnershipProfileList(bool reportNotFound);

    void optAll_Click();
    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

    // The key of the row the actions work on (the selected one, else the first); 0 for none.
    qint64 selectedKey() const;

    QGroupBox* fraSearch = nullptr;
    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optName = nullptr;
    QRadioButton* optAll = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* actionRow() const;
};
