// Documents attached to a taxpayer and year: the rows, the rights on them, and the documents.

#include "EveryRight.h"
#include "TaxpayerDatabases.h"

#include "taxpayer/register/file_attach.h"

#include <QDir>
#include <QFile>

using namespace taxpayer_test;
using taxpayer::Attachment;

namespace {

class Attachments : public TaxpayerDatabases {
protected:
    Attachment doc(const char* year, const char* refNo, const char* path)
    {
        Attachment a;
        a.year = QString::fromLatin1(year);
        a.prefix = QStringLiteral("OG");
        a.refNo = QString::fromLatin1(refNo);
        a.name = QStringLiteral("Tan");
        a.fileNo = QStringLiteral("F1");
        a.path = QString::fromLatin1(path);
        a.description = QStringLiteral("Accounts");
        return a;
    }
};

TEST_P(Attachments, OneRowPerDocumentTaxpayerAndYear)
{
    Attachment first = doc("2020", "100", "/docs/a.xls");
    store::Answer saved = taxpayer::AddAttachment(main(), first, allowAll);
    ASSERT_TRUE(saved.isStored());
    EXPECT_EQ(saved.key(), 1);
    first.key = saved.key();

    // The same document for the same taxpayer and year once only; for another year it is a
    // new attachment.
    Attachment same = doc("2020", " 100 ", " /docs/a.xls ");
    store::Answer refused = taxpayer::AddAttachment(main(), same, allowAll);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message, QStringLiteral("File Path already exist !"));
    Attachment nextYear = doc("2021", "100", "/docs/a.xls");
    saved = taxpayer::AddAttachment(main(), nextYear, allowAll);
    ASSERT_TRUE(saved.isStored());
    EXPECT_EQ(saved.key(), 2);

    // A changed description of the row itself passes its own duplicate test; a row deleted
    // meanwhile is reported.
    first.description = QStringLiteral("Accounts 2020");
    EXPECT_TRUE(taxpayer::UpdateAttachment(main(), first).isStored());
    EXPECT_EQ(taxpayer::LoadAttachment(main(), 1)->description, QStringLiteral("Accounts 2020"));
    Attachment gone = first;
    gone.key = 99;
    gone.path = QStringLiteral("/docs/z.xls");
    refused = taxpayer::UpdateAttachment(main(), gone);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message, QStringLiteral("Record not found !"));

    // The checks in their order, and a path longer than its column.
    struct Case {
        std::function<void(Attachment&)> change;
        const char* message;
    };
    for (const Case& c :
         {Case{[](Attachment& a) { a.year = QStringLiteral(" "); }, "Y/A expected !"},
          Case{[](Attachment& a) { a.refNo.clear(); }, "Reference No. expected !"},
          Case{[](Attachment& a) { a.path.clear(); }, "File Path expected !"},
          Case{[](Attachment& a) { a.description = QStringLiteral(" "); }, "File Description expected !"},
          Case{[](Attachment& a) { a.path = QStringLiteral("/") + QString(300, QLatin1Char('d')); },
               "File Path is too long: at most 255 characters !"}}) {
        Attachment a = doc("2022", "100", "/docs/b.xls");
        c.change(a);
        refused = taxpayer::AddAttachment(main(), a, allowAll);
        ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused) << c.message;
        EXPECT_EQ(refused.refusal().message, QString::fromLatin1(c.message));
    }

    // Without the Add right for the year and taxpayer the save does nothing.
    Attachment denied = doc("2022", "100", "/docs/c.xls");
    refused = taxpayer::AddAttachment(main(), denied, [](const QString& year, const QString& ref, const QString& f) {
        return !(year == QLatin1String("2022") && ref == QLatin1String("100") && f == QLatin1String("Add"));
    });
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_TRUE(refused.refusal().silent());
    EXPECT_EQ(count(main(), QStringLiteral("FILE_ATTACH"), QStringLiteral("1 = 1"), {}), 2);
}

TEST_P(Attachments, SearchRightsAndDelete)
{
    for (const auto& [year, ref, path] : {std::tuple{"2020", "100", "/a"}, std::tuple{"2021", "100", "/b"},
                                          std::tuple{"2020", "1001", "/c"}, std::tuple{"2020", "200", "/d"}}) {
        Attachment a = doc(year, ref, path);
        ASSERT_TRUE(taxpayer::AddAttachment(main(), a, allowAll).isStored());
    }
    const auto hide2021 = [](const QString& year, const QString&) { return year != QLatin1String("2021"); };
    auto keys = [](const std::vector<Attachment>& list) {
        QStringList out;
        for (const auto& a : list)
            out << QString::number(a.key);
        return out.join(QLatin1Char(','));
    };
    using S = taxpayer::AttachmentSearch;
    EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::All, QString(), hide2021)), QStringLiteral("1,3,4"));
    EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::ReferenceNumber, QStringLiteral(" 100"), {})),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::Name, QStringLiteral("tA"), {})), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::Year, QStringLiteral("  "), {})), QString());
    // What the user types is found as typed: "%" and "_" are no wildcards.
    for (const char* typed : {"%", "1_0", "_", "%0"})
        EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::ReferenceNumber, QString::fromLatin1(typed), {})),
                  QString())
            << typed;
    EXPECT_EQ(taxpayer::AttachmentCells(*taxpayer::LoadAttachment(main(), 3)).first(), QStringLiteral("   3"));

    // The ticked rows go together or not at all: a user who may delete in 2020 and not in 2021
    // ticks a row of each, and is told which one he may not delete; nothing goes.
    Attachment of2021 = *taxpayer::LoadAttachment(main(), 2);
    of2021.description = QStringLiteral("Letter of 2021");
    ASSERT_TRUE(taxpayer::UpdateAttachment(main(), of2021).isStored());
    const auto deleteIn2020 = [](const QString& year, const QString&, const QString& f) {
        return f == QLatin1String("Delete") && year == QLatin1String("2020");
    };
    const auto ticked = taxpayer::ListAttachments(main(), S::ReferenceNumber, QStringLiteral("100"), {});
    ASSERT_EQ(keys(ticked), QStringLiteral("1,2,3"));
    const store::Answer refused = taxpayer::DeleteAttachments(main(), ticked, deleteIn2020);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message, QStringLiteral("You have no right to access to this module !\r\rNothing was "
                                                        "deleted: you may not delete this attachment:\rOG 100 Tan, "
                                                        "Y/A 2021: Letter of 2021"));
    EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::All, QString(), {})), QStringLiteral("1,2,3,4"));

    // With the right for each ticked row they all go; the documents are not touched.
    const auto of2020 = taxpayer::ListAttachments(main(), S::Year, QStringLiteral("2020"), {});
    EXPECT_TRUE(taxpayer::DeleteAttachments(main(), of2020, deleteIn2020).isStored());
    EXPECT_EQ(keys(taxpayer::ListAttachments(main(), S::All, QString(), {})), QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Attachments, MOVREL_ENGINES);

