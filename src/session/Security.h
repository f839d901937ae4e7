#pragma once
// The rights checker. It reads the suite's rights table SECURITY_ACCESS_B over a connection of
// its own (data source QUENDARIS). A row marks what a user is denied; where no row matches, the
// user is allowed. Every query runs afresh, so a change made by the suite's administration
// counts at the next check.
//
// The denial mark is the letter x, in either case: every check reads x and X alike, and the
// texts it matches (user, mode, year, reference number) are compared without regard to case,
// as the suite database compares them. When several rows match a function check, any row that
// marks the function denies it, so the answer never depends on the order the database returns
// rows in. Values always travel as bound parameters.
//
// The same checks also refuse what an administrator locked for the user in the main database's
// lock tables (SECURITY_ACCESS and MODULE_LOCK, see session/locks.h): a request is
// allowed only when neither the suite's table nor the locks refuse it. The user's lock rows are
// read once per action (a list that asks for each of its rows reads them once) and afresh for
// the next one.

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/RightAnswer.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

namespace locks {
class UserLocks;
}

class Security {
public:
    Security();
    ~Security();
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;

    // The suite's connection: `cnn` names the data source, `DBF` is the open connection.
    QString cnn;
    db::Connection DBF;

    // Reads Quenda.ini above the program folder and opens DBF. A missing or empty Quenda.ini is
    // told and leaves DBF closed (every later check then fails with a database error). A
    // connection that cannot be opened is told and answers false: the program cannot run
    // without its rights, and the caller ends it. What it tells goes to `tell` (the start's).
    [[nodiscard]] bool initializer(const msgbox::Ask& tell);
    void deInitializer();

    // Function checks (functions "All", "Add", "Edit", "Delete", "Print", "ImportExport",
    // "Posting"; any other name is denied when a row matches). Throw db::DbError.
    bool SecModule(const QString& pUserID, const QString& pValue, const QString& pFunc);
    bool SecYear(const QString& pUserID, const QString& pValue, const QString& pFunc);
    bool SecPayer(const QString& pUserID, const QString& pValue, const QString& pFunc);
    // SecModule, then SecPayer, then SecYear, stopping at the first refusal.
    bool SecAll(const QString& pUserID, const QString& pValue1, const QString& pValue2, const QString& pValue3,
                const QString& pFunc);

    // Work on the whole taxpayer (his delete, the save of his profile, the change of his reference
    // number) reaches every year and every module he has records in. Besides SecAll without a
    // year, it is refused when any lock of the user covers the taxpayer for the function in any
    // year or module, or when a year closed to the user (by a lock or by the suite's rights)
    // holds records of his: `recordYears` lists the years he has records in, and is asked only
    // when the user has years closed. `which` receives what refuses, for the user ("Y/A 2010",
    // "Y/A 2010, module F.1"), or an empty text when the right itself is refused. Throws
    // db::DbError.
    bool SecWholeTaxpayer(const QString& pUserID, const QString& pRefNo, const QString& pModule, const QString& pFunc,
                          const std::function<QStringList()>& recordYears, QString* which = nullptr);

    // What refuses the function to the user (as SecAll answers), in a sentence for him: the lock
    // that refuses it, or the rights table; nothing when it is allowed. Throws db::DbError.
    std::optional<QString> WhyRefused(const QString& pUserID, const QString& pValue1, const QString& pValue2,
                                      const QString& pValue3, const QString& pFunc);

    // Existence checks on the "All" mark (FUNCTION1). Throw db::DbError.
    bool SecListView(const QString& pUserID, const QString& pValue1, const QString& pValue2);
    bool SecListViewMaster(const QString& pUserID, const QString& pValue1, const QString& pValue2);
    // Whether SecListView lets the user see every year and taxpayer: he has no lock and no
    // marked row. Throws db::DbError.
    bool SecListViewsEverything(const QString& pUserID);
    bool SecMaster(const QString& pUserID, int pFunModule);
    bool SecReport(const QString& pUserID, const QString& pValue1, const QString& pValue2);
    bool SecListViewPayer(const QString& pUserID, const QString& pValue1, const QString& pValue2);

    // Moves every row of the old reference number to the new one (all users, all modes).
    void editSecurity(const QString& pUserID, const QString& pValue1, const QString& pValue2);

    // The first line of Quenda.ini, as the set-up read it.
    const QString& suiteName() const { return suiteName_; }

    // The column of a function name, or an empty text for a name that is not one.
    static QString functionColumn(const QString& pFunc);

    // While one lives, each question to the rights table is asked once and its answer kept (a
    // report of thousands of taxpayers asks the rights of its module and of each year again for
    // every taxpayer); the answers go with the last one. For work that changes no rights.
    class AnswersKept {
    public:
        explicit AnswersKept(Security& s) : s_(s) { ++s_.keepingAnswers_; }
        ~AnswersKept()
        {
            if (--s_.keepingAnswers_ == 0) {
                s_.answers_.clear();
                s_.payerRules_.reset();
            }
        }
        AnswersKept(const AnswersKept&) = delete;
        AnswersKept& operator=(const AnswersKept&) = delete;

    private:
        Security& s_;
    };

    // The connection to the lock tables: the main connection unless set (tests).
    db::Connection* locksConn = nullptr;
    // Forgets the lock rows read for the action under way (after a lock window saved).
    void forgetLocks();

private:
    const locks::UserLocks& userLocks(const QString& user);
    QString moduleCode(const QString& moduleNo);

    struct LockCache;
    std::unique_ptr<LockCache> cache_;
    bool forgetPosted_ = false;
    std::unique_ptr<QObject> timerContext_;  // the forgetting timer dies with the checker

    bool firstRowRule(const QString& mode, const QString& keyCondition, const QVariant& key, const QString& user,
                      const QString& pFunc);
    bool noneMarked(const QString& condition, const db::Params& params);
    // The answer to a question of the rights table: kept while an AnswersKept lives.
    bool remembered(const QString& question, const std::function<bool()>& ask);
    // DBF, or the set-up's failure (which file, and what is wrong with it) when it was never
    // opened.
    db::Connection& rights();

    // Whether, while answers are kept, no row of the rights table names the taxpayer for the
    // user (false when that cannot be told without asking).
    bool namesNoRule(const QString& user, const QString& refNo);

    int keepingAnswers_ = 0;
    std::map<QString, bool> answers_;
    std::optional<std::pair<QString, QStringList>> payerRules_;  // the user, and the numbers his rows name

    QString setupFailure_;
    QString suiteName_;
    QString dataSource_;
};

// What the rights checker tells the user of a check it could not answer: the critical box with
// the database's description, once for the action under way (a list that asks for each of its
// rows is told one box, not one a row), and nothing more until that action has ended; a later
// action that fails is told it again. The window that asked shows it (forms::DeniedShown); a work
// without a window hands it to the window that started it. A check that fails denies the right.
std::optional<msgbox::Box> RightFailure(const db::DbError& e);

// A rights question's answer, and where the database could not answer it (Unanswered) the box
// that says so (RightFailure): a server out of reach as such, never as a missing right.
struct RightAsked {
    RightAnswer answer = RightAnswer::Refused;
    std::optional<msgbox::Box> failure = std::nullopt;
};
// Asks `question` (true: allowed).
RightAsked AskRight(const std::function<bool()>& question);
