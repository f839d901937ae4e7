/*
 * Finds taxpayers by name or reference number, and stored years, with queries on the main
 * database. The look-ups that choose a taxpayer for the user walk the rows in order and ask the
 * rights check row by row, so a hidden row is passed over and the walk goes on. The plain
 * existence and name look-ups do not ask that check.
 */
#include "shell/DefaultAccount.h"

#include "platform/db/db.h"
#include "session/MainModule.h"
#include "session/Security.h"

namespace defaultaccount {

namespace {
QString refNoColumns()
{
    // An SQL expression, put into the statement text with arg(), because a bound parameter can
    // only stand for a value.
    return RefNoSql();
}

// The taxpayers whose name begins with the typed text, in name order, then reference number.
// The text is taken literally: a "%" or "_" in a name typed finds only that character.
db::Recordset namesBeginningWith(const QString& typed)
{
    // The 2 in ORDER BY is the position of REFNO in the select list; a column put before it would
    // change the order of namesakes.
    return gConnMain.query(
        QStringLiteral("SELECT TP_NAME, %1 AS REFNO FROM TAXP_PROFILE WHERE UPPER(TP_NAME) LIKE UPPER(?) %2 "
                       "ORDER BY TP_NAME, 2")
            .arg(refNoColumns(), QLatin1String(db::kLikeEscape)),
        {db::likeBeginsWith(typed)});
}

bool visible(const QString& refNo)
{
    return gSecurity.SecListViewPayer(gUserId, QString(), refNo);
}
}  // namespace

bool TaxpayerNameExists(const QString& name)
{
    return gConnMain
               .scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE WHERE UPPER(TP_NAME) = UPPER(?)"),
                       {name.trimmed()})
               .toLongLong() > 0;
}

std::optional<QString> StoredYear(const QString& year)
{
    const QVariant ya =
        gConnMain.scalar(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT WHERE YA = ?"), {year.trimmed()});
    if (!ya.isValid())
        return std::nullopt;
    return ya.toString();
}

std::optional<QString> TaxpayerNameOfRef(const QString& refNo)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT TP_NAME FROM TAXP_PROFILE WHERE %1 = ?").arg(refNoColumns()), {refNo.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0);
}

// No row at all leaves NotFound and the box untouched. For "tan" with a hidden "Tan A" before a
// visible "Tan B", the first row sets an empty name and the second replaces it with "Tan B"; with
// the hidden row alone the result stays NoVisibleMatch with an emptied box.
Completion CompleteName(const QString& typedText)
{
    const QString typed = typedText.trimmed();
    Completion c;
    db::Recordset rs = namesBeginningWith(typed);
    if (rs.isEmpty())
        return c;
    c.outcome = Completion::NoVisibleMatch;
    while (rs.next()) {
        const QString name = rs.text(0);
        const QString ref = rs.text(1);
        if (!visible(ref)) {
            c.nameBox = QString();
            c.refNo.clear();
            continue;
        }
        if (name.trimmed().startsWith(typed, Qt::CaseInsensitive)) {
            c.outcome = Completion::Found;
            c.nameBox = name;
            c.refNo = ref;
            break;
        }
    }
    return c;
}

bool ReferenceHasName(const QString& refNo, const QString& name)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral(
            "SELECT TP_NAME FROM TAXP_PROFILE WHERE %1 = ? AND UPPER(TP_NAME) LIKE UPPER(?) %2 ORDER BY TP_NAME")
            .arg(refNoColumns(), QLatin1String(db::kLikeEscape)),
        {refNo.trimmed(), db::likeLiteral(name.trimmed())});
    // The query ignores case, this comparison does not: a stored "TAN AH" passes the first and
    // fails here for "Tan Ah".
    while (rs.next())
        if (rs.text(0).trimmed() == name.trimmed())
            return true;
    return false;
}

std::optional<Taxpayer> FirstVisibleTaxpayerLike(const QString& name)
{
    db::Recordset rs = namesBeginningWith(name.trimmed());
    while (rs.next())
        if (visible(rs.text(1)))
            return Taxpayer{rs.text(0), rs.text(1)};
    return std::nullopt;
}

std::optional<QString> FirstVisibleRefNoNamed(const QString& name)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral(
            "SELECT %1 AS REFNO, TP_NAME FROM TAXP_PROFILE WHERE UPPER(TP_NAME) = UPPER(?) ORDER BY TP_NAME, 1")
            .arg(refNoColumns()),
        {name.trimmed()});
    while (rs.next())
        if (visible(rs.text(0)))
            return rs.text(0).trimmed();
    return std::nullopt;
}

}  // namespace defaultaccount
