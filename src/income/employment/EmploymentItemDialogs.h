#pragma once
// The item dialogs of the employment entry window. Each is handed the entry's header and a copy
// of the detail record it edits; when the user saves, it hands the changed record back with the
// total for the entry window's item box through `onSaved`. Closed without saving, it hands back
// nothing. The entry window stays disabled while a dialog is open.

#include "income/employment/EmploymentDetails.h"
#include "income/employment/accommodation.h"
#include "income/employment/employment_ui.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace employment_ui {

using Saved = std::function<void(const employment::EmploymentDetails& details, const QString& total)>;

// Base of the item dialogs: the header, the detail record being edited and the hand-back. Save
// hands the record back with "Record Saved !" and closes the dialog.
class ItemDialog : public forms::LineDialog {
public:
    const employment::EmploymentDetails& details() const { return details_; }

    QPushButton* cmdSave = nullptr;

    // Opens the dialog D over `caller` (disabled while it is open) for a copy of the entry's
    // detail record: its boxes filled from the record (load), the values remembered for the
    // question on closing.
    template <class D>
    static D* Open(QWidget* caller, const EntryHeader& header, const employment::EmploymentDetails& details,
                   Saved onSaved)
    {
        D* w = forms::form<D>();
        w->ItemDialog::openFor(caller, header, details, std::move(onSaved));
        return w;
    }

protected:
    // A dialog of `width` by `height` twips.
    ItemDialog(const QString& objectName, const QString& caption, int width, int height);
    // The Save button (cmdSave), made here at `top` twips in the dialog's right corner.
    void addSaveButton(int top);
    // Fills the boxes from the detail record.
    virtual void load() = 0;
    // Hands the record and the total back to the entry window.
    void giveBack(const QString& total);

    QString handedMessage() const override { return QStringLiteral("Record Saved !"); }
    bool closesAfterHandBack() const override { return true; }

    EntryHeader header_;
    employment::EmploymentDetails details_;
    Saved onSaved_;

private:
    void openFor(QWidget* caller, const EntryHeader& header, const employment::EmploymentDetails& details,
                 Saved onSaved);
};

// "Cash Receipt": the 14 receipt lines with their notes and the perquisites with their awards.
class frmEmploymentIncome1Add : public ItemDialog {
public:
    frmEmploymentIncome1Add();

    void cmdReceipt_Click(int box);
    void cmdExemption_Click();

    QTabWidget* SSTab1 = nullptr;
    std::array<QLineEdit*, employment::kReceiptTypes> txtReceipt{};
    std::array<QPushButton*, employment::kReceiptTypes> cmdReceipt{};
    std::array<QLabel*, employment::kReceiptTypes> lblReceipt{};
    std::array<QLineEdit*, employment::kPerquisiteLines> txtReceiptDet{};
    QLabel* Label27 = nullptr;
    QLabel* lblReceiptDet4 = nullptr;  // the caption of the awards' subtotal
    QLineEdit* txtReceiptDettotal = nullptr;
    QLineEdit* txtTotal = nullptr;
    QTreeWidget* lvNote = nullptr;
    QPushButton* cmdExemption = nullptr;

protected:
    void load() override;
    // The awards within their limits (the box refused shown on its page, its text selected).
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;

private:
    void createReceiptBoxes();
    int placeReceipt(QWidget* page, int box, const char* letter, const QStringList& lines, int top);
    void buildFirstPage(QWidget* page);
    void buildPerquisitePage(QWidget* p2);
    void buildThirdPage(QWidget* page);
    void connectRules();
    void receiptChanged();
    void perquisiteChanged();
};

// "Gratuity": the total, the payment date and the period of service, apportioned over the years.
class frmEmploymentIncome2Add : public ItemDialog {
public:
    frmEmploymentIncome2Add();

    void UpdateServicePeriod();
    void ShowGratuityMethod();

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtTotalGratuity = nullptr;
    QDateEdit* dtpPaymentDate = nullptr;
    std::array<QDateEdit*, 2> dtpPeriodService{};
    std::array<QLineEdit*, 2> txtPeriodService{};
    std::array<QCheckBox*, 2> chkMethod{};
    QLineEdit* txtCompleteDay = nullptr;
    QLabel* Label33 = nullptr;
    QTreeWidget* lstView = nullptr;

protected:
    void load() override;
    // The gratuity and its period checked; the apportionment is shown and handed back, and the
    // dialog stays open on its lines.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override;
    bool closesAfterHandBack() const override { return false; }
    void readyForNext() override;

private:
    void buildInputsPage(QWidget* inputs);
    void buildApportionmentPage(QWidget* apportionment);
    void LoadGratuityFromDetails();
    void showLines(const std::array<employment::GratuityLine, employment::kGratuityLines>& lines, int count);
    int method_ = 0;
};

