#pragma once
// The look-ups of the default-account dialog, on the main database. Taxpayer names compare
// without regard to case, because offices type names in whatever case comes; every value
// is a bound parameter, so a name with an apostrophe is found as typed.

#include <QString>

#include <optional>

namespace defaultaccount {

struct Taxpayer {
    QString name;   // TP_NAME as stored
    QString refNo;  // the three parts joined
};

bool TaxpayerNameExists(const QString& name);
// The stored YA equal to the trimmed year, if any.
std::optional<QString> StoredYear(const QString& year);
std::optional<QString> TaxpayerNameOfRef(const QString& refNo);

// Typed names are taken literally ("%" and "_" are no wildcards).

// Completion of a typed beginning of a name when the name box is left.
struct Completion {
    enum Outcome { NotFound, NoVisibleMatch, Found } outcome = NotFound;
    // What the name box holds afterwards (unchanged when nullopt).
    std::optional<QString> nameBox;
    // The reference number of the taxpayer completed to (empty when none).
    QString refNo;
};
// Walks the taxpayers whose name begins with the trimmed text, in name order: the first one the
// user may see wins; one hidden from the user empties the name box on the way.
Completion CompleteName(const QString& typed);
// Whether the taxpayer with that reference number is named exactly as the name box.
bool ReferenceHasName(const QString& refNo, const QString& name);

// The first taxpayer, in name order, whose name begins with the trimmed text and whom the user
// may see: a hidden taxpayer earlier in the order does not stop the choice of a visible one.
std::optional<Taxpayer> FirstVisibleTaxpayerLike(const QString& name);
// The reference number (trimmed) of the first taxpayer with exactly that name whom the user may
// see: a name shared with a hidden taxpayer never resolves to that one.
std::optional<QString> FirstVisibleRefNoNamed(const QString& name);

}  // namespace defaultaccount
