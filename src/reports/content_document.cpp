#include "reports/content_document.h"

#include "platform/files.h"

#include <algorithm>

namespace reports {

report::Document ContentsDocument(const ContentsHead& head, const std::vector<ContentsEntry>& entries)
{
    using report::Align;
    report::Document doc;
    doc.title = QStringLiteral("Table of Contents");
    doc.pages.emplace_back();
    constexpr double left = 20;
    constexpr double width = 170;
    double y = 20;
    const auto text = [&](double x, double w, double h, const QString& t, Align a, double size, bool bold) {
        doc.pages.back().texts.push_back({QRectF(x, y, w, h), t, a, size, bold});
    };
    const auto headLine = [&](const QString& label, const QString& value) {
        text(left, 48, 6, label, Align::Left, 11, true);
        text(left + 50, width - 50, 6, value, Align::Left, 11, true);
        y += 9;
    };
    headLine(QStringLiteral("Tax Payer:"), head.taxpayer);
    headLine(QStringLiteral("Tax Reference No:"), head.prefix + QLatin1Char(' ') + head.refNo);
    text(left, 48, 6, QStringLiteral("Year of Assessment:"), Align::Left, 11, true);
    text(left + 50, 40, 6, head.ya, Align::Left, 11, true);
    text(left + 100, 25, 6, QStringLiteral("File No:"), Align::Left, 11, true);
    text(left + 125, width - 125, 6, head.fileNo, Align::Left, 11, true);
    y += 12;
    doc.pages.back().rules.push_back({QLineF(left, y, left + width, y), 0.5});
    y += 4;
    text(left, width, 10, QStringLiteral("Table of Contents"), Align::Center, 18, true);
    y += 13;
    doc.pages.back().rules.push_back({QLineF(left, y, left + width, y), 0.5});
    y += 8;
    // A name or label too long for its column is broken over lines, never cut short; the page
    // numbers stand in a column of their own at the right.
    constexpr double nameWidth = 68;
    constexpr double labelLeft = nameWidth + 3;
    constexpr double pageWidth = 14;
    constexpr double labelWidth = width - labelLeft - pageWidth - 3;
    constexpr double lineHeight = 5.5;
    text(left + width - pageWidth, pageWidth, 6, QStringLiteral("Page"), Align::Right, 12, true);
    y += 9;
    for (const ContentsEntry& e : entries) {
        const int nameLines = report::linesFor(e.name, nameWidth, 12);
        const int labelLines = report::linesFor(e.label, labelWidth, 12);
        const auto cell = [&](double x, double w, const QString& t, int lines, Align align) {
            report::TextBox box{QRectF(x, y, w, lines * lineHeight + 0.5), t, align, 12, false};
            box.wrap = lines > 1;
            doc.pages.back().texts.push_back(box);
        };
        cell(left, nameWidth, e.name, nameLines, Align::Left);
        cell(left + labelLeft, labelWidth, e.label, labelLines, Align::Left);
        cell(left + width - pageWidth, pageWidth, e.page ? QString::number(*e.page) : QStringLiteral("-"), 1,
             Align::Right);
        y += 10 + (std::max(nameLines, labelLines) - 1) * lineHeight;
    }
    return doc;
}

QString ContentsPath()
{
    return files::programPath(QStringLiteral("CONTENT/Content.pdf"));
}

}  // namespace reports
