// The e-filing data files of Forms B and BE: the items of seeded returns against golden lists,
// the items whose rules matter most, and Post from its checks to the saved file, which must
// differ from its template only in the items' texts.

#include "FormBFixture.h"
#include "golden.h"

#include "form_export/efiling/DataFileItems.h"
#include "form_export/efiling/efiling_post.h"
#include "form_export/engine/text_rules.h"
#include "platform/xmldata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>

using efiling::Item;
using efiling::Items;

namespace {

const QString kData = QStringLiteral(MOVREL_FORM_GOLDEN_DIR "/../data/");

QString dump(const Items& items)
{
    QString out;
    for (const Item& i : items)
        out += QStringLiteral("%1 = \"%2\"\n").arg(i.code, i.value);
    return out;
}

// The text an item holds last (a null text for an item not written).
QString last(const Items& items, const QString& code)
{
    QString v;
    for (const Item& i : items)
        if (i.code == code)
            v = i.value;
    return v;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EFilingTest : public FormBFixture {
protected:
    efiling::Request rq(const QString& ya = QStringLiteral("2005")) const
    {
        return {QStringLiteral("OG"), kRef, ya, QStringLiteral("3"), QDate(2006, 3, 5)};
    }
    Items formB() { return efiling::FormBItems(db, rq()).items; }
    Items formBE() { return efiling::FormBEItems(db, rq()).items; }
};

}  // namespace

TEST_F(EFilingTest, FullReturnsGiveTheGoldenItems)
{
    seedReturn(QStringLiteral("2005"));
    std::vector<int> points;
    const efiling::Result b = efiling::FormBItems(db, rq(), [&](int p) { points.push_back(p); });
    ExpectGolden(QStringLiteral("efiling_b_2005_full.txt"), dump(b.items));
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
    EXPECT_EQ(points.back(), 100);
    ExpectGolden(QStringLiteral("efiling_be_2005_full.txt"), dump(formBE()));

    // Every item the fills write is in the test templates made from the forms' item lists.
    for (const auto& [file, items] : {std::pair{"BorangB2005_Data.xml", b.items}, {"BorangBE2005_Data.xml", formBE()}}) {
        const xmldata::XmlDataFile tpl = xmldata::XmlDataFile::load(kData + QString::fromLatin1(file));
        QStringList codes;
        for (const Item& i : items)
            codes << i.code;
        EXPECT_EQ(tpl.missing(codes), QStringList()) << file;
    }
}

TEST_F(EFilingTest, WithoutAComputationTheComputedItemsAreZero)
{
    seedReturn(QStringLiteral("2005"));
    remove("TAX_COMPUTATION", "TC_KEY", 7);
    ExpectGolden(QStringLiteral("efiling_b_2005_no_computation.txt"), dump(formB()));
    const Items be = formBE();
    for (const char* code : {"C1", "C8", "C13", "C17b", "D4", "D18", "E6", "F3"})
        EXPECT_EQ(last(be, code), QStringLiteral("0")) << code;
    EXPECT_TRUE(last(be, "D10").isNull());
}

// Business ids are ordered as texts: 1-10 comes before 1-2, and the fourth source and the
// rental go to the third line together.
TEST_F(EFilingTest, FourBusinessSourcesFillTheSlotsInTextOrder)
{
    seedReturn(QStringLiteral("2005"));
    set("INCOME_ADJUSTED", {{"ADJ_BUSINESS", "1-10"}}, "ADJ_KEY", 3);
    set("BUSINESS_SOURCE", {{"BC_BUSINESSSOURCE", "1-10"}}, "BC_BUSINESSSOURCE", "2-1");
    add("BUSINESS_SOURCE", {{"BC_KEY", kRef}, {"BC_YA", "2005"}, {"BC_COMPANY", "1"}, {"BC_BUSINESSSOURCE", "1-3"},
                            {"BC_CODE", "46103"}});
    add("INCOME_ADJUSTED", {{"ADJ_KEY", 9}, {"ADJ_REF_NO", kRef}, {"ADJ_YA", "2005"}, {"ADJ_BUSINESS", "1-3"},
                            {"ADJSI_NET_STAT_INCOME", "500.50"}, {"ADCA_UTIL", "10"}, {"ADCA_BAL_CF", "20"}});
    const Items b = formB();
    // 1-1: 12,345.50; 1-10: 2,000; 1-2: -1,000; 1-3: 500.50; rental 3,000.
    const std::pair<const char*, const char*> expected[] = {
        {"C1_1", "46101"}, {"C1_2", "12346"}, {"C2_1", "47111"}, {"C2_2", "2000"},
        {"C3_1", "46102"}, {"C3_2", "2500"},  // -1,000 + 500.50 + 3,000, less nothing written yet
        {"K2a_1", "1000"}, {"K2b_1", "700"},  {"K2c_1", "1010"}, {"K2c_2", "20"},
    };
    for (const auto& [code, value] : expected)
        EXPECT_EQ(last(b, code), QString::fromLatin1(value)) << code;
}

// The rules whose slips would file a wrong return.
TEST_F(EFilingTest, AmountsThatDoNotFitOrCannotBeReadStopTheFillNamingThem)
{
    seedReturn(QStringLiteral("2005"));
    struct Case {
        const char* column;
        const char* value;
        const char* says;
    };
    const Case cases[] = {
        {"TC_SEC110_DIVIDEND", "10,000,000,000.00", "Item E11: TC_SEC110_DIVIDEND holds 10,000,000,000.00"},
        {"TC_INSTALLMENT_PAYMENT_SELF", "12a", "Item F2: TC_INSTALLMENT_PAYMENT_SELF holds \"12a\""},
    };
    for (const Case& c : cases) {
        set("TAX_COMPUTATION", {{c.column, c.value}}, "TC_KEY", 7);
        try {
            formB();
            ADD_FAILURE() << c.column;
        } catch (const efiling::ItemError& e) {
            EXPECT_TRUE(e.description().startsWith(QString::fromLatin1(c.says))) << e.description().toStdString();
        }
        set("TAX_COMPUTATION", {{c.column, "0"}}, "TC_KEY", 7);
    }
    // The largest amount that fits keeps all its digits.
    set("TAX_COMPUTATION", {{"TC_SEC110_DIVIDEND", "9,999,999,999.99"}}, "TC_KEY", 7);
    EXPECT_EQ(last(formB(), "E11"), QStringLiteral("999999999999"));
}

// A line an item sums (the account's trading and expense lines) that holds no amount stops the
// fill, naming its column and what it holds, where it counted as 0.
TEST_F(EFilingTest, HouseFourALineAmountThatIsNoNumberStopsTheFillNamingIt)
{
    seedReturn(QStringLiteral("2005"));
    struct Case {
        const char* table;
        const char* column;
        const char* whereColumn;
        int where;
        const char* was;
    };
    const Case cases[] = {{"PL_SALES", "PL_AMOUNT", "PL_KEY", 11, "50,000"},
                          {"PL_EXPENSES", "EXA_AMOUNT", "EXA_PLTYPE", 12, "18,000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        set(c.table, {{c.column, "12a"}}, c.whereColumn, c.where);
        try {
            formB();
            ADD_FAILURE() << c.table;
        } catch (const formfill::AmountError& e) {
            EXPECT_EQ(e.description(),
                      QStringLiteral("%1 holds \"12a\", which is not an amount.").arg(QLatin1String(c.column)));
        }
        set(c.table, {{c.column, c.was}}, c.whereColumn, c.where);
    }
    EXPECT_NO_THROW(formB());
}

class EFilingPostTest : public EFilingTest {
protected:
    void SetUp() override
    {
        EFilingTest::SetUp();
        seedReturn(QStringLiteral("2005"));
        QDir().mkpath(path("Template/XML"));
        tpl = path("Template/XML/BorangB2005_Data.xml");
        QFile::copy(kData + "BorangB2005_Data.xml", tpl);
        out = path("BorangBOG1234567890_2005.xml");
    }

    // A post whose questions this test answers: each is kept in `asked` and answered from
    // `answers` (a question with none left fails the test).
    efiling::PostInput input()
    {
        efiling::PostInput in;
        in.ask = [this](const msgbox::Box& question) {
            asked.push_back(question);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
                return msgbox::vbNo;
            }
            const msgbox::Answer a = answers.front();
            answers.pop_front();
            return a;
        };
        in.prefix = QStringLiteral("OG");
        in.refNo = kRef;
        in.ya = QStringLiteral("2005");
        in.templatePath = tpl;
        in.savePath = out;
        in.taxAgentKey = QStringLiteral("3");
        return in;
    }

    QString tpl;
    QString out;
    std::vector<msgbox::Box> asked;
    std::deque<msgbox::Answer> answers;
};

TEST_F(EFilingPostTest, RefusesBadChoicesBeforeWritingAnything)
{
    struct Case {
        const char* what;
        std::function<void(efiling::PostInput&)> change;
        int answers;  // Yes answers the run gets (the confirmation)
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        // Every choice and the data file are checked before a question is asked.
        {"no year", [](auto& in) { in.ya.clear(); }, 0,
         "Please select a Reference No and Year of Assessment to proceed ", ""},
        {"no template", [](auto& in) { in.templatePath = "  "; }, 0, "Please select an export file !", "cmdBrowse0"},
        {"template missing", [&](auto& in) { in.templatePath = path("nothing.xml"); }, 0, "Select file not found !",
         "cmdBrowse0"},
        {"dialog pattern", [&](auto& in) { in.templatePath = path("Template/XML/*.xml"); }, 0,
         "Select file not found !", "cmdBrowse0"},
        {"no output", [](auto& in) { in.savePath.clear(); }, 0, "Please select a Save As file !", "cmdBrowse1"},
        {"upper-case extension", [&](auto& in) { in.savePath = path("out.XML"); }, 0, "Invalid File Name !2",
         "cmdBrowse1"},
        {"output is the template", [&](auto& in) { in.savePath = path("Template/XML/../XML/BorangB2005_Data.xml"); },
         0, "The Save As file cannot be the data file chosen to fill !", "cmdBrowse1"},
        {"other form", [&](auto& in) {
             QFile::copy(tpl, path("Template/XML/borangb2005_data.xml"));
             in.templatePath = path("Template/XML/borangb2005_data.xml");
         }, 0, "Invalid file ! The e-filing data file of Form B is the tax authority's BorangB2005_Data.xml; "
               "borangb2005_data.xml is not it.", "cmdBrowse0"},
        {"template of another year", [&](auto& in) {
             QFile::copy(tpl, path("Template/XML/BorangB2006_Data.xml"));
             in.templatePath = path("Template/XML/BorangB2006_Data.xml");
         }, 0, "Invalid file ! The e-filing data file of Form B is the tax authority's BorangB2005_Data.xml; "
               "BorangB2006_Data.xml is not it.", "cmdBrowse0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        efiling::PostInput in = input();
        c.change(in);
        for (int i = 0; i < c.answers; ++i)
            answers.push_back(msgbox::vbYes);
        const efiling::PostResult r = efiling::Post(db, in);
        EXPECT_EQ(r.outcome, efiling::PostResult::Refused);
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
        // The refusal is the window's to show, and no question came before it.
        ASSERT_TRUE(r.told);
        EXPECT_EQ(r.told->text, QString::fromLatin1(c.message));
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(boxes->shown.empty());
        EXPECT_FALSE(QFile::exists(out));
    }

    // A year without a data file: refused before any question, saying which year is filled.
    asked.clear();
    efiling::PostInput in = input();
    in.ya = QStringLiteral("2006");
    in.templatePath = path("Template/XML/BorangB2006_Data.xml");
    const efiling::PostResult unable = efiling::Post(db, in);
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(unable.told);
    EXPECT_EQ(unable.told->style, msgbox::vbCritical);
    EXPECT_EQ(unable.told->text, QStringLiteral("e-Filing unable for year 2006! The e-filing data file of Form "
                                                "B is filled for the year of assessment 2005 only."));
}

TEST_F(EFilingPostTest, WritesTheTemplateWithOnlyTheItemTextsChanged)
{
    answers.push_back(msgbox::vbYes);  // the confirmation
    const efiling::PostResult r = efiling::Post(db, input());
    ASSERT_EQ(r.outcome, efiling::PostResult::Written);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Export %1's file to XML ?").arg(kRef));
    EXPECT_EQ(asked[0].style, msgbox::vbYesNo | msgbox::vbQuestion);
    ASSERT_TRUE(r.told);
    EXPECT_TRUE(r.told->text.startsWith(QStringLiteral("Export completed !")));
    EXPECT_EQ(r.told->title, QStringLiteral("Process Completed"));

    // Emptying every item's text of the output gives the template back, byte for byte.
    const QByteArray written = readAll(out);
    QString text = QString::fromUtf8(written);
    text.replace(QRegularExpression(QStringLiteral("(<field name=\"[^\"]*\">)[^<]*(</field>)")),
                 QStringLiteral("\\1\\2"));
    EXPECT_EQ(text.toUtf8(), readAll(tpl));
    const xmldata::XmlDataFile saved = xmldata::XmlDataFile::load(out);
    EXPECT_EQ(saved.text("2_2"), kRef);
    EXPECT_EQ(saved.text("N6"), QString());  // written by no step

    // An existing output is replaced only after a question.
    const QByteArray before = readAll(out);
    answers.push_back(msgbox::vbYes);
    answers.push_back(msgbox::vbNo);
    const efiling::PostResult declined = efiling::Post(db, input());
    EXPECT_EQ(declined.outcome, efiling::PostResult::Declined);
    EXPECT_EQ(declined.focus, QStringLiteral("cmdBrowse1"));
    EXPECT_FALSE(declined.told);
    EXPECT_TRUE(asked.back().text.contains(QStringLiteral("already exists")));
    EXPECT_EQ(asked.back().style, msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2);
    EXPECT_EQ(readAll(out), before);
}

TEST_F(EFilingPostTest, ATemplateLackingItemsIsRefusedNamingThemAndNothingIsSaved)
{
    QByteArray raw = readAll(tpl);
    raw.replace("  <field name=\"A9\"></field>\r\n", "");
    raw.replace("  <field name=\"N47_2\"></field>\r\n", "");
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(raw);
    f.close();
    // Refused before the instalment question and the confirmation, naming every item it lacks.
    const efiling::PostResult r = efiling::Post(db, input());
    EXPECT_EQ(r.outcome, efiling::PostResult::Refused);
    EXPECT_EQ(r.focus, QStringLiteral("cmdBrowse0"));
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(r.told);
    EXPECT_EQ(r.told->title, QStringLiteral("Caution"));
    EXPECT_EQ(r.told->text, QStringLiteral("The data file BorangB2005_Data.xml lacks these items of Form B: "
                                           "A9, N47_2. Choose the official data file of the form."));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(EFilingPostTest, FormBEWritesWithoutATaxAgent)
{
    const QString be = path("Template/XML/BorangBE2005_Data.xml");
    QFile::copy(kData + "BorangBE2005_Data.xml", be);
    efiling::PostInput in = input();
    in.form = efiling::Form::BE;
    in.templatePath = be;
    in.taxAgentKey.clear();
    answers.push_back(msgbox::vbYes);
    ASSERT_EQ(efiling::Post(db, in).outcome, efiling::PostResult::Written);
    const xmldata::XmlDataFile saved = xmldata::XmlDataFile::load(out);
    EXPECT_EQ(saved.text("Akuan_4"), QStringLiteral("1"));
    EXPECT_EQ(saved.text("a_1"), QString());
}

// A template that is no XML document was filled and said "Export completed !", and the file it
// wrote was refused by every XML reader. Each fault below was taken: it is refused, naming the
// file and what is wrong where, before any question and before anything is written.
TEST_F(EFilingPostTest, HostileRoundATemplateThatIsNotXmlIsRefusedByName)
{
    const QByteArray official = readAll(tpl);
    const QByteArray field = "<field name=\"A9\"></field>";
    ASSERT_TRUE(official.contains(field));
    const struct {
        const char* what;
        QByteArray replacement;  // of the item A9
        const char* says;
    } cases[] = {
        {"a control character in a comment", field + "<!-- \x01 -->", "Invalid XML character"},
        {"bytes that are no UTF-8", "<field name=\"A9\">TAN \xC3\x28</field>",
         "the byte 0xC3 is no part of a UTF-8 character"},
        {"a bare ampersand", "<field name=\"A9\">TAN & SONS</field>", "not well-formed XML"},
        {"an attribute twice", "<field name=\"A9\" name=\"A9\"></field>", "Attribute 'name' redefined"},
        {"an entity never declared", "<field name=\"A9\">&nbsp;</field>", "Entity 'nbsp' not declared"},
        {"a character reference to no character", "<field name=\"A9\">&#1;</field>", "not well-formed XML"},
        {"a second declaration", field + "<?xml version=\"1.0\"?>", "not well-formed XML"},
        // Filling the outer item wrote over the inner one, and the inner's text into the outer's.
        {"an item inside another", "<field name=\"A9\"><field name=\"X1\"/></field>",
         "the item \"X1\" stands inside the item \"A9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = official;
        bytes.replace(field, c.replacement);
        QFile f(tpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const efiling::PostResult r = efiling::Post(db, input());
        EXPECT_EQ(r.outcome, efiling::PostResult::Refused);
        EXPECT_EQ(r.focus, QStringLiteral("cmdBrowse0"));
        ASSERT_TRUE(r.told);
        const QString said = r.told->text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("The data file cannot be read: ") + tpl)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.says))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("line "))) << said.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// "Assessment in the name of" (item A8) is asked of a combined assessment alone: a married man
// assessed on his own, or separately, whose profile keeps the greyed "1", leaves it empty; a
// combined assessment in his name gives "1" (LHDN, Form BE 2005 explanatory notes, item A8: to be
// filled only where the type of assessment is joint).
TEST_F(EFilingTest, OwnFactsAssessmentInTheNameOfOnlyForACombinedAssessment)
{
    seedReturn(QStringLiteral("2005"));
    db.execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_STATUS = '2', TP_ASSESSMENTON = '1'"));
    for (const auto& [type, a8] : {std::pair{"1", "1"}, std::pair{"2", ""}, std::pair{"3", ""}}) {
        SCOPED_TRACE(type);
        db.execute(QStringLiteral("UPDATE TAXP_PROFILE SET TP_TYPE_ASSESSMENT = ?"), {QString::fromLatin1(type)});
        EXPECT_EQ(last(formBE(), QStringLiteral("A8")), QString::fromLatin1(a8));
        EXPECT_EQ(last(formB(), QStringLiteral("A8")), QString::fromLatin1(a8));
    }
}
