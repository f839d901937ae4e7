#pragma once
// The register of individual taxpayers ("Profile - Client File Info"): lists and searches the
// taxpayers the user may see, opens the profile window to add or edit one, deletes one with
// every record the system holds for it, and opens the client-file report. The shared record list
// (shell/RecordListWindow.h): its buttons follow the rights of the selected taxpayer in any year,
// and a delete, which takes every year, asks the rights of the whole taxpayer instead.

#include "taxpayer/windows/RegisterListWindow.h"

class frmClientFileDetails : public tpui::RegisterListWindow {
public:
    frmClientFileDetails();

    void Form_Load(QWidget* caller);
    void RefreshClientFileList(bool reportNotFound);

    void cmdSearch_Click() override;
    void refreshListed() override;
    void optAll_Click();

    // The reference number of the selected row, empty for none.
    QString selectedRefNo() const;

protected:
    void closeEvent(QCloseEvent* event) override;

    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool mayDelete(const Selection& row) override;
    bool confirmDelete(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
    void rowRefused(QPushButton* button, const QString& why) override;
};
