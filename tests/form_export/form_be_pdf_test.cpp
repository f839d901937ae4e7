// Form BE through the engine's run, for each year up to 2007: the PDF (a layout copy, no blank
// being at hand), the value list beside it for 2006 and 2007, and the text read back from the
// page of the taxpayer's particulars. With MOVREL_REVIEW_PAGES set, every page is also rendered
// as a picture for a person to look at (the designed positions are checked that way).

#include "FormBFixture.h"

#include "form_export/form_be/FillFormBE.h"
#include "platform/document.h"
#include "platform/files.h"
#include "platform/pdf_document.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

class FormBEPdfTest : public FormBFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        FormBFixture::SetUp();
        const QString forms = path(s("prog/forms/BE"));
        QDir().mkpath(forms);
        for (const QString& name : QDir(s(MOVREL_SOURCE_DATA_DIR "/forms/BE")).entryList(QDir::Files))
            QFile::copy(s(MOVREL_SOURCE_DATA_DIR "/forms/BE/") + name, forms + QLatin1Char('/') + name);
        files::setProgramFolder(path(s("prog")));
        previousWriter_ = document::install(std::make_shared<document::PdfWriter>());
        formfill::ClearFills();
        for (const char* year : {"2004", "2005", "2006", "2007"})
            formfill::RegisterFill(formfill::FormKind::BE, s(year),
                                   [this](formfill::FormFill& f, const formfill::ExportRequest& r) {
                                       formbe::FillFormBE(f, r, db, kToday);
                                   });
    }

    void TearDown() override
    {
        formfill::ClearFills();
        document::install(previousWriter_);
        FormBFixture::TearDown();
    }

    std::shared_ptr<document::Writer> previousWriter_;
};

}  // namespace

TEST_P(FormBEPdfTest, WritesThePdfAndValueListAndTheParticularsReadBack)
{
    const QString ya = s(GetParam());
    seedReturn(ya);
    formfill::ExportRequest r = request(ya);
    r.form = formfill::FormKind::BE;
    QDir().mkpath(path(s("out")));
    r.outputPath = path(QStringLiteral("out/FormBEOG%1_%2.pdf").arg(kRef, ya));
    const formfill::FillOutcome out = formfill::RunFill(r, QString());
    ASSERT_TRUE(out.ok) << out.section.toStdString() << ": " << out.error.toStdString();
    EXPECT_TRUE(out.layoutCopy);

    const bool withList = ya == QLatin1String("2006") || ya == QLatin1String("2007");
    EXPECT_EQ(QFile::exists(out.valueList), withList);
    if (withList) {
        QFile list(out.valueList);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QByteArray line = list.readAll();
        EXPECT_TRUE(line.endsWith("\r\n"));
        EXPECT_EQ(line.count('|') + 1, ya == QLatin1String("2006") ? 172 : 175);
    }

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(out.output), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), withList ? 7 : 8);
    // The particulars stand on page 1 in 2005 and on page 3 in the other years. Each character
    // sits in its own box, so the text reads back spaced: compare it without blanks.
    QString text = pdf.getAllText(ya == QLatin1String("2005") ? 0 : 2).text();
    text.remove(QRegularExpression(s("\\s")));
    for (const char* expected : {"TANAHKOWBINABDULLAH", "650101105555", "KUALALUMPUR", "12,JALANMAWAR,TAMAN", "1234567890"})
        EXPECT_TRUE(text.contains(s(expected))) << expected << " not in " << text.toStdString();

    if (qEnvironmentVariableIsSet("MOVREL_REVIEW_PAGES")) {
        QDir().mkpath(s(MOVREL_REVIEW_DIR));
        for (int page = 0; page < pdf.pageCount(); ++page)
            pdf.render(page, QSize(1240, 1754))
                .save(QStringLiteral(MOVREL_REVIEW_DIR "/form_be_%1_page%2.png").arg(ya).arg(page + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Years, FormBEPdfTest, ::testing::Values("2004", "2005", "2006", "2007"));
