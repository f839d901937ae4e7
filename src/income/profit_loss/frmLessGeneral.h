#pragma once
// The breakdown of one profit and loss item: frmLessGeneral lists the item's lines and deletes
// them; the line window (frmLessGeneralAdd, frmLessGeneralEdit) enters or changes a line, plain
// or made of sub-lines; the sub-line dialog (frmLessGeneralDetailAdd, frmLessGeneralDetailEdit)
// enters or changes one sub-line. They touch no table: the breakdown is handed the item's lines
// by the account window and hands them back when it closes; the line and sub-line dialogs hand
// what they enter back as the shared line dialog does (shell/LineDialog.h). Each window disables
// the one that opened it while it is open.

#include "income/profit_loss/pl_record.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// What the account window tells a breakdown about the item and the account.
struct LessGeneralContext {
    int item = 0;
    QString prefix;
    QString refNo;
    QString ya;
    QString company;
    QString mainBusiness;

    QString caption() const;  // the item's name
    // "Yes" for a class whose lines are always deductible (taxable), "No" for one whose lines
    // never are, "Yes/No" for one whose lines are flagged one by one.
    QString flagText() const;
};

class frmLessGeneral : public QWidget, public forms::ListButtons {
public:
    using Done = std::function<void(std::vector<pl::Line>)>;
    frmLessGeneral();

    // Shows the breakdown of the item's lines for `caller`; `done` gets the lines when it closes.
    static frmLessGeneral* Open(QWidget* caller, const LessGeneralContext& context, const std::vector<pl::Line>& lines,
                                Done done);

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    const LessGeneralContext& context() const { return context_; }
    const std::vector<pl::Line>& lines() const { return lines_; }
    // The line windows' saves.
    void addLine(pl::Line line);
    void replaceLine(int index, pl::Line line);
    int selectedIndex() const;  // -1 for an empty list

    QTreeWidget* lstView = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh(int select);

    LessGeneralContext context_;
    std::vector<pl::Line> lines_;
    Done done_;
    QPointer<QWidget> caller_;
};

// What the line and the sub-line dialogs do alike: an edited line goes back without a message,
// and the window that opened the dialog is enabled again when it closes.
class LessGeneralDialog : public forms::LineDialog {
protected:
    using LineDialog::LineDialog;
    QString handedMessage() const override;
    void closeEvent(QCloseEvent* event) override;
    // The window that opened the dialog; none once it is gone.
    virtual QWidget* opener() const = 0;
    // Whether the window that opened the dialog is still open; if not, says `closed`.
    bool openerOpen(const QString& closed) const;
};

// Both Save buttons (cmdSave of a plain line, cmdSaveD of a line made of sub-lines) hand back the
// line the Detail choice shows.
class LessGeneralLine : public LessGeneralDialog {
public:
    enum class Mode { Add, Edit };
    explicit LessGeneralLine(Mode mode);

    // Add mode: an empty line. Edit mode: the line of the breakdown's selected row.
    void Form_Load(frmLessGeneral* breakdown);

    void optYesD_Click();
    void optNoD_Click();
    void cmdAddD_Click();
    void cmdEditD_Click();
    void cmdDeleteD_Click();
    // Shows the sub-lines and their totals again.
    void CalculateTotal();

    // The sub-line dialogs' saves.
    const std::vector<pl::SubLine>& subLines() const { return subs_; }
    void addSubLine(pl::SubLine sub);
    void replaceSubLine(int index, pl::SubLine sub);
    int selectedSubLine() const;
    const LessGeneralContext& context() const { return context_; }

    DropDownCombo* cboSourceNo = nullptr;
    QLineEdit* txtDesc = nullptr;
    QRadioButton* optYesD = nullptr;
    QRadioButton* optNoD = nullptr;
    QLineEdit* txtAmount = nullptr;
    QGroupBox* Frame7 = nullptr;
    QGroupBox* fraDeduct = nullptr;
    QLabel* lblDeduct = nullptr;
    QRadioButton* optYes = nullptr;
    QRadioButton* optNo = nullptr;
    QLineEdit* txtNote = nullptr;
    QPushButton* cmdSave = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdAddD = nullptr;
    QPushButton* cmdEditD = nullptr;
    QPushButton* cmdDeleteD = nullptr;
    QTreeWidget* lstView = nullptr;
    QLineEdit* txtAmountD = nullptr;
    QLineEdit* txtAmountDN = nullptr;
    QPushButton* cmdSaveD = nullptr;

protected:
    // The line check, which says its own refusal.
    std::optional<store::Refusal> checkLine() override;
    // The line to the breakdown; the add dialog then empties itself for the next line.
    bool handBack() override;
    void readyForNext() override;
    QWidget* opener() const override;

private:
    // The steps of the dialog's making: the rows of the line's entry, the panel of a plain line
    // (its flag and note), the panel of a line made of sub-lines, and what the controls do.
    QGridLayout* entryRows();
    QGroupBox* buildPlainPanel();
    QGroupBox* buildSubLinePanel();
    void connectControls();
    bool ValidateLineEntry();
    bool sourceOfCompany(const QString& source);

    QPointer<frmLessGeneral> breakdown_;
    LessGeneralContext context_;
    int index_ = -1;  // edit mode: the line changed
    std::vector<pl::SubLine> subs_;
};

class frmLessGeneralAdd : public LessGeneralLine {
public:
    frmLessGeneralAdd() : LessGeneralLine(Mode::Add) {}
};
class frmLessGeneralEdit : public LessGeneralLine {
public:
    frmLessGeneralEdit() : LessGeneralLine(Mode::Edit) {}
};

class LessGeneralDetail : public LessGeneralDialog {
public:
    enum class Mode { Add, Edit };
    explicit LessGeneralDetail(Mode mode);

    void Form_Load(LessGeneralLine* line);

    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtAmount = nullptr;
    QGroupBox* fraDeduct = nullptr;
    QLabel* lblDeduct = nullptr;
    QRadioButton* optYes = nullptr;
    QRadioButton* optNo = nullptr;
    QLineEdit* txtNote = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    std::optional<store::Refusal> checkLine() override;
    // The sub-line to the line window; the add dialog then empties itself for the next.
    bool handBack() override;
    void readyForNext() override;
    QWidget* opener() const override;

private:
    QPointer<LessGeneralLine> line_;
    int index_ = -1;
};

class frmLessGeneralDetailAdd : public LessGeneralDetail {
public:
    frmLessGeneralDetailAdd() : LessGeneralDetail(Mode::Add) {}
};
class frmLessGeneralDetailEdit : public LessGeneralDetail {
public:
    frmLessGeneralDetailEdit() : LessGeneralDetail(Mode::Edit) {}
};
