#pragma once
// "Form CP30 - Export to PDF" (menu "D.2   Form CP30"): one partner's CP30 statement
// of a partnership's Form P record. Beside the shared controls: the record's key (txtPrimary),
// the partners with a CP30 row (lstView, sixteen columns, the selected row is the partner
// posted), the rebuild of the CP30 rows (cmdRefreshIncome), the CP30 editor (cmdEdit), and the
// preparer's position (txtPosition, frame "Prepared By"). It has no tax agent and no
// declaration.
//
// The year is checked when it is chosen from the list, left, or entered; a lookup's year is
// taken as it arrives.

#include "partnership/windows/PartnershipExportDialog.h"
#include "shell/forms/WidgetsFwd.h"

class frmPartnershipExportFormCP30 : public PartnershipExportDialog {
public:
    frmPartnershipExportFormCP30();

    void Form_Load(QWidget* caller);
    void LoadCP30PartnerList();
    // The year's handling: a year that is not stored is refused and emptied; otherwise the
    // partner list, the template and the Post right follow it.
    void cboYA_Click();
    void cmdRefreshIncome_Click();
    void cmdEdit_Click();

    qint64 partnershipIncomeKey() const { return incomeKey_; }

    QLineEdit* txtPrimary = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdRefreshIncome = nullptr;
    QPushButton* cmdEdit = nullptr;
    QGroupBox* fraPreparedBy = nullptr;
    QLineEdit* txtPosition = nullptr;

protected:
    formexport::PostInput postInput() override;
    void afterRefNoChosen() override { LoadCP30PartnerList(); }
    QString partnershipFinderCaller() const override { return QStringLiteral("FormP - Partnership Income"); }
    QString yearFinderCaller() const override { return QStringLiteral("Partnership Income"); }
    // Each partner's statement is proposed under a name of its own (the partner's reference
    // number added), so that posting the next partner does not overwrite the first.
    QString proposedOutput(const QString& refNo, const QString& ya) const override;
    // The partner is part of whom the output is for: choosing another renames a Save As
    // chosen for the one before.
    QString outputSubject() const override;

private:
    void buildPartnerList();
    void connectEvents();
    // The partner a Post would export: the selected row, else the first.
    const QTreeWidgetItem* chosenPartner() const;
    // The partner as the question before the export names him: his name and reference number.
    QString partnerNamed() const;
    // The handling of a year that is complete (typed in full or brought by the lookup).
    void yearChosen();
    qint64 incomeKey_ = 0;
};
