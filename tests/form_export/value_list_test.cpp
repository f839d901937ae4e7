// The value list written beside a form and the not-fit list shown after it.

#include "form_export/engine/value_list.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace formfill;

namespace {

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

}  // namespace

TEST(ValueList, OneLineOfEverySlotAndNothingShiftsIt)
{
    ValueList v(302);
    EXPECT_EQ(v.line().count(QLatin1Char('|')), 301);
    EXPECT_TRUE(v.set(1, s("TAN AH KOW")));
    EXPECT_TRUE(v.set(0, s("a field without a slot")));
    EXPECT_TRUE(v.set(400, s("beyond the list")));
    // A bar inside a value would move every later slot: it is written as a slash.
    EXPECT_FALSE(v.set(33, s("MAYBANK | KL")));
    const QStringList fields = v.line().split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 302);
    EXPECT_EQ(fields[0], s("TAN AH KOW"));
    EXPECT_EQ(fields[32], s("MAYBANK / KL"));
    EXPECT_FALSE(v.line().contains(s("without a slot")));
    EXPECT_FALSE(v.line().contains(s("beyond")));
    EXPECT_EQ(ValueList(0).line(), QString());
}

TEST(ValueList, LiesBesideTheOutputWithTheSameName)
{
    EXPECT_EQ(ValueListPath(s("/returns/Form.pdf")), s("/returns/Form.txt"));
    EXPECT_EQ(ValueListPath(s("/returns.pdf/FormB_2006.pdf")), s("/returns.pdf/FormB_2006.txt"));
    EXPECT_EQ(ValueListPath(s("/returns/FormB")), s("/returns/FormB.txt"));
    EXPECT_EQ(ValueListPath(s("/returns/a.b.PDF")), s("/returns/a.b.txt"));
    EXPECT_EQ(SiblingPath(s("/r/FormB_2006.pdf"), s("_incomplete.pdf")), s("/r/FormB_2006_incomplete.pdf"));
}

TEST(NotFitList, ListsEachCaptionOnceInOrder)
{
    NotFitList n;
    n.add(s("Firm Name"));
    n.add(QString());
    n.add(s("Partner E-mail"));
    n.add(s("Firm Name"));
    EXPECT_EQ(n.text(), s("Firm Name,Partner E-mail"));
}

class ValueListFile : public testing_support::IsolatedTest {};

TEST_F(ValueListFile, WritesOneLineInTheSystemsCodePage)
{
    ValueList v(3);
    v.set(1, QString::fromUtf8("JOSÉ"));
    v.set(3, s("0"));
    v.write(path(s("list.txt")));
    QFile f(path(s("list.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("JOS\xC9||0\r\n"));
}
