// The layout copy that stands in for an official blank form the office does not have: over every
// shipped layout of every form and year, each field is named as the form names it (never by the
// key the layout uses), and each name stands on its page clear of the character cells, of the
// free texts and of every other name.

#include "every_field.h"

#include "platform/document.h"

#include <gtest/gtest.h>

using namespace formfill;

namespace {

std::string at(const EveryField& f, const document::TextBox& b)
{
    return QStringLiteral("%1 page %2 (%3, %4) \"%5\"")
        .arg(f.name)
        .arg(b.page)
        .arg(b.rect.left())
        .arg(b.rect.top())
        .arg(b.caption)
        .toStdString();
}

}  // namespace

TEST(LayoutCopy, EveryFieldOfEveryLayoutHasTheFormsCaption)
{
    for (const QString& name : ShippedLayouts()) {
        const EveryField f = LayEveryField(name);
        const Layout& layout = f.fill->layout();
        for (const Placement& p : layout.placements()) {
            if (f.fill->config().isTextKind(p.mode))
                continue;
            for (int row = 1; row <= p.rows; ++row) {
                const QString caption = layout.caption(p, row);
                EXPECT_FALSE(caption.isEmpty()) << f.name.toStdString() << " line " << p.line << ": " << p.key.toStdString();
                EXPECT_NE(caption, p.key) << f.name.toStdString() << " line " << p.line;
            }
        }
    }
}

TEST(LayoutCopy, EveryLabelOfEveryLayoutStandsOnItsPageApartFromTheRest)
{
    for (const QString& name : ShippedLayouts()) {
        const EveryField f = LayEveryField(name);
        const document::Document& doc = f.fill->document();
        const QRectF page(QPointF(0, 0), doc.pageSize());
        for (int n = 1; n <= doc.pageCount(); ++n) {
            const std::vector<document::CopyLabel> labels = document::layoutCopyLabels(doc, n);
            std::vector<QRectF> drawn{QRectF(0, 0, page.width(), document::kTitleBand)};
            for (const document::TextBox& b : doc.boxes())
                if (b.page == n && b.cells > 0)
                    drawn.push_back(document::cellArea(b));
            // Every captioned field is named: by a label of its own, or (a second column of the
            // same items, the rows of a list) by the label that heads them.
            for (const document::TextBox& b : doc.boxes()) {
                if (b.page != n || b.cells <= 0 || b.caption.isEmpty())
                    continue;
                bool named = false;
                for (const document::CopyLabel& l : labels)
                    named = named || l.box->caption == b.caption;
                EXPECT_TRUE(named) << at(f, b) << " has no label";
            }
            for (size_t i = 0; i < labels.size(); ++i) {
                const document::CopyLabel& l = labels[i];
                EXPECT_TRUE(page.contains(l.rect)) << at(f, *l.box);
                for (const QRectF& d : drawn)
                    EXPECT_FALSE(l.rect.intersects(d)) << at(f, *l.box);
                for (size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(l.rect.intersects(labels[j].rect)) << at(f, *l.box) << " and " << at(f, *labels[j].box);
                // Each line of the caption fits the label's width.
                for (const QString& line : l.lines)
                    EXPECT_LE(line.size() * document::labelPitch(l.sizePt), l.rect.width() + 1e-6) << at(f, *l.box);
            }
        }
    }
}
