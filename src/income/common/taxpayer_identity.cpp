#include "income/common/taxpayer_identity.h"

#include "platform/db/db.h"
#include "taxpayer/common.h"

#include <QStringList>

namespace income {

const QString& TaxpayerIdentitySql()
{
    // The text never changes: it is made once, not at every look-up (a year end makes one for
    // each taxpayer it carries).
    static const QString sql = QStringLiteral("SELECT TP_REF_NO_PREFIX, TP_NAME, TP_FILE_NO, TP_IC_NEW_1, "
                                              "TP_IC_NEW_2, TP_IC_NEW_3 FROM TAXP_PROFILE WHERE %1 = ?")
                                   .arg(taxpayer::JoinedRefSql());
    return sql;
}

std::optional<TaxpayerIdentity> TaxpayerIdentityOf(db::Recordset& rs)
{
    if (!rs.next())
        return std::nullopt;
    // The columns in the order selected above.
    const QStringList ic = {rs.text(3), rs.text(4), rs.text(5)};
    return TaxpayerIdentity{rs.text(0), rs.text(1), rs.text(2), ic.join(QString()), DashedIc(ic),
                            {ic[0].trimmed(), ic[1].trimmed(), ic[2].trimmed()}};
}

std::optional<TaxpayerIdentity> FindTaxpayerIdentity(db::Connection& main, const QString& refNo)
{
    db::Recordset rs = main.query(TaxpayerIdentitySql(), {refNo});
    return TaxpayerIdentityOf(rs);
}

QString DashedIc(const QStringList& parts)
{
    bool any = false;
    QStringList trimmed;
    for (const QString& p : parts) {
        trimmed << p.trimmed();
        any = any || !trimmed.last().isEmpty();
    }
    return any ? trimmed.join(QLatin1Char('-')) : QString();
}

QString StoredIc(const QString& ic)
{
    QString bare = ic;
    bare.remove(QLatin1Char('-'));
    return bare.trimmed().isEmpty() ? QString() : ic;
}

}  // namespace income
