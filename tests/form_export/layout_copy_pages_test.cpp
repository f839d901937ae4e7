// The layout copy of every shipped layout of every form and year, drawn as a PDF: its pages read
// the forms' captions, never the keys the layouts use. With MOVREL_REVIEW_PAGES set, every page is
// also saved as a picture for a person to look at, beside a copy of the PDF.

#include "every_field.h"

#include "PdfTextLayer.h"
#include "TestEnvironment.h"
#include "platform/report/pdf_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class LayoutCopyPagesTest : public testing_support::IsolatedTest {};

}  // namespace

TEST_F(LayoutCopyPagesTest, LayoutCopyPagesReadTheFormsCaptionsNotTheKeys)
{
    const bool review = qEnvironmentVariableIsSet("MOVREL_REVIEW_PAGES");
    for (const QString& name : ShippedLayouts()) {
        const EveryField f = LayEveryField(name);
        const QString file = path(QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".pdf"));
        document::PdfWriter().write(f.fill->document(), file, QString());
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None) << f.name.toStdString();
        // Its text holds the letters themselves, no ligature glyph in their place.
        EXPECT_EQ(testing_support::ReadPdfTextLayer(file).ligatures, QStringList()) << f.name.toStdString();
        const QString reviewDir = QStringLiteral(MOVREL_REVIEW_DIR "/layout_copy");
        if (review) {
            QDir().mkpath(reviewDir);
            const QString copy = reviewDir + QLatin1Char('/') + QFileInfo(file).fileName();
            QFile::remove(copy);
            QFile::copy(file, copy);
        }
        // The keys, but those that are the form's own item numbers ("A20", "D1").
        QSet<QString> words;
        QSet<QString> keys;
        for (const formfill::Placement& p : f.fill->layout().placements()) {
            for (const QString& w : f.fill->layout().caption(p).split(QLatin1Char(' ')))
                words.insert(w);
            if (p.key.size() >= 3)
                keys.insert(p.key);
        }
        keys.subtract(words);
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QString text = pdf.getAllText(page).text();
            for (const QString& key : keys)
                EXPECT_FALSE(
                    text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(key)))))
                    << f.name.toStdString() << " page " << page + 1 << " shows " << key.toStdString();
            if (review) {
                pdf.render(page, QSize(1240, 1754))
                    .save(QStringLiteral("%1/%2_page%3.png")
                              .arg(reviewDir, QString(name).replace(QLatin1Char('/'), QLatin1Char('_')))
                              .arg(page + 1, 2, 10, QLatin1Char('0')));
            }
        }
    }
}

// A layout copy of a form whose first pages hold no field of the layout (Form BE of 2006 and 2007
// begins on page 3, after the official form's guidance) starts with the form's first page that
// holds one, never with empty sheets; each sheet's title names the page of the form it stands
// for, and its text is searched as it reads.
TEST_F(LayoutCopyPagesTest, ClerkFifthALayoutCopyLeavesOutTheFormsPagesWithoutAField)
{
    for (const QString& name : {QStringLiteral("BE/2007"), QStringLiteral("BE/2006"), QStringLiteral("BE/2005")}) {
        SCOPED_TRACE(name.toStdString());
        const EveryField f = LayEveryField(name);
        QSet<int> laid;
        for (const document::TextBox& b : f.fill->document().boxes())
            laid.insert(b.page);
        QList<int> pages(laid.begin(), laid.end());
        std::sort(pages.begin(), pages.end());
        const QString file = path(QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".pdf"));
        document::PdfWriter().write(f.fill->document(), file, QString());
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
        ASSERT_EQ(pdf.pageCount(), pages.size());
        for (int sheet = 0; sheet < pdf.pageCount(); ++sheet) {
            const QString text = pdf.getAllText(sheet).text();
            EXPECT_TRUE(text.contains(QStringLiteral("page %1 - layout copy").arg(pages[sheet]))) << text.toStdString();
        }
        if (name != QLatin1String("BE/2005"))
            EXPECT_EQ(pages.front(), 3);
        else
            EXPECT_EQ(pages.front(), 1);  // its particulars are on its first page
    }
}