class AttachedDocuments : public testing_support::IsolatedTest {};

TEST_F(AttachedDocuments, OpeningAndChoosingDocuments)
{
    const QString file = path(QStringLiteral("accounts.xls"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_FALSE(taxpayer::OpenAttachment(file));
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, file);

    for (const QString& missing : {path(QStringLiteral("moved.xls")), root()}) {
        const auto refused = taxpayer::OpenAttachment(missing);
        ASSERT_TRUE(refused) << missing.toStdString();
        EXPECT_EQ(refused->message, QStringLiteral("The  File Path Has Been Changed Or Deleted !"));
    }
    EXPECT_EQ(starter->calls.size(), 1u);

    // No program to open it with: the user is told, as the Help menu tells of its guide.
    starter->succeed = false;
    const auto unopened = taxpayer::OpenAttachment(file);
    ASSERT_TRUE(unopened);
    EXPECT_EQ(unopened->message, QStringLiteral("The file \"%1\" cannot be opened.").arg(file));
    EXPECT_EQ(unopened->style, msgbox::vbExclamation);
    EXPECT_EQ(unopened->title, QStringLiteral("Caution"));
    starter->succeed = true;

    EXPECT_FALSE(taxpayer::CheckChosenFile(file));
    const auto invalid = taxpayer::CheckChosenFile(path(QStringLiteral("typed.doc")));
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->message, QStringLiteral("Invalid File Path"));
}

// A stored path is what a database holds, and a database can be brought from elsewhere: one that
// was relative was opened from wherever the program ran, one with a line break hid its second
// line, and a document opened without the user seeing which.
TEST_F(AttachedDocuments, HostileRoundADocumentOpensOnlyByItsWholePathOnceTheUserSawIt)
{
    const QString file = path(QStringLiteral("accounts.xls"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Where a relative path would find the document (and back again after the test).
    const struct Back {
        QString folder = QDir::currentPath();
        ~Back() { QDir::setCurrent(folder); }
    } back;
    QDir::setCurrent(root());
    const struct {
        QString stored;
        const char* says;
    } refused[] = {
        {QStringLiteral("accounts.xls"), "is not the whole path of a file of this computer"},
        {QStringLiteral("C:\\Clients\\accounts.xls"), "is not the whole path of a file of this computer"},
        {file + QStringLiteral("\n/tmp/other.xls"), "holds a line break or another control character"},
        {QStringLiteral(" ") + file, "is not the whole path"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.stored.toStdString());
        const taxpayer::AttachmentCheck check = taxpayer::CheckAttachment(c.stored);
        EXPECT_FALSE(check.question);
        ASSERT_TRUE(check.refusal);
        EXPECT_TRUE(check.refusal->message.contains(QString::fromLatin1(c.says)))
            << check.refusal->message.toStdString();
        EXPECT_EQ(check.refusal->style, msgbox::vbCritical);
        // Opening checks again: a Yes to a question never asked opens nothing.
        const auto r = taxpayer::OpenAttachment(c.stored);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, check.refusal->message);
    }
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(starter->calls.empty());

    // A whole path: the user is asked first, shown the file, and the question opens nothing.
    const QString roundabout = root() + QStringLiteral("/./sub/../accounts.xls");
    QDir(root()).mkdir(QStringLiteral("sub"));
    const taxpayer::AttachmentCheck check = taxpayer::CheckAttachment(roundabout);
    EXPECT_FALSE(check.refusal);
    ASSERT_TRUE(check.question);
    EXPECT_TRUE(check.question->text.endsWith(QStringLiteral("\n\n") + file)) << check.question->text.toStdString();
    EXPECT_EQ(check.question->style, msgbox::vbYesNo | msgbox::vbQuestion);
    EXPECT_EQ(check.question->title, msgbox::kCaution);
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(starter->calls.empty());
    // Yes opens it by the path shown.
    EXPECT_FALSE(taxpayer::OpenAttachment(roundabout));
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, file);
}

}  // namespace
