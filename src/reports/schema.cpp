#include "platform/db/schema.h"
#include "computation/schema/profit_loss_columns.h"
#include "platform/db/schema_catalog.h"
#include "reports/profit_loss_columns.h"

using schema::DataSource;
using schema::Role;

namespace reports {

const std::vector<schema::Column>& ProfitLossAccountColumns()
{
    static const std::vector<schema::Column> columns = [] {
        std::vector<schema::Column> figures;
        for (const source_columns::SourceColumn& c : source_columns::profitLossAccountFigures())
            figures.push_back({QLatin1String(c.name), source_columns::sqlType(c)});
        return figures;
    }();
    return columns;
}

}  // namespace reports

// The work tables that a report reads are filled just before it runs and emptied by the next
// run of the same kind. Each row carries the filling workstation's session (SESSION_ID, last),
// so that two workstations printing from one database never read or delete each other's rows.
void registerReportsSchema(schema::Registry& r)
{
    // Sums of a taxpayer's profit-and-loss item lines, one per item kind (TABLETYPE), account
    // (PLKEY) and business source. ID numbers the rows.
    r.table(DataSource::MovrelB, 25, QStringLiteral("PL_TEMPDETAIL"), QStringLiteral("ID"),
            {{"ID", "INTEGER"},
             {"TABLETYPE", "VARCHAR(225)"},
             {"PLKEY", "VARCHAR(25)"},
             {"SOURCE_NO", "VARCHAR(225)"},
             {"AMOUNT", "VARCHAR(25)"},
             {"SESSION_ID", "VARCHAR(50)"}});

    // One row per business source of each profit-and-loss account of the taxpayer and year:
    // the account's stored totals and the source's sum of each item kind. Filled column by
    // column in this order.
    std::vector<schema::Column> copy = {{"ID", "INTEGER"}, {"PL_KEY", "INTEGER"}};
    const std::vector<schema::Column>& figures = reports::ProfitLossAccountColumns();
    copy.insert(copy.end(), figures.begin(), figures.end());
    copy.push_back({"SESSION_ID", "VARCHAR(50)"});
    schema::Table t;
    t.source = DataSource::MovrelB;
    t.owner = 25;
    t.name = QStringLiteral("PROFIT_LOSS_TEMP");
    t.key = QStringList{QStringLiteral("ID")};
    t.columns = std::move(copy);
    r.add(std::move(t));

    // Tax computation summary: one header row per business source (TEMP_KEY numbers the headers
    // of one fill from 1) and its lines that do not count as allowable.
    r.table(DataSource::MovrelB, 25, QStringLiteral("TAXSUMRPT_BI_TEMP"), {},
            {{"TEMP_KEY", "INTEGER"},
             {"TCSR_REF_NO", "VARCHAR(20)"},
             {"TCSR_YA", "VARCHAR(5)"},
             {"TCSR_SOURCEKEY", "VARCHAR(12)"},
             {"TOT_DISA_EXP", "VARCHAR(25)"},
             {"SESSION_ID", "VARCHAR(50)"}});
    r.table(DataSource::MovrelB, 25, QStringLiteral("TAXSUMRPT_BI_TEMP_DETAIL"), {},
            {{"TABLE_NAME", "VARCHAR(225)"},
             {"TEMP_KEY", "INTEGER"},
             {"TERM_DESC", "VARCHAR(225)"},
             {"NAE_AMOUNT", "VARCHAR(25)"},
             {"SESSION_ID", "VARCHAR(50)"}});

    // Asset category and hire-purchase code of each disposed asset, for the disposal reports.
    // Two disposals of one asset give two equal rows, so there is no key.
    r.table(DataSource::MovrelB, 26, QStringLiteral("CA_CATEGORY_TEMP"), {},
            {{"CA_OPN_ADD_KEY", "INTEGER"},
             {"CA_OPN_ADD_TBL", "VARCHAR(3)"},
             {"CA_CATEGORY", "VARCHAR(255)"},
             {"CA_HP", "VARCHAR(255)"},
             {"SESSION_ID", "VARCHAR(50)"}});

    // Lines that the business-income working sheets add back to each source's profit: 23 fixed
    // lines (TM_TYPE 1 to 23) and listed lines (24) per adjusted-income record. Rows are written
    // by position, so the order is part of the format.
    r.table(DataSource::MovrelB, 26, QStringLiteral("REPORT_TEMP"), {},
            {{"TM_TYPE", "INTEGER"},
             {"TM_YA", "VARCHAR(5)"},
             {"TM_REF_NO", "VARCHAR(20)"},
             {"TM_SOURCENO", "VARCHAR(12)"},
             {"TM_AMOUNT", "TEXT"},
             {"TM_LINE_NO", "VARCHAR(255)"},
             {"TM_TEXT1", "VARCHAR(255)"},
             {"TM_TEXT2", "VARCHAR(255)"},
             {"TM_TEXT3", "VARCHAR(255)"},
             {"TM_TEXT4", "VARCHAR(255)"},
             {"TM_TEXT5", "VARCHAR(255)"},
             {"TM_TEXT6", "VARCHAR(255)"},
             {"TM_DESC", "VARCHAR(255)"},
             {"TM_TEXT7", "VARCHAR(255)"},
             {"SESSION_ID", "VARCHAR(50)"}});

    // A taxpayer's answers on the public rulings ("X" under Yes or No), at most one row per
    // reference number and ruling; a save replaces all rows of the reference number.
    r.table(
        DataSource::MovrelB, 26, QStringLiteral("TAXP_PUBLIC_RULINGS"), {},
        {{"TP_REF_NO", "VARCHAR(20)"}, {"PR_KEY", "INTEGER"}, {"TP_PR_YES", "VARCHAR(1)"}, {"TP_PR_NO", "VARCHAR(1)"}});
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("TAXP_PUBLIC_RULINGS"), schema::TaxpayerRows::Own,
                   {{Role::RefNo, "TP_REF_NO"}});
    r.index(DataSource::MovrelB, QStringLiteral("TAXP_PUBLIC_RULINGS"), {QStringLiteral("TP_REF_NO")});
}
