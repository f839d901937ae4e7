// The document layer's PDF: the text of each box read back where it was placed, the fill laid
// over an official blank made here, the layout copy without one, and (with MOVREL_REVIEW_PAGES)
// a page rendered as a picture for review.

#include "TestText.h"
#include "platform/report/pdf_document.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace document;

namespace {

// With MOVREL_REVIEW_PAGES set, a picture of a page for a person to look at, beside the other
// review pictures; without it the tests write nothing into the build tree.
void saveForReview(const QImage& page, const char* name)
{
    if (!qEnvironmentVariableIsSet("MOVREL_REVIEW_PAGES"))
        return;
    QDir().mkpath(QStringLiteral(MOVREL_REVIEW_DIR));
    page.save(QStringLiteral(MOVREL_REVIEW_DIR "/") + QLatin1String(name));
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

TextBox box(int page, double left, double top, double width, const QString& text, Align align = Align::Left,
            double spacing = 8, int cells = 0)
{
    TextBox b;
    b.page = page;
    b.rect = QRectF(left, top, width, 16.5);
    b.text = text;
    b.style.spacingPt = spacing;
    b.style.align = align;
    b.cells = cells;
    b.caption = S("Field ") + text.left(4);
    return b;
}

// A blank "official form" of two A4 pages, each with a line of its own text.
void makeBlank(const QString& path, int pages)
{
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setResolution(72);
    QPainter p(&w);
    QFont f(S("DejaVu Sans"));
    f.setPointSize(14);
    p.setFont(f);
    for (int i = 1; i <= pages; ++i) {
        if (i > 1)
            w.newPage();
        p.drawText(QPointF(60, 780), QStringLiteral("OFFICIAL BLANK PAGE %1").arg(i));
        p.drawRect(QRectF(95, 95, 410, 30));
    }
}

class PdfDocumentTest : public testing_support::IsolatedTest {
protected:
    void load(QPdfDocument& pdf, const QString& file)
    {
        ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None) << file.toStdString();
    }

    // The text from the middle of one character of a box to just past another: the characters
    // found there are those drawn at those pitches.
    static QString between(QPdfDocument& pdf, const TextBox& b, int from, int to)
    {
        const std::vector<double> x = glyphPositions(b);
        const double advance = kCourierAdvance * b.style.fontPt;
        const double y = b.rect.top() + 5;  // inside the capitals, above the baseline
        return pdf
            .getSelection(b.page - 1, QPointF(x[static_cast<size_t>(from)] + advance / 2, y),
                          QPointF(x[static_cast<size_t>(to)] + advance + 0.5, y))
            .text();
    }
};

}  // namespace

TEST_F(PdfDocumentTest, EachBoxReadsBackWhereItWasPlaced)
{
    Document doc(2);
    doc.setTitle(S("Form Test YA 2006"));
    const TextBox address = box(1, 100, 100, 400, S("JALAN BUNGA RAYA"), Align::Left, 8, 26);
    const TextBox amount = box(1, 300, 200, 197, S("123456"), Align::Right, 7.5, 12);
    const TextBox second = box(2, 120, 300, 200, S("PAGE TWO"));
    for (const TextBox& b : {address, amount, second})
        doc.addTextBox(b);
    const SaveResult r = PdfWriter().write(doc, path(S("fill.pdf")), QString());
    EXPECT_TRUE(r.layoutCopy);

    QPdfDocument pdf;
    load(pdf, path(S("fill.pdf")));
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_NEAR(pdf.pagePointSize(0).width(), kA4Width, 0.5);
    // Per character: the first three of the address, the last two of the right-aligned amount.
    EXPECT_EQ(withoutBlanks(between(pdf, address, 0, 2)), S("JAL"));
    EXPECT_EQ(withoutBlanks(between(pdf, address, 13, 15)), S("RAYA").mid(1));
    EXPECT_EQ(withoutBlanks(between(pdf, amount, 4, 5)), S("56"));
    EXPECT_EQ(withoutBlanks(between(pdf, second, 0, 7)), S("PAGETWO"));
    // The layout copy says what it is on every page.
    EXPECT_TRUE(
        pdf.getAllText(0).text().contains(S("Form Test YA 2006 - page 1 - layout copy, not the official form")));
    EXPECT_TRUE(pdf.getAllText(1).text().contains(S("page 2 - layout copy")));
    EXPECT_TRUE(pdf.getAllText(0).text().contains(S("Field JALA")));
    saveForReview(pdf.render(0, QSize(1240, 1754)), "layout_copy_page1.png");
}

