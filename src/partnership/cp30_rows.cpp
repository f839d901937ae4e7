/*
 * Rebuilds a record's stored rows per partner by deleting the old set and multiplying the record's
 * figures by each partner's ratio. The source figures are read once, before the partner loop, and
 * the same recordsets then serve each partner in turn, so their cursor positions matter.
 * PartnerRatio gives the multiplier and Apportion turns one source text into one stored text.
 * Deletes, reads and inserts run under a single transaction, which both return paths commit.
 */
#include "partnership/cp30_rows.h"

#include "partnership/partnership_register.h"
#include "platform/amount.h"

namespace partnership {

namespace {

// fromLatin1 maps each byte to one character, so only ASCII or Latin-1 literals come out as
// written.
QString S(const char* text)
{
    return QString::fromLatin1(text);
}

// The Form P figures apportioned to columns 35 to 56 of a partner's row: CP30 column, source
// column, two decimals.
struct Share {
    const char* target;
    const char* source;
    // Decides both the rounding passed to Apportion and the form of the zero stored for a source
    // that is not numeric: "0.00" or "0".
    bool two;
};
// The loop in GenerateCP30Rows walks this table, so a further column of this kind needs only a
// line here. Both names reach the database as spelled, and the source must be a column of
// PARTNERSHIP_INCOME.
const Share kShares[] = {
    {"CP_DIV_MALDIV", "P_DIV_MALDIV", false},
    {"CP_TAX_MALDIV", "P_TAX_MALDIV", true},
    {"CP_DIV_CTRY_W_AVDANCE", "P_DIV_CTRY_W_AVDANCE", false},
    {"CP_TAX_CTRY_W_AVDANCE", "P_TAX_CTRY_W_AVDANCE", true},
    {"CP_DIV_CTRY_WTOUT_AVDANCE", "P_DIV_CTRY_WTOUT_AVDANCE", false},
    {"CP_TAX_CTRY_WTOUT_AVDANCE", "P_TAX_CTRY_WTOUT_AVDANCE", true},
    {"CP_DIVISIBLE_INT_DIS", "P_DIVISIBLE_INT_DIS", false},
    {"CP_DIVISIBLE_RENT_ROY_PRE", "P_DIVISIBLE_RENT_ROY_PRE", false},
    {"CP_DIVISIBLE_NOTLISTED", "P_DIVISIBLE_NOTLISTED", false},
    {"CP_DIVISIBLE_ADD_43", "P_DIVISIBLE_ADD_43", false},
    {"CP_TAXDED_110", "P_TAXDED_110", true},
    {"CP_TAXDED_132", "P_TAXDED_132", true},
    {"CP_TAXDED_133", "P_TAXDED_133", true},
    {"CP_DIVS_EXP_1", "P_DIVS_EXP_1", false},
    {"CP_DIVS_EXP_2", "P_DIVS_EXP_2", false},
    {"CP_DIVS_EXP_3", "P_DIVS_EXP_3", false},
    {"CP_DIVS_EXP_4", "P_DIVS_EXP_4", false},
    {"CP_DIVS_EXP_5", "P_DIVS_EXP_5", false},
    {"CP_DIVS_EXP_6", "P_DIVS_EXP_6", false},
    {"CP_DIVS_EXP_7", "P_DIVS_EXP_7", false},
    {"CP_DIVS_EXP_8", "P_DIVS_EXP_8", false},
    {"CP_DIVS_EXP_9", "P_DIVS_EXP_9", false},
};

// No figure of the record feeds these columns; each partner's row gets "0" in them.
const char* const kWithholding[] = {"CP_WITHTAX_107A_GROSS", "CP_WITHTAX_107A_TAX",  "CP_WITHTAX_109_GROSS",
                                    "CP_WITHTAX_109_TAX",    "CP_WITHTAX_109A_GROSS", "CP_WITHTAX_109A_TAX",
                                    "CP_WITHTAX_109B_GROSS", "CP_WITHTAX_109B_TAX"};

}  // namespace

double PartnerRatio(const QString& share, const QString& basis)
{
    bool shareOk = false;
    bool basisOk = false;
    const double s = amount::parse(share, &shareOk);
    const double b = amount::parse(basis, &basisOk);
    // Blank texts are tested on their own, so the result does not depend on what parse reports for
    // them. The zero test keeps the division below from giving infinity or NaN, which would spread
    // into each figure of the partner.
    if (!shareOk || !basisOk || share.trimmed().isEmpty() || basis.trimmed().isEmpty() || b == 0)
        return 0;
    return s / b;
}

// With a ratio of 0.25, "101" gives 25.25, stored as 25 in whole form and as 25.25 with two
// decimals. Since each share is rounded alone, the partners' shares need not add up to the source:
// three partners at 1/3 of 100 get 33 each, 99 together.
QString Apportion(const QString& amountText, double ratio, bool twoDecimals)
{
    bool ok = false;
    double v = amount::parse(amountText, &ok);
    if (!ok)
        v = 0;
    // A small negative share can round to negative zero: -1 at 0.25 is -0.25, which rounds to -0.
    // Adding positive 0.0 turns that into plain 0 and changes no other value.
    const double share = amount::round(v * ratio, twoDecimals ? 2 : 0) + 0.0;  // no "-0"
    return twoDecimals ? amount::formatTwo(share) : amount::formatWhole(share);
}

QStringList GenerateCP30Rows(db::Connection& p, qint64 pKey, const QString& yaText, const QString& refNoText)
{
    const QString ya = yaText.trimmed();
    const QString refNo = refNoText.trimmed();
    QStringList notCarried;

    db::Transaction tx(p);
    // The two detail tables are cleared before CP30, and the inserts below go the other way round,
    // so a detail row never stands without its partner row.
    p.execute(S("DELETE FROM CP30_PRECEDING_YEAR WHERE P_KEY = ?"), {pKey});
    p.execute(S("DELETE FROM CP30_CLAIM WHERE P_KEY = ?"), {pKey});
    p.execute(S("DELETE FROM CP30 WHERE P_KEY = ?"), {pKey});

    db::Recordset partners =
        p.query(S("SELECT N.PN_KEY, N.PN_PREFIX, N.PN_REF_NO, N.PN_SHARE, N.PN_BASIS_APP FROM TAXP_PARTNERS N "
                  "INNER JOIN TAXP_PROFILE T ON N.PT_KEY = T.PT_KEY WHERE T.PT_REF_NO = ? ORDER BY N.PN_KEY"),
                {refNo});
    db::Recordset header = p.query(S("SELECT * FROM PARTNERSHIP_INCOME WHERE P_KEY = ?"), {pKey});
    // The old rows are already deleted here, so a record without partners or without a header ends
    // up with no rows at all. The commit makes that deletion last. header.next() also moves to the
    // header row that the loop reads later.
    if (partners.isEmpty() || !header.next()) {
        tx.commit();
        return notCarried;
    }

    // Only the first matching line by PI_KEY is used.
    db::Recordset own = p.query(S("SELECT * FROM P_BUSINESS_INCOME WHERE P_KEY = ? AND PI_REF_NO = ? AND "
                                  "PI_TYPE = 'Yes' ORDER BY PI_KEY"),
                                {pKey, refNo});
    const bool hasOwn = own.next();
    QString businessCode;
    // Without an own line, or with a null source number, the lookup is skipped and the business
    // code stays empty.
    if (hasOwn && !own.isNull(S("PI_SOURCENO")))
        businessCode = p.scalar(S("SELECT PS_CODE FROM TAXP_PSOURCE WHERE PS_YA = ? AND PS_REF_NO = ? AND "
                                  "PS_SOURCENO = ? ORDER BY PT_KEY, PS_KEY"),
                                {ya, refNo, own.integer(S("PI_SOURCENO"))})
                           .toString();

    // COALESCE keeps lines whose type is null, since in SQL a comparison of null with 'Yes' is not
    // true and would drop them. The order decides which line the rows carry.
    db::Recordset other = p.query(S("SELECT * FROM P_BUSINESS_INCOME WHERE P_KEY = ? AND PI_REF_NO <> ? AND "
                                    "COALESCE(PI_TYPE, '') <> 'Yes' ORDER BY PI_REF_NO, PI_SOURCENO, PI_KEY"),
                                  {pKey, refNo});
    // This next() steps over the line that will be carried, so the loop below names only those
    // after it: three lines give two entries. The loop leaves the cursor past the end, hence the
    // moveFirst() before the partners are handled.
    const bool hasOther = other.next();
    while (other.next())
        notCarried << QStringLiteral("%1%2 source %3")
                          .arg(kRefPrefix, other.text(S("PI_REF_NO")), other.text(S("PI_SOURCENO")));
    if (hasOther)
        other.moveFirst();

    db::Recordset preceding = p.query(S("SELECT * FROM PRECEDING_YEAR WHERE P_KEY = ? ORDER BY PY_DKEY"), {pKey});
    db::Recordset claims =
        p.query(S("SELECT PC_KEY, PC_CL_CODE, PC_AMOUNT FROM P_OTHER_CLAIMS WHERE P_KEY = ? ORDER BY PC_KEY"), {pKey});

    while (partners.next()) {
        const qint64 partnerKey = partners.integer(S("PN_KEY"));
        // An unusable share or basis gives 0, so the partner still gets his rows, with apportioned
        // figures of zero.
        const double r = PartnerRatio(partners.text(S("PN_SHARE")), partners.text(S("PN_BASIS_APP")));
        db::Row row{{S("P_KEY"), pKey},
                    {S("P_REF_PREFIX"), kRefPrefix},
                    {S("P_REF_NO"), refNo},
                    {S("P_YA"), ya},
                    {S("CP_KEY"), partnerKey},
                    {S("CP_PREFIX"), partners.text(S("PN_PREFIX"))},
                    {S("CP_REF_NO"), partners.text(S("PN_REF_NO"))}};

        auto ownShare = [&](const char* column) {
            return hasOwn ? Apportion(own.text(S(column)), r) : S("0");
        };
        // Both rounded texts are kept because their sum is stored further down. At 1/3, an income
        // of 100 and benefits of 100 give 33 + 33 = 66, while rounding a third of 200 would give
        // 67.
        const QString income = ownShare("PI_INCOME_LOSS");
        const QString benefits = ownShare("PI_P_BEBEFIT");
        // Copied as it stands, not multiplied by the ratio; the same holds for the other
        // partnership's column below.
        row.push_back({S("CP_B_PIONEER_INCOME"), hasOwn ? own.text(S("PI_PIONEER_INCOME")) : S("0")});
        row.push_back({S("CP_B_DIV_INCOME_LOSS"), income});
        // Source and target names differ in spelling and in the underscore before the number, so
        // neither can be derived from the other.
        for (int n = 1; n <= 10; ++n)
            row.push_back({QStringLiteral("CP_B_P_BEBEFIT%1").arg(n),
                           hasOwn ? Apportion(own.text(QStringLiteral("PI_P_BENEFIT_%1").arg(n)), r) : S("0")});
        row.push_back({S("CP_B_P_BEBEFIT_TOTAL"), benefits});
        row.push_back({S("CP_B_BAL_CHARGE"), ownShare("PI_BAL_CHARGE")});
        row.push_back({S("CP_B_BAL_ALLOWANCE"), ownShare("PI_BAL_ALLOWANCE")});
        row.push_back({S("CP_B_7A_ALLOWANCE"), ownShare("PI_7A_ALLOWANCE")});
        row.push_back({S("CP_B_EXP_ALLOWANCE"), ownShare("PI_EXP_ALLOWANCE")});
        // The sum of the two stored shares, so that the statement adds up as printed.
        row.push_back({S("CP_B_ADJ_INCOMELOSS"), amount::formatWhole(amount::parse(income) + amount::parse(benefits))});
        row.push_back({S("P_BISINESS_CODE"), businessCode});

        // Reads the row moveFirst() returned to, the same one for each partner.
        auto otherShare = [&](const char* column) {
            return hasOther ? Apportion(other.text(S(column)), r) : S("0");
        };
        row.push_back({S("CP_OP_PIONEER_INCOME"), hasOther ? other.text(S("PI_PIONEER_INCOME")) : S("0")});
        row.push_back({S("CP_OP_REF_PREFIX"), hasOther ? kRefPrefix : S("0")});
        row.push_back({S("CP_OP_REF_NO"), hasOther ? other.text(S("PI_REF_NO")) : S("0")});
        row.push_back({S("CP_OP_DIV_INCOME_LOSS"), otherShare("PI_INCOME_LOSS")});
        row.push_back({S("CP_OP_BAL_CHARGE"), otherShare("PI_BAL_CHARGE")});
        row.push_back({S("CP_OP_BAL_ALLOWANCE"), otherShare("PI_BAL_ALLOWANCE")});
        row.push_back({S("CP_OP_7A_ALLOWANCE"), otherShare("PI_7A_ALLOWANCE")});
        row.push_back({S("CP_OP_EXP_ALLOWANCE"), otherShare("PI_EXP_ALLOWANCE")});

        for (const Share& s : kShares) {
            const QString source = header.text(S(s.source));
            const QString value = amount::isNumeric(source) ? Apportion(source, r, s.two)
                                  : s.two                   ? S("0.00")
                                                            : S("0");
            row.push_back({S(s.target), value});
        }
        for (const char* column : kWithholding)
            row.push_back({S(column), S("0")});
        p.insertRow(S("CP30"), row);

        // The previous partner's pass left the cursor at the end. Going back before the first row
        // lets next() start over; without it only the first partner would get these lines.
        preceding.seek(-1);
        // Reference number and year come from the stored line itself, not from the arguments.
        // PY_DKEY is repeated for each partner, so CP_KEY is what tells their copies apart.
        while (preceding.next())
            p.insertRow(S("CP30_PRECEDING_YEAR"),
                        {{S("P_KEY"), pKey},
                         {S("P_REF_PREFIX"), preceding.text(S("P_REF_PREFIX"))},
                         {S("P_REF_NO"), preceding.text(S("P_REF_NO"))},
                         {S("P_YA"), preceding.text(S("P_YA"))},
                         {S("CP_KEY"), partnerKey},
                         {S("PY_DKEY"), preceding.integer(S("PY_DKEY"))},
                         {S("PY_INCOME_TYPE"), preceding.text(S("PY_INCOME_TYPE"))},
                         {S("PY_PAYMENT_YEAR"), preceding.text(S("PY_PAYMENT_YEAR"))},
                         {S("PY_AMOUNT"), Apportion(preceding.text(S("PY_AMOUNT")), r)},
                         {S("PY_EPF"), Apportion(preceding.text(S("PY_EPF")), r)},
                         {S("PY_MODE"), preceding.text(S("PY_MODE"))}});

        // Each partner claims his share of the partnership's claims of further deduction.
        claims.seek(-1);
        // PC_KEY is kept from the source claim, which ties each partner's share back to it.
        while (claims.next())
            p.insertRow(S("CP30_CLAIM"), {{S("P_KEY"), pKey},
                                          {S("P_REF_PREFIX"), kRefPrefix},
                                          {S("P_REF_NO"), refNo},
                                          {S("P_YA"), ya},
                                          {S("CP_KEY"), partnerKey},
                                          {S("PC_KEY"), claims.integer(S("PC_KEY"))},
                                          {S("PC_CL_CODE"), claims.text(S("PC_CL_CODE")).trimmed()},
                                          {S("PC_AMOUNT"), Apportion(claims.text(S("PC_AMOUNT")), r)}});
    }
    tx.commit();
    return notCarried;
}

}  // namespace partnership
