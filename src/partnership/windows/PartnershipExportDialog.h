#pragma once
// What the partnership's two export windows share (Form P, frmPartnershipExportFormP, menu
// "D.1   Form P"; the partners' CP30, frmPartnershipExportFormCP30, "D.2   Form CP30"): the
// partnership's reference number (prefix "D") looked up in the partnership database, the year
// of assessment in the main one, and the working partnership and year of DefaultAccP.ini that
// preset both when the window opens. Post is enabled by the user's "Add" right.

#include "form_export/ExportDialogBase.h"

class PartnershipExportDialog : public ExportDialogBase {
public:
    void cboRefNo_Change();
    // A reference number chosen from the list: it must be a partnership's.
    void cboRefNo_Click();
    void cboRefNo_LostFocus();
    void Toolbar1_ButtonClick(const QString& key);

protected:
    PartnershipExportDialog(formfill::FormKind form, const QString& name, const QString& caption);

    // Loads the window: the module number, the main window disabled, the stored partnership and
    // year in the boxes (each runs its handling).
    void loadDefaults(QWidget* caller);
    // What follows a reference number that passed the Click check (the CP30 list reloads).
    virtual void afterRefNoChosen() {}
    // The lookup's caller name for the partnership and for the year.
    virtual QString partnershipFinderCaller() const = 0;
    // Completes a typed beginning of a year to the first stored year it begins; false when the
    // database cannot say.
    bool completeYear();
    // A year chosen or left must be stored: otherwise "Record not found !", the box emptied and
    // given the focus, and false.
    bool acceptYear();
    // A frame (`frameName`, titled `title`) whose first row is the signer's position: a box named
    // `boxName` under `caption`. Its grid takes further rows.
    QGridLayout* positionFrame(QGroupBox*& frame, const char* frameName, const char* title, QLineEdit*& position,
                               const char* boxName, const char* caption);
};
