/*
 * Answers whether a user may act on a module, a year of assessment or a taxpayer. Two sources are
 * joined: the locks, read through the main connection or locksConn, and the marks in the rights
 * table, read through DBF; either can refuse. True means allowed, and a database failure is thrown
 * as DbError, which AskRight turns into an answer of its own. Locks are kept until control returns
 * to the event loop, and answers from the rights table while keepingAnswers_ is not zero. The
 * initializer has to run before the rights table is asked.
 */
#include "session/Security.h"

#include "session/locks.h"

#include "platform/files.h"
#include "session/connections.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <map>
#include <optional>

namespace {

const QString kTable = QStringLiteral("SECURITY_ACCESS_B");

// The user, mode and text keys compare as the suite database compares texts: without regard
// to case.
QString textKey(const QString& column)
{
    return QStringLiteral("UPPER(%1) = UPPER(?)").arg(column);
}

// " 12 " gives 12, while "12A" or an empty text throws. A bad module number thus ends as a failed
// question and not as a refusal.
int moduleNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw db::DbError(QStringLiteral("Data type mismatch in criteria expression (module \"%1\").").arg(text));
    return n;
}

}  // namespace

// "Edit" stands at index 2 and gives FUNCTION3. The match is exact, case included; any other word
// gives an empty name, which firstRowRule takes as refused wherever a row exists.
QString Security::functionColumn(const QString& pFunc)
{
    static const char* const names[] = {"All", "Add", "Edit", "Delete", "Print", "ImportExport", "Posting"};
    for (int i = 0; i < 7; ++i)
        if (pFunc == QLatin1String(names[i]))
            return QStringLiteral("FUNCTION%1").arg(i + 1);
    return {};
}

bool Security::initializer(const msgbox::Ask& tell)
{
    // Cleared first, so that a later successful call does not keep the failure of an earlier one.
    setupFailure_.clear();
    const QString quenda = QDir::cleanPath(files::programFolder() + QStringLiteral("/../Quenda.ini"));
    try {
        suiteName_ = files::readFirstLine(quenda).trimmed();
    } catch (const files::FileError& e) {
        // The number tells a missing file (53) from an empty one (62), as the suite's own
        // programs report them.
        const bool exists = QFileInfo::exists(quenda);
        const int number = exists ? 62 : 53;
        tell({e.description() + QStringLiteral(" - ") + QString::number(number), msgbox::vbCritical, QString()});
        // Every check from now on fails; each says why, not merely that a right is missing.
        setupFailure_ = QStringLiteral(
                            "The rights cannot be checked: the rights checker's file %1 %2. Ask the "
                            "administrator to restore it, then start the program again.")
                            .arg(QDir::toNativeSeparators(quenda),
                                 exists ? QStringLiteral("holds no line") : QStringLiteral("is missing"));
        // True although nothing was opened: the program can start, and rights() then throws the
        // stored sentence at each question. False is kept for a rights database that cannot be
        // opened.
        return true;
    }
    cnn = QStringLiteral("QUENDARIS");
    try {
        DBF.open(cnn);
        dataSource_ = cnn;
    } catch (const db::DbError&) {
        tell({QString::fromLatin1(kConnectionFailed), msgbox::vbCritical, QString::fromLatin1(kConnectionFailedTitle)});
        return false;
    }
    return true;
}

// Leaves DBF open and the locks in memory; CloseConnections and forgetLocks deal with those.
void Security::deInitializer()
{
    setupFailure_.clear();
    suiteName_.clear();
    dataSource_.clear();
}

db::Connection& Security::rights()
{
    // The stored failure counts only while DBF is closed; once it is open, by whatever way,
    // questions go through.
    if (!setupFailure_.isEmpty() && !DBF.isOpen())
        throw db::DbError(setupFailure_);
    return DBF;
}

// One user's locks as last read. The module codes stay unset until moduleCode first needs them, so
// checks without a module do not read that table.
struct Security::LockCache {
    QString user;
    locks::UserLocks locks;
    std::optional<std::map<int, QString>> codes;
};