TEST_F(PdfDocumentTest, TheFillLiesOverTheOfficialBlank)
{
    makeBlank(path(S("blank.pdf")), 2);
    Document doc(3);
    doc.addTextBox(box(1, 100, 100, 400, S("TAN AH KOW"), Align::Left, 8, 28));
    doc.addTextBox(box(2, 100, 100, 400, S("SECOND PAGE FILL")));
    doc.addTextBox(box(3, 100, 100, 400, S("THIRD PAGE FILL"), Align::Left, 8, 20));
    const SaveResult r = PdfWriter().write(doc, path(S("over.pdf")), path(S("blank.pdf")));
    EXPECT_FALSE(r.layoutCopy);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].contains(S("The blank form has 2 pages and the fill 3: pages 3 to 3 are layout copies")));

    QPdfDocument pdf;
    load(pdf, path(S("over.pdf")));
    ASSERT_EQ(pdf.pageCount(), 3);
    const QString one = withoutBlanks(pdf.getAllText(0).text());
    EXPECT_TRUE(one.contains(S("OFFICIALBLANKPAGE1"))) << one.toStdString();
    EXPECT_TRUE(one.contains(S("TANAHKOW"))) << one.toStdString();
    EXPECT_FALSE(one.contains(S("layoutcopy")));
    EXPECT_TRUE(withoutBlanks(pdf.getAllText(1).text()).contains(S("OFFICIALBLANKPAGE2")));
    const QString three = withoutBlanks(pdf.getAllText(2).text());
    EXPECT_TRUE(three.contains(S("THIRDPAGEFILL")));
    EXPECT_TRUE(three.contains(S("layoutcopy,nottheofficialform")));

    // The fill's row is drawn inside the blank's frame.
    const QImage page = pdf.render(0, QSize(1240, 1754));
    ASSERT_FALSE(page.isNull());
    saveForReview(page, "overlay_page1.png");
    const double scale = 1240 / kA4Width;
    int dark = 0;
    for (int x = static_cast<int>(103 * scale); x < static_cast<int>(250 * scale); ++x)
        for (int y = static_cast<int>(100 * scale); y < static_cast<int>(116 * scale); ++y)
            if (qGray(page.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 50);
}

// A figure the official form prints itself (the individual's own relief) is drawn on the layout
// copy alone, so that the copy's boxes add up as the form's do and the blank's own print is not
// written over.
TEST_F(PdfDocumentTest, ReturnsAddUpAFigureTheOfficialFormPrintsIsDrawnOnTheLayoutCopyAlone)
{
    makeBlank(path(S("blank.pdf")), 1);
    Document doc(2);
    for (int page : {1, 2}) {
        TextBox own = box(page, 300, 200, 68, S("8000"), Align::Right, 8, 4);
        own.copyOnly = true;
        doc.addTextBox(own);
        doc.addTextBox(box(page, 300, 224, 68, S("5000"), Align::Right, 8, 4));
    }
    PdfWriter().write(doc, path(S("over.pdf")), path(S("blank.pdf")));
    PdfWriter().write(doc, path(S("copy.pdf")), QString());
    QPdfDocument over;
    load(over, path(S("over.pdf")));
    ASSERT_EQ(over.pageCount(), 2);
    const QString official = withoutBlanks(over.getAllText(0).text());
    EXPECT_TRUE(official.contains(S("5000"))) << official.toStdString();
    EXPECT_FALSE(official.contains(S("8000"))) << official.toStdString();
    // The page beyond the blank's is a layout copy, and shows it.
    EXPECT_TRUE(withoutBlanks(over.getAllText(1).text()).contains(S("8000")));
    QPdfDocument copy;
    load(copy, path(S("copy.pdf")));
    EXPECT_TRUE(withoutBlanks(copy.getAllText(0).text()).contains(S("8000")));
}

TEST_F(PdfDocumentTest, ABlankThatIsNoPdfLeavesNoFile)
{
    QFile notPdf(path(S("blank.pdf")));
    ASSERT_TRUE(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("this is a word-processor document");
    notPdf.close();
    Document doc(1);
    doc.addTextBox(box(1, 100, 100, 400, S("X")));
    try {
        PdfWriter().write(doc, path(S("out.pdf")), path(S("blank.pdf")));
        ADD_FAILURE() << "written over a blank that is no PDF";
    } catch (const DocumentError& e) {
        EXPECT_TRUE(e.description().contains(S("cannot be read as a PDF"))) << e.description().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path(S("out.pdf"))));
}

