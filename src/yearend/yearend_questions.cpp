// The checks and questions before a taxpayer's year end: what the next year already holds that a
// carry would replace, each asked in turn; a refusal ends the asking.

#include "yearend/yearend.h"
#include "yearend/yearend_internal.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"

namespace yearend {
using namespace internal;

namespace internal {

msgbox::Box caution(const QString& text, int style)
{
    return msgbox::Box{text, style, msgbox::kCaution};
}

bool any(Connection& c, const QString& sql, const Params& params)
{
    return !c.query(sql, params).isEmpty();
}

msgbox::Box question(const QString& text)
{
    return caution(text, msgbox::vbQuestion | msgbox::vbYesNo);
}

}  // namespace internal

namespace {

QString overwrite(const QString& what, const QString& object)
{
    return QStringLiteral(
               "%1 exists for the following year ! Are you sure you want to overwrite the following year %2 ?")
        .arg(what, object);
}

// Whether the next year's other-source record holds lines or figures of the kind that a carry
// would replace.
bool otherSourceKindExists(Connection& c, const QString& ref, const QString& next, const OtherSourceKind& kind)
{
    Recordset rec = c.query(S("SELECT * FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ?"), {ref, next});
    while (rec.next()) {
        for (const LineCopy& l : kind.lines)
            if (any(c, statement("SELECT 1 FROM %1 WHERE OS_KEY = ?", {S(l.table)}), {rec.value(S("OS_KEY"))}))
                return true;
        for (const QString& col : rec.columnNames())
            if (col.startsWith(S(kind.prefix), Qt::CaseInsensitive) && amount::parse(rec.text(col)) != 0)
                return true;
    }
    return false;
}

}  // namespace

void Questions::refuse(msgbox::Box box, const QString& focus)
{
    asked_.clear();
    asked_.push_back({std::move(box), [] { return true; }, {}});
    focus_ = focus;
}

Questions::Questions(Connection& c, Request& q)
{
    // A failed check is a refusal like the others, said in the database's words: the window
    // shows it and nothing is written.
    try {
        gather(c, q);
    } catch (const db::DbError& e) {
        refuse(msgbox::Box{e.description(), msgbox::vbCritical, {}}, {});
    }
}

void Questions::gather(Connection& c, Request& q)
{
    Options& o = q.options;
    const QString ref = q.refNo.trimmed();
    const QString ya = q.ya.trimmed();
    const QString next = NextYear(ya);
    if (ref.isEmpty()) {
        refuse(caution(S("Reference No. expected !"), msgbox::vbInformation), S("cboRefNo"));
        return;
    }
    if (ya.isEmpty()) {
        refuse(caution(S("Year of Assessment expected !"), msgbox::vbInformation), S("cboYA"));
        return;
    }
    if (!o.any()) {
        refuse(caution(S("Please select an option to update !"), msgbox::vbInformation), S("chkCurrYear"));
        return;
    }
    // Nothing is written for a taxpayer without a profile or a year that is not a year of
    // assessment.
    if (!income::FindTaxpayerIdentity(c, ref)) {
        refuse(caution(notfound::Message(notfound::Kind::Taxpayer, ref, notfound::Match::Whole), msgbox::vbExclamation),
               S("cboRefNo"));
        return;
    }
    if (next.isEmpty() || !any(c, S("SELECT 1 FROM YEAR_ASSESSMENT WHERE TRIM(YA) = ?"), {ya})) {
        refuse(caution(notfound::Message(notfound::Kind::Year, ya, notfound::Match::Whole), msgbox::vbExclamation),
               S("cboYA"));
        return;
    }
    // The run writes the next year: the Posting right is needed there, as on the year shown.
    for (const QString& year : {ya, next})
        if (!q.allowed || !q.allowed(year, ref, S("Posting"))) {
            refuse(caution(QStringLiteral("You have no right to post to the year of assessment %1 for this taxpayer !")
                               .arg(year),
                           msgbox::vbExclamation),
                   S("cboYA"));
            return;
        }

    const Params current{ref, ya}, following{ref, next};
    const auto always = [] { return true; };
    struct Needed {
        bool* option;
        const char* sql;
        const char* message;
    };
    const Needed needs[] = {
        {&o.balanceSheet, "SELECT 1 FROM BALANCE_SHEET WHERE BS_REF_NO = ? AND BS_YA = ?",
         "Balance Sheet does not exists for current year !"},
        {&o.profitLoss, "SELECT 1 FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ?",
         "Profit & Loss Account does not exists for current year !"},
        {&o.employment, "SELECT 1 FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ?",
         "Employment income does not exists for current year !"},
    };
    for (const Needed& n : needs)
        if (*n.option && !any(c, S(n.sql), current)) {
            asked_.push_back({caution(S(n.message), msgbox::vbExclamation), always, {}});
            *n.option = false;
        }

    // The balance sheet and the account name business sources of the next year. Carrying the
    // sources replaces the next year's, so the user is asked, never signed up silently.
    if ((o.balanceSheet || o.profitLoss) && !o.currentYear &&
        !any(c, S("SELECT 1 FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?"), following))
        asked_.push_back(
            {question(S("Business Source does not exist for the following year ! Do you want to carry "
                        "forward the business sources too (option \"Update Current Y/A to next year\") ?")),
             always, [&o](msgbox::Answer a) { o.currentYear = a == msgbox::vbYes; }});

    // A question for every kind of next-year rows that the run would replace, asked when its
    // turn comes and its kind is still ticked; No leaves that kind out.
    Connection* conn = &c;
    const auto sourcesCarried = [conn, current, following](const char* table, const char* key, const char* year) {
        const QString sql = statement("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?", {S(table), S(key), S(year)});
        return any(*conn, sql, current) && any(*conn, sql, following);
    };
    const auto replaced = [&](bool* option, std::function<bool()> exists, const QString& text) {
        asked_.push_back({question(text), [option, exists] { return *option && exists(); },
                          [option](msgbox::Answer a) {
                              if (a != msgbox::vbYes)
                                  *option = false;
                          }});
    };
    // The carry replaces each kind of source the current year holds: each is asked about by its
    // own name, and only where the taxpayer has it in both years (an employee with partnership
    // sources is never asked about business sources he does not have).
    replaced(
        &o.currentYear, [sourcesCarried] { return sourcesCarried("BUSINESS_SOURCE", "BC_KEY", "BC_YA"); },
        overwrite(S("Business Source"), S("Business Source")));
    replaced(
        &o.currentYear, [sourcesCarried] { return sourcesCarried("TAXP_PARTNERSHIP", "PS_KEY", "PS_YA"); },
        overwrite(S("Partnership Source"), S("Partnership Source")));
    replaced(
        &o.currentYear,
        [conn, following] {
            return any(*conn,
                       S("SELECT 1 FROM OPENING_BALANCE H, OPENING_BALANCE_DE D WHERE H.OB_KEY = D.OB_KEY AND "
                         "TRIM(H.OB_REF_NO) = ? AND H.OB_YA = ?"),
                       following);
        },
        overwrite(S("Opening Balance"), S("Opening Balance")));
    replaced(
        &o.balanceSheet,
        [conn, following] {
            return any(*conn, S("SELECT 1 FROM BALANCE_SHEET WHERE BS_REF_NO = ? AND BS_YA = ?"), following);
        },
        overwrite(S("Balance Sheet"), S("Balance Sheet")));
    replaced(
        &o.profitLoss,
        [conn, following] {
            return any(*conn, S("SELECT 1 FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ?"), following);
        },
        overwrite(S("Profit & Loss Account"), S("Profit & Loss Account")));
    replaced(
        &o.profitLoss,
        [conn, following] {
            return any(*conn, S("SELECT 1 FROM INCOME_ADJ_NON_TAXABLE_INCOME WHERE NT_REF_NO = ? AND NT_YA = ?"),
                       following) ||
                   any(*conn, S("SELECT 1 FROM INCOME_ADJ_NON_ALLOW_LOSS WHERE NL_REF_NO = ? AND NL_YA = ?"),
                       following);
        },
        overwrite(S("Adjustment to adjusted income"), S("adjustments to adjusted income")));
    replaced(
        &o.rental,
        [conn, current, ref, next] {
            return any(*conn, S("SELECT 1 FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ?"), current) &&
                   otherSourceKindExists(*conn, ref, next, otherSourceKind(Step::Rental));
        },
        overwrite(S("Rental"), S("Rental")));
    replaced(
        &o.dividend,
        [conn, current, ref, next] {
            return any(*conn, S("SELECT 1 FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ? AND OS_YA = ?"), current) &&
                   otherSourceKindExists(*conn, ref, next, otherSourceKind(Step::Dividends));
        },
        overwrite(S("Dividend"), S("Dividend")));
    replaced(
        &o.employment,
        [conn, following] {
            return any(*conn, S("SELECT 1 FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ?"), following) ||
                   any(*conn, S("SELECT 1 FROM TAXP_EMPLOYMENT WHERE EM_KEY = ? AND EM_YA = ?"), following) ||
                   any(*conn,
                       S("SELECT 1 FROM PRECEDING_YEAR H, PRECEDING_YEAR_DETAIL D WHERE H.PY_KEY = D.PY_KEY AND "
                         "H.PY_REF_NO = ? AND H.PY_YA = ? AND D.PY_MODE = 'E'"),
                       following);
        },
        S("Employment income exists for the following year ! Are you sure you want to overwrite the following year "
          "employment income?"));

    // Once every kind is asked about, the run itself, while a kind is left.
    asked_.push_back({question(S("Are you sure you want to update the current year to the following year ?")),
                      [&o] { return o.any(); }, [this](msgbox::Answer a) { agreed_ = a == msgbox::vbYes; }});
}

std::optional<msgbox::Box> Questions::next()
{
    try {
        while (!waiting_ && at_ < asked_.size()) {
            if (asked_[at_].due())
                waiting_ = true;
            else
                ++at_;
        }
    } catch (const db::DbError& e) {
        // A check that fails ends the asking with what failed; nothing is written.
        refuse(msgbox::Box{e.description(), msgbox::vbCritical, {}}, {});
        at_ = 0;
        waiting_ = true;
    }
    if (!waiting_)
        return std::nullopt;
    return asked_[at_].box;
}

void Questions::answer(msgbox::Answer answer)
{
    if (!waiting_)
        return;
    waiting_ = false;
    // A refusal is the only box left once it is given, so that it ends the asking.
    const Asked& a = asked_[at_];
    if (a.then)
        a.then(answer);
    ++at_;
}

}  // namespace yearend
