#pragma once
// Finding an official business code by the words of its business type: every line of the
// code list BUSINESSCODE.txt (code|business type|category) is scored by how many words of the
// search text occur in the words of its business type.

#include <QString>
#include <QStringList>

#include <vector>

namespace bizfinder {

enum class Option {
    None,    // the first listing, before an option is chosen: as More
    Filter,  // only the lines with the highest score (ties in file order)
    All,     // every line, unscored
    More,    // every line that scores at least 1 and at least as much as the best before it
};

struct Entry {
    QString code;
    QString type;
    QString category;
    QString priority;  // the score; empty under All
};

// The words of a search text: its first character is dropped when it has two or more; the rest
// splits on single blanks (doubled blanks give empty words; an empty text gives none).
QStringList SearchWords(const QString& searchText);
// How many of the words (with repeats) occur inside some blank-separated word of the business
// type, ignoring case; an empty word counts whenever the type is not empty.
int Score(const QStringList& words, const QString& businessType);

// The listing of the code-list lines for a search text under an option. Lines with fewer than
// three fields are not codes and are left out.
std::vector<Entry> List(const QStringList& lines, const QString& searchText, Option option);
// The same over BUSINESSCODE.txt of the program folder. Throws files::FileError.
std::vector<Entry> ListFromFile(const QString& searchText, Option option);

}  // namespace bizfinder