// "Tax Allowance": the tax borne by the employer, one line per year of assessment.
class frmEmploymentIncome3Add : public ItemDialog, public forms::ListButtons {
public:
    frmEmploymentIncome3Add();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    // The lines as the list shows them, and the list rewritten from lines (renumbered, totalled).
    std::vector<employment::TaxAllowanceLine> lines() const;
    void setLines(std::vector<employment::TaxAllowanceLine> lines, int select = -1);

    QLineEdit* txtPreYA = nullptr;
    QTreeWidget* lstView = nullptr;
    QLineEdit* txtTotal = nullptr;

protected:
    void load() override;
    bool handBack() override;
};

// The line window of the tax allowance: a new line (the window stays open for the next), or the
// selected line's date and amount. The line goes into the tax allowance's list.
class frmEmploymentIncome3Detail : public forms::LineDialog {
public:
    void Form_Load(frmEmploymentIncome3Add* list);

    QLineEdit* txtYA = nullptr;
    QDateEdit* DTPDate = nullptr;
    QLineEdit* txtTaxAmount = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit frmEmploymentIncome3Detail(bool edit);

    // A year not listed yet (a new line) and an amount that is one.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override { return QStringLiteral("Record added !"); }
    void readyForNext() override;

private:
    QPointer<frmEmploymentIncome3Add> list_;
};

class frmEmploymentIncome3DetailAdd : public frmEmploymentIncome3Detail {
public:
    frmEmploymentIncome3DetailAdd() : frmEmploymentIncome3Detail(false) {}
};

class frmEmploymentIncome3DetailEdit : public frmEmploymentIncome3Detail {
public:
    frmEmploymentIncome3DetailEdit() : frmEmploymentIncome3Detail(true) {}
};

// "Benefits in Kind": 15 items, each the total of its own lines (itemised in frmOther).
class frmEmploymentIncome4Add : public ItemDialog {
public:
    frmEmploymentIncome4Add();

    void cmdAdd_Click(int box);
    void cmdExemption_Click();

    QTabWidget* SSTab1 = nullptr;
    std::array<QLineEdit*, employment::kBenefitTypes> txtAmount{};
    std::array<QPushButton*, employment::kBenefitTypes> cmdAdd{};
    QLineEdit* txtMobiletotal = nullptr;
    QLineEdit* txtTotalAmount = nullptr;
    QTreeWidget* lvOther = nullptr;
    QPushButton* cmdExemption = nullptr;

protected:
    void load() override;
    bool handBack() override;

private:
    int placeBenefit(QWidget* page, int box, const char* headingText, const char* captionText, int top);
    void buildFirstPage(QWidget* page);
    void buildSecondPage(QWidget* page);
    void connectRules();
    void recalc();
};

// The living-accommodation lines of the entry: listed, added, changed and removed at once.
class frmEmploymentIncome5List : public QWidget, public forms::ListButtons {
public:
    // The lines changed: the new lines and their total for the entry window's item C.
    using Changed = std::function<void(const std::vector<employment::AccommodationLine>& lines, const QString& total)>;

    frmEmploymentIncome5List();
    // `receipts` is the entry window's total of paragraph 13(1)(a) receipts, `total` its item C.
    static frmEmploymentIncome5List* Open(QWidget* caller, const EntryHeader& header,
                                          std::vector<employment::AccommodationLine> lines, const QString& receipts,
                                          const QString& esosPerquisite, const QString& total, Changed onChanged);

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void calculatetotalaccom();
    // Stores a line from the accommodation dialog: a new one at the end, or the one edited.
    void lineSaved(const employment::AccommodationLine& line, bool isNew);

    const std::vector<employment::AccommodationLine>& lines() const { return lines_; }
    const EntryHeader& header() const { return header_; }
    const QString& receipts() const { return receipts_; }
    const QString& esosPerquisite() const { return esos_; }

    QTreeWidget* lstViewAccom = nullptr;
    QLineEdit* txtAccomTotal = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLines();
    int selectedLine() const;

