#pragma once
// The e-filing windows: frmEFilingB (menu "H.4   e-Filing - Form B") and frmEFilingBE
// ("H.5   e-Filing - Form BE"). They share the export windows' reference number, year, tax
// agent and file boxes; the template is the authority's XML data file, chosen by the user, and
// Post writes the taxpayer's filled copy of it (efiling_post.h).

#include "form_export/ReturnExportDialog.h"
#include "form_export/efiling/efiling_post.h"

class EFilingDialog : public ReturnExportDialog {
public:
    void cmdBrowse_Click(int index) override;
    void cmdPost_Click() override;
    // The template is the user's choice: the year proposes none.
    void SetFormTemplatePath() override {}
    void cmdFormB_Click();
    // The printed form that "Form B(E) Template (PDF)" opens.
    QString FormPdfPath() const;

    QPushButton* cmdFormB = nullptr;

protected:
    EFilingDialog(efiling::Form form, const QString& name, const QString& caption, const QString& finderCaller);

private:
    efiling::Form efForm_;
};

class frmEFilingB : public EFilingDialog {
public:
    frmEFilingB();
};

class frmEFilingBE : public EFilingDialog {
public:
    frmEFilingBE();
};
