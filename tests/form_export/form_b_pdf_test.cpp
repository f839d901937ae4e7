// Forms B, BE and M through the engine's run, for each year up to 2007: the PDF (a layout copy, no
// blank being at hand) and the value list beside it, and the text read back from the page of
// the taxpayer's particulars. With MOVREL_REVIEW_PAGES set, every page is also rendered as a
// picture for a person to look at (the positions designed without the official blank are
// checked that way).

#include "TestText.h"
#include "FormBFixture.h"

#include "form_export/form_b/FillFormB.h"
#include "form_export/form_be/FillFormBE.h"
#include "form_export/form_m/FillFormM.h"
#include "platform/document.h"
#include "platform/files.h"
#include "platform/report/pdf_document.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct PdfCase {
    formfill::FormKind form;
    const char* ya;
    int pages;            // the sheets of the layout copy: the form's pages that hold a field
    int particularsPage;  // the form's page, from 0
    int valueCount;       // 0: no value list
};

class ReturnPdfTest : public FormBFixture, public ::testing::WithParamInterface<PdfCase> {
protected:
    void SetUp() override
    {
        FormBFixture::SetUp();
        for (const char* form : {"B", "BE", "M"}) {
            const QString forms = path(S("prog/forms/") + S(form));
            const QString source = S(MOVREL_SOURCE_DATA_DIR "/forms/") + S(form) + QLatin1Char('/');
            QDir().mkpath(forms);
            for (const QString& name : QDir(source).entryList(QDir::Files))
                QFile::copy(source + name, forms + QLatin1Char('/') + name);
        }
        files::setProgramFolder(path(S("prog")));
        previousWriter_ = document::install(std::make_shared<document::PdfWriter>());
        formfill::ClearFills();
        for (const char* year : {"2004", "2005", "2006", "2007"}) {
            formfill::RegisterFill(formfill::FormKind::B, S(year),
                                   [this](formfill::FormFill& f, const formfill::ExportRequest& r) {
                                       formb::FillFormB(f, r, db, kToday);
                                   });
            formfill::RegisterFill(formfill::FormKind::BE, S(year),
                                   [this](formfill::FormFill& f, const formfill::ExportRequest& r) {
                                       formbe::FillFormBE(f, r, db, kToday);
                                   });
            if (S(year) == QLatin1String("2004"))
                continue;  // Form M has no layout before 2005
            formfill::RegisterFill(formfill::FormKind::M, S(year),
                                   [this](formfill::FormFill& f, const formfill::ExportRequest& r) {
                                       formm::FillFormM(f, r, db, kToday);
                                   });
        }
    }

    void TearDown() override
    {
        formfill::ClearFills();
        document::install(previousWriter_);
        FormBFixture::TearDown();
    }

    std::shared_ptr<document::Writer> previousWriter_;
};

std::string caseName(const ::testing::TestParamInfo<PdfCase>& info)
{
    const formfill::FormKind form = info.param.form;
    return std::string(form == formfill::FormKind::BE ? "BE_" : form == formfill::FormKind::M ? "M_" : "B_") +
           info.param.ya;
}

}  // namespace

TEST_P(ReturnPdfTest, WritesThePdfAndValueListAndTheParticularsReadBack)
{
    const PdfCase c = GetParam();
    const bool be = c.form == formfill::FormKind::BE;
    const bool m = c.form == formfill::FormKind::M;
    const QString kind = be ? S("BE") : m ? S("M") : S("B");
    const QString ya = S(c.ya);
    seedReturn(ya);
    formfill::ExportRequest r = request(ya);
    r.form = c.form;
    QDir().mkpath(path(S("out")));
    r.outputPath = path(QStringLiteral("out/Form%1OG%2_%3.pdf").arg(kind, kRef, ya));
    const formfill::FillOutcome out = formfill::RunFill(r, QString());
    ASSERT_TRUE(out.ok) << out.section.toStdString() << ": " << out.error.toStdString();
    EXPECT_TRUE(out.layoutCopy);
    // The fifth further deduction has no row on Forms B and M; Form BE has no such rows.
    EXPECT_EQ(out.notFit.contains(S("Further Deductions")), !be);

    EXPECT_EQ(QFile::exists(out.valueList), c.valueCount > 0);
    if (c.valueCount > 0) {
        QFile list(out.valueList);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QByteArray line = list.readAll();
        EXPECT_TRUE(line.endsWith("\r\n"));
        EXPECT_EQ(line.count('|') + 1, c.valueCount);
    }

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(out.output), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), c.pages);
    // Each character sits in its own box, so the text reads back spaced: compare it without blanks.
    // The sheet of the form's page is the one its title names.
    QString text;
    for (int sheet = 0; sheet < pdf.pageCount() && text.isEmpty(); ++sheet) {
        QString read = pdf.getAllText(sheet).text();
        read.remove(QRegularExpression(S("\\s")));
        if (read.contains(QStringLiteral("-page%1-layoutcopy").arg(c.particularsPage + 1)))
            text = read;
    }
    for (const char* expected : {"TANAHKOWBINABDULLAH", "SUBRAMANIAMWONG", "650101105555", "KUALALUMPUR",
                                 "12,JALANMAWAR,TAMAN", "1234567890"})
        EXPECT_TRUE(text.contains(S(expected))) << expected << " not in " << text.toStdString();

    if (qEnvironmentVariableIsSet("MOVREL_REVIEW_PAGES")) {
        QDir().mkpath(S(MOVREL_REVIEW_DIR));
        for (int page = 0; page < pdf.pageCount(); ++page)
            pdf.render(page, QSize(1240, 1754))
                .save(QStringLiteral(MOVREL_REVIEW_DIR "/form_%1_%2_page%3.png")
                          .arg(kind.toLower(), ya)
                          .arg(page + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Years, ReturnPdfTest,
                         ::testing::Values(PdfCase{formfill::FormKind::B, "2004", 11, 0, 0},
                                           PdfCase{formfill::FormKind::B, "2005", 12, 0, 0},
                                           PdfCase{formfill::FormKind::B, "2006", 9, 2, 302},
                                           PdfCase{formfill::FormKind::B, "2007", 9, 2, 305},
                                           PdfCase{formfill::FormKind::BE, "2004", 7, 2, 0},
                                           PdfCase{formfill::FormKind::BE, "2005", 8, 0, 0},
                                           PdfCase{formfill::FormKind::BE, "2006", 5, 2, 172},
                                           PdfCase{formfill::FormKind::BE, "2007", 5, 2, 175},
                                           PdfCase{formfill::FormKind::M, "2005", 11, 0, 0},
                                           PdfCase{formfill::FormKind::M, "2006", 12, 2, 0},
                                           PdfCase{formfill::FormKind::M, "2007", 12, 2, 0}),
                         caseName);
