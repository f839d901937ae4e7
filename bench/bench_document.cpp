// The document layer's speed: eleven pages of four hundred text boxes written as a PDF (target
// at most 200 ms), and the fill laid over an eleven-page official blank (target at most 100 ms).
// Runs offscreen; no display needed.

#include "platform/report/pdf_document.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 11;
constexpr int kBoxesPerPage = 400;

document::Document elevenPages()
{
    document::Document doc(kPages);
    doc.setTitle(QStringLiteral("Form B YA 2006"));
    for (int page = 1; page <= kPages; ++page)
        for (int i = 0; i < kBoxesPerPage; ++i) {
            document::TextBox b;
            b.page = page;
            // Four columns of a hundred rows, as dense as the busiest official page.
            b.rect = QRectF(40 + (i % 4) * 135, 40 + (i / 4) * 7.6, 130, 16.5);
            b.text = QStringLiteral("%1").arg(page * 100000 + i, 10, 10, QLatin1Char('0'));
            b.style.spacingPt = 7.5;
            b.style.align = i % 2 ? document::Align::Right : document::Align::Left;
            b.cells = 12;
            b.caption = QStringLiteral("Field %1").arg(i);
            doc.addTextBox(b);
        }
    return doc;
}

void makeBlank(const QString& path)
{
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1)
            w.newPage();
        p.drawText(QPointF(200, 200), QStringLiteral("OFFICIAL FORM PAGE %1").arg(page));
        for (int r = 0; r < 60; ++r)
            p.drawRect(QRectF(300, 400 + r * 150, 4000, 120));
    }
}

void BM_WriteElevenPagesOfFourHundredBoxes(benchmark::State& state)
{
    QTemporaryDir dir;
    const document::Document doc = elevenPages();
    document::PdfWriter writer;
    for (auto _ : state)
        writer.write(doc, dir.filePath(QStringLiteral("fill.pdf")), QString());
}
BENCHMARK(BM_WriteElevenPagesOfFourHundredBoxes)->Unit(benchmark::kMillisecond);

void BM_OverlayOnElevenPageBlank(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString blank = dir.filePath(QStringLiteral("blank.pdf"));
    makeBlank(blank);
    const QByteArray fill = document::renderFill(elevenPages(), document::pdfPageSizes(blank));
    for (auto _ : state)
        benchmark::DoNotOptimize(document::overlay(blank, fill));
}
BENCHMARK(BM_OverlayOnElevenPageBlank)->Unit(benchmark::kMillisecond);

void BM_WriteOverElevenPageBlank(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString blank = dir.filePath(QStringLiteral("blank.pdf"));
    makeBlank(blank);
    const document::Document doc = elevenPages();
    document::PdfWriter writer;
    for (auto _ : state)
        writer.write(doc, dir.filePath(QStringLiteral("over.pdf")), blank);
}
BENCHMARK(BM_WriteOverElevenPageBlank)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
