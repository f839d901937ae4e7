#pragma once
// The register of partnerships ("Partnership Information"): lists and searches the partnerships
// of the partnership database, opens the profile window to add or edit one, deletes one with
// its sources and partners, and hands the selected one to the partnership report. The shared
// record list (shell/RecordListWindow.h) over a database whose records carry no rights of their
// own: every button stays open, and a click on the list says nothing.

#include "taxpayer/windows/RegisterListWindow.h"

class frmPartnershipInformation : public tpui::RegisterListWindow {
public:
    frmPartnershipInformation();

    void Form_Load();
    void RefreshPartnershipProfileList(bool reportNotFound);

    void optAll_Click();
    void cmdSearch_Click() override;
    void refreshListed() override;

protected:
    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
};
