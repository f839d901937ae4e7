#include "income/profit_loss/schema_profit_loss.h"

#include "computation/schema/profit_loss_columns.h"
#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

#include <vector>

using schema::Column;
using schema::DataSource;

namespace income_schema {

namespace {

constexpr int kProfitLossOwner = 12;

void addTable(schema::Registry& r, const QString& name, const QString& key, std::vector<Column> columns)
{
    schema::Table t;
    t.source = DataSource::MovrelB;
    t.owner = kProfitLossOwner;
    t.name = name;
    if (!key.isEmpty())
        t.key = key.split(QLatin1Char(','));
    t.columns = std::move(columns);
    r.add(std::move(t));
}

// The trading items (sales, opening stock, purchases, closing stock) keep their lines in
// tables of the PL_ shape. Only the purchase lines carry a deductible flag; it came after the
// first columns, so it stands last. A purchase line split into a deductible and a
// non-deductible part is two rows that differ only in that flag, which the key allows.
void addTradingTables(schema::Registry& r, const QString& lineTable)
{
    const bool purchase = lineTable == QLatin1String("PL_PURCHASE");

    std::vector<Column> lines = {
        {"PL_PLTYPE", kNumber}, {"PL_KEY", kNumber},    {"PL_PLFCSKEY", kNumber}, {"PL_SOURCENO", "VARCHAR(12)"},
        {"PL_DESC", kText},     {"PL_AMOUNT", kAmount}, {"PL_NOTE", kText},       {"PL_DETAIL", kText},
        {"PL_1", kText}};
    if (purchase)
        lines.push_back({"PL_DEDUCTIBLE", "VARCHAR(25)"});
    addTable(r, lineTable, purchase ? QStringLiteral("PL_PLTYPE,PL_KEY,PL_PLFCSKEY,PL_DEDUCTIBLE") : QString(),
             std::move(lines));

    std::vector<Column> details = {
        {"PLD_PLTYPE", kNumber},    {"PLD_KEY", kNumber}, {"PLD_PLFCSKEY", kNumber}, {"PLD_SOURCENO", "VARCHAR(12)"},
        {"PLD_PLFCSDKEY", kNumber}, {"PLD_DESC", kText},  {"PLD_AMOUNT", kAmount},   {"PLD_NOTE", kText}};
    if (purchase)
        details.push_back({"PLD_DEDUCTIBLE", "VARCHAR(25)"});
    addTable(r, lineTable + QStringLiteral("_DETAIL"), {}, std::move(details));
    r.index(DataSource::MovrelB, lineTable, {QStringLiteral("PL_KEY")});
    r.index(DataSource::MovrelB, lineTable + QStringLiteral("_DETAIL"), {QStringLiteral("PLD_KEY")});
}

// The other items keep their lines in tables of the EXA_ shape; income tables flag a line
// taxable, expense tables deductible.
void addItemTables(schema::Registry& r, const QString& lineTable, const char* lineFlag, const char* detailFlag)
{
    addTable(r, lineTable, {},
             {{"EXA_PLTYPE", kNumber},
              {"EXA_KEY", kNumber},
              {"EXA_EXAKEY", kNumber},
              {"EXA_SOURCENO", "VARCHAR(12)"},
              {"EXA_DESC", kText},
              {"EXA_AMOUNT", kAmount},
              {lineFlag, kText},
              {"EXA_NOTE", kText},
              {"EXA_DETAIL", kText},
              {"EXA_1", kText}});
    addTable(r, lineTable + QStringLiteral("_DETAIL"), {},
             {{"EXAD_PLTYPE", kNumber},
              {"EXAD_KEY", kNumber},
              {"EXAD_EXAKEY", kNumber},
              {"EXAD_SOURCENO", "VARCHAR(12)"},
              {"EXAD_EXADKEY", kNumber},
              {"EXAD_DESC", kText},
              {detailFlag, kText},
              {"EXAD_AMOUNT", kAmount},
              {"EXAD_NOTE", kText}});
    r.index(DataSource::MovrelB, lineTable, {QStringLiteral("EXA_KEY")});
    r.index(DataSource::MovrelB, lineTable + QStringLiteral("_DETAIL"), {QStringLiteral("EXAD_KEY")});
}

}  // namespace

void registerProfitLossTables(schema::Registry& r)
{
    // One profit and loss account of a taxpayer, year and company, its columns as the
    // declaration gives them.
    r.add(source_columns::tableOf(source_columns::kProfitLoss, kProfitLossOwner));
    // Every line of an account carries the account's key, under one of four names.
    r.taxpayerRows(DataSource::MovrelB, kProfitLoss, schema::TaxpayerRows::Records,
                   {{"PL_CLOSESTOCK", "PL_KEY"},
                    {"PL_CLOSESTOCK_DETAIL", "PLD_KEY"},
                    {"PL_EXPENSES", "EXA_KEY"},
                    {"PL_EXPENSES_DETAIL", "EXAD_KEY"},
                    {"PL_EXP_NONALLOWEXPEND", "EXA_KEY"},
                    {"PL_EXP_NONALLOWEXPEND_DETAIL", "EXAD_KEY"},
                    {"PL_EXP_NONALLOWLOSS", "EXA_KEY"},
                    {"PL_EXP_NONALLOWLOSS_DETAIL", "EXAD_KEY"},
                    {"PL_EXP_PERSONAL", "EXA_KEY"},
                    {"PL_EXP_PERSONAL_DETAIL", "EXAD_KEY"},
                    {"PL_INCOME_NONBUSINESS", "EXA_KEY"},
                    {"PL_INCOME_NONBUSINESS_DETAIL", "EXAD_KEY"},
                    {"PL_INCOME_NONTAXABLE", "EXA_KEY"},
                    {"PL_INCOME_NONTAXABLE_DETAIL", "EXAD_KEY"},
                    {"PL_INCOME_OTHERBUSINESS", "EXA_KEY"},
                    {"PL_INCOME_OTHERBUSINESS_DETAIL", "EXAD_KEY"},
                    {"PL_OPENSTOCK", "PL_KEY"},
                    {"PL_OPENSTOCK_DETAIL", "PLD_KEY"},
                    {"PL_PRODUCTION_COST", "EXA_KEY"},
                    {"PL_PRODUCTION_COST_DETAIL", "EXAD_KEY"},
                    {"PL_PURCHASE", "PL_KEY"},
                    {"PL_PURCHASE_DETAIL", "PLD_KEY"},
                    {"PL_SALES", "PL_KEY"},
                    {"PL_SALES_DETAIL", "PLD_KEY"},
                    {"OTHER_BUSINESS_INCOME", "OBI_KEY"}});

    // The item lines of an account and their detail lines, one pair of tables per group of
    // item kinds; every row carries the account key, by which the account's window and save
    // read and rewrite them.
    for (const char* table : {"PL_SALES", "PL_OPENSTOCK", "PL_PURCHASE", "PL_CLOSESTOCK"})
        addTradingTables(r, QString::fromLatin1(table));
    for (const char* table : {"PL_INCOME_OTHERBUSINESS", "PL_INCOME_NONTAXABLE", "PL_INCOME_NONBUSINESS"})
        addItemTables(r, QString::fromLatin1(table), "EXA_TAXABLE", "EXAD_TAXABLE");
    for (const char* table :
         {"PL_EXPENSES", "PL_EXP_NONALLOWLOSS", "PL_EXP_NONALLOWEXPEND", "PL_EXP_PERSONAL", "PL_PRODUCTION_COST"})
        addItemTables(r, QString::fromLatin1(table), "EXA_DEDUCTIBLE", "EXAD_DEDUCTIBLE");

    // Gross profit and other business income of each business source of the account's
    // company other than its main one. The rows are inserted by position, so the order of the
    // columns is part of the format.
    r.table(DataSource::MovrelB, kProfitLossOwner, QStringLiteral("OTHER_BUSINESS_INCOME"), {},
            {{"OBI_KEY", kNumber},
             {"OBI_SEQ", kNumber},
             {"OBI_SOURCENO", "VARCHAR(12)"},
             {"OBI_GROSS_INCOME", kAmount},
             {"OBI_OTHER_BUSINESS_INCOME", kAmount}});
    r.index(DataSource::MovrelB, QStringLiteral("OTHER_BUSINESS_INCOME"), {QStringLiteral("OBI_KEY")});
}

}  // namespace income_schema
