#pragma once
// The export windows of the individual's returns: Form B (frmExportToPDF2, menu "H.1   Form B",
// residents with business income), Form BE (frmExportToPDF, "H.2   Form BE", residents without
// it) and Form M (frmExportToFormM, "H.3   Form M", non-residents). Beside the shared controls
// they have the declaration frame: optAkuan0 ("on my own behalf"), optAkuan1 ("on behalf of the
// above") with the declarer's name txtBy and identity txtIdentity, the date dtpDeclaration and
// the record-keeping box chkKeepRecord.
//
// Forms B and BE list resident taxpayers, Form M non-residents; leaving the reference box
// completes a typed beginning (any taxpayer for B and BE, a non-resident for M). The buttons
// follow the user's rights for the year and reference number chosen, and Post and Refresh ask
// the rights again when pressed.

#include "form_export/ExportDialogBase.h"
#include "form_export/export_lookups.h"
#include "shell/forms/WidgetsFwd.h"

#include <array>

class ReturnExportDialog : public ExportDialogBase {
public:
    void Form_Load(QWidget* caller);

    void cboRefNo_Change();
    void cboRefNo_LostFocus();
    void cboYA_Change();
    void cboYA_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);
    void optAkuan_Click(int index);

    QGroupBox* fraDeclaration = nullptr;
    std::array<QRadioButton*, 2> optAkuan{};
    QLineEdit* txtBy = nullptr;
    QLineEdit* txtIdentity = nullptr;
    QDateEdit* dtpDeclaration = nullptr;
    QCheckBox* chkKeepRecord = nullptr;

protected:
    ReturnExportDialog(formfill::FormKind form, const QString& name, const QString& caption,
                       formexport::Residence residents, const QString& finderCaller);

    formexport::PostInput postInput() override;
    QString yearFinderCaller() const override { return finderCaller_; }

private:
    // Forms B and BE act when either box holds text, Form M only when both do.
    bool boxesReady() const;
    void showTaxpayer(const std::optional<formexport::Taxpayer>& t);

    formexport::Residence residents_;
    QString finderCaller_;
};

class frmExportToPDF2 : public ReturnExportDialog {
public:
    frmExportToPDF2();
};

class frmExportToPDF : public ReturnExportDialog {
public:
    frmExportToPDF();
};

class frmExportToFormM : public ReturnExportDialog {
public:
    frmExportToFormM();
};
