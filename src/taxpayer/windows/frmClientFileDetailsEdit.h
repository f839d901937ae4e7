#pragma once
// The profile window of a registered taxpayer: loads the whole profile with its spouses and
// sources, and writes it back. The reference number cannot change here.

#include "platform/db/record_version.h"
#include "taxpayer/windows/ProfileWindow.h"

class frmClientFileDetailsEdit : public ProfileWindow {
public:
    frmClientFileDetailsEdit();

    // Loads the taxpayer for an opener (disabled while the window is open) and shows it;
    // nothing when no taxpayer has that number (the user is told).
    static frmClientFileDetailsEdit* Open(QWidget* opener, const QString& refNo);

    bool Form_Load(QWidget* opener, const QString& refNo);

private:
    bool editsStored() const override { return true; }
    store::Answer saveProfile(taxpayer::TaxpayerProfile& p) override;
    QString storedMessage() const override { return QStringLiteral("Record Updated !"); }
    // The stored profile in place of the entry; the window stays open on it.
    void reloadStored() override;
    // The main window's caption names the working taxpayer as now stored (his new name, when he
    // is the one edited).
    void afterStored() override;

    QString moduleNo_;
    QString refNo_;
    db::RecordVersion version_;  // of the profile as loaded, or as this window last saved it
};
