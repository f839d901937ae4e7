#pragma once
// "Change Reference No.": gives a taxpayer a new reference number, a new prefix or both,
// wherever the system holds the number.

#include <QPointer>
#include <QWidget>

class DropDownCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tpui {
class LookupBar;
}

class frmChangeRefNo : public QWidget {
public:
    frmChangeRefNo();

    void Form_Load(QWidget* caller);
    void cboRefNo_Click();
    void cboRefNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void cmdSave_Click();

    DropDownCombo* cboRefNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;
    QLabel* lblPrefixOld = nullptr;
    QComboBox* cboPrefixNew = nullptr;
    QLineEdit* txtNewRefNo[3] = {nullptr, nullptr, nullptr};
    QComboBox* cboPrefixConfirm = nullptr;
    QLineEdit* txtConfirmNewRefNo[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdSave = nullptr;

private:
    void ApplyAddRight(const QString& year, const QString& refNo);
    void prefixLostFocus(QComboBox* combo);
    QString moduleNo_;
};
