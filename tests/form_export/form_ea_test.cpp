// Form EA: the statement of one seeded employment in both layouts against golden dumps of the
// saved workbook, the rules whose figures matter, the shipped templates, and a fill that fails
// leaving no workbook behind.

#include "TestEnvironment.h"
#include "form_b_seed.h"
#include "form_ea_seed.h"
#include "golden.h"

#include "form_export/form_ea/ea_fill.h"
#include "platform/template_fill.h"
#include "platform/workbook.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// The file's names in a namespace of their own: formea's Layout, named here unqualified, is not the
// Layout of the form-filling engine that other files of the program name.
namespace form_ea_test {

using formea::Layout;
using testing_support::FreshMainDatabaseTest;

namespace {

formea::Request request(Layout layout)
{
    formea::Request r;
    r.refNo = QString::fromLatin1(kEARef);
    r.ya = QString::fromLatin1(kEAYear);
    r.employerNo = QString::fromLatin1(kEAEmployer);
    r.prefix = QStringLiteral("SG");
    r.name = QStringLiteral("Siti binti Ahmad");
    r.officer = QStringLiteral("Tan Ah Kow");
    r.designation = QStringLiteral("Pengurus Sumber Manusia");
    r.layout = layout;
    return r;
}

// Every cell of sheet 1 that the fill changed, as "row,column: text", by row and column.
QString changedCells(const QString& templatePath, const QString& filledPath)
{
    const workbook::TemplateFill before = workbook::TemplateFill::open(templatePath);
    const workbook::Workbook after = workbook::Workbook::open(filledPath);
    QString out;
    for (int row = 1; row <= 80; ++row)
        for (int column = 1; column <= 40; ++column) {
            const QString text = after.read(1, row, column);
            if (text != before.read(1, row, column))
                out += QStringLiteral("%1,%2: \"%3\"\n").arg(row).arg(column).arg(text);
        }
    return out;
}

class FormEATest : public FreshMainDatabaseTest {
protected:
    void SetUp() override
    {
        FreshMainDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        SeedFormEA(conn_);
    }
    QString templateFor(Layout layout)
    {
        const QString p = path(layout == Layout::Malay ? QStringLiteral("FormEA_2010_MAL.xlsx")
                                                       : QStringLiteral("FormEA_2010_ENG.xlsx"));
        if (!QFile::exists(p))
            formea::WriteTemplate(p, layout);
        return p;
    }
};

}  // namespace

TEST_P(FormEATest, BothLayoutsOfOneEmploymentMatchTheirGoldenDumps)
{
    for (const Layout layout : {Layout::Malay, Layout::English}) {
        const QString tpl = templateFor(layout);
        const QString out = path(QStringLiteral("filled.xlsx"));
        formea::ExportStatement(conn_, request(layout), tpl, out);
        ExpectGolden(layout == Layout::Malay ? QStringLiteral("form_ea_malay.txt") : QStringLiteral("form_ea_english.txt"),
                     changedCells(tpl, out));
    }
}

TEST_P(FormEATest, TheFiguresThatFollowRules)
{
    const auto cells = formea::StatementCells(conn_, request(Layout::Malay));
    auto at = [&](int row, int column) {
        QStringList texts;
        for (const formea::Cell& c : cells)
            if (c.row == row && c.column == column)
                texts << c.text;
        return texts.join(QLatin1Char('|'));
    };
    // Items 8 to 14 add up to 100.5, rounded to the even 100, with the gratuity of 50.
    EXPECT_EQ(at(23, 37), QStringLiteral("150"));
    EXPECT_EQ(at(71, 24), QStringLiteral("Tingkat 3, Wisma Maju,Jalan Ampang"));
    EXPECT_EQ(at(72, 24), QStringLiteral("50450,Kuala Lumpur"));
    // Two pension lines of the employer; no annuity line of his.
    EXPECT_EQ(at(44, 37), QStringLiteral("1500"));
    EXPECT_EQ(at(45, 37), QStringLiteral("0"));
    // The two latest payment years; a missing EPF amount is 0.
    EXPECT_EQ(at(60, 2), QStringLiteral("2009"));
    EXPECT_EQ(at(60, 25), QStringLiteral("0"));
    EXPECT_EQ(at(61, 2), QStringLiteral("2008"));
    EXPECT_EQ(at(50, 37), QStringLiteral("100"));
    EXPECT_EQ(at(51, 37), QStringLiteral(" "));

    // Another employer's number: no employment cells, the rest as before.
    formea::Request other = request(Layout::Malay);
    other.employerNo = QStringLiteral("55555");
    const auto without = formea::StatementCells(conn_, other);
    for (const formea::Cell& c : without)
        EXPECT_FALSE(c.row == 70 || c.row == 11 || c.row == 21 || c.row == 23) << c.row << "," << c.column;
    // A typed "%" or "_" matches itself, not any employer.
    other.employerNo = QStringLiteral("%");
    EXPECT_EQ(formea::StatementCells(conn_, other).size(), without.size());
    other.employerNo = QStringLiteral("1234_67");
    EXPECT_EQ(formea::StatementCells(conn_, other).size(), without.size());
}

TEST_P(FormEATest, AFigureThatIsNoAmountLeavesNoWorkbook)
{
    conn_.execute(QStringLiteral("UPDATE INCOME_EMP_RECEIPT SET EIR_AMOUNT = 'abc' WHERE EIR_ID = 5"));
    const QString tpl = templateFor(Layout::Malay);
    const QString out = path(QStringLiteral("FormEA.xlsx"));
    try {
        formea::ExportStatement(conn_, request(Layout::Malay), tpl, out);
        ADD_FAILURE() << "the fill went through";
    } catch (const formea::FillError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("receipt item 5"))) << e.description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    // An earlier statement of that name stays as it was.
    QFile::copy(tpl, out);
    const QByteArray earlier = [&] {
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_THROW(formea::ExportStatement(conn_, request(Layout::Malay), tpl, out), formea::FillError);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".FormEA")).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FormEATest, MOVREL_ENGINES);

