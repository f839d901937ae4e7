// The document a report becomes: the size of its pages and its text in reading order, the text
// a reader of its PDF finds and the tests compare.

#include "platform/report/pages.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace report {

QSizeF Document::pageSize() const
{
    return landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

QString Document::plainText() const
{
    QStringList pagesText;
    for (const Page& p : pages) {
        std::vector<const TextBox*> boxes;
        for (const TextBox& t : p.texts)
            boxes.push_back(&t);
        std::stable_sort(boxes.begin(), boxes.end(), [](const TextBox* a, const TextBox* b) {
            if (std::fabs(a->rect.top() - b->rect.top()) > 0.5)
                return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        QStringList lines;
        double lineTop = -1000;
        QStringList current;
        for (const TextBox* t : boxes) {
            if (std::fabs(t->rect.top() - lineTop) > 0.5) {
                if (!current.isEmpty())
                    lines << current.join(QStringLiteral("  "));
                current.clear();
                lineTop = t->rect.top();
            }
            current << t->text;
        }
        if (!current.isEmpty())
            lines << current.join(QStringLiteral("  "));
        pagesText << lines.join(QLatin1Char('\n'));
    }
    return pagesText.join(QStringLiteral("\n\f\n"));
}

}  // namespace report
