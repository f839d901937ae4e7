#include "upgrade/mduVersionUpgrade.h"

#include "session/ServerOptions.h"
#include "session/office_role.h"
#include "upgrade/upgrade.h"
#include "computation/ComputationContext.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "platform/db/transaction_group.h"
#include "shell/Progress.h"
#include "shell/menu_rows.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const QString kUpdateQuestion =
    QStringLiteral("Your version of Movrel Ombri database is not updated.\nDo you wish to update your database ?");

bool onServer(const QString& path)
{
    return path.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
}

void openAt(db::Connection& conn, const QString& path)
{
    if (onServer(path)) {
        conn.open(QStringLiteral("MOVREL_B"));
        return;
    }
    // The path comes from a file anyone may edit: it is refused before it reaches a connection
    // text, where a ";" would add attributes of its own.
    if (const auto reason = db::unsafeConnectionValue(path))
        throw db::DbError(QStringLiteral("The database path cannot be used: %1").arg(*reason));
    if (!QFileInfo(path).isFile())
        throw db::DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    db::openDatabaseFile(conn, path);
}

bool declined(const msgbox::Ask& ask)
{
    ask({QStringLiteral("Movrel Ombri will now exit."), msgbox::vbInformation, QString()});
    return false;
}

// A current database made by an earlier build of the program lacks the menu items added since;
// nothing is converted, so nothing is asked. A failure leaves the menu as it was: the program
// works on without the new items, and the next start-up tries again.
void completeMenu(db::Connection& conn, const msgbox::Ask& ask)
{
    try {
        menu_rows::completeOnce(conn);
    } catch (const db::DbError& e) {
        ask({QStringLiteral("The menu items of this version could not be added to the database:\n\n") +
                           e.description() + QStringLiteral("\n\nThe menu stays as it was."),
                       msgbox::vbExclamation, QString()});
    }
}

// A database whose rows another program writes as well, left by an earlier version without a
// key for each of its rows, gains it: nothing is converted, so nothing is asked. A failure is
// said and the program works on; a change of several databases that would write that database
// is refused until the next start-up has given it the keys.
void completeKeys(const QString& database, const std::function<bool()>& lacking, const std::function<void()>& give,
                  const msgbox::Ask& ask)
{
    try {
        if (lacking())
            give();
    } catch (const db::DbError& e) {
        ask({QStringLiteral("The keys of the rows of %1 could not be added:\n\n%2\n\nA delete or a change "
                                      "of reference number that writes it is refused until they are; Movrel Ombri "
                                      "tries again at its next start.")
                           .arg(database, e.description()),
                       msgbox::vbExclamation, QString()});
    }
}

struct ProgressDialog {
    ProgressDialog()
    {
        progress::Show(QStringLiteral("Updating Database"));
        progress::SetValue(0);
    }
    ~ProgressDialog() { progress::Close(); }
};

// The computations to which the law of their year, as this version holds it, gives other figures
// than those stored are worked out again, each on its own, once the database is current; the user
// is told which (and those that could not be). The stored computations are read only when the law
// differs from the one the database was last checked against: once checked, a start reads none of
// them, and a computation that could not be worked out is named at the start that found it.
void recomputeWhatTheLawChanged(db::Connection& conn, upgrade::Outcome& outcome)
{
    if (outcome.reliefFilled.empty() && upgrade::checkedAgainstThisLaw(conn))
        return;
    const std::vector<qint64> found = upgrade::computationsTheLawChanged(conn);
    // Every computation of a year whose law changed since its computations were worked out is
    // worked out again, those it changes counted for the year.
    const std::vector<qint64> ofChangedYears = upgrade::computationsOfChangedLawYears(conn);
    if (!found.empty() || !outcome.reliefFilled.empty() || !ofChangedYears.empty()) {
        ProgressDialog dialog;
        db::Connection ca;
        ca.open(schema::dsnName(schema::DataSource::MovrelCaB));
        computation::ComputationContext ctx(conn);
        ctx.capitalAllowance = &ca;
        upgrade::recomputeWhatTheLawChanged(ctx, outcome, &found, &ofChangedYears);
    }
    upgrade::markCheckedAgainstThisLaw(conn);
}

}  // namespace

