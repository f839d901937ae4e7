#pragma once
// "Partnership Income - CP30": one partner's CP30 statement, opened from the CP30 export window
// on the partner selected there. It corrects the amounts and the two pioneer flags of the
// partner's CP30 row and the amounts of his preceding-year lines; the next rebuild of the
// record's CP30 rows replaces the corrections.

#include "partnership/cp30/cp30_statement.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

class AmountBox;

#include <functional>
#include <map>

// What the opener hands over: the partnership, the year, the Form P record and the partner.
struct CP30EditorContext {
    QString ya;
    QString refNo;
    QString fileNo;
    QString name;
    qint64 pKey = 0;
    qint64 partnerKey = 0;
    QString partnerPrefix;
    QString partnerRefNo;
};

class frmPartnershipCP30 : public forms::RecordEntryWindow {
public:
    frmPartnershipCP30();
    static frmPartnershipCP30* Open(QWidget* opener, const CP30EditorContext& context);
    void Form_Load(QWidget* opener, const CP30EditorContext& context);
    void LoadCP30Statement();
    void RecalcBenefitTotal();
    void RecalcAdjustedIncome();
    void cmdEdit2_Click();

    QLineEdit* box(const QString& control) const;

    QLineEdit* txtPrimary = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtYA = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtName = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtBusinessCode = nullptr;
    QLineEdit* txtDateAppointment = nullptr;
    QLineEdit* txtDateCessation = nullptr;
    QLineEdit* txtPartnerName = nullptr;
    QLineEdit* txtParRefNo[2] = {nullptr, nullptr};
    QLineEdit* txtRefIdentity = nullptr;
    QLineEdit* txtShare = nullptr;
    QLineEdit* txtApportionment = nullptr;
    QCheckBox* chkApportionment[2] = {nullptr, nullptr};
    QLineEdit* txtAmendNo = nullptr;
    QCheckBox* chkPioneer = nullptr;
    QCheckBox* chkPIPioneer = nullptr;
    QLineEdit* txtPIRefNo = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdEdit2 = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    bool editsStored() const override { return true; }
    store::Answer store() override;
    void reloadStored() override { LoadCP30Statement(); }

private:
    // The window's parts, built in order: the head, the tabs, the amount boxes on them.
    QGridLayout* buildHead();
    void buildGeneralTab();
    void buildIncomeTabs();
    void buildOtherIncomeTab();
    void buildPrecedingYearTab();
    AmountBox* amountBox(QWidget* parent, const partnership::StatementField& f);
    QGridLayout* amountPage(const char* title, int first, int last, const std::map<int, const char*>& headings = {},
                            const std::function<void(QWidget*, QGridLayout*, int&)>& top = {});
    void appendAmounts(QGridLayout* g, int first, int last, const std::function<void(QWidget*, int&)>& between = {});

    partnership::CP30Statement readStatement() const;
    CP30EditorContext context_;
    db::RecordVersion version_;  // of the statement as loaded, or as this window last saved it
    std::map<QString, QLineEdit*> boxes_;  // by CP30 column
    std::map<QString, QLineEdit*> byControl_;
};
