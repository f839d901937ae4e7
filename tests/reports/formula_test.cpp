// The formula language of the reports: selection formulas become WHERE clauses whose values are
// all bound; definitions read or say at which line they do not.

#include "platform/report/report_definition.h"
#include "platform/report/report_formula.h"

#include <gtest/gtest.h>

using report::ReportError;
namespace formula = report::formula;

namespace {

formula::SqlScope scope()
{
    formula::SqlScope s;
    s.defaultTable = QStringLiteral("TAX_COMPUTATION");
    s.fieldSql = [](const QString& table, const QString& column) {
        return table == QLatin1String("OTHER") ? QString() : table + QLatin1Char('.') + column;
    };
    s.outerValue = [](const QString&, const QString& column) { return QVariant(column + QStringLiteral("-value")); };
    s.numeric = [](const QString&, const QString& column) { return column.endsWith(QLatin1String("KEY")); };
    s.parameter = [](const QString& name) { return name == QLatin1String("All") ? QStringLiteral("All Records") : name + QStringLiteral("!"); };
    return s;
}

struct SqlCase {
    const char* formula;
    const char* sql;
    QVariantList params;
};

}  // namespace

TEST(ReportFormula, SelectionFormulasBecomeBoundConditions)
{
    const std::vector<SqlCase> cases = {
        // The range formula of the printing windows, with its leading blank.
        {" {TAX_COMPUTATION.TC_REF_NO} >= \"123\" and {TAX_COMPUTATION.TC_REF_NO} <= \"123\" and "
         "{TAX_COMPUTATION.TC_YA} >= \"2008\" and {TAX_COMPUTATION.TC_YA} <= \"2008\"",
         "((((TAX_COMPUTATION.TC_REF_NO >= ?) AND (TAX_COMPUTATION.TC_REF_NO <= ?)) AND (TAX_COMPUTATION.TC_YA >= ?)) "
         "AND (TAX_COMPUTATION.TC_YA <= ?))",
         {"123", "123", "2008", "2008"}},
        // The open upper bound and the empty lower bound of "Print All".
        {"{TC_REF_NO} >= \"\" and {TC_REF_NO} <= \"ZZZZZZZZZZZZZZZZZZZZ\"",
         "((TAX_COMPUTATION.TC_REF_NO >= ?) AND (TAX_COMPUTATION.TC_REF_NO <= ?))",
         {"", "ZZZZZZZZZZZZZZZZZZZZ"}},
        // A quote inside a value is doubled in the formula and arrives whole, as a value.
        {"{TC_NAME} = \"O\"\"Neil's\" or not ({TC_YA} <> '2008')",
         "((TAX_COMPUTATION.TC_NAME = ?) OR (NOT (TAX_COMPUTATION.TC_YA <> ?)))",
         {"O\"Neil's", "2008"}},
        // Text fields joined with + are joined texts (a null part adds nothing).
        {"{TAXP_PROFILE.TP_REF_NO1}+{TAXP_PROFILE.TP_REF_NO2} >= \"12\"",
         "((COALESCE(TAXP_PROFILE.TP_REF_NO1, '') || COALESCE(TAXP_PROFILE.TP_REF_NO2, '')) >= ?)",
         {"12"}},
        // A numeric field compared with a number written as text compares numbers.
        {"{TC_KEY} = \"12\"", "(TAX_COMPUTATION.TC_KEY = ?)", {qlonglong(12)}},
        // A field of a table the statement does not read comes from the parent row.
        {"{OTHER.EI_KEY} = {EI_KEY}", "(? = TAX_COMPUTATION.EI_KEY)", {"EI_KEY-value"}},
        // Conditions on parameters alone are decided before the statement runs.
        {"({?All} = \"All Records\" or {TC_YA} >= {?From})", "((1 = 1) OR (TAX_COMPUTATION.TC_YA >= ?))", {"From!"}},
        {"{?From} = \"x\"", "(1 = 0)", {}},
        {"trim({TC_YA}) = coalesce({TC_NAME}, \"-\")", "(TRIM(TAX_COMPUTATION.TC_YA) = COALESCE(TAX_COMPUTATION.TC_NAME, ?))",
         {"-"}},
    };
    for (const SqlCase& c : cases) {
        db::Params params;
        EXPECT_EQ(formula::toSql(formula::parse(QString::fromUtf8(c.formula)), scope(), params), QString::fromUtf8(c.sql))
            << c.formula;
        EXPECT_EQ(params, c.params) << c.formula;
    }
    db::Params none;
    EXPECT_TRUE(formula::toSql(formula::parse(QStringLiteral("   ")), scope(), none).isEmpty());
}

TEST(ReportFormula, WhatDoesNotReadIsRefused)
{
    for (const char* bad : {"{TC_YA} = \"2008", "{TC_YA = 1", "{TC_YA} >= ", "({TC_YA} = 1", "{TC_YA} = 1 1",
                            "{TC YA} = 1", "{A.B.C} = 1", "{TC_YA} ; 1", "TC_YA = 1", "{?} = 1", "{TC_YA} == 1"}) {
        EXPECT_THROW(formula::parse(QString::fromUtf8(bad)), ReportError) << bad;
    }
    // SQL has no arithmetic on amounts held as text, and no functions but a few.
    db::Params p;
    EXPECT_THROW(formula::toSql(formula::parse(QStringLiteral("{TC_TAX} - 1 > 0")), scope(), p), ReportError);
    EXPECT_THROW(formula::toSql(formula::parse(QStringLiteral("iif({TC_YA} = 1, 1, 0) = 1")), scope(), p), ReportError);
}

