#include "reports/content_document.h"

#include "platform/files.h"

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
        text(left, 45, 6, label, Align::Left, 11, true);
        text(left + 45, width - 45, 6, value, Align::Left, 11, true);
        y += 9;
    };
    headLine(QStringLiteral("Tax Payer:"), head.taxpayer);
    headLine(QStringLiteral("Tax Reference No:"), head.prefix + QLatin1Char(' ') + head.refNo);
    text(left, 45, 6, QStringLiteral("Year of Assessment:"), Align::Left, 11, true);
    text(left + 45, 40, 6, head.ya, Align::Left, 11, true);
    text(left + 100, 25, 6, QStringLiteral("File No:"), Align::Left, 11, true);
    text(left + 125, width - 125, 6, head.fileNo, Align::Left, 11, true);
    y += 12;
    doc.pages.back().rules.push_back({QLineF(left, y, left + width, y), 0.5});
    y += 4;
    text(left, width, 10, QStringLiteral("Table of Contents"), Align::Center, 18, true);
    y += 13;
    doc.pages.back().rules.push_back({QLineF(left, y, left + width, y), 0.5});
    y += 8;
    for (const ContentsEntry& e : entries) {
        text(left, 60, 6, e.name, Align::Left, 12, false);
        text(left + 65, width - 65, 6, e.label, Align::Left, 12, false);
        y += 10;
    }
    return doc;
}

QString ContentsPath()
{
    return files::programPath(QStringLiteral("CONTENT/Content.pdf"));
}

}  // namespace reports
