#pragma once
// The field resolver of Form B: what every field key of the form shows, for every year up to
// 2007. A year's fill procedure reads the return's rows, leaves the row a key reads in the
// resolver's state (the taxpayer's profile, the tax computation, the row of the block being
// placed, the line of a repeated block) together with the figures it worked out, and asks for
// the value of each placement of its layout.
//
// The resolver decides texts, formats and the captions of the not-fit list; rows, boxes,
// widths and value-list slots are the engine's (form_export/engine/field_writer.h). A NULL
// column never stops a form: a missing text is blank (or the dash of an empty field where the
// field has one), a missing amount is 0; a stored amount that is no number stops it, named.

#include "form_export/engine/field_writer.h"
#include "form_export/engine/fill_run.h"
#include "law/forms.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

namespace db {
class Connection;
class Recordset;
}

namespace formb {

// One row of a table, its columns by name (any letter case). An absent row reads NULL in every
// column.
class Record {
public:
    Record() = default;
    // The current row of a result set; an absent row when the set is at its end.
    static Record current(const db::Recordset& rs);
    // The first row a query gives (an absent row for none), and every row in order.
    static Record first(db::Connection& db, const QString& sql, const QVariantList& params);
    static std::vector<Record> all(db::Connection& db, const QString& sql, const QVariantList& params);

    bool exists() const { return exists_; }
    QVariant value(const char* column) const;
    bool isNull(const char* column) const;
    // The text as stored, not trimmed; a NULL gives a null QString.
    QString raw(const char* column) const;
    // The text trimmed; a NULL gives an empty text.
    QString text(const char* column) const;
    // Not NULL and not blank after trimming.
    bool present(const char* column) const { return !text(column).isEmpty(); }
    // The amount: NULL or blank is 0; a text that is not an amount throws formfill::AmountError
    // naming the column.
    double amount(const char* column) const;
    // Gives a column a value (a figure taken from another row the form reads in its place).
    void set(const char* column, const QVariant& value);

private:
    bool exists_ = false;
    QHash<QString, QVariant> values_;  // upper-case column name -> value
};

// A profile that holds no employer of its own (the clerk entered the employer on the Employment
// Source tab only) takes the employer of the year's first employment source: its name, number,
// staff number and telephone, in the profile's columns the forms and e-filing items read.
void TakeEmployerOfTheYear(db::Connection& db, Record& profile, const QString& refNo, const QString& ya);

// What a fill leaves for the next keys it places.
struct FormBState {
    Record profile;      // TAXP_PROFILE of the return
    Record computation;  // TAX_COMPUTATION of the return and year
    Record agent;        // TAXA_PROFILE of the tax agent chosen
    // The row of the block being placed: INCOME_ADJUSTED, a partnership income record or NON_RESIDENT.
    Record current;
    // The line being placed: BUSINESS_SOURCE, TAXP_PARTNERSHIP, TAX_GIFTS, TAX_RELIEF,
    // TAX_RELIEF_CHILD, TAX_REBATE, PRECEDING_YEAR_DETAIL, INCOME_ADJ_FURTHER or
    // TAX_INCENTIVE_CLAIM.
    Record line;
    // Figures the fill worked out: a line's amount, a second amount (balances), a total.
    double figure = 0;
    double figure2 = 0;
    double total = 0;
    QString businessCode;       // the business whose account the form shows
    int rebateKind = 0;         // TCR_KEY of the rebate line being placed
    QString spouseIncomeType;   // the husband's or wife's type of income under joint assessment
    QString text;               // the text of the next free text box (a line of the closing page)
};

class FormBFields {
public:
    FormBFields(const formfill::ExportRequest& request, const QDate& today);

    FormBState s;

    // The value of a placement of the layout.
    virtual ~FormBFields() = default;
    virtual formfill::FieldValue field(const formfill::Placement& p) const;

    // The taxpayer's name as the heads of the pages show it.
    QString taxpayerName() const;
    const QString& refNo() const { return refNo_; }
    // The reference prefix shown in the window, else the taxpayer's.
    QString prefix() const;
    const QString& ya() const { return ya_; }
    // The year of assessment as a number (0 when it is none).
    int year() const { return year_; }
    // The edition of the return the year is filled on.
    law::Edition edition() const { return law::editionOf(ya_); }
    const formfill::ExportRequest& request() const { return request_; }
    const QDate& today() const { return today_; }

private:
    formfill::ExportRequest request_;
    QDate today_;
    QString refNo_;
    QString ya_;
    int year_ = 0;
};

// Texts the form builds from several columns, shared with the closing page.
// The new identity-card number: the three parts trimmed and joined, or nothing when a part is
// NULL or all are blank.
QString NewIdentityNumber(const Record& profile);
// A telephone number of the tax agent's firm as its boxes take it: the area code before the
// first "-" ends in the third box, the dashes are left out; without a "-" the number starts in
// the fourth box.
QString FirmPhone(const QString& stored, bool trimWithoutDash);
// The correspondence address block of the closing page: the name, the address lines, postcode
// and city, and state, each on its own line (CR LF), in capitals; columns left out when blank.
QString SlipAddressBlock(const Record& profile);
// A stored date (a date, a date and time, or an ISO text); invalid when NULL or unreadable.
QDate DateOf(const QVariant& v);

}  // namespace formb
