// Every window that the program opens by name is registered: the menu items' windows, the
// windows the menu bar opens, and the dialogs of the computation worksheet and the computation
// list. A name that nothing registers is a window the user is told "is not available". So is
// every function the report layouts call, and every order an income list reads in has its index.

#include "HeldYears.h"
#include "TestEnvironment.h"
#include "WholeProgramFixture.h"

#include "app/registerWindows.h"
#include "computation/windows/WorksheetWindows.h"
#include "income/common/IncomeListWindow.h"
#include "platform/db/list_pages.h"
#include "platform/report/report_formula.h"
#include "platform/db/schema.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "shell/forms/MenuWindows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

class WindowNamesTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        menu::clearRegistrations();
        computation::clearComputationDialogs();
        registerWindows();
    }
    void TearDown() override
    {
        menu::clearRegistrations();
        computation::clearComputationDialogs();
        ProgramFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(WindowNamesTest, EveryWindowLookedUpByNameIsRegistered)
{
    QStringList missing;
    for (const menu::MenuEntry& e : menu::CaptionTable())
        if (e.target == menu::Target::Window && !menu::findMenuWindow(e.name))
            missing << e.caption + QStringLiteral(" -> ") + e.name;
    const QStringList menuNames = menu::declaredWindowNames(menu::WindowName::Registry::Menu);
    for (const QString& name : menuNames)
        if (!menu::findMenuWindow(name))
            missing << name;
    const QStringList worksheetDialogs = menu::declaredWindowNames(menu::WindowName::Registry::Worksheet);
    for (const QString& name : worksheetDialogs)
        if (!computation::findComputationDialog(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    // The names of the menu bar and of the worksheet's buttons are among those asked for.
    EXPECT_TRUE(menuNames.contains(QStringLiteral("frmSystemSecurity")));
    EXPECT_TRUE(worksheetDialogs.contains(QStringLiteral("frmIncomeCALReliefsAdd")));
    EXPECT_TRUE(worksheetDialogs.contains(QStringLiteral("frmReportIncomeCalculation")));
}

namespace {

// Every function a shipped report layout calls, by name (comments and quoted texts left aside).
QSet<QString> functionsTheLayoutsCall()
{
    QSet<QString> called;
    const QRegularExpression quoted(QStringLiteral("\"([^\"]|\"\")*\"|'([^']|'')*'"));
    const QRegularExpression call(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\("));
    const QDir folder(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/reports"));
    for (const QString& name : folder.entryList({QStringLiteral("*.rpt")})) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1Char('#')))
                continue;
            QString code = line;
            code.replace(quoted, QStringLiteral("\"\""));
            for (auto it = call.globalMatch(code); it.hasNext();)
                called.insert(it.next().captured(1).toLower());
        }
    }
    return called;
}

QString worksOut(const QString& formula)
{
    return report::formula::evaluate(report::formula::parse(formula), {}).text;
}

}  // namespace

// The functions the layouts call beyond the report engine's own (the notices and rates of the
// law) are registered by the program's start, in one call, not by whichever file the linker
// happens to bring in: without them a layout's formula fails; after what the start registers,
// every function a shipped layout calls works out, and the law's give what the year's law says.
TEST_F(WindowNamesTest, HouseKeptTheStartRegistersEveryFunctionTheLayoutsCall)
{
    const QSet<QString> called = functionsTheLayoutsCall();
    for (const char* law : {"lawnotice", "lawreliefnote", "dividendnotice", "otherrate"})
        EXPECT_TRUE(called.contains(QLatin1String(law))) << law;

    report::formula::forgetFunctions();
    EXPECT_THROW(worksOut(QStringLiteral("lawnotice(\"2015\")")), report::ReportError);
    menu::clearRegistrations();
    computation::clearComputationDialogs();
    registerAtStart();
    for (const QString& name : called)
        EXPECT_NO_THROW(worksOut(name + QStringLiteral("(\"2015\", 1)"))) << name.toStdString();

    const QString later = testing_support::yaNotHeld();
    EXPECT_EQ(worksOut(QStringLiteral("lawnotice(\"%1\")").arg(later)), testing_support::noticeOfYaNotHeld(later));
    EXPECT_EQ(worksOut(QStringLiteral("lawnotice(\"2015\")")), QString());
    // Row 19, the premium annuity of EPF, is a relief up to YA 2005.
    EXPECT_EQ(worksOut(QStringLiteral("lawreliefnote(\"2007\", 19)")),
              QStringLiteral("Not a relief of YA 2007: not counted"));
    EXPECT_EQ(worksOut(QStringLiteral("lawreliefnote(\"2005\", 19)")), QString());
    EXPECT_TRUE(worksOut(QStringLiteral("dividendnotice(\"2014\")")).startsWith(QStringLiteral("Single-tier")));
    EXPECT_EQ(worksOut(QStringLiteral("dividendnotice(\"2013\")")), QString());
    // A non-resident's flat rate, 28 % in YA 2008 and 25 % in 2015, then the other rates from 5 %.
    EXPECT_EQ(worksOut(QStringLiteral("otherrate(\"2008\", 0)")), QStringLiteral("28"));
    EXPECT_EQ(worksOut(QStringLiteral("otherrate(\"2015\", 0)")), QStringLiteral("25"));
    EXPECT_EQ(worksOut(QStringLiteral("otherrate(\"2015\", 1)")), QStringLiteral("5"));
}

namespace {

class WholeProgramLists : public shelltest::WholeProgramTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : forms::loadedForms()) {
            if (w == main_)
                continue;
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        WholeProgramTest::TearDown();
    }
};

QString termsText(const std::vector<db::ListTerm>& terms)
{
    QStringList out;
    for (const db::ListTerm& t : terms)
        out << t.column;
    return out.join(QStringLiteral(", "));
}

}  // namespace

// Every list of income records the menu opens reads each of its orders through one of the list
// indexes of the catalogue (income/schema.cpp registers them): a list left out there would read its
// whole table, in an office of any size, for its first rows.
TEST_F(WholeProgramLists, EveryIncomeListTheMenuOpensReadsInOrdersAnIndexServes)
{
    const schema::Registry& catalogue = schema::registry();
    const std::vector<const schema::Index*> indexes = catalogue.indexes(schema::DataSource::MovrelB);
    QStringList lists;
    for (const QString& name : menu::registeredMenuWindows()) {
        const auto* list = dynamic_cast<const income::IncomeListWindow*>(menu::findMenuWindow(name)());
        if (!list)
            continue;
        lists << name;
        const db::ListShape shape = income::ListShapeOf(list->source(), catalogue);
        for (const std::vector<db::ListTerm>& terms : shape.orders()) {
            // An order by the table's own key alone is served by its primary key.
            const schema::Table* table = catalogue.find(schema::DataSource::MovrelB, shape.table);
            const bool byKey = table && table->key.size() == 1 && terms.size() == 1 &&
                               terms.front().kind == db::ListTerm::Plain &&
                               terms.front().column.compare(table->key.front(), Qt::CaseInsensitive) == 0;
            const bool served = byKey || std::any_of(indexes.begin(), indexes.end(), [&](const schema::Index* i) {
                return i->table == shape.table && i->listTerms == terms;
            });
            EXPECT_TRUE(served) << name.toStdString() << ": no index of " << shape.table.toStdString()
                                << " serves the order " << termsText(terms).toStdString();
        }
    }
    // The lists of employment, profit and loss accounts, balance sheets, opening balances,
    // partnership income, instalments, payments to non-residents, preceding-year income and
    // disposals.
    EXPECT_GE(lists.size(), 9) << lists.join(QLatin1Char(' ')).toStdString();
}
