#pragma once
// What a partner's computation was linked from. Each income row that the link to partnership
// writes keeps a digest of the CP30 figures it was made of (its column partnership::kLinkedCp30,
// computation/schema/partnership_columns.h): when the partnership's figures change afterwards
// (its Form P saved again, a statement corrected, a partner's share changed), the digest of what
// the partnership database holds no longer matches, and the partner's computation says that it
// does not follow them until he is linked again. A row the user entered by hand keeps no digest
// and is never said to differ.

#include <QString>

#include <vector>

namespace db {
class Connection;
}

namespace computation {

// The digest of a partner's CP30 figures (his joined reference number and prefix) of a year that
// make his income from one partnership (its reference number without the "D"): that
// partnership's statements of him, and those of his other partnerships that carry a share of its
// income, each with his share of their claims. Only the figures the link carries count; an amount
// counts by its value, whatever its text.
QString LinkedFiguresDigest(db::Connection& partnership, const QString& refNo, const QString& prefix, const QString& ya,
                            const QString& partnershipRefNo);

// A partnership and year whose figures changed since the partner was linked.
struct ChangedSinceLinked {
    QString partnership;  // "D" and the file number, as the income row names it
    QString ya;
    bool operator==(const ChangedSinceLinked&) const = default;
};

// The partnerships and years, `ya` and those before it, of which the partner's linked income
// rows were made of other CP30 figures than the partnership database holds now; in year order.
// The computation of a year follows the allowances and losses of the years before it, so an
// earlier year's change counts. An empty `ya` takes every year. Throws db::DbError.
std::vector<ChangedSinceLinked> PartnershipsChangedSinceLinked(db::Connection& main, db::Connection& partnership,
                                                               const QString& refNo, const QString& ya = {});

// What the partner's worksheet says of them: empty for none.
QString ChangedSinceLinkedNotice(const std::vector<ChangedSinceLinked>& changed);

}  // namespace computation
