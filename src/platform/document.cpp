#include "platform/document.h"

#include <QTextStream>

#include <utility>

namespace document {

DocumentError::DocumentError(const QString& description)
    : std::runtime_error(description.toStdString()), description_(description)
{
}

Document::Document(int pages, QSizeF pageSize) : pages_(pages < 1 ? 1 : pages), pageSize_(pageSize) {}

void Document::ensurePages(int pages)
{
    if (pages > pages_)
        pages_ = pages;
}

void Document::addTextBox(const TextBox& box)
{
    if (box.page < 1)
        throw DocumentError(QStringLiteral("A text box was given page %1; pages are numbered from 1.").arg(box.page));
    ensurePages(box.page);
    boxes_.push_back(box);
}

namespace {

QString num(double v)
{
    // Two decimals at most, without trailing zeros: "150", "16.5", "7.83".
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

}  // namespace

QString Document::dump() const
{
    QString out;
    QTextStream t(&out);
    for (const TextBox& b : boxes_) {
        t << 'p' << b.page << ' ' << num(b.rect.left()) << ',' << num(b.rect.top()) << ' ' << num(b.rect.width()) << 'x'
          << num(b.rect.height()) << ' ' << (b.style.align == Align::Left ? 'L' : 'R') << ' ' << num(b.style.fontPt)
          << '/' << num(b.style.spacingPt) << " |" << b.text << "|\n";
    }
    return out;
}

std::vector<double> glyphPositions(const TextBox& box)
{
    const qsizetype n = box.text.size();
    std::vector<double> x(static_cast<size_t>(n));
    const double pitch = box.style.pitch();
    for (qsizetype i = 0; i < n; ++i) {
        if (box.style.align == Align::Left)
            x[static_cast<size_t>(i)] = box.rect.left() + box.style.margins.left + static_cast<double>(i) * pitch;
        else
            x[static_cast<size_t>(i)] = box.rect.right() - box.style.margins.right - static_cast<double>(n - i) * pitch;
    }
    return x;
}

double baselineOffset(const TextBox& box, double ascentPt)
{
    return box.style.margins.top + ascentPt;
}

namespace {

class NoWriter : public Writer {
public:
    SaveResult write(const Document&, const QString&, const QString&) override
    {
        throw DocumentError(QStringLiteral("PDF output is not available in this program."));
    }
};

std::shared_ptr<Writer>& current()
{
    static std::shared_ptr<Writer> w = std::make_shared<NoWriter>();
    return w;
}

}  // namespace

SaveResult Save(const Document& doc, const QString& path, const QString& background)
{
    return current()->write(doc, path, background);
}

std::shared_ptr<Writer> install(std::shared_ptr<Writer> writer)
{
    auto previous = current();
    current() = writer ? std::move(writer) : std::make_shared<NoWriter>();
    return previous;
}

}  // namespace document
