#include "form_export/efiling/DataFileItems.h"

#include "computation/engine/gift_lines.h"
#include "computation/engine/rebate_lines.h"
#include "computation/schema/adjusted_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/partnership_columns.h"
#include "form_export/efiling/item_fill.h"
#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FormBFields.h"
#include "law/reliefs.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/text_chars.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <map>

namespace efiling {

using formb::Record;

namespace {

using itemfill::blank;
using itemfill::Fill;
using itemfill::upper;
using itemfill::zeros;

// A column as stored, else the dash default when NULL or blank.
QString orDash(const Record& r, const char* column, double width)
{
    return blank(r.raw(column)) ? formfill::DashFill(width) : r.raw(column);
}

// A stored date as ddmmyyyy; texts that are no date stay as they are.
QString dateText(const Record& r, const char* column)
{
    const QDate d = formb::DateOf(r.value(column));
    return d.isValid() ? formfill::DdMmYyyy(d) : r.raw(column);
}

// "0" as stored gives the empty text.
QString zeroEmpty(const QString& s) { return s == u"0" ? QString() : s; }

// ---- particulars and part A ----

// 1 to 7: the name and the numbers that identify the taxpayer.
void identity(Fill& f, const Record& p)
{
    f.name(QStringLiteral("1_1"), QStringLiteral("1_2"), Fill::stored(p, "TP_NAME", "1_1"), 28, true,
           {QStringLiteral("Akuan_1")}, {QStringLiteral("Akuan_2")});
    f.put("2_1", f.rq.prefix);
    f.put("2_2", f.rq.refNo);
    // Form B leaves the number out when a part is missing; Form BE joins the parts it has.
    const QString ic = f.be ? p.text("TP_IC_NEW_1") + p.text("TP_IC_NEW_2") + p.text("TP_IC_NEW_3")
                            : formb::NewIdentityNumber(p);
    f.put("3", ic);
    f.put("Akuan_3", ic);
    if (f.be)
        f.put("4", orDash(p, "TP_IC_OLD", 8));
    else
        f.put("4", blank(p.raw("TP_IC_OLD")) ? QString() : p.raw("TP_IC_OLD"));
    f.put("5", orDash(p, "TP_POLICE_NO", 12));
    f.put("6", orDash(p, "TP_ARMY_NO", 8));
    f.put("7", orDash(p, "TP_PASSPORT_NO", 12));
}

// A1 to A9: residence, sex, marriage and the type of assessment.
void personalStatus(Fill& f, const Record& p)
{
    f.put("A1", Fill::stored(p, "TP_RESIDENCE", "A1"));
    f.put("A2", blank(p.raw("TP_COUNTRY")) ? QString() : p.raw("TP_COUNTRY"));
    f.put("A3", Fill::stored(p, "TP_GENDER", "A3"));
    f.put("A4", Fill::stored(p, "TP_STATUS", "A4"));
    const QString noDate = f.be ? QString() : formfill::DashFill(8);
    f.put("A5", blank(p.raw("TP_DATE_MARRIAGE")) ? noDate : dateText(p, "TP_DATE_MARRIAGE"));
    f.put("A6", p.isNull("TP_DATE_DIVORCE") ? noDate : dateText(p, "TP_DATE_DIVORCE"));
    // A single or widowed taxpayer's return carries no type of assessment and no spouse in whose
    // name it is raised, whatever the profile keeps from before.
    const QString status = p.raw("TP_STATUS").trimmed();
    const bool noSpouse = status == QLatin1String("1") || status == QLatin1String("3");
    f.put("A7", noSpouse || p.raw("TP_TYPE_ASSESSMENT").isNull() ? QString() : p.raw("TP_TYPE_ASSESSMENT"));
    // In whose name the assessment is raised: asked of a combined assessment alone.
    const bool combined = p.raw("TP_TYPE_ASSESSMENT").trimmed() == QLatin1String("1");
    f.put("A8",
          noSpouse || !combined || blank(p.raw("TP_ASSESSMENTON")) ? QString() : zeroEmpty(p.raw("TP_ASSESSMENTON")));
    f.put("A9", blank(p.raw("TP_KUP")) ? QString() : zeroEmpty(p.raw("TP_KUP")));
}

// The address of one kind (CURR, REG, COM, BANK: the profile's columns TP_<kind>_ADD_LINE1 to 3,
// _POSTCODE, _CITY and _STATE) into the items `item`_1 to _6; "0" into _7 when `fixed`.
void addressBlock(Fill& f, const Record& p, const QString& item, const char* kind, bool fixed)
{
    const auto column = [&](const char* part) { return QByteArray("TP_") + kind + '_' + part; };
    const QByteArray line1 = column("ADD_LINE1"), line2 = column("ADD_LINE2"), line3 = column("ADD_LINE3");
    const QByteArray postcode = column("POSTCODE"), city = column("CITY"), state = column("STATE");
    f.address(40, item + "_1", item + "_2", item + "_3", p, line1.constData(), line2.constData(), line3.constData());
    f.put(item + "_4", Fill::stored(p, postcode.constData(), item + "_4"));
    f.put(item + "_5", upper(Fill::stored(p, city.constData(), item + "_5")));
    f.put(item + "_6", blank(p.raw(state.constData())) ? QString() : upper(p.raw(state.constData())));
    if (fixed)
        f.put(item + "_7", QStringLiteral("0"));
}

// The employer, the telephones, the e-mail and the bank, from item A`n`.
void employerAndBank(Fill& f, const Record& p, int n)
{
    const auto a = [&](int k) { return QStringLiteral("A%1").arg(k); };
    if (blank(p.raw("TP_EMPLOYERNAME")))
        f.put(a(n) + "_1", formfill::DashFill(26));
    else
        f.name(a(n) + "_1", a(n) + "_2", p.raw("TP_EMPLOYERNAME"), 26, false);
    f.put(a(n + 1), blank(p.raw("TP_STAFF_NO")) ? formfill::DashFill(12) : upper(p.raw("TP_STAFF_NO")));
    const QString employerNo = upper(p.raw("TP_EMPLOYER_NO2") + p.raw("TP_EMPLOYER_NO3"));
    f.put(a(n + 2), blank(employerNo) ? QString() : employerNo);
    const auto phone = [&](const QString& item, const char* code, const char* number) {
        bool fits = true;
        const QString t = formfill::JoinPhone(p.raw(code), p.raw(number), &fits);
        if (!fits)
            f.out.cut << item;
        f.put(item, blank(t) ? formfill::DashFill(13) : t);
    };
    phone(a(n + 3), "TP_TEL1", "TP_TEL2");
    phone(a(n + 4), "TP_EMPLOYER_TEL1", "TP_EMPLOYER_TEL2");
    f.put(a(n + 5), text::leftWhole(p.raw("TP_EMAIL"), 26));
    f.put(a(n + 6), text::leftWhole(p.raw("TP_BANK"), 26));
    f.put(a(n + 7), blank(p.raw("TP_BANK_ACC")) ? formfill::DashFill(26) : p.raw("TP_BANK_ACC"));
    addressBlock(f, p, a(n + 8), "BANK", false);
}

void particulars(Fill& f, const Record& p)
{
    identity(f, p);
    personalStatus(f, p);
    addressBlock(f, p, QStringLiteral("A10"), "CURR", true);
    addressBlock(f, p, QStringLiteral("A11"), "REG", true);
    // Form BE has no business address: the items after it are numbered one lower.
    if (!f.be)
        addressBlock(f, p, QStringLiteral("A12"), "COM", true);
    employerAndBank(f, p, f.be ? 12 : 13);
    if (f.be)
        f.at(28);
}

// ---- part B and lines C1 to C6 ----

void partB(Fill& f, const Record& p)
{
    const QString name = p.raw("TP_HW_NAME");
    if (blank(name))
        f.put("B1_1", formfill::DashFill(28));
    else
        f.name(QStringLiteral("B1_1"), QStringLiteral("B1_2"), name, 28, true);
    f.put("B2_1", Fill::stored(p, "TP_HW_REF_NO_PREFIX", "B2_1"));
    f.put("B2_2", p.raw("TP_HW_REF_NO1") + p.raw("TP_HW_REF_NO2") + p.raw("TP_HW_REF_NO3"));
    const QString ic = p.raw("TP_HW_IC_NEW1") + p.raw("TP_HW_IC_NEW2") + p.raw("TP_HW_IC_NEW3");
    f.put("B3", blank(ic) ? QString() : ic);
    f.put("B4", orDash(p, "TP_HW_IC_OLD", 8));
    f.put("B5", orDash(p, "TP_HW_POLICE_NO", 12));
    f.put("B6", orDash(p, "TP_HW_ARMY_NO", 8));
    f.put("B7", orDash(p, "TP_HW_PASSPORT_NO", 12));
    if (f.be)
        f.at(32);
}

// The rental income taxed as a business (section 4A), when the other sources hold one above 0.
double businessRental(Fill& f)
{
    const char* const rental = source_columns::os::kSec4ARental;
    const Record os = f.first(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
            .arg(QLatin1String(source_columns::os::kSec4ARental), QLatin1String(source_columns::kOtherSource.table()),
                 QLatin1String(source_columns::kOtherSource.record.year),
                 QLatin1String(source_columns::kOtherSource.record.refNo)),
        {f.rq.ya, f.rq.refNo});
    if (os.exists() && !os.isNull(rental)) {
        bool ok = false;
        const double v = amount::parse(os.raw(rental), &ok);
        if (ok && v > 0)
            return v;
    }
    return 0;
}

// The income of slot C`slot` as a whole number; returns what it shows.
double slotIncome(Fill& f, const Record& row, const char* column, int slot)
{
    const QString item = QStringLiteral("C%1_2").arg(slot);
    const QString w = Fill::whole(row, column, item);
    f.put(item, w);
    return amount::parse(w);
}

// The three slots from C`first` of which `filled` hold an income: "0" in the others.
void zeroEmptySlots(Fill& f, int first, int filled)
{
    for (int k = std::max(filled, 0); k < 3; ++k)
        f.put(QStringLiteral("C%1_2").arg(first + k), "0");
}

void businessSlots(Fill& f)
{
    const std::vector<Record> rows =
        f.all(QStringLiteral("SELECT ADJ_BUSINESS, ADJSI_NET_STAT_INCOME FROM %1 WHERE ADJ_REF_NO = ? AND "
                             "ADJ_YA = ? ORDER BY ADJ_BUSINESS")
                  .arg(QLatin1String(source_columns::kAdjustedIncome.record.table)),
              {f.rq.refNo, f.rq.ya});
    int n = static_cast<int>(rows.size());
    double s = 0;
    const double rental = businessRental(f);
    const auto code = [&](int slot, const Record& row) {
        const QString item = QStringLiteral("C%1_1").arg(slot);
        const Record bc = f.first(QStringLiteral("SELECT BC_CODE FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? "
                                                 "AND BC_BUSINESSSOURCE = ?"),
                                  {f.rq.refNo, f.rq.ya, row.raw("ADJ_BUSINESS")});
        if (bc.exists())
            f.put(item, Fill::stored(bc, "BC_CODE", item));
    };
    for (int slot = 1; slot <= 2 && slot <= n; ++slot) {
        const Record& row = rows[static_cast<size_t>(slot - 1)];
        code(slot, row);
        s += slotIncome(f, row, "ADJSI_NET_STAT_INCOME", slot);
    }
    if (n > 2) {
        if (rental > 0 || n > 3) {
            double total = 0;
            for (const Record& row : rows)
                total += Fill::number(row, "ADJSI_NET_STAT_INCOME", QStringLiteral("C3_2"));
            const double rest = rental + total - s;
            if (rest > 0) {
                code(3, rows[2]);
                f.put("C3_2", formfill::WholeNumber(rest));
            }
        } else {
            code(3, rows[2]);
            f.put("C3_2", Fill::whole(rows[2], "ADJSI_NET_STAT_INCOME", "C3_2"));
        }
    } else if (rental > 0) {
        f.put(QStringLiteral("C%1_2").arg(n + 1), formfill::WholeNumber(rental));
    }
    if (rental > 0)
        ++n;
    zeroEmptySlots(f, 1, n);
    f.at(24);
}

void partnershipSlots(Fill& f)
{
    static const char* const income =
        source_columns::feeding(source_columns::kPartnership, source_columns::Feeds::PartnershipIncome).name;
    const char* const source = source_columns::partnership::kSource;
    const schema::RecordColumns& record = source_columns::kPartnership.record;
    const std::vector<Record> rows =
        f.all(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? ORDER BY %1")
                  .arg(QLatin1String(source), QLatin1String(income), source_columns::partnershipTable(),
                       QLatin1String(record.refNo), QLatin1String(record.year)),
              {f.rq.refNo, f.rq.ya});
    const int m = static_cast<int>(rows.size());
    double s = 0;
    const int shown = std::min(m, m == 3 ? 3 : 2);
    for (int i = 0; i < shown; ++i) {
        const Record& row = rows[static_cast<size_t>(i)];
        const int slot = 4 + i;
        const Record tp = f.first(QStringLiteral("SELECT PS_FILE_NO2, PS_FILE_NO3 FROM TAXP_PARTNERSHIP WHERE "
                                                 "PS_KEY = ? AND PS_YA = ? AND PS_SOURCENO = ?"),
                                  {f.rq.refNo, f.rq.ya, row.value(source).toLongLong()});
        const QString fileItem = QStringLiteral("C%1_1").arg(slot);
        if (tp.exists())
            f.put(fileItem, Fill::stored(tp, "PS_FILE_NO2", fileItem) + Fill::stored(tp, "PS_FILE_NO3", fileItem));
        s += slotIncome(f, row, income, slot);
    }
    if (m > 2) {
        double total = 0;
        for (const Record& row : rows)
            total += row.isNull(income) ? 0 : Fill::number(row, income, "C6_2");
        const double rest = total - s;
        if (rest > 0)
            f.put("C6_2", formfill::WholeNumber(rest));
    }
    zeroEmptySlots(f, 4, m);
    f.at(28);
}

// ---- the computation: C8 to F3, K1a, K1b ----

// No computation stored: every amount item is "0".
void noComputation(Fill& f)
{
    if (f.be) {
        zeros(f, {"C1", "C2", "C3", "C4", "C5", "C6", "|36", "C8", "C9", "C10", "C11", "C12", "C13", "C15", "C17b",
                  "C18b", "|40", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "|44", "D14a_2", "D14a_4",
                  "D14c_2", "D14c_4", "|56", "D15", "D16", "D17", "D18", "E6", "E7", "E8", "E11", "E12", "E13", "E14",
                  "F2", "F3", "|60"});
        return;
    }
    f.put("C8", "0");
    f.at(32);
    zeros(f, {"C10", "C11", "C12", "C13", "C14", "C15", "C16", "C17", "C18", "C19", "C20", "C21", "C22", "|36",
              "C23", "C24", "C25", "C26", "C27", "C28", "C29", "C31", "C32A", "C33b", "C34b", "|40", "D1", "D2", "D3",
              "D4", "D5", "D6", "D7", "D8", "D9", "|44", "D14a_2", "D14a_4", "D14c_2", "D14c_4", "|56", "D15", "D16",
              "D17", "D18", "E6", "E7", "E8", "E11", "E12", "E13", "E14", "F2", "F3", "|60", "K1a", "K1b"});
}

// The computation's column as a whole number.
void putWhole(Fill& f, const Record& tc, const char* item, const char* column)
{
    f.put(item, Fill::whole(tc, column, item));
}

// One or two of the computation's columns added, as a plain number.
void putSum(Fill& f, const Record& tc, const char* item, const char* a, const char* b = nullptr)
{
    const double v = Fill::number(tc, a, item) + (b ? Fill::number(tc, b, item) : 0);
    f.put(item, amount::general(v));
}

// The computation's column in sen; `blankIsZero` writes "0" for a blank column.
void putSen(Fill& f, const Record& tc, const char* item, const char* column, bool blankIsZero)
{
    if (blankIsZero && blank(tc.raw(column))) {
        f.put(item, "0");
        return;
    }
    f.put(item, Fill::senDigits(Fill::number(tc, column, item), item, column));
}

// The gift lines found, in key order, into consecutive items from `first`: each what the
// computation deducted of it (a line limited to 7 % of the aggregate income no more than the
// limit let through; TC_DONATION_GIFT is the gifts deducted in all).
void giftItems(Fill& f, const Record& tc, int first)
{
    const QVariant key = tc.value("TC_KEY");
    std::map<int, double> entered;
    std::vector<std::pair<int, QString>> items;
    int giftItem = first;
    for (int k = 1; k <= 9; ++k) {
        const Record g = f.first(
            QStringLiteral("SELECT TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = ? ORDER BY TCG_KEY"),
            {key, k});
        if (!g.exists())
            continue;
        if (k > 6) {
            // Lines 7 and above have no item; what they hold counts towards the limit.
            entered[k] = amount::parse(g.raw("TCG_AMOUNT"));
            continue;
        }
        const QString item = QStringLiteral("C%1").arg(giftItem++);
        entered[k] = Fill::number(g, "TCG_AMOUNT", item);
        items.emplace_back(k, item);
    }
    if (items.empty())
        return;
    const std::map<int, double> deducted = computation::GiftLinesAsDeducted(
        f.rq.ya, entered, Fill::number(tc, "TC_DONATION_GIFT", items.front().second));
    for (const auto& [k, item] : items)
        f.put(item, formfill::WholeNumber(deducted.at(k)));
}

// The incomes by source: Form BE's item, Form B's, the column and the one added to it (the
// sums shown as plain numbers, the single columns as whole ones).
struct IncomeLine {
    const char* be;
    const char* b;
    const char* column;
    const char* plus;
};
constexpr IncomeLine kIncomeLines[] = {
    {"C1", "C10", "TC_EMPLOYMENT_INCOME", nullptr},
    {"C2", "C11", "TC_DIVIDEND", nullptr},
    {"C3", "C12", "TC_DISCOUNT", "TC_INTEREST"},
    {"C4", "C13", "TC_PREMIUM", "TC_RENTAL_ROYALTY"},
    {"C5", "C14", "TC_PENSION_AND_ETC", nullptr},
    {"C6", "C15", "TC_SEC4A", "TC_OTHER_GAIN_PROFIT"},
};

// The incomes, the gifts and the transfers between husband and wife (C1 to C18b, C8 to C34b).
void incomeItems(Fill& f, const Record& tc)
{
    if (!f.be) {
        putWhole(f, tc, "C8", "TC_BUSINESSLOSS_BF");
        f.at(32);
    }
    for (const IncomeLine& l : kIncomeLines) {
        if (l.plus)
            putSum(f, tc, f.be ? l.be : l.b, l.column, l.plus);
        else
            putWhole(f, tc, f.be ? l.be : l.b, l.column);
    }
    if (!f.be) {
        putSum(f, tc, "C16", "TC_ADDITION_43");
        putSum(f, tc, "C19", "TC_BUSINESSLOSS_CY");
        putSum(f, tc, "C21", "TC_PROSPECTING");
        putSum(f, tc, "C22", "TC_QUALIFYING_AG_EXP");
    }
    f.at(36);
    giftItems(f, tc, f.be ? 8 : 24);
    putWhole(f, tc, f.be ? "C15" : "C31", "TC_OTHER_DEDUCTION");
    if (!f.be)
        f.put("C32A", blank(tc.raw("TC_3")) ? QStringLiteral("0") : Fill::whole(tc, "TC_3", "C32A"));
    putSen(f, tc, f.be ? "C17b" : "C33b", "TC_TAX_DED_TRANSFER_TO_HW", false);
    putWhole(f, tc, f.be ? "C18b" : "C34b", "TC_INCOME_TRANSFER_FROM_HW");
}

// Relief lines: 1 to 13 and 17 to 19 must exist; line 4 and 10 to 13 stored as "0" are
// left empty, and so is a relief for a husband or wife the law does not give the taxpayer of
// `basis` (law::reliefRefusal), which the computation did not count.
void reliefItems(Fill& f, const QVariant& key, const law::SpouseBasis& basis)
{
    const auto relief = [&](int line) {
        const Record r = f.first(QStringLiteral("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"),
                                 {key, line});
        if (!r.exists())
            throw ItemError(QStringLiteral("The tax computation has no relief line %1: recompute it first.").arg(line));
        return r;
    };
    const auto reliefItem = [&](int line, const QString& item, bool zeroIsEmpty) {
        const Record r = relief(line);
        if (!law::reliefRefusal(f.rq.ya, line - 1, basis).isEmpty())
            f.put(item, QString());
        else if (zeroIsEmpty && r.raw("TCC_AMOUNT").trimmed() == u"0")
            f.put(item, QString());
        else
            f.put(item, Fill::whole(r, "TCC_AMOUNT", item));
    };
    for (int k = 1; k <= 9; ++k)
        reliefItem(k, QStringLiteral("D%1").arg(k), k == 4);
    f.at(44);
    for (int k = 10; k <= 13; ++k)
        reliefItem(k, QStringLiteral("D%1").arg(k), true);
    // The premium lines' rows (17 to 19) fill D15 to D17.
    for (const int line : law::kPremiumLines)
        reliefItem(law::reliefRow(line), QStringLiteral("D%1").arg(law::reliefRow(line) - 2), false);
    double line20 = 0;
    for (const Record& r : f.all(QStringLiteral("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"),
                                 {key, law::reliefRow(law::kOtherReliefsLine)}))
        line20 += Fill::number(r, "TCC_AMOUNT", QStringLiteral("D18"));
    f.put("D18", amount::general(line20));
    f.at(48);
}

// The children's counts (D14a, D14c) and the children of the studying line (D14b, D14d).
void childItems(Fill& f, const Record& tc)
{
    f.put("D14a_2", Fill::stored(tc, "TC_CHILD_BELOW18_100", "D14a_2"));
    f.put("D14a_4", Fill::stored(tc, "TC_CHILD_BELOW18_50", "D14a_4"));
    f.put("D14c_2", Fill::stored(tc, "TC_CHILD_DISABLE_100", "D14c_2"));
    f.put("D14c_4", Fill::stored(tc, "TC_CHILD_DISABLE_50", "D14c_4"));
    // The children of the studying line: one row each, full-rate children first, five rows.
    const std::vector<Record> children = f.all(
        QStringLiteral("SELECT TCC_100, TCC_50 FROM TAX_RELIEF_CHILD WHERE TC_KEY = ? AND TCC_KEY = ?"),
        {tc.value("TC_KEY"), law::reliefRow(law::kChildStudyingLine)});
    const auto none = [](const Record& r, const char* column) {
        return r.isNull(column) || r.raw(column) == u" ";
    };
    int item = 1;
    int full = 0;
    for (const Record& c : children) {
        if (!none(c, "TCC_50"))
            continue;
        if (full++ < 5) {
            const QString code = QStringLiteral("D14b_%1").arg(item);
            f.put(code, amount::general(Fill::number(c, "TCC_100", code)));
            item += 2;
        }
    }
    ++item;
    int half = 0;
    for (const Record& c : children) {
        if (full >= 5 || !none(c, "TCC_100"))
            continue;
        if (half++ >= 5 - full)
            break;
        const QString code = item == 2 ? QStringLiteral("D14d_2") : QStringLiteral("D14b_%1").arg(item);
        f.put(code, amount::general(Fill::number(c, "TCC_50", code)));
        item += 2;
    }
    f.at(56);
}

// The rebates, the set-offs, the instalments paid and the losses (E6 to F3, K1a, K1b).
void rebatesAndPayments(Fill& f, const Record& tc)
{
    // Each rebate line with what the computation gave of it: the tax taken by the earlier lines
    // first, so that the items add up to the total of rebates (computation::RebateLinesAsGiven).
    computation::RebateAmounts entered{};
    std::array<bool, computation::kRebateLineCount + 1> stored{};
    for (const Record& r : f.all(
             QStringLiteral("SELECT TCR_KEY, TCR_AMOUNT FROM TAX_REBATE WHERE TC_KEY = ? ORDER BY TCR_KEY, TCR_LINENO"),
             {tc.value("TC_KEY")})) {
        const int k = static_cast<int>(r.value("TCR_KEY").toLongLong());
        if (k < 1 || k > computation::kRebateLineCount || stored[static_cast<size_t>(k)])
            continue;
        stored[static_cast<size_t>(k)] = true;
        entered[static_cast<size_t>(k)] = Fill::number(r, "TCR_AMOUNT", QStringLiteral("E%1").arg(k + 3));
    }
    const computation::RebateAmounts given = computation::RebateLinesAsGiven(entered, tc.amount("TC_REBATES"));
    for (int k = 3; k <= 5; ++k) {
        if (!stored[static_cast<size_t>(k)])
            continue;
        const double v = given[static_cast<size_t>(k)];
        f.put(QStringLiteral("E%1").arg(k + 3), formfill::WholeNumber(k == 4 ? v : v * 100));
    }
    putSen(f, tc, "E11", "TC_SEC110_DIVIDEND", false);
    putSen(f, tc, "E12", "TC_SEC110_OTHERS", false);
    putSen(f, tc, "E13", "TC_1", true);
    putSen(f, tc, "E14", "TC_2", true);
    putSen(f, tc, "F2", "TC_INSTALLMENT_PAYMENT_SELF", false);
    putSen(f, tc, "F3", "TC_INSTALLMENT_PAYMENT_HW", false);
    f.at(60);
    if (!f.be) {
        putWhole(f, tc, "K1a", "TC_AL_CY_UNASORBED_LOSS");
        putWhole(f, tc, "K1b", "TC_AL_BAL_UNASORBED_LOSS");
    }
}

void computation(Fill& f, const Record& tc, const Record& profile)
{
    if (!tc.exists()) {
        noComputation(f);
        return;
    }
    incomeItems(f, tc);
    f.at(40);
    reliefItems(f, tc.value("TC_KEY"),
                law::spouseBasis(profile.raw("TP_GENDER"), profile.raw("TP_STATUS"), profile.raw("TP_TYPE_ASSESSMENT"),
                                 profile.raw("TP_ASSESSMENTON")));
    childItems(f, tc);
    rebatesAndPayments(f, tc);
}

// ---- K1d, G, H, J ----

// K1d: the pioneer income and what of it is carried forward.
void pioneerItems(Fill& f, const Record& tc)
{
    if (f.be) {
        // Form BE has no pioneer items.
    } else if (tc.exists()) {
        f.put("K1d_1", Fill::formatted(tc, "TC_PIONEER", "K1d_1"));
        f.put("K1d_2", Fill::formatted(tc, "TC_PIONEER_CF", "K1d_2"));
    } else {
        f.put("K1d_1", "0");
        f.put("K1d_2", "0");
    }
}

// G: up to three incomes of preceding years received in this one.
void precedingYears(Fill& f)
{
    int count = 0;
    const Record py = f.first(QStringLiteral("SELECT PY_KEY FROM PRECEDING_YEAR WHERE PY_REF_NO = ? AND PY_YA = ? "
                                             "ORDER BY PY_KEY"),
                              {f.rq.refNo, f.rq.ya});
    if (py.exists()) {
        const std::vector<Record> lines =
            f.all(QStringLiteral("SELECT PY_INCOME_TYPE, PY_PAYMENT_YEAR, PY_AMOUNT, PY_EPF FROM PRECEDING_YEAR_DETAIL "
                                 "WHERE PY_KEY = ? ORDER BY PY_DKEY"),
                  {py.value("PY_KEY")});
        for (const Record& l : lines) {
            if (count == 3)
                break;
            ++count;
            const QString g = QStringLiteral("G%1_").arg(count);
            if (count > 1)
                f.put(g + "1", upper(Fill::stored(l, "PY_INCOME_TYPE", g + "1")));
            f.put(g + "2", blank(l.raw("PY_PAYMENT_YEAR")) ? QString() : l.raw("PY_PAYMENT_YEAR"));
            f.put(g + "3", l.isNull("PY_AMOUNT") ? QStringLiteral("0") : Fill::whole(l, "PY_AMOUNT", g + "3"));
            f.put(g + "4", blank(l.raw("PY_EPF")) ? QStringLiteral("0") : Fill::whole(l, "PY_EPF", g + "4"));
        }
    }
    for (int slot = count + 1; slot <= 3; ++slot) {
        const QString g = QStringLiteral("G%1_").arg(slot);
        f.put(g + "2", QString());
        f.put(g + "3", "0");
        f.put(g + "4", "0");
    }
    f.at(64);
}

// H: the disposal of real property and its declaration.
void disposal(Fill& f)
{
    const Record dp = f.first(QStringLiteral("SELECT DP_DISPOSAL, DP_DECLARE FROM DISPOSAL WHERE DP_REF_NO = ? AND "
                                             "DP_YA = ? ORDER BY DP_KEY"),
                              {f.rq.refNo, f.rq.ya});
    const auto yesNo = [&](const char* item, const char* column) {
        const QString v = upper(dp.raw(column));
        if (v == u"YES")
            f.put(item, "1");
        else if (v == u"NO")
            f.put(item, "2");
    };
    if (!dp.exists()) {
        f.put("H1", "2");
    } else {
        yesNo("H1", "DP_DISPOSAL");
        yesNo("H2", "DP_DECLARE");
    }
    f.at(68);
}

// J: the administrator of a deceased taxpayer's estate.
void administrator(Fill& f)
{
    const Record p = f.first(QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE COALESCE(TP_REF_NO1, '') || "
                                            "COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '') = ?"),
                             {f.rq.refNo});
    if (!p.exists())
        return;
    if (f.be && blank(p.raw("TP_ADM_NAME")))
        f.put("J1_1", "-");
    // Most taxpayers have no administrator: no name stored is an empty one.
    const QString name = p.raw("TP_ADM_NAME");
    if (!f.be || !blank(name))
        f.name(QStringLiteral("J1_1"), QStringLiteral("J1_2"), name, 28, false);
    const QString lastName = name.size() > 28 ? text::leftWhole(formfill::CutLine(name, 28).rest, 28) : name;
    const QString ic = p.raw("TP_ADM_IC_NEW1") + p.raw("TP_ADM_IC_NEW2") + p.raw("TP_ADM_IC_NEW3");
    // An empty name item clears the number; Form BE's "-" for no name counts as a name.
    f.put("J2", blank(lastName) && !(f.be && blank(name)) ? QString() : ic);
    const auto dashed = [&](const char* item, const char* column) {
        f.put(item, blank(p.raw(column)) ? QStringLiteral("-") : p.raw(column));
    };
    dashed("J3", "TP_ADM_IC_OLD");
    f.put("J4", p.isNull("TP_ADM_POLICE_NO") ? QStringLiteral("-") : p.raw("TP_ADM_POLICE_NO"));
    dashed("J5", "TP_ADM_ARMY_NO");
    dashed("J6", "TP_ADM_PASSPORT_NO");
}

void pioneerAndParticulars(Fill& f, const Record& tc)
{
    pioneerItems(f, tc);
    precedingYears(f);
    disposal(f);
    administrator(f);
}

// ---- K2, K3, L, M ----

// K2: the first two sources by id, then the rest of them together.
void capitalAllowances(Fill& f)
{
    struct Run {
        const char* table;
        const char* ref;
        const char* ya;
        const char* order;
        const char* used;
        const char* carried;
        const char* items[3];
        int progress;
    };
    namespace pcol = source_columns::partnership;
    const schema::RecordColumns& pn = source_columns::kPartnership.record;
    const Run runs[] = {
        {"INCOME_ADJUSTED", "ADJ_REF_NO", "ADJ_YA", "ADJ_BUSINESS", "ADCA_UTIL", "ADCA_BAL_CF", {"K2a", "K2b", "K2c"}, 72},
        {pn.table, pn.refNo, pn.year, pcol::kSource, pcol::kCAUtilised, pcol::kCABalanceCF, {"K2d", "K2e", "K2f"}, 76},
    };
    for (const Run& r : runs) {
        const std::vector<Record> rows = f.all(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? ORDER BY %6")
                                                   .arg(r.used, r.carried, r.table, r.ref, r.ya, r.order),
                                               {f.rq.refNo, f.rq.ya});
        int count = 0;
        double su = 0, sb = 0, tu = 0, tb = 0;
        for (const Record& row : rows) {
            ++count;
            const QString item = QString::fromLatin1(r.items[std::min(count, 3) - 1]);
            if (count <= 2) {
                const double u = Fill::number(row, r.used, item + "_1");
                const double b = Fill::number(row, r.carried, item + "_2");
                su += u;
                sb += b;
                f.put(item + "_1", formfill::WholeNumber(u));
                f.put(item + "_2", formfill::WholeNumber(b));
            }
            tu += row.amount(r.used);
            tb += row.amount(r.carried);
        }
        count = std::min(count, 2);
        if (!rows.empty() && (tu - su > 0 || tb - sb > 0)) {
            ++count;
            f.put(QString::fromLatin1(r.items[2]) + "_1", formfill::WholeNumber(tu - su));
            f.put(QString::fromLatin1(r.items[2]) + "_2", formfill::WholeNumber(tb - sb));
        }
        for (int k = count; k < 3; ++k) {
            f.put(QString::fromLatin1(r.items[k]) + "_1", "0");
            f.put(QString::fromLatin1(r.items[k]) + "_2", "0");
        }
        f.at(r.progress);
    }
}

// K3: one pair per withholding section 1 to 4, from the first four rows.
void withholdings(Fill& f)
{
    namespace column = source_columns::non_resident;
    const schema::RecordColumns& record = source_columns::kNonResident.record;
    bool marked[5] = {};
    const std::vector<Record> nr =
        f.all(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ? ORDER BY %1")
                  .arg(QLatin1String(column::kSection), QLatin1String(column::kGross), QLatin1String(column::kWithhold),
                       QLatin1String(record.table), QLatin1String(record.refNo), QLatin1String(record.year)),
              {f.rq.refNo, f.rq.ya});
    const auto k3 = [](int section) { return QStringLiteral("K3%1").arg(QChar(u'a' + section - 1)); };
    for (size_t i = 0; i < nr.size() && i < 4; ++i) {
        const int section = static_cast<int>(Fill::number(nr[i], column::kSection, QStringLiteral("K3")));
        if (section < 1 || section > 4)
            continue;
        marked[section] = true;
        f.put(k3(section) + "_1", Fill::whole(nr[i], column::kGross, k3(section) + "_1"));
        f.put(k3(section) + "_2", Fill::whole(nr[i], column::kWithhold, k3(section) + "_2"));
    }
    for (int section = 1; section <= 4; ++section)
        if (!marked[section]) {
            f.put(k3(section) + "_1", "0");
            f.put(k3(section) + "_2", "0");
        }
}

// L: the first four further-deduction lines, record by record.
void furtherDeductions(Fill& f)
{
    int slot = 1;
    for (const Record& adj : f.all(QStringLiteral("SELECT ADJ_KEY FROM %1 WHERE ADJ_REF_NO = ? AND "
                                                  "ADJ_YA = ? ORDER BY ADJ_BUSINESS, ADJ_KEY")
                                       .arg(QLatin1String(source_columns::kAdjustedIncome.record.table)),
                                   {f.rq.refNo, f.rq.ya})) {
        for (const Record& line : f.all(QStringLiteral("SELECT ADJD_CLAIM_CODE, ADJD_AMOUNT FROM %1 "
                                                       "WHERE ADJ_KEY = ? ORDER BY ADJD_ID")
                                            .arg(QLatin1String(source_columns::kFurtherDeductionLines.table)),
                                        {adj.value("ADJ_KEY")})) {
            if (slot > 4)
                break;
            const QString l = QStringLiteral("L%1_").arg(slot++);
            f.put(l + "1", Fill::stored(line, "ADJD_CLAIM_CODE", l + "1"));
            f.put(l + "2", Fill::whole(line, "ADJD_AMOUNT", l + "2"));
        }
    }
    // Then the taxpayer's share of his partnerships' claims.
    for (const Record& line : f.all(source_columns::partnershipClaimsOfYear(), {f.rq.refNo, f.rq.ya})) {
        if (slot > 4)
            break;
        const QString l = QStringLiteral("L%1_").arg(slot++);
        f.put(l + "1", Fill::stored(line, "ADJD_CLAIM_CODE", l + "1"));
        f.put(l + "2", Fill::whole(line, "ADJD_AMOUNT", l + "2"));
    }
    for (; slot <= 4; ++slot)
        f.put(QStringLiteral("L%1_2").arg(slot), "0");
    f.at(80);
}

// M: incentive claims and the exempt pioneer income.
void incentiveClaims(Fill& f, const Record& tc)
{
    if (!tc.exists()) {
        zeros(f, {"M1_1", "M1_2", "M2_1", "M2_2", "M3", "M4", "M5"});
    } else {
        for (const Record& c : f.all(QStringLiteral("SELECT TIC_KEY, TIC_CLAIM, TIC_CF FROM TAX_INCENTIVE_CLAIM WHERE "
                                                    "TC_KEY = ? ORDER BY TIC_KEY"),
                                     {tc.value("TC_KEY")})) {
            const int k = c.value("TIC_KEY").toInt();
            if (k == 1 || k == 2) {
                const QString m = QStringLiteral("M%1_").arg(k);
                f.put(m + "1", Fill::whole(c, "TIC_CLAIM", m + "1"));
                f.put(m + "2", blank(c.raw("TIC_CF")) ? QStringLiteral("0") : Fill::whole(c, "TIC_CF", m + "2"));
            } else if ((k == 3 || k == 4) && !c.isNull("TIC_CF")) {
                const QString m = QStringLiteral("M%1").arg(k);
                f.put(m, blank(c.raw("TIC_CF")) ? QStringLiteral("0") : Fill::whole(c, "TIC_CF", m));
            }
        }
        f.put("M5", Fill::formatted(tc, "TC_PIONEER_EXEMPTED", "M5"));
    }
    f.at(84);
}

void allowancesAndClaims(Fill& f, const Record& tc)
{
    capitalAllowances(f);
    withholdings(f);
    furtherDeductions(f);
    incentiveClaims(f, tc);
}

// ---- the declaration and the tax agent ----

// The firm's telephone: the part before the first "-" ends in the third character and the
// dashes and blanks are left out; without a dash three blanks lead.
QString firmPhone(const QString& stored)
{
    const QString t = stored.trimmed();
    if (!stored.contains(QLatin1Char('-')))
        return QStringLiteral("   ") + t;
    const qsizetype p = t.indexOf(QLatin1Char('-')) + 1;
    const qsizetype k = std::max<qsizetype>(0, 3 - (p - 1));
    QString digits = t;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    return QString(k, QLatin1Char(' ')) + digits;
}

void declaration(Fill& f)
{
    f.put("Akuan_4", "1");
    if (f.rq.taxAgentKey.isEmpty())
        return;
    const Record a = f.first(QStringLiteral("SELECT * FROM TAXA_PROFILE WHERE TA_KEY = ?"), {f.rq.taxAgentKey});
    if (!a.exists())
        return;
    if (f.be && blank(a.raw("TA_CO_NAME")))
        f.put("a_1", "-");
    else
        f.name(QStringLiteral("a_1"), QStringLiteral("a_2"), Fill::stored(a, "TA_CO_NAME", "a_1"), 26, true);
    f.address(30, "b_1", "b_2", "b_3", a, "TA_ADD_LINE1", "TA_ADD_LINE2", "TA_ADD_LINE3");
    f.put("b_4", Fill::stored(a, "TA_ADD_POSTCODE", "b_4"));
    f.put("b_5", upper(Fill::stored(a, "TA_ADD_CITY", "b_5")));
    f.put("b_6", blank(a.raw("TA_ADD_STATE")) ? QStringLiteral("-") : a.raw("TA_ADD_STATE"));
    f.put("c", firmPhone(Fill::stored(a, "TA_TEL_NO", "c")));
    if (!blank(a.raw("TA_MOBILE")))
        f.put("d", firmPhone(a.raw("TA_MOBILE")));
    f.put("e", blank(a.raw("TA_EMAIL")) ? QString() : text::leftWhole(a.raw("TA_EMAIL"), 26));
    f.put("f", blank(a.raw("TA_LICENSE")) ? formfill::DashFill(f.be ? 13 : 10) : a.raw("TA_LICENSE"));
    f.put("TkhFirma", formfill::DdMmYyyy(f.rq.today));
    f.put("JwtFirma", "-");
}

}  // namespace

