#pragma once
// The reliefs of a computation ("Income Calculation - Reliefs - Add") with the windows it opens:
// a child's entry, the premium lists and their line dialog. The windows show and edit the
// reliefs dialog's model (relief_dialogs.h); its save hands the reliefs to the worksheet.

#include "computation/dialog_models/relief_dialogs.h"
#include "computation/windows/dialog_widgets.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class frmIncomeCalculationEdit;

class frmIncomeCALReliefsAdd : public dialogs::ModelDialog<computation::ReliefsDialog> {
public:
    frmIncomeCALReliefsAdd();

    void Form_Load(frmIncomeCalculationEdit* worksheet);

    void cmdCarry_Click();
    void cmdAddOther_Click();
    void cmdAdd_Click(int index);
    void cmdEdit_Click(int index);
    void cmdDelete_Click(int index);
    void cmdLife_Click();
    void cmdEduMedi_Click();
    void cmdPremium_Click();

    // The children list of a kind (lvChildren, lvChildren2, lvChildren3), shown afresh from the
    // model.
    QTreeWidget* childList(computation::ChildKind kind) const;
    void showChildren(computation::ChildKind kind);

    QTabWidget* SSTab1 = nullptr;
    std::array<QLabel*, law::kReliefLines> lblRelief{};
    std::array<QLineEdit*, law::kReliefLines> txtAmount{};
    std::array<QLabel*, law::kReliefLines> lblLimit{};
    QLabel* lblJointLimit = nullptr;  // the limit of lines 16 and 24 together, before YA 2012
    QTreeWidget* lvChildren = nullptr;
    QTreeWidget* lvChildren2 = nullptr;
    QTreeWidget* lvChildren3 = nullptr;
    QTreeWidget* lvOther = nullptr;
    QLineEdit* txtTotal = nullptr;
    QPushButton* cmdCarry = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The reliefs to the worksheet; refused, the box at fault takes the focus. The model says
    // what it did.
    bool handBack() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The steps of the load: every line's caption, box and limit, then the pages.
    void createLines();
    QWidget* addLinesPage(const QString& caption, const std::vector<int>& lines, QGridLayout** gridOut = nullptr);
    void addChildPage(const QString& caption, int line, computation::ChildKind kind, const QString& listName);
    void addChildCounts(QWidget* page, QGridLayout* grid, computation::ChildKind kind);
    void addPremiumsPage();
    void addCommandButtons(QBoxLayout* top);

    void showYear();
    void showAll();
    void openPremiums(computation::PremiumKind kind);
    QPointer<frmIncomeCalculationEdit> worksheet_;
};

// "Child Relief - Add" / "Child Relief - Edit": one child of a kind of the reliefs dialog.
class frmIncomeCALReliefsOtherAdd : public dialogs::EntryLineDialog {
public:
    frmIncomeCALReliefsOtherAdd();

    // Opens the entry for the reliefs window: a new child of the kind, or its selected child.
    static frmIncomeCALReliefsOtherAdd* Show(frmIncomeCALReliefsAdd* reliefs, computation::ChildKind kind, bool edit);
    void Form_Load(frmIncomeCALReliefsAdd* reliefs, computation::ChildKind kind, bool edit);
    void RefreshReliefClaim();

    QLineEdit* txtName = nullptr;
    QCheckBox* chkDOB = nullptr;
    QDateEdit* dtpDOB = nullptr;
    QLineEdit* txtSchool = nullptr;
    QLabel* lblEducation = nullptr;
    QLineEdit* txtCommDateMal = nullptr;
    QLineEdit* txtCommDateOMal = nullptr;
    QLineEdit* txtActAmount = nullptr;
    QComboBox* cboRelief = nullptr;
    std::array<QRadioButton*, 2> optRate{};
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The child into the reliefs window's list of its kind, after the message of what is
    // missing.
    bool handBack() override;

private:
    void clearFields() override;
    computation::ChildEntry entry() const;
    void showEntry(const computation::ChildEntry& e);
    QPointer<frmIncomeCALReliefsAdd> reliefs_;
    computation::ChildKind kind_ = computation::ChildKind::Below18;
    int row_ = -1;
};

// A premium list of the reliefs dialog: life insurance and provident funds, education and
// medical insurance, or annuity premiums.
class frmIncomeCALReliefsHK14Add : public dialogs::ModelWindow<computation::PremiumList>, public forms::ListButtons {
public:
    frmIncomeCALReliefsHK14Add();

    void Form_Load(frmIncomeCALReliefsAdd* reliefs, computation::PremiumKind kind);
    void showRows();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    QTreeWidget* lvInsurance = nullptr;
    QLineEdit* txtAmount = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openDetails(bool edit);
    QPointer<frmIncomeCALReliefsAdd> reliefs_;
};

// One line of a premium list.
class frmIncomeCALReliefsHK14DetailsAdd : public dialogs::EntryLineDialog {
public:
    frmIncomeCALReliefsHK14DetailsAdd();

    void Form_Load(frmIncomeCALReliefsHK14Add* list, bool edit);
    void amountLeft(bool annual);

    DropDownCombo* cboEmpNo = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<QLabel*, 5> Label{};
    std::array<QLineEdit*, 5> txtAmount{};
    QCheckBox* chkEAShow = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The line into the premium list, after the message of what is refused.
    bool handBack() override;

private:
    void clearFields() override;
    QPointer<frmIncomeCALReliefsHK14Add> list_;
    int row_ = -1;
};
