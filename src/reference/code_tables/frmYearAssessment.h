#pragma once
// Years of assessment (YEAR_ASSESSMENT), the one list of years that every year combo offers:
// the list, filtered by the years the user may see, and its add and edit windows. A year that
// records of either side carry is neither deleted nor renamed: the records would keep a year
// that no combo offers any more.

#include "reference/code_tables/CodeTableWindows.h"

class QDateEdit;

class YearAssessmentEntry : public codetable::EntryWindow {
public:
    YearAssessmentEntry(const QString& name, const QString& caption, codetable::Mode mode);

    QDateEdit* dtpYA = nullptr;

    // The picker's year as the table holds it.
    QString pickedYear() const;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    QString rightsYear() const override { return loadedYear_; }

private:
    QString loadedYear_;
};

class frmYearAssessmentAdd : public YearAssessmentEntry {
public:
    frmYearAssessmentAdd();
};

class frmYearAssessmentEdit : public YearAssessmentEntry {
public:
    frmYearAssessmentEdit();
};

class frmYearAssessment : public codetable::ListOf<frmYearAssessmentAdd, frmYearAssessmentEdit> {
public:
    // A click evaluates Add, Edit and Delete again for the year of the row, and Edit and Delete
    // ask for the selected year's rights.
    frmYearAssessment();

protected:
    void afterLoad() override;
    bool canDelete() override;
};

namespace reference {
// Why the year may not be deleted or renamed, or an empty text when it may: the year is in use,
// or the partnership database, which may use it, is not connected. Throws db::DbError.
QString yearHeldBack(const QString& year, const QString& action);
}  // namespace reference
