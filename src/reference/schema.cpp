#include "platform/db/schema.h"
#include "law/year.h"
#include "platform/db/schema_catalog.h"
#include "reference/builtin_lists.h"
#include "reference/reloads.h"

using schema::DataSource;

// Reference tables of the main database. Apart from the bank and public-ruling tables, which
// number their rows, none of them has a key constraint: the windows keep the identifying
// column unique, and the reloads from the code-list files store what the files hold.
void registerReferenceSchema(schema::Registry& r)
{
    const DataSource B = DataSource::MovrelB;

    // Years of assessment offered in the year combos, as four-digit texts (text order is year
    // order).
    r.table(B, 2, QStringLiteral("YEAR_ASSESSMENT"), {}, {{"YA", "VARCHAR(25)"}});

    // Capital-allowance rates in percent. A rate may carry a fraction, which older databases
    // were widened to hold.
    r.table(B, 2, QStringLiteral("CA_RATE"), {}, {{"CA_RATE", "DOUBLE PRECISION"}});

    // Capital-allowance asset categories: code, then name.
    r.table(B, 2, QStringLiteral("CA_CATEGORY"), {}, {{"CA_CODE", "VARCHAR(25)"}, {"CA_CATEGORY", "VARCHAR(255)"}});

    // Countries: code, then name; the lists read the two columns by position.
    r.table(B, 2, QStringLiteral("COUNTRY"), {}, {{"CT_CODE", "VARCHAR(25)"}, {"CT_DESC", "VARCHAR(255)"}});

    // States of each country: country code, then state name; read by position.
    r.table(B, 2, QStringLiteral("STATES"), {}, {{"CT_CODE", "VARCHAR(25)"}, {"ST_DESC", "VARCHAR(255)"}});

    // Business codes, reloaded from BUSINESSCODE.txt.
    r.table(B, 2, QStringLiteral("BUSINESS"), {},
            {{"BS_CODE", "VARCHAR(25)"}, {"BS_CATEGORY", "VARCHAR(255)"}, {"BS_TYPE", "VARCHAR(255)"}});

    // Claim codes of further deductions; CL_ACTIVATE "Yes" offers the code for new entries.
    r.table(B, 2, QStringLiteral("CLAIM"), {},
            {{"CL_CODE", "VARCHAR(25)"}, {"CL_DESC", "VARCHAR(255)"}, {"CL_ACTIVATE", "VARCHAR(255)"}});

    // Rental property types; the combos list them in code order.
    r.table(B, 2, QStringLiteral("PROPERTY"), {}, {{"PY_ID", "VARCHAR(25)"}, {"PY_TYPE", "VARCHAR(100)"}});

    // The tax authority's bank codes, reloaded from BANKCODE.txt; rows are inserted by position
    // (description, then code).
    r.table(B, 2, QStringLiteral("BANK_CODE"), {}, {{"BKC_DESC", "VARCHAR(255)"}, {"BKC_CODE", "VARCHAR(5)"}});

    // The banks a taxpayer's refund bank is chosen from, each linked by copy to a bank code.
    r.table(
        B, 2, QStringLiteral("BANK"), QStringLiteral("BK_KEY"),
        {{"BK_KEY", "INTEGER"}, {"BK_NAME", "VARCHAR(100)"}, {"BK_DESC", "VARCHAR(255)"}, {"BK_CODE", "VARCHAR(5)"}});

    // The tax authority's public rulings; the import adds the rulings of PublicRulings.txt
    // whose number is new.
    r.table(B, 2, QStringLiteral("PUBLIC_RULINGS"), QStringLiteral("PR_KEY"),
            {{"PR_KEY", "INTEGER"},
             {"PR_NO", "VARCHAR(100)"},
             {"PR_DESC", "VARCHAR(255)"},
             {"PR_RELEASE_DATE", "VARCHAR(100)"}});

    // Withholding rates (percent, as text) on a non-resident's income, by country; the built-in
    // rows are inserted by position.
    r.table(B, 2, QStringLiteral("NON_RESIDENTS_TAX_RATE"), {},
            {{"COUNTRY", "VARCHAR(50)"},
             {"COUNTRY_CODE", "VARCHAR(3)"},
             {"INTEREST_RATE", "VARCHAR(10)"},
             {"ROYALTY_RATE", "VARCHAR(10)"},
             {"TECHNICAL_SERVICE_RATE", "VARCHAR(10)"},
             {"SEC_4A_INCOME", "VARCHAR(10)"}});

    // The tax-charge scale, one row per income band of a year. A line of TaxSchedule.txt is
    // inserted by position without naming the columns, so the order below is the file's
    // field order: year, band number, then texts at 3, 6, 7 and 12 and numbers at 4, 5 and
    // 8 to 11.
    r.table(B, 2, QStringLiteral("TAX_SCHE_TAXCHARGE"), {},
            {{"TC_YEAR", "VARCHAR(255)"},
             {"TC_BAND_NO", "INTEGER"},
             {"TC_CATEGORY", "VARCHAR(255)"},
             {"TC_CHARGEABLE_INCOME_FIRST", "DOUBLE PRECISION"},
             {"TC_CHARGEABLE_INCOME_NEXT", "DOUBLE PRECISION"},
             {"TC_DESC_FIRST", "VARCHAR(255)"},
             {"TC_DESC_NEXT", "VARCHAR(255)"},
             {"TC_RATE_FIRST", "DOUBLE PRECISION"},
             {"TC_RATE_NEXT", "DOUBLE PRECISION"},
             {"TC_TAX_FIRST", "DOUBLE PRECISION"},
             {"TC_TAX_NEXT", "DOUBLE PRECISION"},
             {"TC_ROWSTATUS", "VARCHAR(255)"}});

    // The tax agent (the firm that uses the system); TA_DEFAULT '1' marks the default agent.
    r.table(B, 2, QStringLiteral("TAXA_PROFILE"), QStringLiteral("TA_KEY"),
            {{"TA_CO_NAME", "VARCHAR(255)"},
             {"TA_ADD_LINE1", "VARCHAR(255)"},
             {"TA_ADD_LINE2", "VARCHAR(255)"},
             {"TA_ADD_LINE3", "VARCHAR(255)"},
             {"TA_ADD_POSTCODE", "VARCHAR(255)"},
             {"TA_ADD_CITY", "VARCHAR(255)"},
             {"TA_ADD_STATE", "VARCHAR(255)"},
             {"TA_TEL_NO", "VARCHAR(255)"},
             {"TA_FAX", "VARCHAR(255)"},
             {"TA_LICENSE", "VARCHAR(255)"},
             {"TA_ROC_NO", "VARCHAR(255)"},
             {"TA_EMAIL", "VARCHAR(255)"},
             {"TA_WEBSITE", "VARCHAR(255)"},
             {"TA_MOBILE", "VARCHAR(255)"},
             {"TA_KEY", "INTEGER"},
             {"TA_DEFAULT", "VARCHAR(1)"}});

    // Business codes, countries, claim codes, bank codes and public rulings come from the
    // code-list files and start empty; the lists below are the program's own.
    r.seed(B, 10, QStringLiteral("years of assessment"), [](db::Connection& c) {
        for (int year = law::kFirstOfferedYear; year <= law::kLastOfferedYear; ++year)
            c.insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), QString::number(year)}});
    });

    r.seed(B, 10, QStringLiteral("capital-allowance rates and category"), [](db::Connection& c) {
        for (int rate : reference::builtInCapitalAllowanceRates())
            c.insertRow(QStringLiteral("CA_RATE"), {{QStringLiteral("CA_RATE"), double(rate)}});
        const auto& category = reference::uncategorisedCapitalAllowanceCategory();
        c.insertRow(QStringLiteral("CA_CATEGORY"),
                    {{QStringLiteral("CA_CODE"), category.code}, {QStringLiteral("CA_CATEGORY"), category.name}});
    });

    r.seed(B, 10, QStringLiteral("states of Malaysia"), [](db::Connection& c) {
        for (const QString& name : reference::malaysianStateNames())
            c.insertRow(QStringLiteral("STATES"),
                        {{QStringLiteral("CT_CODE"), QString::fromLatin1(reference::kMalaysiaCode)},
                         {QStringLiteral("ST_DESC"), name}});
    });

    // Not yet linked to a bank code: the description and code are empty texts, not null, as
    // the list and the edit window expect.
    r.seed(B, 10, QStringLiteral("banks"), [](db::Connection& c) {
        const QStringList& names = reference::builtInBankNames();
        for (int i = 0; i < names.size(); ++i)
            c.insertRow(QStringLiteral("BANK"), {{QStringLiteral("BK_KEY"), i + 1},
                                                 {QStringLiteral("BK_NAME"), names[i].trimmed()},
                                                 {QStringLiteral("BK_DESC"), QStringLiteral("")},
                                                 {QStringLiteral("BK_CODE"), QStringLiteral("")}});
    });

    r.seed(B, 10, QStringLiteral("rental property types"), [](db::Connection& c) {
        for (const auto& t : reference::builtInPropertyTypes())
            c.insertRow(QStringLiteral("PROPERTY"), {{QStringLiteral("PY_ID"), t.code}, {QStringLiteral("PY_TYPE"), t.type}});
    });

    r.seed(B, 10, QStringLiteral("non-resident withholding rates"),
           [](db::Connection& c) { reference::InsertBuiltInNonResidentTaxRates(c); });
}