QString automaticBackupPath(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".before-") + QString::fromLatin1(kMainDatabaseVersion);
}

namespace {

// A session of any role but the office's own (a superuser, a role with rights beyond the office's,
// one that does not own the office's schema and tables) is ended before it runs anything on the
// office's database: whatever the database was made to run would run with that role's rights.
// Said in a box and in the log, with what to do; true when it was refused.
bool refusedAsNotTheOfficesRole(db::Connection& conn, const msgbox::Ask& ask)
{
    const std::optional<QString> refusal = setup::officeRoleRefusal(conn, files::programFolder());
    if (!refusal)
        return false;
    files::appendToLog(*refusal);
    ask({*refusal, msgbox::vbCritical, msgbox::kCaution});
    return true;
}

// Whether the database is of the main kind; a database of something else is refused, and said so,
// before anything is asked or created in it.
bool isMainKind(db::Connection& conn, const msgbox::Ask& ask)
{
    switch (upgrade::databaseKind(conn)) {
    case upgrade::Kind::NoKindTable:
        ask({QStringLiteral("Invalid Database !"), msgbox::vbCritical, QString()});
        return false;
    case upgrade::Kind::Other:
        ask({QStringLiteral("This database is not belong to Movrel Ombri !"), msgbox::vbExclamation,
                       msgbox::kCaution});
        return false;
    case upgrade::Kind::Main:
        break;
    }
    return true;
}

// Whether the database is one of this system's main databases, swept of what this system does not
// make; one that is not is refused, and said so.
bool isThisSystemsMainDatabase(db::Connection& conn, const msgbox::Ask& ask)
{
    if (refusedAsNotTheOfficesRole(conn, ask))
        return false;
    // A database without the table that marks this system's databases is refused, by its
    // catalog alone, before anything is asked, created or removed in it.
    if (!conn.tableExists(QStringLiteral("DATABASEID"))) {
        ask({QStringLiteral("Invalid Database !"), msgbox::vbCritical, QString()});
        return false;
    }
    // What runs statements goes before any of its tables is read (a policy on the mark's
    // table would run at the first read of it).
    RemoveForeignObjects(conn, QStringLiteral("the main database"), ask);
    // One mark says what a database is: a second one (another kind's, or the same again) makes
    // whatever reads the first one it finds take the database for what that one says.
    const qint64 marks = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM DATABASEID")).toLongLong();
    if (marks > 1) {
        ask({QStringLiteral("The main database holds %1 rows in its mark table DATABASEID, where a "
                                      "database of Movrel Ombri holds one: Movrel Ombri does not work on it. Restore "
                                      "a backup of the office, or have the rows that are not its own removed.")
                           .arg(marks),
                       msgbox::vbCritical, msgbox::kCaution});
        return false;
    }
    return isMainKind(conn, ask);
}

// The databases beside the main one are brought in with it: a trigger in the rights database
// would run at every check of a right, one in the e-filing database at every export. False when
// one of them is reached as a role that is not the office's own, which is refused.
bool sweepDatabasesBeside(const msgbox::Ask& ask)
{
    for (const auto& [source, name] : {std::pair{schema::DataSource::MovrelCaB, "the capital-allowance database"},
                                       std::pair{schema::DataSource::Quendaris, "the rights database"},
                                       std::pair{schema::DataSource::EFilingSystem, "the e-filing database"}}) {
        db::Connection beside;
        try {
            beside.open(schema::dsnName(source));
        } catch (const db::DbError&) {
            // A database that cannot be opened is reported when the program opens it.
            continue;
        }
        if (refusedAsNotTheOfficesRole(beside, ask))
            return false;
        // A trigger that cannot be dropped is said (and "Resume ?" asked), never kept.
        RemoveForeignObjects(beside, QString::fromLatin1(name), ask);
        if (source == schema::DataSource::Quendaris)
            completeKeys(QString::fromLatin1(name),
                         [&] { return upgrade::lacksRowKeys(beside, schema::DataSource::Quendaris); },
                         [&] { upgrade::giveRowKeys(beside, schema::DataSource::Quendaris); }, ask);
    }
    return true;
}

// A current main database: its menu and its capital-allowance partner's keys completed, and the
// computations the law changed worked out again.
void completeCurrentDatabase(db::Connection& conn, const msgbox::Ask& ask)
{
    completeMenu(conn, ask);
    // A current main database beside a capital-allowance database that an earlier
    // version left without the keys of its rows.
    db::Connection ca;
    try {
        ca.open(schema::dsnName(schema::DataSource::MovrelCaB));
    } catch (const db::DbError&) {
        // Reported when the program opens it.
    }
    if (ca.isOpen())
        completeKeys(QStringLiteral("the capital-allowance database"),
                     [&] { return !upgrade::isCapitalAllowanceCurrent(ca); },
                     [&] { upgrade::runCapitalAllowance(ca); }, ask);
    upgrade::Outcome outcome;
    recomputeWhatTheLawChanged(conn, outcome);
    if (!outcome.recomputed.isEmpty() || !outcome.skipped.isEmpty())
        SayDatabaseUpdated(outcome, QStringLiteral("These computations were left as they were:"), ask);
}

// The copy of the file before the first change; false when it failed and the user would not
// go on without one.
bool copiedOrGoingOnWithout(const QString& path, const msgbox::Ask& ask)
{
    try {
        db::backupDatabaseFile(path, automaticBackupPath(path));
    } catch (const db::DbError& e) {
        if (ask({QStringLiteral("The database could not be copied to %1 before the update:\n\n%2"
                                          "\n\nUpdate the database WITHOUT a copy ?\n(No ends the program; "
                                          "nothing has been changed.)")
                               .arg(automaticBackupPath(path), e.description()),
                           msgbox::vbYesNo | msgbox::vbCritical | msgbox::vbDefaultButton2,
                           msgbox::kError}) != msgbox::vbYes)
            return false;
    }
    return true;
}

// The main database and its capital-allowance partner are brought up to date as one change:
// once the main database is stamped nothing else would bring the partner up to date.
upgrade::Outcome upgradeWithPartner(db::Connection& conn, const upgrade::Options& options, const msgbox::Ask& ask)
{
    ProgressDialog dialog;
    db::Connection ca;
    ca.open(schema::dsnName(schema::DataSource::MovrelCaB));
    db::TransactionGroup unit;
    unit.join(conn, schema::dsnName(schema::DataSource::MovrelB));
    unit.describe(QStringLiteral("the update of the structure of the main and capital-allowance databases"));
    unit.join(ca, schema::dsnName(schema::DataSource::MovrelCaB));
    upgrade::Options run = options;
    run.tell = [&](const msgbox::Box& box) { ask(box); };
    run.progress = [&](int step) {
        progress::SetValue(100.0 * step / (upgrade::kStepCount + 1));
        if (options.progress)
            options.progress(step);
    };
    upgrade::Outcome outcome = upgrade::run(conn, run);
    upgrade::runCapitalAllowance(ca);
    unit.commitAll();
    progress::SetValue(100);
    return outcome;
}

}  // namespace

