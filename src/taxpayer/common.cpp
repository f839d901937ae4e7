#include "taxpayer/common.h"

#include "platform/db/db.h"
#include "platform/db/transaction_group.h"

#include <QLocale>

#include <algorithm>

namespace taxpayer {

bool IsRefPrefix(const QString& prefix)
{
    return prefix == kPrefixOG || prefix == kPrefixSG;
}

std::optional<Refusal> CheckProfilePrefix(QString& prefix)
{
    if (prefix.trimmed().isEmpty())
        return std::nullopt;
    prefix = prefix.toUpper();
    if (IsRefPrefix(prefix))
        return std::nullopt;
    prefix.clear();
    return Refusal{.message = QStringLiteral("Please select either OG or SG !"),
                   .style = msgbox::vbCritical,
                   .control = QStringLiteral("cboRefNo")};
}

QString JoinRefNo(const QString& part1, const QString& part2, const QString& part3)
{
    return part1.trimmed() + part2.trimmed() + part3.trimmed();
}

QString DashedIdentityNumber(const QString& ic)
{
    const QString n = ic.trimmed();
    if (n.size() != 12 || !std::all_of(n.begin(), n.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return n;
    return n.left(6) + QLatin1Char('-') + n.mid(6, 2) + QLatin1Char('-') + n.right(4);
}

std::optional<QString> RefNoLongerThanFormsQuestion(const QString& joinedRefNo)
{
    const QString number = joinedRefNo.trimmed();
    if (number.size() <= kFormRefNoBoxes)
        return std::nullopt;
    return QStringLiteral(
               "Reference No. %1 has %2 characters; the returns (Forms B, BE and M) have %3 boxes for it and "
               "would print %4, leaving out %5.\r\nSave it all the same ?")
        .arg(number)
        .arg(number.size())
        .arg(kFormRefNoBoxes)
        .arg(number.left(kFormRefNoBoxes), number.mid(kFormRefNoBoxes));
}

QString JoinedRefSql(const QString& part1, const QString& part2, const QString& part3)
{
    return QStringLiteral("(TRIM(COALESCE(%1, '')) || TRIM(COALESCE(%2, '')) || TRIM(COALESCE(%3, '')))")
        .arg(part1, part2, part3);
}

QString TaxpayerClaim(const QString& number)
{
    return QStringLiteral("TAXPAYER ") + number.trimmed();
}

std::optional<Refusal> NumberOfPendingChange(db::Connection& lead, const QString& claim, const QString& number,
                                             const QString& control)
{
    const QStringList pending = db::completeChangesClaiming(lead, claim);
    if (pending.isEmpty())
        return std::nullopt;
    Refusal r;
    r.message = QStringLiteral(
                    "Reference No. %1 cannot be given yet: a change that names it is not yet stored in "
                    "every database:\n\n%2\n\nIt is completed as soon as Movrel Ombri reaches those "
                    "databases; try again then.")
                    .arg(number.trimmed(), pending.join(QLatin1Char('\n')));
    r.style = msgbox::vbExclamation;
    r.control = control;
    return r;
}

void LockTaxpayer(db::Connection& conn, const QString& refNo)
{
    conn.lockName(QStringLiteral("TAXPAYER ") + refNo.trimmed());
}

QString ListDateText(const std::optional<QDate>& date)
{
    if (!date || !date->isValid())
        return {};
    return QLocale::c().toString(*date, QStringLiteral("dd/MM/yyyy"));
}

std::optional<QDate> ListDateFromText(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const char* const forms[] = {"dd/MM/yyyy", "d/M/yyyy",    "yyyy-MM-dd", "dd-MMM-yyyy",
                                        "d-MMM-yyyy", "dd MMM yyyy", "d MMM yyyy", "dd/MMM/yyyy"};
    const QLocale c = QLocale::c();
    for (const char* form : forms) {
        const QDate d = c.toDate(t, QString::fromLatin1(form));
        if (d.isValid())
            return d;
    }
    if (ok)
        *ok = false;
    return std::nullopt;
}

QString PickerDateText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

Refusal UntitledRefusal(const QString& message, int style)
{
    Refusal r;
    r.message = message;
    r.style = style;
    r.title.clear();
    return r;
}

Refusal NoRightRefusal(const QString& why)
{
    Refusal r;
    r.message = QStringLiteral("You have no right to access to this module !");
    if (!why.isEmpty())
        r.message += QStringLiteral("\r\r") + why;
    r.style = msgbox::vbExclamation;
    return r;
}

std::optional<Refusal> RightRefusal(const RightCheck& allowed, const QString& year, const QString& refNo,
                                    const QString& function)
{
    if (!allowed)
        return std::nullopt;
    const Permission p = allowed(year, refNo, function);
    if (p)
        return std::nullopt;
    return NoRightRefusal(p.why);
}

}  // namespace taxpayer
