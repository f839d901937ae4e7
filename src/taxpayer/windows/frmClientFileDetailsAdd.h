#pragma once
// The profile window of a new taxpayer. It stays open after each save, emptied for the next
// taxpayer, and tells the window that opened it about the new number.

#include "taxpayer/windows/ProfileWindow.h"

class frmClientFileDetailsAdd : public ProfileWindow {
public:
    frmClientFileDetailsAdd();

    // Loads the window for an opener (disabled while the window is open) and shows it.
    static frmClientFileDetailsAdd* Open(QWidget* opener);

    void Form_Load(QWidget* opener);

private:
    bool editsStored() const override { return false; }
    store::Answer saveProfile(taxpayer::TaxpayerProfile& p) override;
    void recordStored(const store::Answer& answer) override;
    // The next taxpayer starts empty, and the opener offers the one just saved.
    void readyForNext() override;
    void refreshOpener(const QString& refNo);
    QString moduleNo_;
    QString savedRefNo_;  // the number of the taxpayer the last save stored
};