bool UpgradeMainDatabase(const QString& pathArg, const msgbox::Ask& ask, const upgrade::Options& options)
{
    const QString path = pathArg.trimmed();
    // A backup or a copy before an upgrade that a killed program left half-written is a hidden
    // full-size copy of the database beside it, or in the folder the backup was written to:
    // gone before anything else starts.
    if (!onServer(path) && !path.isEmpty())
        db::removeAbandonedCopies(QFileInfo(path).absolutePath());
    db::removeAbandonedBackups();
    bool accepted = false;
    // The copy of the file as it stood before the first change: made once, and never skipped
    // unless the user answered a question that says so.
    bool copied = onServer(path);
    for (;;) {
        try {
            db::Connection conn;
            openAt(conn, path);
            if (!isThisSystemsMainDatabase(conn, ask))
                return false;
            if (!sweepDatabasesBeside(ask))
                return false;
            if (upgrade::isCurrent(conn)) {
                completeCurrentDatabase(conn, ask);
                return true;
            }
            if (!accepted) {
                const bool stamped = conn.tableExists(QStringLiteral("RNQTAX_VERSIONS"));
                if (ask({kUpdateQuestion, msgbox::vbYesNo | (stamped ? msgbox::vbCritical : 0), QString()}) !=
                    msgbox::vbYes)
                    return declined(ask);
                accepted = true;
            }
            if (!copied) {
                if (!copiedOrGoingOnWithout(path, ask))
                    return declined(ask);
                copied = true;
            }
            upgrade::Outcome outcome = upgradeWithPartner(conn, options, ask);
            recomputeWhatTheLawChanged(conn, outcome);
            SayDatabaseUpdated(outcome, QStringLiteral("These rows could not be converted and were left as they were:"),
                               ask);
            return true;
        } catch (const db::SweepError&) {
            // Said by RemoveForeignObjects: the program never works on a database that still
            // holds what it could not remove.
            return false;
        } catch (const db::DbError& e) {
            const bool resume = AskResumeUpgrade(e.description(), ask);
            // Before the user agreed nothing was changed, and the start-up reports what it finds
            // itself. After it, everything was rolled back: Yes tries again, No ends, and the
            // program never works on a database that is not current.
            if (!accepted)
                return resume;
            if (!resume)
                return false;
        }
    }
}

