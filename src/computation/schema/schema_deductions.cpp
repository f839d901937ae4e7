#include "computation/schema/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace {
constexpr const char* kText = "VARCHAR(255)";

// A table of one kind of line of a computation: TC_KEY, the line's group and number (of
// `numberType`), its type and note, then the columns given.
void registerLines(schema::Registry& r, const char* table, const char* prefix, const char* numberType,
                   std::initializer_list<schema::Column> more)
{
    const QString p = QString::fromLatin1(prefix);
    const QString number = QString::fromLatin1(numberType);
    const QString text = QString::fromLatin1(kText);
    schema::Table t;
    t.source = DataSource::MovrelB;
    t.owner = 5;
    t.name = QString::fromLatin1(table);
    t.columns = {{QStringLiteral("TC_KEY"), QStringLiteral("INTEGER")},
                 {p + QStringLiteral("KEY"), number},
                 {p + QStringLiteral("LINENO"), number},
                 {p + QStringLiteral("TYPE"), text},
                 {p + QStringLiteral("NOTE"), text}};
    t.columns.insert(t.columns.end(), more.begin(), more.end());
    r.add(std::move(t));
}
}  // namespace

// The detail lines of a computation carry its TC_KEY as an ordinary column; the worksheet's save
// deletes a computation's lines and writes them again, so no line has a key of its own.
void computation_schema::registerDeductionTables(schema::Registry& r)
{
    // Personal relief lines 1 to 25 (TCC_KEY), and the itemised lines of line 20.
    registerLines(r, "TAX_RELIEF", "TCC_", "INTEGER",
                  {{"TCC_AMOUNT", kText},
                   // "1" on a line whose amount the user set, which the profile's rules then leave.
                   {"TCC_BY_HAND", "VARCHAR(1)"}});

    // One child claimed under relief line 14, 15 or 16. At most one of TCC_100 and TCC_50
    // holds the amount; the columns from TCC_NAME on were added by a later release.
    r.table(DataSource::MovrelB, 5, QStringLiteral("TAX_RELIEF_CHILD"), {},
            {{"TC_KEY", "INTEGER"},
             {"TCC_KEY", "INTEGER"},
             {"TCC_LINENO", "INTEGER"},
             {"TCC_TYPE", kText},
             {"TCC_100", kText},
             {"TCC_50", kText},
             {"TCC_NAME", "VARCHAR(100)"},
             {"TCC_DOB", "VARCHAR(20)"},
             {"TCC_SCHOOL", "VARCHAR(100)"},
             {"TCC_DATE_MAL", "VARCHAR(20)"},
             {"TCC_DATE_OUT_MAL", "VARCHAR(20)"},
             {"TCC_AMOUNT_CONT", "VARCHAR(25)"},
             {"TCC_RELIEF_FULL", "VARCHAR(25)"},
             {"TCC_ELIGIBLE_RATE", "VARCHAR(1)"},
             {"TCC_RELIEF", "VARCHAR(25)"}});

    // One insurance premium or fund contribution under relief line 17, 18 or 19. The
    // employer columns belong to line 17 only.
    r.table(DataSource::MovrelB, 5, QStringLiteral("TAX_RELIEF_14"), {},
            {{"TC_KEY", "INTEGER"},
             {"TCR_KEY", "INTEGER"},
             {"TCR_LINE", "INTEGER"},
             {"TCR_NAME", "VARCHAR(100)"},
             {"TCR_POLICYNO", "VARCHAR(30)"},
             {"TCR_TYPE", "VARCHAR(30)"},
             {"TCR_AMOUNT", "VARCHAR(25)"},
             {"TCR_ACTUALPREMIUMPAID", "VARCHAR(25)"},
             {"TCR_EMP_PREFIX", "VARCHAR(3)"},
             {"TCR_EMP_NO", "VARCHAR(20)"},
             {"TCR_EMP_EA_SHOW", "INTEGER"}});

    // Foreign income lines behind the section 132 and 133 reliefs ("S132"/"S133"); line
    // numbers run across both sections of a computation.
    r.table(DataSource::MovrelB, 5, QStringLiteral("TAX_RELIEF_SEC"), {},
            {{"TC_KEY", "INTEGER"},
             {"TCS_KEY", "INTEGER"},
             {"TCS_LINENO", "INTEGER"},
             {"TCS_TYPE", "VARCHAR(10)"},
             {"TCS_GROSS", "VARCHAR(25)"},
             {"TCS_STATUTORY_INCOME", "VARCHAR(25)"},
             {"TCS_TAX_DEDUCTED", "VARCHAR(25)"}});

    // One row for each kind of gift 1 to 9, used or not.
    registerLines(r, "TAX_GIFTS", "TCG_", "INTEGER",
                  {{"TCG_AMOUNT", kText},
                   // The part of TCG_AMOUNT that is the taxpayer's share of his partnerships' gifts.
                   {"TCG_PARTNERSHIP", kText}});

    // Itemised other deductions (item type 1).
    registerLines(r, "TAX_OTHER", "TCO_", "INTEGER", {{"TCO_AMOUNT", kText}});

    // Rebate lines 1 to 5 of a computation.
    registerLines(r, "TAX_REBATE", "TCR_", "INTEGER", {{"TCR_AMOUNT", kText}});

    // Itemised lines behind rebate lines 3 to 5. Line and item numbers are held as text here,
    // as the itemised-amount dialog hands them over.
    registerLines(r, "TAX_REBATE_DETAIL", "TCR_", kText, {{"TCR_AMOUNT", kText}});

    // The six incentive-claim lines of a computation: amount claimed and carried forward.
    registerLines(r, "TAX_INCENTIVE_CLAIM", "TIC_", "INTEGER", {{"TIC_CLAIM", kText}, {"TIC_CF", kText}});
}
