/*
 * Keeps the values shared by the whole run in plain globals, opens and closes the databases, and
 * builds the captions and file lines of the shell. OpenMainConnection sets up the rights checker
 * before it opens the main database; the other connections have openings of their own, and
 * FinishInterruptedChanges works through whichever are open by then. Questions go out through
 * `ask` and notices may come back as boxes, so no window is drawn here. EndProgram records the end
 * and calls a hook, then returns: the caller has to stop by itself.
 */
#include "session/MainModule.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/text_chars.h"
#include "platform/db/transaction_group.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Created once and never destroyed, as the connections are (connections.cpp).
Security& makeSecurity()
{
    return *new Security;
}

// Set by EndProgram and cleared by ResetMainModule alone, so the end stays recorded whatever steps
// still run after it.
bool gEnded = false;
int gExitCode = 0;
bool gWritesDefaultAccountFiles = true;

// A static inside the function is built at the first call, whatever order the global objects are
// built in. The hook it starts with does nothing while there is no application object; the end is
// then merely recorded.
std::function<void(int)>& endHook()
{
    static std::function<void(int)> hook = [](int code) {
        if (QCoreApplication::instance())
            QCoreApplication::exit(code);
    };
    return hook;
}

// Asks "Resume ?" after a failure; true to try the step again.
bool resumeAfter(const QString& description, const msgbox::Ask& ask)
{
    return ask({description + QStringLiteral(" !\n\nResume ?"), msgbox::vbYesNo | msgbox::vbCritical,
                msgbox::kError}) == msgbox::vbYes;
}

// Opens a connection by its data source's name unless it is open; a failure says so.
bool openUnlessOpen(db::Connection& conn, const QString& dsn, const msgbox::Ask& ask)
{
    if (conn.isOpen())
        return true;
    // Set before the attempt, so after a failure gConnString still names the source that was
    // tried. A connection already open has returned above and leaves the old value.
    gConnString = dsn;
    try {
        conn.open(gConnString);
    } catch (const db::DbError&) {
        ask(ConnectionFailedBox());
        return false;
    }
    return true;
}

}  // namespace

QString gConnString;
Security& gSecurity = makeSecurity();

QString gUserId;
QString gAdminUserId;
QString gAdminUserType;
QString gSecurityUserId;
QString gSecurityMode;
QString gPasswordUserId;
QString gDbPath;
QString gEBorangPath;
QString gCurRefNo;
QString gCurYA;
QString gScheduleYA;
QString gMenuNodeKey;
bool gSaveOK = false;

QString gItemTitle;
QString gItemType;
QString gItemRefNo;
QString gAmountOnFocus;
QString gDetailTitle;
QString gDetailIndex;

// The flag and the code are stored before the hook runs, so a hook that asks for them gets the new
// values. An empty hook is allowed: the end is recorded and nothing more happens. A second call
// replaces the exit code.
void EndProgram(int exitCode)
{
    gEnded = true;
    gExitCode = exitCode;
    if (endHook())
        endHook()(exitCode);
}

bool ProgramEnded()
{
    return gEnded;
}

int ProgramExitCode()
{
    return gExitCode;
}

void setEndProgramHook(std::function<void(int)> hook)
{
    endHook() = std::move(hook);
}

void CloseConnections()
{
    for (db::Connection* c : {&gConnMain, &gConnCA, &gConnEFiling, &gSecurity.DBF, &gConnP, &gConnCAP})
        c->close();
}

// Locks held in memory must go with the connections they were read from, and a null locksConn
// sends the next reading to gConnMain again. The end hook is not reset: whoever set one puts it
// back.
void ResetMainModule()
{
    CloseConnections();
    gSecurity.deInitializer();
    gSecurity.cnn.clear();
    gSecurity.forgetLocks();
    gSecurity.locksConn = nullptr;
    for (QString* s :
         {&gConnString, &gUserId, &gAdminUserId, &gAdminUserType, &gSecurityUserId, &gSecurityMode,
          &gPasswordUserId, &gDbPath, &gEBorangPath, &gCurRefNo, &gCurYA, &gScheduleYA, &gMenuNodeKey,
          &gItemTitle, &gItemType, &gItemRefNo, &gAmountOnFocus, &gDetailTitle, &gDetailIndex})
        s->clear();
    gSaveOK = false;
    gEnded = false;
    gExitCode = 0;
    gWritesDefaultAccountFiles = true;
}

