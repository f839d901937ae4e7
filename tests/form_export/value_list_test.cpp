// The value list written beside a form and the not-fit list shown after it.

#include "TestText.h"
#include "form_export/engine/value_list.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace formfill;

namespace {

}  // namespace

TEST(ValueList, OneLineOfEverySlotAndNothingShiftsIt)
{
    ValueList v(302);
    EXPECT_EQ(v.line().count(QLatin1Char('|')), 301);
    EXPECT_TRUE(v.set(1, S("TAN AH KOW")));
    EXPECT_TRUE(v.set(0, S("a field without a slot")));
    EXPECT_TRUE(v.set(400, S("beyond the list")));
    // A bar inside a value would move every later slot: it is written as a slash.
    EXPECT_FALSE(v.set(33, S("MAYBANK | KL")));
    const QStringList fields = v.line().split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 302);
    EXPECT_EQ(fields[0], S("TAN AH KOW"));
    EXPECT_EQ(fields[32], S("MAYBANK / KL"));
    EXPECT_FALSE(v.line().contains(S("without a slot")));
    EXPECT_FALSE(v.line().contains(S("beyond")));
    EXPECT_EQ(ValueList(0).line(), QString());
}

TEST(ValueList, LiesBesideTheOutputWithTheSameName)
{
    EXPECT_EQ(ValueListPath(S("/returns/Form.pdf")), S("/returns/Form.txt"));
    EXPECT_EQ(ValueListPath(S("/returns.pdf/FormB_2006.pdf")), S("/returns.pdf/FormB_2006.txt"));
    EXPECT_EQ(ValueListPath(S("/returns/FormB")), S("/returns/FormB.txt"));
    EXPECT_EQ(ValueListPath(S("/returns/a.b.PDF")), S("/returns/a.b.txt"));
    EXPECT_EQ(SiblingPath(S("/r/FormB_2006.pdf"), S("_incomplete.pdf")), S("/r/FormB_2006_incomplete.pdf"));
}

TEST(NotFitList, ListsEachCaptionOnceInOrder)
{
    NotFitList n;
    n.add(S("Firm Name"));
    n.add(QString());
    n.add(S("Partner E-mail"));
    n.add(S("Firm Name"));
    EXPECT_EQ(n.text(), S("Firm Name,Partner E-mail"));
}

class ValueListFile : public testing_support::IsolatedTest {};

TEST_F(ValueListFile, WritesOneLineInTheSystemsCodePage)
{
    ValueList v(3);
    v.set(1, QString::fromUtf8("JOSÉ"));
    v.set(3, S("0"));
    v.write(path(S("list.txt")));
    QFile f(path(S("list.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("JOS\xC9||0\r\n"));
}
