#include "platform/report/pages.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <stdexcept>

namespace report {

namespace {

// Pages kept in memory before the finished ones go to the file: a short document never has one.
constexpr size_t kKeptPages = 48;

const QString kPageMarker = QStringLiteral("\x01page");

void write(QDataStream& out, const Page& page)
{
    out << quint32(page.texts.size());
    for (const TextBox& t : page.texts)
        out << t.rect << t.text << qint8(t.align) << t.size << t.bold << t.italic << t.wrap;
    out << quint32(page.rules.size());
    for (const RuleLine& r : page.rules)
        out << r.line << r.width;
}

Page read(QDataStream& in)
{
    Page page;
    quint32 n = 0;
    in >> n;
    page.texts.resize(n);
    for (TextBox& t : page.texts) {
        qint8 align = 0;
        in >> t.rect >> t.text >> align >> t.size >> t.bold >> t.italic >> t.wrap;
        t.align = static_cast<Align>(align);
    }
    in >> n;
    page.rules.resize(n);
    for (RuleLine& r : page.rules)
        in >> r.line >> r.width;
    return page;
}

}  // namespace

struct PageList::Store {
    QTemporaryFile file;
    std::vector<qint64> offsets;  // where each stored page begins
};

Page& PageList::emplace_back()
{
    storeFinishedPages();
    return kept_.emplace_back();
}

void PageList::push_back(Page page)
{
    storeFinishedPages();
    kept_.push_back(std::move(page));
}

void PageList::storeFinishedPages()
{
    if (kept_.size() < kKeptPages)
        return;
    if (!store_) {
        store_ = std::make_shared<Store>();
        if (!store_->file.open())
            throw std::runtime_error("the pages of the report cannot be kept in a temporary file");
    }
    // Only what this list has stored belongs to it: a copy that stored pages before shares them.
    if (static_cast<size_t>(store_->offsets.size()) != stored_)
        throw std::logic_error("a copy of a report's pages was added to");
    QDataStream out(&store_->file);
    store_->file.seek(store_->file.size());
    // Every page but the last, which the layout may still write on.
    for (size_t i = 0; i + 1 < kept_.size(); ++i) {
        store_->offsets.push_back(store_->file.pos());
        write(out, kept_[i]);
    }
    if (out.status() != QDataStream::Ok)
        throw std::runtime_error("the pages of the report cannot be written to a temporary file");
    stored_ += kept_.size() - 1;
    kept_.erase(kept_.begin(), kept_.end() - 1);
    read_.clear();
}

void PageList::numberPages(const QString& format)
{
    numbering_ = format;
    for (size_t i = 0; i < kept_.size(); ++i)
        kept_[i] = numbered(std::move(kept_[i]), stored_ + i);
}

Page PageList::numbered(Page page, size_t index) const
{
    if (numbering_.isEmpty())
        return page;
    for (TextBox& t : page.texts)
        if (t.text == kPageMarker)
            t.text = numbering_.arg(index + 1).arg(size());
    return page;
}

const Page& PageList::operator[](size_t index) const
{
    if (index >= stored_)
        return kept_[index - stored_];
    for (const auto& [i, page] : read_)
        if (i == index)
            return *page;
    QFile& file = store_->file;
    if (!file.seek(store_->offsets[index]))
        throw std::runtime_error("a page of the report cannot be read back from its temporary file");
    QDataStream in(&file);
    auto page = std::make_shared<Page>(numbered(read(in), index));
    if (read_.size() >= 2)
        read_.erase(read_.begin());
    read_.emplace_back(index, page);
    return *page;
}

}  // namespace report
