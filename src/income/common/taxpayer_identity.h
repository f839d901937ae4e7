#pragma once
// The identity a new income record copies from the taxpayer it is entered for.

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace income {

struct TaxpayerIdentity {
    QString prefix;  // "OG" / "SG", empty when none is stored
    QString name;
    QString fileNo;
    QString ic;  // the three parts of the new identity-card number joined, a null part empty
};

// The taxpayer whose joined reference number equals the text exactly (as the register joins
// it); none when there is no such taxpayer.
std::optional<TaxpayerIdentity> FindTaxpayerIdentity(db::Connection& main, const QString& refNo);

}  // namespace income
