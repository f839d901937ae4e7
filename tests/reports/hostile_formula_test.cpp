// A report layout that an office edited, or that someone made to harm the program: a formula
// nested or chained beyond reading ended the program (its stack ran out as the report printed).
// It is refused with the file and the line, and whatever can be read still works.

#include "platform/report/report_definition.h"
#include "platform/report/report_formula.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using report::ReportError;
namespace formula = report::formula;

namespace {

QString repeated(const char* piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += QLatin1String(piece);
    return out;
}

formula::EvalScope noRow()
{
    formula::EvalScope s;
    s.parameter = [](const QString&) { return QStringLiteral("1"); };
    return s;
}

}  // namespace

TEST(HostileReportFormula, AFormulaNestedOrChainedBeyondReadingIsRefused)
{
    struct Case {
        QString formula;
        const char* why;  // empty: it reads and is worked out
    };
    const Case cases[] = {
        {repeated("(", 5000) + QStringLiteral("1") + repeated(")", 5000), "more than 64 deep"},
        {repeated("(", 5000), "more than 64 deep"},
        {repeated("not ", 100000) + QStringLiteral("1"), "more than 64 deep"},
        {repeated("-", 100000) + QStringLiteral("1"), "more than 64 deep"},
        {repeated("trim(", 3000) + QStringLiteral("\"a\"") + repeated(")", 3000), "more than 64 deep"},
        {QStringLiteral("1") + repeated(" + 1", 5000), "more than 1000 terms"},
        {QStringLiteral("{?A} = 1") + repeated(" or {?A} = 1", 3000), "more than 1000 terms"},
        // Within the bounds a formula is worked out as before.
        {repeated("(", 60) + QStringLiteral("2") + repeated(")", 60) + repeated(" + 1", 900), ""},
        {repeated("not ", 30) + QStringLiteral("1"), ""},
    };
    for (const Case& c : cases) {
        if (*c.why == '\0') {
            const formula::NodePtr n = formula::parse(c.formula);
            ASSERT_TRUE(n);
            EXPECT_NO_THROW(formula::evaluate(n, noRow())) << c.formula.left(40).toStdString();
            continue;
        }
        try {
            formula::parse(c.formula);
            ADD_FAILURE() << "read: " << c.formula.left(40).toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(c.why))) << e.description().left(300).toStdString();
        }
    }
    EXPECT_EQ(formula::evaluate(
                  formula::parse(repeated("(", 60) + QStringLiteral("2") + repeated(")", 60) + repeated(" + 1", 900)),
                  noRow())
                  .asNumber(),
              902);
}

TEST(HostileReportFormula, ALayoutThatCannotBeReadNamesItsFileAndLine)
{
    QTemporaryDir dir;
    const QString deep = repeated("(", 5000) + QStringLiteral("{TC_YA}") + repeated(")", 5000);
    const std::vector<std::pair<QString, QString>> layouts = {
        {QStringLiteral("from TAX_COMPUTATION\ntitle \"Tax\"\nline \"Year\" ") + deep + QStringLiteral(" text\n"),
         QStringLiteral("line 3")},
        {QStringLiteral("from TAX_COMPUTATION\nwhere ") + deep + QStringLiteral("\n"), QStringLiteral("line 2")},
        // An "if" inside 40 others: every statement inside would carry 40 conditions.
        {QStringLiteral("from TAX_COMPUTATION\n") + repeated("if {?A} = 1\n", 40) + QStringLiteral("gap\n") +
             repeated("endif\n", 40),
         QStringLiteral("line 34")},
        // An include of itself stops at the depth includes may take.
        {QStringLiteral("include rptHostile.rpt\nfrom TAX_COMPUTATION\n"), QStringLiteral("line 1")},
    };
    for (const auto& [text, line] : layouts) {
        const QString path = dir.filePath(QStringLiteral("rptHostile.rpt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
        f.close();
        try {
            report::loadDefinition(path);
            ADD_FAILURE() << "read: " << text.left(60).toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("rptHostile.rpt")))
                << e.description().left(300).toStdString();
            EXPECT_TRUE(e.description().contains(line)) << e.description().left(300).toStdString();
        }
    }
}

// A layout of 16,000 include lines took 12.8 s to read and its preview 46.6 s: only how deep
// includes went was bounded, not how many there were or what they added up to. A layout and its
// includes are refused at once, by name, where they pass what any layout holds.
TEST(HostileReportFormula, HostileRoundALayoutOfManyIncludesIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const auto put = [&](const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    };
    put(QStringLiteral("base.rpt"),
        QStringLiteral("title \"Base\"\nfrom TAX_COMPUTATION\ncolumns\ncol \"Year\" {TC_YA}\n"));
    put(QStringLiteral("large.rpt"), QStringLiteral("from TAX_COMPUTATION\n") + repeated("gap\n", 40000));
    const struct {
        QString layout;
        const char* why;  // empty: it reads
    } cases[] = {
        {QStringLiteral("include base.rpt\ntitle \"Own\"\n"), ""},
        {QStringLiteral("# a comment first\n\ninclude base.rpt\n"), ""},
        {repeated("include base.rpt\n", 16000), "no file of its kind holds more than 256 KB"},
        {repeated("include base.rpt\n", 2000), "(line 2): \"include\" stands only as the first statement"},
        {QStringLiteral("title \"Lost\"\ninclude base.rpt\n"), "(line 2): \"include\" stands only as the first"},
        // Each under the limit, the two together above it.
        {QStringLiteral("include large.rpt\ngap\n") + repeated("gap\n", 30000), "more than 262144 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.left(40).toStdString());
        put(QStringLiteral("rptMany.rpt"), c.layout);
        if (*c.why == '\0') {
            EXPECT_EQ(report::loadDefinition(dir.filePath(QStringLiteral("rptMany.rpt"))).from,
                      QStringLiteral("TAX_COMPUTATION"));
            continue;
        }
        try {
            report::loadDefinition(dir.filePath(QStringLiteral("rptMany.rpt")));
            ADD_FAILURE() << "read";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("rptMany.rpt"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.why))) << e.description().toStdString();
        }
    }
}