    EntryHeader header_;
    std::vector<employment::AccommodationLine> lines_;
    QString receipts_;
    QString esos_;
    Changed onChanged_;
};

// "Benefit / Value of Accommodation": one accommodation line, its case and its value. Save hands
// the line to the list with "Record Saved !" and closes the dialog.
class frmEmploymentIncome5Add : public forms::LineDialog {
public:
    frmEmploymentIncome5Add();
    static frmEmploymentIncome5Add* Open(frmEmploymentIncome5List* list, const employment::AccommodationLine& line,
                                         bool isNew);

    // The case of the options chosen now, with its captions shown.
    QString SelectAccommodationCase();
    void ShowAccommodationValue();
    void SetPortionBoxes(int occupancyIndex);
    void ComputeDefinedValue();
    bool ValidateAccommodationEntry();

    QTabWidget* SSTab1 = nullptr;
    std::array<QRadioButton*, 3> optPost{};
    std::array<QRadioButton*, 2> optType{};
    std::array<QRadioButton*, 3> optOccupancy{};
    std::array<QLineEdit*, 2> txtPortionShared{};
    std::array<QLineEdit*, 2> txtPortionAccom{};
    QLineEdit* txtOccupPeriod = nullptr;
    QLineEdit* txtEmpPeriod = nullptr;
    QLineEdit* txtMonthlyRate = nullptr;
    QLineEdit* txtDefineValue = nullptr;
    QLineEdit* txtAmountReceived = nullptr;
    QLineEdit* txt30Income = nullptr;
    QLineEdit* txt3Income = nullptr;
    QLabel* lblDesc = nullptr;
    QLabel* lblFormula = nullptr;
    QLineEdit* txtValueOfAccom = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // ValidateAccommodationEntry, which says what it refuses.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override { return QStringLiteral("Record Saved !"); }
    bool closesAfterHandBack() const override { return true; }

private:
    void buildCasePage(QWidget* page1);
    void buildAmountsPage(QWidget* page2);
    void buildValuePage(QWidget* page3);
    void connectRules();
    void load();
    void periodLeft(QLineEdit* box, const QString& stored, const char* message, bool definedValue);
    void portionLeft(QLineEdit* box, const QString& stored);
    int chosen(const QRadioButton* const* options, int n) const;

    QPointer<frmEmploymentIncome5List> list_;
    employment::AccommodationLine line_;
    bool isNew_ = true;
    QString case_;
};

// "Refund from Provident Fund / Unapproved pension scheme": the employer's and the employee's
// parts; item D receives the employer's part only.
class frmEmploymentIncome6Add : public ItemDialog {
public:
    frmEmploymentIncome6Add();

    QLineEdit* txtEmployer = nullptr;
    QLineEdit* txtEmployee = nullptr;
    QLineEdit* txtTotal = nullptr;
    QLineEdit* txtIncome = nullptr;  // the employer's part, carried to item D

protected:
    void load() override;
    // Each part an amount not below zero.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;

private:
    void recalc();
    void partLeft(QLineEdit* box, const QString& loaded);
};

// "Compensation for Loss of Job": completed years of service and the exemption per year.
class frmEmploymentIncome7Add : public ItemDialog {
public:
    // Opened with the entry window's item E as it stands in the record's taxable compensation.
    frmEmploymentIncome7Add();

    void CalcCompletedYears();
    void CalcCompensationExemption();
    void chkCEexception_Click();
    void cmdSample_Click();

    QDateEdit* dtpCommence = nullptr;
    QDateEdit* dtpCease = nullptr;
    QLineEdit* txtCompletedYear = nullptr;
    QLineEdit* txtCompensation = nullptr;
    QLineEdit* txtComExemption = nullptr;
    QLineEdit* txtCEexception = nullptr;
    QCheckBox* chkCEexception = nullptr;
    QLineEdit* txtComTax = nullptr;
    QPushButton* cmdSample = nullptr;

protected:
    void load() override;
    // Completed years not below zero.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;

private:
    bool loading_ = false;
};

// The worked samples of counting completed years of service, beside the caller's sample button.
class frmTips : public QWidget {
public:
    frmTips();
    static frmTips* Show(QWidget* opener, const QString& mode);

    QString TipsMode;
    QTreeWidget* lstView = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
};

}  // namespace employment_ui
