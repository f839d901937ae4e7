#pragma once
// What the parts of the upgrade share and nothing else includes: the state of one database's
// upgrade, its version table and the partnership database's marks, and the work one part does
// for another: the start of an upgrade and the registered shape (upgrade_structure.cpp), the
// stored figures the law of their year changes (upgrade_law.cpp), both run by the steps
// (upgrade_steps.cpp).

#include "upgrade/upgrade.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "reference/reloads.h"

#include <QSet>
#include <QString>

#include <functional>

namespace upgrade::detail {

using schema::DataSource;

inline const QString kVersionTable = QStringLiteral("RNQTAX_VERSIONS");

// What the partnership database's VERSION holds once it is current, the current mark last.
inline constexpr const char* kPartnershipMarks[] = {"2009.4", "2015.3"};

struct Ctx {
    db::Connection& conn;
    Outcome& out;
    QSet<QString> tables;  // upper case, as they stand now
    std::function<void(const msgbox::Box&)> tell;  // the run's Options::tell

    // Tells what a reload could not do: the upgrade goes on without it.
    void toldOf(const reference::Reloaded& reloaded) const
    {
        if (!reloaded && tell)
            tell(*reloaded.failure);
    }

    bool has(const QString& table) const { return tables.contains(table.toUpper()); }
    bool created(const QString& table) const { return out.created.contains(table, Qt::CaseInsensitive); }
    void skip(const QString& table, const QString& why) { out.skipped << table + QStringLiteral(": ") + why; }
};

inline QString q(const char* s)
{
    return QString::fromLatin1(s);
}

// Whether a column type of the registry (as db::normalType gives it) holds texts, or numbers.
bool isTextType(const QString& type);
bool isNumberType(const QString& type);

// ---- upgrade_structure.cpp ----------------------------------------------------------------------

// Drops what the database brought that is not the program's, names its texts that a NUL cuts
// short, and takes its tables as they stand.
Ctx startUpgrade(db::Connection& conn, Outcome& out);

// Brings every table of the data source to its registered shape.
void conformStructure(Ctx& c, DataSource source);

// ---- upgrade_law.cpp ----------------------------------------------------------------------------

// Gives the computations stored before a column held it their special relief (or none).
void specialReliefOfStoredComputations(Ctx& c);

// Gives each stored year of a partnership the shares it was divided at.
void sharesOfStoredYears(Ctx& c);

}  // namespace upgrade::detail