QString ProgramFile(const QString& name)
{
    return files::programPath(name);
}

msgbox::Box ConnectionFailedBox()
{
    return {QString::fromLatin1(kConnectionFailed), msgbox::vbCritical, QString::fromLatin1(kConnectionFailedTitle)};
}

bool OpenMainConnection(const msgbox::Ask& ask)
{
    gDbPath = files::readFirstLine(ProgramFile(QStringLiteral("MovrelB.ini")));
    // The rights checker answers true even when its file cannot be read, so false means that its
    // database did not open, which it has already told.
    if (!gSecurity.initializer(ask))
        return false;
    // After an upgrade that failed half-way and was told to go on, the connection may still be
    // open; the program then keeps working through it.
    return openUnlessOpen(gConnMain, QStringLiteral("MOVREL_B"), ask);
}

bool OpenCAConnection(const msgbox::Ask& ask)
{
    return openUnlessOpen(gConnCA, QStringLiteral("MOVREL_CA_B"), ask);
}

void OpenEFilingConnection(const msgbox::Ask& ask)
{
    // A second export in the same run finds the connection open and keeps it.
    while (!gConnEFiling.isOpen()) {
        try {
            gConnEFiling.open(QStringLiteral("EFILLINGSYSTEM"));
        } catch (const db::DbError& e) {
            // Yes goes round the loop for another try; No leaves with the connection still closed,
            // so the caller checks ProgramEnded before using it.
            if (!resumeAfter(e.description(), ask)) {
                EndProgram();
                return;
            }
        }
    }
}

namespace {
// Lines of a list, each begun with a capital letter ("the delete of ..." as "The delete of ...").
QStringList capitalised(QStringList lines)
{
    for (QString& line : lines)
        if (!line.isEmpty())
            line[0] = line[0].toUpper();
    return lines;
}
}  // namespace

// Gives up to three boxes: what was completed, which rows were not found, what still waits. An
// empty list means there is nothing to tell. The e-filing connection takes no part.
std::vector<msgbox::Box> FinishInterruptedChanges()
{
    const db::InterruptedUnits units =
        db::finishInterruptedUnits({&gConnMain, &gConnCA, &gConnP, &gConnCAP, &gSecurity.DBF});
    std::vector<msgbox::Box> told;
    if (!units.completed.isEmpty())
        told.push_back({QStringLiteral("Movrel Ombri stopped last time while a change was being stored in its "
                                      "databases. The change is now stored in every database:\n\n%1\n\nNothing "
                                      "more needs to be done.")
                            .arg(capitalised(units.completed).join(QLatin1Char('\n'))),
                        msgbox::vbInformation, QString()});
    if (!units.notFound.isEmpty())
        told.push_back({QStringLiteral("Movrel Ombri stopped last time while a change was being stored in its "
                                      "databases. It could not be completed whole: another workstation has "
                                      "changed or deleted these rows since, and they were left as they are:\n\n%1"
                                      "\n\nEverything else of the change is stored. Check these rows, and change "
                                      "them by hand where they still need it.")
                            .arg(capitalised(units.notFound).join(QLatin1Char('\n'))),
                        msgbox::vbExclamation, QString()});
    if (units.pending.isEmpty())
        return told;
    told.push_back({QStringLiteral("A change that was under way when Movrel Ombri last stopped is not yet stored in "
                                  "every database:\n\n%1\n\nIt is completed when Movrel Ombri starts with these "
                                  "databases connected.")
                        .arg(capitalised(units.pending).join(QLatin1Char('\n'))),
                    msgbox::vbExclamation, QString()});
    return told;
}