bool Security::remembered(const QString& question, const std::function<bool()>& ask)
{
    if (keepingAnswers_ == 0)
        return ask();
    const auto known = answers_.find(question);
    if (known != answers_.end())
        return known->second;
    // When the question throws, nothing is stored, and the same question is put to the database
    // again next time.
    const bool answer = ask();
    answers_.emplace(question, answer);
    return answer;
}

namespace {
bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}
}  // namespace

// True is certain, false only means that the table has to be asked. If the user's rows name "AB1",
// then "ab1" gives false and "AB2" gives true. One rule with a character outside ASCII makes the
// answer false for every number, since it cannot be compared here.
bool Security::namesNoRule(const QString& user, const QString& refNo)
{
    if (keepingAnswers_ == 0)
        return false;
    // The reference numbers that the user's rows name, read once while answers are kept. A
    // number none of them names has no rule of the user's: the checks by taxpayer let it pass
    // without a question. Compared here only where the texts are plain ASCII, in which the
    // databases' UPPER and this one agree; any other number is asked as always.
    if (!payerRules_ || payerRules_->first.compare(user, Qt::CaseInsensitive) != 0) {
        QStringList named;
        db::Recordset rs =
            rights().query(QStringLiteral("SELECT REFERENCENO FROM %1 WHERE %2 AND REFERENCENO IS NOT NULL")
                               .arg(kTable, textKey(QStringLiteral("USERID"))),
                           {user});
        while (rs.next())
            named << rs.text(0);
        payerRules_.emplace(user, named);
    }
    if (!isAscii(refNo))
        return false;
    const QString wanted = refNo.toUpper();
    for (const QString& named : payerRules_->second)
        if (!isAscii(named) || named.toUpper() == wanted)
            return false;
    return true;
}