TEST(FormEATemplates, TheShippedTemplatesHoldTheirCaptionsAndEmptyFillCells)
{
    for (const Layout layout : {Layout::Malay, Layout::English}) {
        const QString name = layout == Layout::Malay ? QStringLiteral("FormEA_2010_MAL.xlsx")
                                                     : QStringLiteral("FormEA_2010_ENG.xlsx");
        const QString shipped = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/Template/") + name;
        if (qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN"))
            formea::WriteTemplate(shipped, layout);
        const workbook::TemplateFill t = workbook::TemplateFill::open(shipped);
        for (const formea::Cell& c : formea::TemplateCaptions(layout))
            EXPECT_EQ(t.read(1, c.row, c.column), c.text) << name.toStdString() << " " << c.row << "," << c.column;
        // The cells that the fill writes are empty, so that each value stands alone.
        for (const auto& [row, column] : std::vector<std::pair<int, int>>{
                 {3, 31}, {4, 26}, {4, 5}, {4, 37}, {10, 17}, {10, 20}, {21, 37}, {23, 28}, {55, 36}, {63, 36}, {66, 24}, {66, 26}, {72, 26}})
            EXPECT_EQ(t.read(1, row, column), QString()) << name.toStdString() << " " << row << "," << column;
    }
}

TEST(FormEATemplates, TheTemplateOfAYearAndLanguage)
{
    const struct {
        const char* language;
        const char* ya;
        const char* file;
    } cases[] = {{"MAL", "2010", "Template/FormEA_2010_MAL.xlsx"}, {" ENG ", "2015", "Template/FormEA_2010_ENG.xlsx"},
                 {"MAL", "2009", ""}, {"XX", "2012", ""}, {"MAL", "", ""}};
    for (const auto& c : cases) {
        const QString p = formea::TemplatePath(QString::fromLatin1(c.language), QString::fromLatin1(c.ya));
        if (*c.file)
            EXPECT_TRUE(p.endsWith(QString::fromLatin1(c.file))) << p.toStdString();
        else
            EXPECT_TRUE(p.isEmpty()) << c.language << c.ya;
    }
}

}  // namespace form_ea_test
