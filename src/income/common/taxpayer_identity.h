#pragma once
// The identity a new income record copies from the taxpayer it is entered for.

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
class Recordset;
}

namespace income {

struct TaxpayerIdentity {
    QString prefix;  // "OG" / "SG", empty when none is stored
    QString name;
    QString fileNo;
    QString ic;        // the three parts of the new identity-card number joined, a null part empty
    QString icDashed;  // the same parts joined by "-", as the adjusted income shows them
    QStringList icParts;  // the three parts, each trimmed
};

// The identity-card number as the records of tax settled, payments to non-residents and the
// like hold it: the parts joined with "-"; empty when every part is blank, never a bare "--".
QString DashedIc(const QStringList& parts);
// An identity number as a record stores it: one of blanks and hyphens alone says nothing and
// is stored empty.
QString StoredIc(const QString& ic);

// The taxpayer whose joined reference number equals the text exactly (as the register joins
// it); none when there is no such taxpayer.
std::optional<TaxpayerIdentity> FindTaxpayerIdentity(db::Connection& main, const QString& refNo);
// The statement FindTaxpayerIdentity sends (its one value the joined reference number), and the
// identity its next row holds, none when it has no row: for a run that sends the statement with
// others of its own.
const QString& TaxpayerIdentitySql();
std::optional<TaxpayerIdentity> TaxpayerIdentityOf(db::Recordset& rs);

}  // namespace income