// No row at all means allowed. With rows, an "X" of either case in the function's column of any of
// them refuses, not just in the first: rows holding "" and "x" refuse. `mode` must come in
// capitals, as only the column is raised, and `keyCondition` must hold exactly one "?", the last
// of the three.
bool Security::firstRowRule(const QString& mode, const QString& keyCondition, const QVariant& key, const QString& user,
                            const QString& pFunc)
{
    const QString column = functionColumn(pFunc);
    // For an unknown function FUNCTION1 only fills the place: the rows are then tested for being
    // there, and the value is not read.
    const QString selected = column.isEmpty() ? QStringLiteral("FUNCTION1") : column;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(MODE) = ? AND %3 AND %4")
                            .arg(selected, kTable, textKey(QStringLiteral("USERID")), keyCondition);
    // Keeps neighbouring parts apart in the remembered key: user "A" with key "12" would otherwise
    // read the same as user "A1" with key "2".
    const QChar sep(0x1f);
    return remembered(sql + sep + mode + sep + user + sep + key.toString(), [&] {
        db::Recordset rs = rights().query(sql, {mode, user, key});
        if (rs.isEmpty())
            return true;
        if (column.isEmpty())
            return false;
        while (rs.next())
            if (rs.text(0).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
                return false;
        return true;
    });
}

// Looks at FUNCTION1 alone, the column of "All". A user barred just from deleting has his mark in
// FUNCTION4 and still passes here.
bool Security::noneMarked(const QString& condition, const db::Params& params)
{
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND UPPER(FUNCTION1) = 'X'").arg(kTable, condition);
    QString question = sql;
    for (const QVariant& p : params)
        question += QChar(0x1f) + p.toString();
    return remembered(question, [&] { return rights().scalar(sql, params).toLongLong() == 0; });
}

// Defined after LockCache, because destroying cache_ needs the complete type.
Security::Security() = default;
Security::~Security() = default;

void Security::forgetLocks()
{
    cache_.reset();
}

// The reference given back lives until the cache is replaced or dropped: by a call for another
// user, by forgetLocks, or by the event loop. Without an application object each call replaces it,
// so use one result before asking again.
const locks::UserLocks& Security::userLocks(const QString& user)
{
    // Kept for the action under way only: the next one reads what an administrator has changed
    // since. Without an event loop (a command-line run) every check reads afresh.
    const bool keep = QCoreApplication::instance() != nullptr;
    if (keep && cache_ && cache_->user.compare(user.trimmed(), Qt::CaseInsensitive) == 0)
        return cache_->locks;
    db::Connection& conn = locksConn ? *locksConn : gConnMain;
    if (!conn.isOpen())
        throw db::DbError(QStringLiteral("The main database is not open: the locks cannot be read."));
    // Stored even when it is not kept for the action, because moduleCode works from cache_.
    cache_ = std::make_unique<LockCache>(LockCache{user.trimmed(), locks::UserLocks::load(conn, user), std::nullopt});
    if (keep && !forgetPosted_) {
        forgetPosted_ = true;
        if (!timerContext_)
            timerContext_ = std::make_unique<QObject>();
        // A timer of zero runs as soon as control is back in an event loop, that of a box
        // included. forgetPosted_ keeps it to one timer at a time, and destroying timerContext_
        // cancels it, so the lambda cannot run on a destroyed object.
        QTimer::singleShot(0, timerContext_.get(), [this] {
            forgetPosted_ = false;
            cache_.reset();
        });
    }
    return cache_->locks;
}

// Call userLocks first: without a cache the code is empty. It is empty too for a text that is no
// number, where moduleNumber would throw, and for a number the MODULE table lacks.
QString Security::moduleCode(const QString& moduleNo)
{
    bool ok = false;
    const int n = moduleNo.trimmed().toInt(&ok);
    if (!ok || !cache_)
        return {};
    if (!cache_->codes) {
        db::Connection& conn = locksConn ? *locksConn : gConnMain;
        // Filled aside and moved in at the end, so a reading that throws half-way leaves no
        // partial list behind.
        std::map<int, QString> codes;
        db::Recordset rs = conn.query(QStringLiteral("SELECT NO, MODULENAME FROM MODULE"));
        while (rs.next())
            codes[rs.value(0).toInt()] = locks::menuCode(rs.text(1));
        cache_->codes = std::move(codes);
    }
    const auto it = cache_->codes->find(n);
    return it == cache_->codes->end() ? QString() : it->second;
}

// Reads the rights table only; locks on a module are weighed in SecAll and WhyRefused.
bool Security::SecModule(const QString& pUserID, const QString& pValue, const QString& pFunc)
{
    return firstRowRule(QStringLiteral("M"), QStringLiteral("MODULE = ?"), moduleNumber(pValue), pUserID, pFunc);
}

bool Security::SecYear(const QString& pUserID, const QString& pValue, const QString& pFunc)
{
    // The locks come first: a year they close is refused without a question to the rights table.
    if (userLocks(pUserID).yearClosed(pValue))
        return false;
    return firstRowRule(QStringLiteral("Y"), textKey(QStringLiteral("YEAROFASSESSMENT")), pValue, pUserID, pFunc);
}

bool Security::SecPayer(const QString& pUserID, const QString& pValue, const QString& pFunc)
{
    if (userLocks(pUserID).taxpayerClosed(pValue))
        return false;
    if (namesNoRule(pUserID, pValue))
        return true;
    return firstRowRule(QStringLiteral("P"), textKey(QStringLiteral("REFERENCENO")), pValue, pUserID, pFunc);
}

// The values are year, taxpayer and module, in that order, but the table is asked for module,
// taxpayer and year, stopping at the first refusal. `held` is done with before those checks, which
// may replace the cache it points into.
bool Security::SecAll(const QString& pUserID, const QString& pValue1, const QString& pValue2, const QString& pValue3,
                      const QString& pFunc)
{
    const locks::UserLocks& held = userLocks(pUserID);
    const QString code = moduleCode(pValue3);
    if (held.refuses(pValue1, pValue2, code, locks::functionIndex(pFunc)))
        return false;
    return SecModule(pUserID, pValue3, pFunc) && SecPayer(pUserID, pValue2, pFunc) && SecYear(pUserID, pValue1, pFunc);
}

// Takes the same steps in the same order as SecAll, so the sentence names the first thing that
// refuses; no value means allowed. A new check in one belongs in the other too.
std::optional<QString> Security::WhyRefused(const QString& pUserID, const QString& pValue1, const QString& pValue2,
                                            const QString& pValue3, const QString& pFunc)
{
    // Used for the wording only; the checks get pFunc as it was passed.
    const QString function = pFunc.trimmed().isEmpty() ? QStringLiteral("All") : pFunc.trimmed();
    const locks::UserLocks& held = userLocks(pUserID);
    if (const std::optional<QString> lock =
            held.refusal(pValue1, pValue2, moduleCode(pValue3), locks::functionIndex(pFunc)))
        return QStringLiteral("Locked: %1 (%2 is not allowed).").arg(*lock, function);
    if (!SecModule(pUserID, pValue3, pFunc))
        return QStringLiteral("Not allowed: your rights in this module do not allow %1.").arg(function);
    if (!SecPayer(pUserID, pValue2, pFunc))
        return QStringLiteral("Not allowed: your rights on Reference No. %1 do not allow %2.")
            .arg(pValue2.trimmed(), function);
    if (!SecYear(pUserID, pValue1, pFunc))
        return QStringLiteral("Not allowed: your rights in Y/A %1 do not allow %2.").arg(pValue1.trimmed(), function);
    return std::nullopt;
}

// For an action on all of a taxpayer's years. `which` names the lock or the year that refuses; it
// stays empty when SecAll already refuses.
bool Security::SecWholeTaxpayer(const QString& pUserID, const QString& pRefNo, const QString& pModule,
                                const QString& pFunc, const std::function<QStringList()>& recordYears, QString* which)
{
    if (which)
        which->clear();
    if (!SecAll(pUserID, QString(), pRefNo, pModule, pFunc))
        return false;
    // The suite's years denied to the user: they count where the taxpayer has records.
    QStringList suiteYears;
    {
        db::Recordset rs =
            DBF.query(QStringLiteral("SELECT DISTINCT YEAROFASSESSMENT FROM %1 WHERE UPPER(MODE) = 'Y' AND %2")
                          .arg(kTable, textKey(QStringLiteral("USERID"))),
                      {pUserID});
        while (rs.next())
            suiteYears << rs.text(0).trimmed();
    }
    const locks::UserLocks& held = userLocks(pUserID);
    QStringList years;
    // The record years are asked for only if a lock or a rights row names some year; otherwise no
    // year could refuse.
    if ((held.closesYears() || !suiteYears.isEmpty()) && recordYears)
        years = recordYears();
    if (const std::optional<QString> lock = held.wholeTaxpayerRefusal(pRefNo, locks::functionIndex(pFunc), years)) {
        if (which)
            *which = *lock;
        return false;
    }
    // Sorted, so that the earliest refused year is the one named.
    years.sort();
    for (const QString& y : years) {
        // A year without a row would pass anyway, so its question is spared. A row alone does not
        // refuse: with records in 2013 and 2014 and a row for 2014, the mark under the asked
        // function decides.
        if (!suiteYears.contains(y.trimmed(), Qt::CaseInsensitive))
            continue;
        if (!firstRowRule(QStringLiteral("Y"), textKey(QStringLiteral("YEAROFASSESSMENT")), y.trimmed(), pUserID,
                          pFunc)) {
            if (which)
                *which = QStringLiteral("Y/A ") + y.trimmed();
            return false;
        }
    }
    return true;
}

bool Security::SecListView(const QString& pUserID, const QString& pValue1, const QString& pValue2)
{
    if (!userLocks(pUserID).listed(pValue1, pValue2))
        return false;
    // While answers are kept, a user without any marked row is refused no year and no taxpayer:
    // one question answers every row of a list and its totals.
    if (keepingAnswers_ > 0 && noneMarked(textKey(QStringLiteral("USERID")), {pUserID}))
        return true;
    return noneMarked(QStringLiteral("(%1 OR %2) AND %3")
                          .arg(textKey(QStringLiteral("YEAROFASSESSMENT")), textKey(QStringLiteral("REFERENCENO")),
                               textKey(QStringLiteral("USERID"))),
                      {pValue1, pValue2, pUserID});
}

// True means that no row of a list can be refused, by a lock or by a mark, so the rows need not be
// asked one by one.
bool Security::SecListViewsEverything(const QString& pUserID)
{
    return userLocks(pUserID).empty() && noneMarked(textKey(QStringLiteral("USERID")), {pUserID});
}

bool Security::SecListViewMaster(const QString& pUserID, const QString& pValue1, const QString&)
{
    if (userLocks(pUserID).yearClosed(pValue1))
        return false;
    return noneMarked(
        QStringLiteral("%1 AND %2").arg(textKey(QStringLiteral("USERID")), textKey(QStringLiteral("YEAROFASSESSMENT"))),
        {pUserID, pValue1});
}

// Leaves the locks out: a mark under "All" on the module is the one thing that refuses.
bool Security::SecMaster(const QString& pUserID, int pFunModule)
{
    return noneMarked(QStringLiteral("%1 AND UPPER(MODE) = 'M' AND MODULE = ?").arg(textKey(QStringLiteral("USERID"))),
                      {pUserID, pFunModule});
}

bool Security::SecReport(const QString& pUserID, const QString&, const QString& pValue2)
{
    if (userLocks(pUserID).taxpayerClosed(pValue2))
        return false;
    // Spares a question for each taxpayer whom none of the user's rows name.
    if (namesNoRule(pUserID, pValue2))
        return true;
    return noneMarked(
        QStringLiteral("%1 AND %2").arg(textKey(QStringLiteral("REFERENCENO")), textKey(QStringLiteral("USERID"))),
        {pValue2, pUserID});
}

bool Security::SecListViewPayer(const QString& pUserID, const QString& pValue1, const QString& pValue2)
{
    return SecReport(pUserID, pValue1, pValue2);
}

// Moves the rules of all users from the old number, pValue2, to the new one, pValue1.
void Security::editSecurity(const QString&, const QString& pValue1, const QString& pValue2)
{
    rights().execute(
        QStringLiteral("UPDATE %1 SET REFERENCENO = ? WHERE %2").arg(kTable, textKey(QStringLiteral("REFERENCENO"))),
        {pValue1, pValue2});
}

// Catches database failures alone; any other exception goes on to the caller. The box is present
// for the first failure of an action and absent for the later ones.
RightAsked AskRight(const std::function<bool()>& question)
{
    try {
        return {question() ? RightAnswer::Allowed : RightAnswer::Refused};
    } catch (const db::DbError& e) {
        return {RightAnswer::Unanswered, RightFailure(e)};
    }
}

namespace {

// Whether a rights failure has been told for the action under way.
bool gRightFailureTold = false;

// Forgets it once the action under way has ended: in the event loop the action was asked from,
// never in that of a box shown meanwhile (the failure's own box among them), so that the rows a
// list asks after its box is closed are not told it again.
void forgetRightFailureAfterAction(int loopLevel)
{
    QThread* thread = QThread::currentThread();
    // Asked at level 1, a box runs its own loop at level 2: the timer fires there, sees 2 > 1 and
    // is set again, until the box is closed and the flag can go. The 100 ms wait keeps these
    // repeats from running without pause.
    QTimer::singleShot(thread->loopLevel() > loopLevel ? 100 : 0, QCoreApplication::instance(), [loopLevel] {
        if (QThread::currentThread()->loopLevel() > loopLevel)
            forgetRightFailureAfterAction(loopLevel);
        else
            gRightFailureTold = false;
    });
}

}  // namespace

// When the database fails for 50 rows of a list, the first call gives the box and the other 49
// give nothing.
std::optional<msgbox::Box> RightFailure(const db::DbError& e)
{
    if (gRightFailureTold)
        return std::nullopt;
    gRightFailureTold = true;
    if (QCoreApplication::instance())
        forgetRightFailureAfterAction(QThread::currentThread()->loopLevel());
    else
        gRightFailureTold = false;
    return msgbox::Box{e.description(), msgbox::vbCritical, QString()};
}