TEST(ReportFormula, ValuesWorkedOutOnARow)
{
    formula::EvalScope s;
    s.defaultTable = QStringLiteral("T");
    const std::map<QString, QVariant> row{{QStringLiteral("T.A"), QStringLiteral("1,250")},
                                          {QStringLiteral("T.B"), QStringLiteral("750.50")},
                                          {QStringLiteral("T.C"), QVariant()},
                                          {QStringLiteral("T.N"), QStringLiteral("TAN")},
                                          {QStringLiteral("T.D"), QDate(2008, 3, 5)}};
    s.field = [&row](const QString& t, const QString& c) {
        const auto it = row.find(t + QLatin1Char('.') + c);
        return it == row.end() ? QVariant() : it->second;
    };
    s.parameter = [](const QString& name) { return name == QLatin1String("Flag") ? QStringLiteral("1") : QString(); };
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{A} + {B} - {C}", "2000.5"},
        {"sum({A}, {B}, 100)", "2100.5"},
        {"{A} & \"/\" & {N}", "1,250/TAN"},
        {"iif({?Flag} = 1, \"yes\", \"no\")", "yes"},
        {"iif({?Missing} = 1, \"yes\", \"no\")", "no"},
        {"coalesce({C}, {N})", "TAN"},
        {"choose(2, \"a\", \"b\", \"c\")", "b"},
        {"choose(9, \"a\")", ""},
        {"lines({N}, {C}, \"  KL \")", "TAN\nKL"},
        {"{D}", "05 Mar 2008"},
        {"{B} / 0", "0"},
        {"{A} > 1000 and {N} = \"TAN\"", "1"},
        {"isempty({C}) and not isempty({N})", "1"},
    };
    for (const auto& [f, want] : cases)
        EXPECT_EQ(formula::evaluate(formula::parse(QString::fromUtf8(f)), s).text, QString::fromUtf8(want)) << f;
}

TEST(ReportDefinition, ReadsStatementsAndIncludes)
{
    const QString base = QStringLiteral(
        "# a comment\n"
        "title \"Base\"\n"
        "from TAX_COMPUTATION\n"
        "join TAXP_PROFILE on {TAXP_PROFILE.TP_REF_NO1} = {TC_REF_NO}\n"
        "taxpayer {TC_REF_NO} {TC_YA}\n"
        "parameter PrintX \"1\"\n"
        "if {?PrintX} = 1\n"
        "line \"Income\" {TC_DIVIDEND} + {TC_INTEREST} amount col=1 indent=2 nonzero\n"
        "endif\n"
        "list TAX_GIFTS\n"
        "  link {TAX_GIFTS.TC_KEY} = {TAX_COMPUTATION.TC_KEY}\n"
        "  col \"Gift\" {TCG_TYPE} w=40\n"
        "  col \"Amount\" {TCG_AMOUNT} amount2 total\n"
        "  total \"All gifts\"\n"
        "end\n");
    const report::Definition d = report::parseDefinition(
        QStringLiteral("include base.rpt\ntitle \"Malay\"\ntranslate \"Income\" \"Pendapatan\"\n"), QStringLiteral("m.rpt"),
        [&](const QString& name) {
            EXPECT_EQ(name, QStringLiteral("base.rpt"));
            return base;
        });
    EXPECT_EQ(d.title, QStringLiteral("Malay"));
    EXPECT_EQ(d.tables(), QStringList({QStringLiteral("TAX_COMPUTATION"), QStringLiteral("TAXP_PROFILE")}));
    ASSERT_EQ(d.items.size(), 2u);
    const report::Item& line = d.items[0];
    EXPECT_EQ(line.column, 1);
    EXPECT_EQ(line.indent, 2);
    EXPECT_TRUE(line.nonzero);
    EXPECT_TRUE(line.condition);  // from the enclosing if
    EXPECT_EQ(d.tr(line.label), QStringLiteral("Pendapatan"));
    const report::ListSpec& l = d.items[1].list;
    ASSERT_EQ(l.columns.size(), 2u);
    EXPECT_EQ(l.columns[0].width, 40);
    EXPECT_EQ(l.columns[1].format, report::Format::Amount2);
    EXPECT_TRUE(l.columns[1].total);
    EXPECT_EQ(l.totalLabel, QStringLiteral("All gifts"));
}

TEST(ReportDefinition, FaultsNameTheirLine)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"title \"x\"\n", "names no table"},
        {"from T\nline \"a\" {X} amount bogus\n", "line 2"},
        {"from T\nfrobnicate\n", "line 2"},
        {"from T\nlist X\ncol \"a\" {B}\n", "not closed"},
        {"from T\nif {?A} = 1\n", "not closed"},
        {"from T\nendif\n", "line 2"},
        {"from T\ncolumns\nline \"a\" {B}\n", "line 3"},
        {"from T\nline \"a\" {B\n", "line 2"},
        {"from 1X\n", "line 1"},
    };
    for (const auto& [text, want] : cases) {
        try {
            report::parseDefinition(QString::fromUtf8(text), QStringLiteral("t.rpt"));
            ADD_FAILURE() << "read: " << text;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(want))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String("t.rpt"))) << e.description().toStdString();
        }
    }
}
