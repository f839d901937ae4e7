#include "shell/lookups/BusinessCodeFinder.h"

#include "platform/files.h"

namespace bizfinder {

QStringList SearchWords(const QString& searchText)
{
    QString text = searchText;
    if (text.size() >= 2)
        text = text.mid(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(' '));
}

int Score(const QStringList& words, const QString& businessType)
{
    if (businessType.isEmpty())
        return 0;
    const QStringList typeWords = businessType.split(QLatin1Char(' '));
    int score = 0;
    for (const QString& w : words) {
        for (const QString& t : typeWords) {
            if (t.contains(w, Qt::CaseInsensitive)) {
                ++score;
                break;
            }
        }
    }
    return score;
}

std::vector<Entry> List(const QStringList& lines, const QString& searchText, Option option)
{
    std::vector<Entry> out;
    const QStringList words = SearchWords(searchText);
    int best = 0;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() < 3)
            continue;
        Entry e{f[0], f[1], f[2], {}};
        if (option == Option::All) {
            out.push_back(e);
            continue;
        }
        const int score = Score(words, e.type);
        if (option == Option::Filter && score > best)
            out.clear();
        if (score < 1 || score < best)
            continue;
        e.priority = QString::number(score);
        best = score;
        out.push_back(e);
    }
    return out;
}

std::vector<Entry> ListFromFile(const QString& searchText, Option option)
{
    // The list as large as its reload takes it (some 1,200 lines and 100 KB as shipped).
    constexpr qint64 kBusinessCodeFileLimit = 4 * 1024 * 1024;
    return List(files::readLines(files::programPath(QStringLiteral("BUSINESSCODE.txt")), kBusinessCodeFileLimit),
                searchText, option);
}

}  // namespace bizfinder