// A name in Chinese, Tamil or Jawi laid into a form's boxes: drawn in the fonts of its script and
// kept in the PDF's text (a Tamil letter joined with its vowel sign has no character of its own
// in the font, so the text went missing).
TEST_F(PdfDocumentTest, HostileNamesInEveryScriptAreInTheFormsText)
{
    const QStringList names = {
        QStringLiteral("TAN \u9648\u5927\u6587"),
        QStringLiteral("MUTHU \u0BAE\u0BC1\u0BA4\u0BCD\u0BA4\u0BC1"),
        QStringLiteral("AHMAD \u0627\u062D\u0645\u062F \u06A4\u064A\u0646\u06A0"),
    };
    Document doc(1);
    double top = 100;
    for (const QString& name : names) {
        doc.addTextBox(box(1, 60, top, 460, name, Align::Left, 8, 40));
        top += 40;
    }
    PdfWriter().write(doc, path(S("names.pdf")), QString());
    QPdfDocument pdf;
    load(pdf, path(S("names.pdf")));
    const QString text = withoutBlanks(pdf.getAllText(0).text());
    for (const QString& name : names)
        for (const QString& word : name.split(QLatin1Char(' ')))
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
}

// A Jawi name with its Latin spelling in a form's boxes: the Arabic run, which runs from right to
// left, stood over the Latin one. Each run takes boxes of its own, the Latin after the Jawi. Rare
// Chinese characters (extensions A and B, beyond U+FFFF for B) are in the form's text; a sign
// that no font holds is drawn and kept as U+FFFD, and the writer says which.
TEST_F(PdfDocumentTest, HostileRoundMixedScriptsAndRareCharactersInTheFormsBoxes)
{
    const QString jawi = QStringLiteral("\u0645\u062D\u0645\u062F \u0628\u0646 \u0639\u0628\u062F\u0627\u0644\u0644\u0647");
    const QString rare = QString::fromUcs4(U"LIM \U00020BB7\U0002A6A5\u9648 \u3400");
    Document doc(1);
    for (const QString& name : {jawi + S(" MUHAMMAD"), rare + QString::fromUcs4(U" \U0001F914")}) {
        TextBox b = box(1, 60, 100 + 40 * doc.boxes().size(), 460, name, Align::Left, 8, 40);
        b.caption = S("Name");
        doc.addTextBox(b);
    }
    const SaveResult saved = PdfWriter().write(doc, path(S("names.pdf")), QString());
    ASSERT_EQ(saved.warnings.size(), 1);
    EXPECT_TRUE(saved.warnings.front().contains(S("U+1F914"))) << saved.warnings.front().toStdString();

    QPdfDocument pdf;
    load(pdf, path(S("names.pdf")));
    const QString text = pdf.getAllText(0).text();
    // Where a word stands: its characters may be read back with blanks between them, one pitch
    // apart.
    const auto bounds = [&](const QString& word) {
        QStringList letters;
        for (const QChar c : word)
            letters << QRegularExpression::escape(QString(c));
        const QRegularExpressionMatch m = QRegularExpression(letters.join(S("\\s*"))).match(text);
        return m.hasMatch() ? pdf.getSelectionAtIndex(0, static_cast<int>(m.capturedStart()),
                                                      static_cast<int>(m.capturedLength()))
                                  .boundingRectangle()
                            : QRectF();
    };
    const QRectF latin = bounds(S("MUHAMMAD"));
    ASSERT_FALSE(latin.isEmpty()) << text.toStdString();
    for (const QString& word : jawi.split(QLatin1Char(' '))) {
        const QRectF b = bounds(word);
        ASSERT_FALSE(b.isEmpty()) << word.toStdString() << " in " << text.toStdString();
        EXPECT_LE(b.right(), latin.left() + 0.5) << word.toStdString();
        EXPECT_GE(b.left(), 60) << word.toStdString();
    }
    const QString compact = withoutBlanks(text);
    for (const QString& word : rare.split(QLatin1Char(' ')) + QStringList{QStringLiteral("\uFFFD")})
        EXPECT_TRUE(compact.contains(word)) << word.toStdString() << " in " << text.toStdString();
}