namespace {

Result items(db::Connection& main, const Request& request, const Progress& progress, bool be)
{
    Fill f(main, request, progress, be);
    f.at(0);
    Record p = f.first(QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE COALESCE(TP_REF_NO1, '') || "
                                      "COALESCE(TP_REF_NO2, '') || COALESCE(TP_REF_NO3, '') = ?"),
                       {request.refNo});
    if (!p.exists())
        throw ItemError(QStringLiteral("No taxpayer has the reference number %1.").arg(request.refNo));
    formb::TakeEmployerOfTheYear(main, p, request.refNo, request.ya);
    particulars(f, p);
    partB(f, p);
    if (!be) {
        businessSlots(f);
        partnershipSlots(f);
    }
    const Record tc = f.first(QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?"),
                              {request.refNo, request.ya});
    computation(f, tc, p);
    pioneerAndParticulars(f, tc);
    if (!be) {
        allowancesAndClaims(f, tc);
        accounts(f);
    } else {
        f.at(96);
    }
    declaration(f);
    f.at(100);
    return std::move(f.out);
}

}  // namespace

Result FormBItems(db::Connection& main, const Request& request, const Progress& progress)
{
    return items(main, request, progress, false);
}

Result FormBEItems(db::Connection& main, const Request& request, const Progress& progress)
{
    return items(main, request, progress, true);
}

}  // namespace efiling
