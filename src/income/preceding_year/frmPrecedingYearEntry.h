#pragma once
// The window of a preceding-year income record, in its add mode ("Preceding Year's Income -
// Add": choose a taxpayer and year that have no record yet, enter lines, save; the window stays
// open for the next taxpayer of the year) and its edit mode ("Preceding Year's Income - Edit":
// the stored lines of both kinds, the window's own and the employment arrears, changed and
// saved; the window closes). The lines are entered and changed in the line dialog, which is
// handed a line and gives it back.

#include "income/common/LinesEntryWindow.h"
#include "income/preceding_year/PrecedingYearRecord.h"
#include "income/preceding_year/frmPrecedingYearDetail.h"

// The line dialogs are handed the record's taxpayer and year to show.
class PrecedingYearWindow
    : public income_ui::LinesEntryWindow<preceding_year::PrecedingYearRecord, preceding_year::IncomeLine,
                                         frmPrecedingYearDetailAdd, frmPrecedingYearDetailEdit,
                                         std::tuple<PrecedingYearDetailHeader>> {
public:
    preceding_year::PrecedingYearRecord record() const override;

    // Add mode: the year and reference number are given and there is at least one line.
    bool ValidatePrecedingYearEntry();

protected:
    explicit PrecedingYearWindow(bool edit);
    void showLines() override;
    void resetEntries() override;
    bool readyForLines() override { return checkRefNoAndYear(); }
    bool loadStored(qint64 key) override;
    std::tuple<PrecedingYearDetailHeader> lineDialogHead() const override;

    // The save: the year and reference number given, a line at least.
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;

private:
    // Add mode: the reference number, then the year, are given and have no record yet.
    bool checkRefNoAndYear();
};

class frmPrecedingYearAdd : public PrecedingYearWindow {
public:
    frmPrecedingYearAdd();
};

class frmPrecedingYearEdit : public PrecedingYearWindow {
public:
    frmPrecedingYearEdit();
};