namespace {

void sayRemoved(const QStringList& removed, const QString& database, const msgbox::Ask& ask)
{
    if (removed.isEmpty())
        return;
    const QString text =
        QStringLiteral(
            "%1 held triggers, rules, views or functions (or settings, checks or defaults) that Movrel Ombri "
            "does not make. They could change data behind its back, so they were removed:\n\n%2")
            .arg(database.left(1).toUpper() + database.mid(1), removed.join(QLatin1Char('\n')));
    files::appendToLog(text);
    ask({text, msgbox::vbExclamation, msgbox::kCaution});
}

}  // namespace

void RemoveForeignObjects(db::Connection& conn, const QString& database, const msgbox::Ask& ask)
{
    QStringList removed;
    try {
        for (const db::ForeignObject& o : db::dropForeignObjects(conn))
            removed << o.description();
    } catch (const db::SweepError& e) {
        const QString text = QStringLiteral("%1: %2\n\nMovrel Ombri will now exit.")
                                 .arg(database.left(1).toUpper() + database.mid(1), e.description());
        files::appendToLog(text);
        ask({text, msgbox::vbCritical, msgbox::kCaution});
        throw;
    }
    sayRemoved(removed, database, ask);
}

void SayDatabaseUpdated(const upgrade::Outcome& outcome, const QString& skippedIntro, const msgbox::Ask& ask)
{
    sayRemoved(outcome.removed, QStringLiteral("the database"), ask);
    if (!outcome.recomputed.isEmpty())
        ask({QStringLiteral("The law of their year, as this version holds it, gives these computations other "
                                      "figures than those stored: they were worked out again.\n\n") +
                           outcome.recomputed.join(QLatin1Char('\n')),
                       msgbox::vbInformation, QString()});
    if (!outcome.yearShares.isEmpty())
        ask({QStringLiteral("Each stored year of a partnership now keeps the shares it was divided at; a "
                                      "change of the partners' shares reaches only the years it is applied to. The "
                                      "years were given these shares:\n\n") +
                           outcome.yearShares.join(QLatin1Char('\n')),
                       msgbox::vbInformation, QString()});
    if (!outcome.skipped.isEmpty())
        ask({skippedIntro + QStringLiteral("\n\n") + outcome.skipped.join(QLatin1Char('\n')),
                       msgbox::vbExclamation, QString()});
    ask({QStringLiteral("Database Updated !"), msgbox::vbInformation, QString()});
}

bool AskResumeUpgrade(const QString& description, const msgbox::Ask& ask)
{
    return ask({description + QStringLiteral(" !\n\nResume ?"), msgbox::vbYesNo | msgbox::vbCritical,
                          msgbox::kError}) == msgbox::vbYes;
}
