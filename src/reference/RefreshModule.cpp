#include "reference/RefreshModule.h"

#include "platform/db/db.h"
#include "reference/code_tables.h"
#include "session/MainModule.h"
#include "session/Security.h"

namespace {

// The fixed statements of the fillers; the names are the code's own.
void items(const char* sql, const AddItem& add)
{
    db::Recordset rs = gConnMain.query(QString::fromLatin1(sql));
    while (rs.next())
        add(rs.text(0).trimmed());
}

}  // namespace

void CARateItems(const AddItem& add)
{
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT CA_RATE FROM CA_RATE ORDER BY CA_RATE"));
    // The list shows the rate as a plain number: 14, 12.5.
    while (rs.next())
        add(rs.isNull(QStringLiteral("CA_RATE")) ? QString()
                                                 : QString::number(rs.number(QStringLiteral("CA_RATE")), 'g', 15));
}

void CountryItems(const AddItem& add)
{
    items("SELECT CT_DESC FROM COUNTRY ORDER BY UPPER(CT_DESC), CT_DESC", add);
}

void StateItems(const AddItem& add)
{
    items("SELECT ST_DESC FROM STATES ORDER BY UPPER(ST_DESC), ST_DESC", add);
}

void BankItems(const AddItem& add)
{
    items("SELECT BK_NAME FROM BANK ORDER BY UPPER(BK_NAME), BK_NAME", add);
}

void CACategoryItems(const AddItem& add)
{
    items("SELECT CA_CODE FROM CA_CATEGORY ORDER BY UPPER(CA_CODE), CA_CODE", add);
}

void PropertyTypeItems(const AddItem& add)
{
    items("SELECT PY_TYPE FROM PROPERTY ORDER BY UPPER(PY_ID), PY_ID", add);
}

void BankCodeItems(const AddItem& add)
{
    db::Recordset rs =
        gConnMain.query(QStringLiteral("SELECT BKC_DESC FROM BANK_CODE ORDER BY UPPER(BKC_DESC), BKC_DESC"));
    while (rs.next()) {
        const QString description = rs.text(0);
        if (gSecurity.SecListViewPayer(gUserId, QString(), description))
            add(description.trimmed());
    }
}

QString BankCodeForDescription(const QString& description)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT BKC_CODE FROM BANK_CODE WHERE %1").arg(reference::sameText(QStringLiteral("BKC_DESC"))),
        {description});
    if (!rs.next())
        return {};
    return rs.text(0);
}

namespace {

std::optional<CountryChoice> firstCountry(const QString& condition, const QVariant& value)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT CT_CODE, CT_DESC FROM COUNTRY WHERE %1 ORDER BY UPPER(CT_DESC), CT_DESC").arg(condition),
        {value});
    if (!rs.next())
        return std::nullopt;
    return CountryChoice{rs.text(0).trimmed(), rs.text(1).trimmed()};
}

}  // namespace

std::optional<CountryChoice> CountryNamed(const QString& text)
{
    return firstCountry(reference::sameText(QStringLiteral("CT_DESC")), text.trimmed());
}

std::optional<CountryChoice> FirstCountryStartingWith(const QString& text)
{
    return firstCountry(reference::beginsWith(QStringLiteral("CT_DESC")), reference::beginsWithPattern(text.trimmed()));
}

QString CountryNameOfCode(const QString& code)
{
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY WHERE %1")
                                           .arg(reference::sameTrimmedText(QStringLiteral("CT_CODE"))),
                                       {code.trimmed()});
    return rs.next() ? rs.text(0) : QString();
}