QString EBorangPathOfLine(const QString& lastLine)
{
    // The cut comes before the trim, so leading blanks use up part of the 100: three blanks and
    // 120 characters give a path of 97.
    return lastLine.left(100).trimmed();
}

void ReadEBorangPath(const msgbox::Ask& ask)
{
    for (;;) {
        try {
            gEBorangPath = EBorangPathOfLine(files::readLastLine(ProgramFile(QStringLiteral("MovrelB.ini"))));
            return;
        } catch (const files::FileError& e) {
            if (!resumeAfter(e.description(), ask)) {
                EndProgram();
                return;
            }
        }
    }
}

std::optional<msgbox::Box> ConnectPartnershipDatabases(const QString& mode)
{
    return OpenPartnershipConnections(mode);
}

void SetWritesDefaultAccountFiles(bool writes)
{
    gWritesDefaultAccountFiles = writes;
}

bool WritesDefaultAccountFiles()
{
    return gWritesDefaultAccountFiles;
}

void WriteDefaultAccountFile(const QString& name, const QString& line)
{
    // A write error goes on to the caller here, while ClearDefaultAccountFile swallows it.
    if (gWritesDefaultAccountFiles)
        files::writeLines(ProgramFile(name), {line});
}

void ClearDefaultAccountFile(const QString& name)
{
    if (!gWritesDefaultAccountFiles)
        return;
    const QString path = ProgramFile(name);
    if (!QFileInfo::exists(path))
        return;
    try {
        files::writeFile(path, "\r\n", files::Holds::ProgramFile);
    } catch (const files::FileError&) {
        // A file that cannot be blanked keeps the last account: the next start offers it again.
    }
}

// With the alias "T" each column becomes T.TP_REF_NO1 and so on; without one the columns stand
// bare. In SQL a null joined to a text gives null, so without COALESCE one missing part would lose
// the whole number: "12", null and "34" give "1234". The alias goes into the statement as it is,
// so it must be a plain SQL name.
QString RefNoSql(const QString& alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("COALESCE(%1TP_REF_NO1, '') || COALESCE(%1TP_REF_NO2, '') || COALESCE(%1TP_REF_NO3, '')")
        .arg(p);
}

QString MainCaption(db::Connection& conn)
{
    // With several default agents, the first by TA_KEY gives the name.
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT TA_CO_NAME FROM TAXA_PROFILE WHERE TA_DEFAULT = '1' ORDER BY TA_KEY"));
    const QString product = QString::fromLatin1(kProductTitle);
    if (!rs.next())
        return product;
    // A control of the direction in the name would turn round the rest of the title.
    return text::withoutUnwanted(rs.text(0), false).trimmed() + QStringLiteral(" - ") + product;
}

QString CaptionWithTaxpayer(db::Connection& conn, const QString& refNo)
{
    QString caption = MainCaption(conn);
    // The joined parts are compared with the whole number, so `refNo` must be written without
    // separators that the parts themselves lack.
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT TP_NAME FROM TAXP_PROFILE WHERE %1 = ?").arg(RefNoSql()), {refNo.trimmed()});
    if (rs.next())
        caption += QStringLiteral(" - ") + text::withoutUnwanted(rs.text(0), false);
    return caption;
}

QString TextBeforeDash(const QString& text)
{
    // "  AB - CD" gives "AB ", and a text that begins with "-" gives an empty one. Blanks are
    // skipped by hand because trimmed() would also take those at the end.
    QString before = text.section(QLatin1Char('-'), 0, 0);
    qsizetype i = 0;
    while (i < before.size() && before.at(i) == QLatin1Char(' '))
        ++i;
    return before.mid(i);
}

// The revision is tested first, so 3, 0, 2 gives "3 SU0.2": a minor number of zero is left out
// only when the revision is zero too.
QString VersionText(int major, int minor, int revision)
{
    if (revision != 0)
        return QStringLiteral("%1 SU%2.%3").arg(major).arg(minor).arg(revision);
    if (minor != 0)
        return QStringLiteral("%1 SU%2").arg(major).arg(minor);
    return QString::number(major);
}
