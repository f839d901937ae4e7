#pragma once
// The window of a preceding-year income record, in its add mode ("Preceding Year's Income -
// Add": choose a taxpayer and year that have no record yet, enter lines, save; the window stays
// open for the next taxpayer of the year) and its edit mode ("Preceding Year's Income - Edit":
// the stored lines of both kinds, the window's own and the employment arrears, changed and
// saved; the window closes). The lines are entered and changed in the line dialog, which is
// handed a line and gives it back.

#include "income/preceding_year/PrecedingYearRecord.h"
#include "platform/record_version.h"
#include "shell/RecordEntryWindow.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace income_ui {
class TaxpayerYearHeader;
}

class PrecedingYearWindow : public forms::RecordEntryWindow {
public:
    bool isEdit() const { return edit_; }
    preceding_year::PrecedingYearRecord record() const;
    const std::vector<preceding_year::IncomeLine>& lines() const { return lines_; }

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    // Add mode: the year and reference number are given and there is at least one line.
    bool ValidatePrecedingYearEntry();

    income_ui::TaxpayerYearHeader* header = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtYA = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit PrecedingYearWindow(bool edit);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showLines();

    QString moduleNo_;
    preceding_year::PrecedingYearRecord loaded_;
    db::RecordVersion version_;  // edit mode: of the record as it was opened
    std::vector<preceding_year::IncomeLine> lines_;

private:
    // Add mode: the reference number, then the year, are given and have no record yet.
    bool checkRefNoAndYear();
    void saveNew();
    void saveEdited();

    bool edit_;
};

class frmPrecedingYearAdd : public PrecedingYearWindow {
public:
    frmPrecedingYearAdd();
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key = 0);
};

class frmPrecedingYearEdit : public PrecedingYearWindow {
public:
    frmPrecedingYearEdit();
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key);
    qint64 key() const { return loaded_.key; }
};
