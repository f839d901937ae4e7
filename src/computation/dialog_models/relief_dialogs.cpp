#include "computation/dialog_models/relief_dialogs.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/chain.h"
#include "law/captions.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/msgbox.h"

#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace computation {

namespace {

using amount::parseOrZero;

QString whole(double v)
{
    return amount::formatWhole(v);
}

// A stored amount as the boxes show every amount: whole ringgit with thousands separators; one
// that holds sen, or no number, as it was stored.
QString shownAmount(const QString& stored)
{
    bool ok = false;
    const double v = amount::parse(stored, &ok);
    return ok && amount::isNumeric(stored) && amount::round(v, 0) == v ? whole(v) : stored;
}

void numberRows(std::vector<QStringList>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i][0] = QString::number(i + 1);
}

std::vector<QStringList> rowsOf(const LineTable& table, int columns, bool numbered)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= table.count(); ++i) {
        QStringList r = table[i].mid(0, columns);
        while (r.size() < columns)
            r << QString();
        if (numbered)
            r.prepend(QString::number(i));
        rows.push_back(r);
    }
    return rows;
}

LineTable tableOf(const std::vector<QStringList>& rows, int columns, int firstCell)
{
    LineTable t(columns);
    t.reset(static_cast<int>(rows.size()), columns);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columns; ++c)
            t.cell(static_cast<int>(i) + 1, c) = rows[i].value(firstCell + c);
    return t;
}

// What each kind of child stands for, in the order of ChildKind: its rows in the computation,
// the relief line its amount makes up and its kind in the law's child relief amounts.
struct ChildKindFacts {
    LineTable ComputationRecord::*rows;
    int reliefLine;
    int amountKind;
};
const ChildKindFacts kChildKinds[] = {
    {&ComputationRecord::ChildStudyingRows, law::kChildStudyingLine, 1},
    {&ComputationRecord::ChildBelow18Rows, law::kChildBelow18Line, 0},
    {&ComputationRecord::ChildDisabledRows, law::kChildDisabledLine, 2},
};

const ChildKindFacts& factsOf(ChildKind kind)
{
    return kChildKinds[static_cast<size_t>(kind)];
}

const LineTable& childTable(const ComputationRecord& rec, ChildKind kind)
{
    return rec.*factsOf(kind).rows;
}

LineTable& childTable(ComputationRecord& rec, ChildKind kind)
{
    return rec.*factsOf(kind).rows;
}

// The premium rows of each kind, in the order of PremiumKind.
LineTable ComputationRecord::*const kPremiumRows[] = {&ComputationRecord::LifePremiumRows,
                                                      &ComputationRecord::EducationPremiumRows,
                                                      &ComputationRecord::AnnuityPremiumRows};

const LineTable& premiumTable(const ComputationRecord& rec, PremiumKind kind)
{
    return rec.*kPremiumRows[static_cast<size_t>(kind)];
}

int premiumColumns(PremiumKind kind)
{
    return kind == PremiumKind::Life ? 8 : 5;
}

// An amount box left: empty, it shows 0; holding no number, it is refused with "Numeric Data
// expected !" and shows 0, and the answer is true (the box takes the focus back).
bool zeroUnlessNumeric(DialogBoxes& boxes, std::string_view box)
{
    if (boxes.text(box).trimmed().isEmpty())
        boxes.set(box, QStringLiteral("0"));
    if (amount::isNumeric(boxes.text(box)))
        return false;
    boxes.told({QStringLiteral("Numeric Data expected !"), msgbox::vbCritical, msgbox::kCaution});
    boxes.set(box, QStringLiteral("0"));
    return true;
}

// The qualifying amount of a claimed count, as the count boxes show it beside the count.
QString qualifying(const QString& count, double perChild)
{
    return count.trimmed().isEmpty() ? QStringLiteral("0") : whole(parseOrZero(count) * perChild);
}

}  // namespace

int childReliefLine(ChildKind kind)
{
    return factsOf(kind).reliefLine;
}

int childAmountKind(ChildKind kind)
{
    return factsOf(kind).amountKind;
}

// --- frmIncomeCALReliefsAdd ----------------------------------------------------------------------

std::string ReliefsDialog::amountBox(int line)
{
    return "txtAmount(" + std::to_string(line) + ")";
}

bool ReliefsDialog::isComputedLine(int line)
{
    return IsReliefTotalLine(line);
}

ReliefsDialog::ReliefsDialog(Worksheet& ws) : ws_(ws), year_(law::reliefYear(ws.gCurComputation.YA))
{
    ComputationRecord& rec = ws.gCurComputation;
    // The limits belong to the computation's year, whichever computation was open before.
    rec.ReliefLimits = year_.limits;

    for (int n = 0; n < law::kReliefLines; ++n)
        boxes_.declareNamed(amountBox(n), "0", [this, n](const std::string&) { amountChanged(n); });
    boxes_.declare("txtTotal", "0");
    for (const char* b :
         {"txtNoBelow18", "txtNoBelow18_100", "txtNoBelow18_50", "txtQAmtBelow18_100", "txtQAmtBelow18_50",
          "txtNoDisabled", "txtNoDisable18_100", "txtNoDisable18_50", "txtQAmtDisable_100", "txtQAmtDisable_50"})
        boxes_.declare(b, "0");

    // A line the year does not have shows what was stored for it (mostly nothing), which the user
    // may clear and the total does not count.
    for (int n = 0; n < law::kReliefLines; ++n)
        set(amountBox(n), shownAmount(rec.ReliefRows[static_cast<size_t>(n + 1)][ComputationRecord::Amount]));
    otherReliefs = rowsOf(rec.OtherReliefRows, 4, false);

    for (const ChildCount& c : kChildCounts)
        set(c.box, rec.*c.count);
    set("txtQAmtBelow18_100", qualifying(rec.ChildBelow18Full, perChild(ChildKind::Below18)));
    set("txtQAmtBelow18_50", qualifying(rec.ChildBelow18Half, perChild(ChildKind::Below18) / 2));
    set("txtQAmtDisable_100", qualifying(rec.ChildDisableFull, perChild(ChildKind::Disabled)));
    set("txtQAmtDisable_50", qualifying(rec.ChildDisableHalf, perChild(ChildKind::Disabled) / 2));

    for (ChildKind k : {ChildKind::Studying, ChildKind::Below18, ChildKind::Disabled})
        children_[static_cast<size_t>(k)] = rowsOf(childTable(rec, k), 8, true);
    for (PremiumKind k : {PremiumKind::Life, PremiumKind::Education, PremiumKind::Annuity}) {
        const int columns = premiumColumns(k);
        premiums_[static_cast<size_t>(k)] = tableOf(rowsOf(premiumTable(rec, k), columns, false), columns, 0);
    }
    recalcTotal();
}

const ComputationRecord& ReliefsDialog::record() const
{
    return ws_.gCurComputation;
}

double ReliefsDialog::perChild(ChildKind kind) const
{
    return law::childReliefPerChild(childAmountKind(kind), record().YA);
}

bool ReliefsDialog::inYear(int line) const
{
    return year_.lines[static_cast<size_t>(line)].inYear;
}

QString ReliefsDialog::notInYear(int line) const
{
    return QStringLiteral(
               "%1 is not a relief of YA %2: it takes no amount. An amount stored for it before can "
               "only be kept or cleared (0).")
        .arg(law::reliefName(line), record().YA.trimmed());
}

QString ReliefsDialog::refusal(int line) const
{
    return law::reliefRefusal(record().YA, line, ReliefBasisOf(ws_));
}

QString ReliefsDialog::notGiven(int line) const
{
    return QStringLiteral(
               "%1 is not given in YA %2: %3. It takes no amount, nor is the rebate for a husband or wife given "
               "with it. An amount stored for it before can only be kept or cleared (0).")
        .arg(law::reliefName(record().YA, line), record().YA.trimmed(), refusal(line));
}

double ReliefsDialog::amountOf(int line) const
{
    return parseOrZero(text(amountBox(line)));
}

void ReliefsDialog::amountChanged(int line)
{
    const std::string box = amountBox(line);
    if (text(box).isEmpty()) {
        set(box, QStringLiteral("0"));
        return;
    }
    recalcTotal();
}

void ReliefsDialog::recalcTotal()
{
    // Counted as the worksheet counts it; a box that holds no number yet counts nothing.
    set("txtTotal", whole(ReliefTotal(record().YA, ReliefBasisOf(ws_), [this](int n) {
            const QString& t = text(amountBox(n));
            return amount::isNumeric(t) ? amount::parse(t) : 0.0;
        })));
}

namespace {

// A limit notice warns (the box now holds less than typed); a relief given in full informs.
msgbox::Box caution(const QString& text)
{
    return {text, msgbox::vbExclamation, msgbox::kCaution};
}

}  // namespace

// A refusal offers the portion that counts: the box is given it, and the message says so and
// what to type instead.
void ReliefsDialog::giveSingleLimit(int line, double limit)
{
    boxes_.told(caution(QStringLiteral("Amount of ") + caption(line) + QStringLiteral(" is limited to RM ") +
                        whole(limit) +
                        QStringLiteral(" only !\n\nRM %1 of it counts, and the box now holds RM %1. Type less if "
                                       "less was spent.")
                            .arg(whole(limit))));
    set(amountBox(line), whole(limit));
}

// Lines `a` and `b` share `limit`; the one left (`n`) counts up to what the other leaves.
void ReliefsDialog::giveJointLimit(int n, int a, int b, double limit)
{
    const int other = n == a ? b : a;
    const double counts = std::max(0.0, limit - amountOf(other));
    boxes_.told(caution(QStringLiteral("Amount of ") + caption(a) + QStringLiteral(" + ") + caption(b) +
                        QStringLiteral(" is limited to RM ") + whole(limit) +
                        QStringLiteral(" only !\n\n%1 takes RM %2 of it, so RM %3 of %4 counts, and the box now "
                                       "holds RM %3. Type less if less was spent.")
                            .arg(caption(other), whole(amountOf(other)), whole(counts), caption(n))));
    set(amountBox(n), whole(counts));
}

bool ReliefsDialog::giveWithinLimits(int n, double a)
{
    const QString& ya = record().YA;
    if (law::reliefAllOrNothing(n)) {
        const double fixed = law::reliefLineLimit(ya, n);
        if (a == 0 || a == fixed)
            return false;
        boxes_.told({QStringLiteral("Amount of RM ") + whole(fixed) + QStringLiteral(" is given to ") + caption(n) +
                         QStringLiteral(" !"),
                     msgbox::vbInformation, msgbox::kCaution});
        set(amountBox(n), whole(fixed));
        return true;
    }
    // What counts is at most the line's own limit and what a limit it shares leaves; the
    // message names the one that holds it.
    const double own = law::reliefWithinItsLimit(ya, n, a);
    std::optional<law::SharedReliefLimit> holding;
    double counts = own;
    for (const law::SharedReliefLimit& shared : law::sharedReliefLimits(ya)) {
        if (!shared.holds(n))
            continue;
        const double room = std::max(0.0, shared.limit - amountOf(shared.otherThan(n)));
        if (room < counts) {
            counts = room;
            holding = shared;
        }
    }
    if (holding && a > counts) {
        giveJointLimit(n, holding->first, holding->second, holding->limit);
        return true;
    }
    if (own < a) {
        giveSingleLimit(n, own);
        return true;
    }
    return false;
}

bool ReliefsDialog::leaveAmount(int n)
{
    if (isComputedLine(n))
        return false;
    const std::string box = amountBox(n);
    bool refocus = zeroUnlessNumeric(boxes_, box);
    const double a = amountOf(n);
    // A line the year does not have, or a relief the law does not give the taxpayer, keeps what
    // was stored for it, or nothing.
    if (!takesAmount(n)) {
        const double stored = parseOrZero(record().ReliefRows[static_cast<size_t>(n + 1)][ComputationRecord::Amount]);
        if (a != 0 && a != stored) {
            boxes_.told(caution(inYear(n) ? notGiven(n) : notInYear(n)));
            set(box, shownAmount(record().ReliefRows[static_cast<size_t>(n + 1)][ComputationRecord::Amount]));
            refocus = true;
        }
    } else if (giveWithinLimits(n, a)) {
        refocus = true;
    }
    set(box, whole(amountOf(n)));
    return refocus;
}

const std::vector<QStringList>& ReliefsDialog::children(ChildKind kind) const
{
    return children_[static_cast<size_t>(kind)];
}

void ReliefsDialog::addChild(ChildKind kind, const QStringList& cells)
{
    auto& rows = children_[static_cast<size_t>(kind)];
    rows.push_back(QStringList{QString()} + cells);
    numberRows(rows);
    recount(kind);
}

void ReliefsDialog::replaceChild(ChildKind kind, size_t row, const QStringList& cells)
{
    auto& rows = children_[static_cast<size_t>(kind)];
    if (row >= rows.size())
        return;
    rows[row] = QStringList{QString()} + cells;
    numberRows(rows);
    recount(kind);
}

void ReliefsDialog::deleteChild(ChildKind kind, size_t row)
{
    auto& rows = children_[static_cast<size_t>(kind)];
    if (row >= rows.size())
        return;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
    numberRows(rows);
    recount(kind);
}

void ReliefsDialog::recount(ChildKind kind)
{
    double total = 0;
    int full = 0;
    int half = 0;
    const auto& rows = children_[static_cast<size_t>(kind)];
    for (const QStringList& r : rows) {
        if (amount::isNumeric(r.value(7))) {
            total += amount::parse(r.value(7));
            ++full;
        } else if (amount::isNumeric(r.value(8))) {
            total += amount::parse(r.value(8));
            ++half;
        }
    }
    const QString all = QString::number(rows.size());
    if (kind == ChildKind::Below18) {
        set("txtNoBelow18", all);
        set("txtNoBelow18_100", QString::number(full));
        set("txtNoBelow18_50", QString::number(half));
        set("txtQAmtBelow18_100", whole(full * perChild(kind)));
        set("txtQAmtBelow18_50", whole(half * perChild(kind) / 2));
    } else if (kind == ChildKind::Disabled) {
        set("txtNoDisabled", all);
        set("txtNoDisable18_100", QString::number(full));
        set("txtNoDisable18_50", QString::number(half));
        set("txtQAmtDisable_100", whole(full * perChild(kind)));
        set("txtQAmtDisable_50", whole(half * perChild(kind) / 2));
    }
    set(amountBox(childReliefLine(kind)), whole(total));
}

const LineTable& ReliefsDialog::premiums(PremiumKind kind) const
{
    return premiums_[static_cast<size_t>(kind)];
}

void ReliefsDialog::setPremiums(PremiumKind kind, const LineTable& lines, const QString& total)
{
    premiums_[static_cast<size_t>(kind)] = lines;
    set(amountBox(law::kPremiumLines[static_cast<size_t>(kind)]), total);
}

void ReliefsDialog::carryChildCounts(const ComputationRecord& last)
{
    auto counts = [this](const char* all, const char* full, const char* half, const char* qFull, const char* qHalf,
                         const QString& a, const QString& f, const QString& h, double perFull) {
        set(all, a);
        set(full, f);
        set(half, h);
        if (!f.isEmpty())
            set(qFull, whole(parseOrZero(f) * perFull));
        if (!h.isEmpty())
            set(qHalf, whole(parseOrZero(h) * perFull / 2));
    };
    counts("txtNoBelow18", "txtNoBelow18_100", "txtNoBelow18_50", "txtQAmtBelow18_100", "txtQAmtBelow18_50",
           last.ChildBelow18, last.ChildBelow18Full, last.ChildBelow18Half, perChild(ChildKind::Below18));
    counts("txtNoDisabled", "txtNoDisable18_100", "txtNoDisable18_50", "txtQAmtDisable_100", "txtQAmtDisable_50",
           last.ChildDisable, last.ChildDisableFull, last.ChildDisableHalf, perChild(ChildKind::Disabled));
}

// A child claimed at a relief of last year that this year offers at another amount (the reliefs
// raised from YA 2013, or in 2015) takes this year's amount in its place, at the same rate, and
// the kind's line becomes the sum of its children.
void ReliefsDialog::carryChildren(const ComputationRecord& last)
{
    const bool lastYearKnown = law::yearOf(last.YA) != 0;
    for (ChildKind kind : {ChildKind::Studying, ChildKind::Below18, ChildKind::Disabled}) {
        auto& rows = children_[static_cast<size_t>(kind)];
        rows = rowsOf(childTable(last, kind), 8, true);
        const QStringList before = law::childReliefAmounts(childAmountKind(kind), last.YA);
        const QStringList now = law::childReliefAmounts(childAmountKind(kind), record().YA);
        if (!lastYearKnown || before == now || rows.empty())
            continue;
        auto raised = [&](const QString& cell, bool half) {
            for (qsizetype i = 0; i < std::min(before.size(), now.size()); ++i) {
                const QString was = half ? ChildReliefClaim(before[i], false) : before[i];
                if (cell == was)
                    return half ? ChildReliefClaim(now[i], false) : now[i];
            }
            return cell;
        };
        double sum = 0;
        for (QStringList& row : rows) {
            row[7] = raised(row[7], false);
            row[8] = raised(row[8], true);
            for (int c : {7, 8})
                if (!row[c].isEmpty())
                    sum = amount::round(sum + parseOrZero(row[c]), 0);
        }
        set(amountBox(childReliefLine(kind)), whole(sum));
    }
}

bool ReliefsDialog::carryForward()
{
    const ComputationRecord& last = ws_.gLastYearComputation;
    if (last.YA.isEmpty() && last.RefNo.isEmpty()) {
        // Which year was looked for, so that the clerk knows what to enter first.
        const int year = law::yearOf(record().YA);
        const QString before =
            year ? QStringLiteral("Y/A %1").arg(year - 1) : QStringLiteral("the year before");
        boxes_.told({QStringLiteral("No Record Found!\r\rThere is no computation of %1 for %2 %3: there are no "
                                    "reliefs of last year to carry forward.")
                         .arg(before, record().RefPrefix.trimmed(), record().RefNo.trimmed()),
                     msgbox::vbInformation,
                     {}});
        return false;
    }
    carriedForward_ = true;
    // The self relief is the year's own, and a line the year does not have, or a relief the law
    // does not give the taxpayer this year, keeps what it holds.
    for (int n = 1; n < law::kReliefLines; ++n)
        if (takesAmount(n))
            set(amountBox(n), shownAmount(last.ReliefRows[static_cast<size_t>(n + 1)][ComputationRecord::Amount]));
    otherReliefs = rowsOf(last.OtherReliefRows, 4, false);
    carryChildCounts(last);
    carryChildren(last);
    for (PremiumKind k : {PremiumKind::Life, PremiumKind::Education, PremiumKind::Annuity}) {
        const int columns = premiumColumns(k);
        premiums_[static_cast<size_t>(k)] = tableOf(rowsOf(premiumTable(last, k), columns, false), columns, 0);
    }
    return true;
}

bool ReliefsDialog::refusesAnAmount()
{
    // Every amount must be a number before the worksheet takes the lines.
    for (int n = 0; n < law::kReliefLines; ++n) {
        if (!amount::isNumeric(text(amountBox(n)))) {
            boxes_.told({QStringLiteral("Numeric Data expected !"), msgbox::vbCritical, msgbox::kCaution});
            focusBox = amountBox(n);
            return true;
        }
    }

    // A line the year does not have takes no amount: one typed for it is refused by name, while
    // what was stored before may stay (not counted, and named on the worksheet) or be cleared.
    for (int n = 0; n < law::kReliefLines; ++n) {
        const double stored = parseOrZero(record().ReliefRows[static_cast<size_t>(n + 1)][ComputationRecord::Amount]);
        if (!takesAmount(n) && amountOf(n) != 0 && amountOf(n) != stored) {
            boxes_.told({inYear(n) ? notGiven(n) : notInYear(n), msgbox::vbCritical, msgbox::kCaution});
            focusBox = amountBox(n);
            return true;
        }
    }

    // The limits hold however the save was started (a key can save without leaving the box
    // typed in): an amount changed here is checked as leaving its box checks it, and a refused
    // one is given the portion that counts. One accepted is taken as typed.
    for (int n = 0; n < law::kReliefLines; ++n) {
        const QString typed = text(amountBox(n));
        const double stored = parseOrZero(record().ReliefRows[static_cast<size_t>(n + 1)][ComputationRecord::Amount]);
        if (!takesAmount(n) || parseOrZero(typed) == stored)
            continue;
        if (leaveAmount(n)) {
            focusBox = amountBox(n);
            return true;
        }
        set(amountBox(n), typed);
    }
    return false;
}

void ReliefsDialog::storeReliefs()
{
    ComputationRecord& rec = ws_.gCurComputation;
    rec.LifePremiumRows = premiums(PremiumKind::Life);
    rec.EducationPremiumRows = premiums(PremiumKind::Education);
    rec.AnnuityPremiumRows = premiums(PremiumKind::Annuity);
    for (int n = 0; n < law::kReliefLines; ++n) {
        auto& row = rec.ReliefRows[static_cast<size_t>(n + 1)];
        // A line the user changed here is his: a later recomputation keeps it.
        if (!isComputedLine(n) && parseOrZero(row[ComputationRecord::Amount]) != parseOrZero(text(amountBox(n))))
            rec.ReliefByHand[static_cast<size_t>(n + 1)] = true;
        row[ComputationRecord::Amount] = text(amountBox(n));
    }
    for (const ChildCount& c : kChildCounts)
        rec.*c.count = text(c.box);
    rec.OtherReliefRows = tableOf(otherReliefs, 4, 0);
    for (ChildKind k : {ChildKind::Studying, ChildKind::Below18, ChildKind::Disabled})
        childTable(rec, k) = tableOf(children(k), 8, 1);
    ws_.changed("gCurComputation");
    ws_.set(Fig::txtRelief, text("txtTotal"));
    // A stored line the year does not have, cleared here, is no longer named, though the total
    // it never counted in stays as it was.
    ws_.set(Fig::lblLawNotice, LawNotice(ws_));
}

bool ReliefsDialog::save()
{
    focusBox.clear();
    if (refusesAnAmount())
        return false;
    ws_.transact([&] { storeReliefs(); });
    boxes_.told({QStringLiteral("Record updated !"), msgbox::vbInformation, {}});
    return true;
}

// --- frmIncomeCALReliefsOtherAdd -----------------------------------------------------------------

QString ChildReliefClaim(const QString& choice, bool fullRate)
{
    const double v = parseOrZero(choice);
    return whole(fullRate ? v : v / 2);
}

std::optional<QStringList> ChildCells(const ChildEntry& e, Told& told)
{
    auto caution = [&told](const char* text) {
        told({QLatin1String(text), msgbox::vbExclamation, msgbox::kCaution});
        return std::nullopt;
    };
    if (e.name.trimmed().isEmpty())
        return caution("Name expected !");
    // The child's age decides the relief, so a child is not listed without a date of birth.
    if (!e.dateOfBirth || !e.dateOfBirth->isValid())
        return caution("Date of Birth expected !");
    if (!amount::isNumeric(e.contributed))
        return caution("Numeric Data expected !");
    const QString claim = ChildReliefClaim(e.choice, e.fullRate);
    return QStringList{e.name.trimmed(),
                       QLocale::c().toString(*e.dateOfBirth, QStringLiteral("dd-MMM-yyyy")),
                       e.school.trimmed(),
                       e.inMalaysia.trimmed(),
                       e.outsideMalaysia.trimmed(),
                       whole(amount::parse(e.contributed)),
                       e.fullRate ? claim : QString(),
                       e.fullRate ? QString() : claim};
}

ChildEntry ChildEntryOf(const QStringList& row)
{
    ChildEntry e;
    e.name = row.value(1);
    const QDate d = QLocale::c().toDate(row.value(2).trimmed(), QStringLiteral("dd-MMM-yyyy"));
    if (d.isValid())
        e.dateOfBirth = d;
    e.school = row.value(3);
    e.inMalaysia = row.value(4);
    e.outsideMalaysia = row.value(5);
    e.contributed = row.value(6);
    if (!row.value(7).trimmed().isEmpty()) {
        e.fullRate = true;
        e.choice = whole(parseOrZero(row.value(7)));
    } else if (!row.value(8).trimmed().isEmpty()) {
        e.fullRate = false;
        e.choice = whole(parseOrZero(row.value(8)) * 2);
    }
    return e;
}

// --- frmIncomeCALReliefsHK14Add and its line dialog ----------------------------------------------

QString PremiumList::title(PremiumKind kind)
{
    switch (kind) {
        case PremiumKind::Life:
            return QStringLiteral("Life Insurance / Provident and Pension Fund");
        case PremiumKind::Education:
            return QStringLiteral("Education and Medical Insurance");
        case PremiumKind::Annuity:
            break;
    }
    return QStringLiteral("EPF Annuity Premium");
}

std::array<QString, 5> PremiumList::lineCaptions(PremiumKind kind)
{
    switch (kind) {
        case PremiumKind::Life:
            return {QStringLiteral("Name of Insurance Company / Provident and Pension Fund"),
                    QStringLiteral("Policy No. / Provident Fund No."),
                    QStringLiteral("On Own Life or Life of Husband / Wife / Wives"),
                    QStringLiteral("Contributions Premium Paid in the Current Year (Restriction Portion) / EPF (RM)"),
                    QStringLiteral("Annual Actual Premium Paid / EPF(RM)")};
        case PremiumKind::Education:
            return {QStringLiteral("Name of Insurance Company"), QStringLiteral("Policy No."),
                    QStringLiteral("On Own Life or Life of Husband / Wife or Child"),
                    QStringLiteral("Premium Paid in the Current Year (Restriction Portion) (RM)"),
                    QStringLiteral("Annual Actual Premium Paid (RM)")};
        case PremiumKind::Annuity:
            break;
    }
    return {QStringLiteral("Name of Insurance Company"), QStringLiteral("Policy No."),
            QStringLiteral("On Own Life or Life of Husband / Wife / Wives"),
            QStringLiteral("Premium Paid in the Current Year (Restriction Portion) (RM)"),
            QStringLiteral("Annual Actual Premium Paid (RM)")};
}

PremiumList::PremiumList(ReliefsDialog& dialog, PremiumKind kind) : dialog_(dialog), kind_(kind)
{
    rows_ = rowsOf(dialog.premiums(kind), premiumColumns(kind), false);
    const auto& L = dialog.year().limits;
    switch (kind) {
        case PremiumKind::Life: {
            // The life insurance shares its limit with the deferred annuity (line 24).
            // Slot kDeferredAnnuityLine of the limits is the joint limit of the two lines.
            const QString annuity = dialog.text(ReliefsDialog::amountBox(law::kDeferredAnnuityLine));
            limit_ = L[law::kLifeLine];
            if (!annuity.isEmpty())
                limit_ = std::min(L[law::kLifeLine], L[law::kDeferredAnnuityLine] - parseOrZero(annuity));
            break;
        }
        case PremiumKind::Education:
            limit_ = L[law::kEducationInsuranceLine];
            break;
        case PremiumKind::Annuity:
            limit_ = L[law::kAnnuityPremiumLine];
            break;
    }
}

QString PremiumList::total() const
{
    double sum = 0;
    for (const QStringList& r : rows_)
        sum += parseOrZero(r.value(3));
    return whole(sum);
}

PremiumList::Line PremiumList::lineOf(size_t row) const
{
    Line l;
    if (row >= rows_.size())
        return l;
    const QStringList& r = rows_[row];
    l.name = r.value(0);
    l.policyNo = r.value(1);
    l.type = r.value(2);
    l.restriction = r.value(3);
    l.annual = r.value(4);
    l.employerNo = r.value(6);
    l.showOnEA = r.value(7) == QLatin1String("1");
    return l;
}

double PremiumList::room(std::optional<size_t> row) const
{
    double others = 0;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!row || i != *row)
            others += parseOrZero(rows_[i].value(3));
    return std::max(0.0, limit_ - others);
}

bool PremiumList::saveLine(std::optional<size_t> row, const Line& line, QString* counts)
{
    if (row && *row >= rows_.size())
        return false;
    if (line.name.isEmpty()) {
        dialog_.boxes().told(
            {QStringLiteral("Name of Insurance Company expected !"), msgbox::vbCritical, msgbox::kCaution});
        return false;
    }
    if (!amount::isNumeric(line.restriction)) {
        dialog_.boxes().told({QStringLiteral("Numeric Data expected !"), msgbox::vbCritical, msgbox::kCaution});
        return false;
    }
    const double left = room(row);
    if (amount::parse(line.restriction) > left) {
        // The portion that counts is offered in the restriction box.
        const QString said = left > 0
                                 ? QStringLiteral(
                                       "The other lines take RM %1 of it, so RM %2 of this premium counts: the "
                                       "restriction portion now holds RM %2. Save again to take it, or type less.")
                                       .arg(whole(limit_ - left), whole(left))
                                 : QStringLiteral(
                                       "The other lines take all of it, so nothing of this premium counts: the "
                                       "restriction portion now holds RM 0. Save again to list the premium without "
                                       "relief, or lower another line first.");
        dialog_.boxes().told(caution(QStringLiteral("The total amount of premium is limited to RM ") + whole(limit_) +
                                     QStringLiteral(" only !\n\n") + said));
        if (counts)
            *counts = whole(left);
        return false;
    }
    QStringList cells{line.name.trimmed(), line.policyNo, line.type, line.restriction, line.annual};
    if (kind_ == PremiumKind::Life)
        cells << QStringLiteral("E") << line.employerNo << (line.showOnEA ? QStringLiteral("1") : QStringLiteral("0"));
    if (row)
        rows_[*row] = cells;
    else
        rows_.push_back(cells);
    return true;
}

void PremiumList::deleteRow(size_t row)
{
    if (row < rows_.size())
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
}

void PremiumList::close()
{
    const int columns = premiumColumns(kind_);
    dialog_.setPremiums(kind_, tableOf(rows_, columns, 0), total());
}

bool PremiumLineLeave(Told& told, QString& restriction, QString& annual, bool leavingAnnual, double room)
{
    if (!amount::isNumeric(restriction)) {
        told({QStringLiteral("Numeric Data expected !"), msgbox::vbCritical, msgbox::kCaution});
        restriction = QStringLiteral("0");
        return false;
    }
    // The restriction portion starts as the whole annual premium.
    if (leavingAnnual && amount::isNumeric(annual)) {
        annual = whole(amount::parse(annual));
        restriction = room >= 0 ? whole(std::min(amount::parse(annual), room)) : annual;
    }
    restriction = whole(amount::parse(restriction));
    return true;
}

// --- frmIncomeCALRebateAdd -----------------------------------------------------------------------

const char* const RebatesDialog::kBoxes[5] = {"txtRebateIndividual", "txtRebateHW", "txtZakatFitrah",
                                              "txtPurPerComputer", "txtLevy"};

RebatesDialog::RebatesDialog(Worksheet& ws) : ws_(ws)
{
    const ComputationRecord& rec = ws.gCurComputation;
    for (const char* b : kBoxes)
        boxes_.declare(b, "0", [this] { recalcTotal(); });
    boxes_.declare("txtTotal", "0.00");
    for (int k = 1; k <= 5; ++k)
        set(kBoxes[k - 1], rec.RebateRows[static_cast<size_t>(k)][ComputationRecord::RebateAmount]);
    items = rowsOf(rec.RebateDetailRows, 4, false);

    // A line the year or the taxpayer does not have shows "0" and keeps no items.
    auto close = [this](int line) {
        set(kBoxes[line - 1], QStringLiteral("0"));
        const QString type = QString::number(line);
        std::erase_if(items, [&](const QStringList& r) { return r.value(0).trimmed() == type; });
    };
    nonResident_ = ws.IsNonResident;
    computerOpen_ = law::hasComputerRebate(rec.YA) && !nonResident_;
    levyOpen_ = law::hasLevyRebate(rec.YA);
    if (!law::hasComputerRebate(rec.YA))
        close(4);
    if (!levyOpen_)
        close(5);
    if (nonResident_)
        for (int line = 1; line <= 4; ++line)
            close(line);
    recalcTotal();
}

const ComputationRecord& RebatesDialog::record() const
{
    return ws_.gCurComputation;
}

QString RebatesDialog::selfRebateLabel() const
{
    return QString::number(ws_.gRebateSelf);
}

QString RebatesDialog::spouseRebateLabel() const
{
    return QString::number(ws_.gRebateSpouse);
}

QString RebatesDialog::computerLimitLabel() const
{
    return QStringLiteral("Limited to ") + amount::general(law::computerRebateLimit(record().YA));
}

void RebatesDialog::recalcTotal()
{
    double total = 0;
    for (const char* b : kBoxes) {
        if (text(b).trimmed().isEmpty()) {
            set(b, QStringLiteral("0"));
            return;  // the box's own change has totalled them
        }
        total += parseOrZero(text(b));
    }
    set("txtTotal", amount::formatTwo(total));
}

bool RebatesDialog::leaveTyped(std::string_view box)
{
    bool refocus = zeroUnlessNumeric(boxes_, box);
    set(box, whole(amount::parse(text(box))));
    if (box == "txtRebateHW" && refusesSpouseRebate())
        refocus = true;
    return refocus;
}

bool RebatesDialog::refusesSpouseRebate()
{
    const QString& worked = record().RebateRows[2][ComputationRecord::RebateAmount];
    const double typed = parseOrZero(text("txtRebateHW"));
    if (typed == parseOrZero(worked))
        return false;
    boxes_.told(caution(QStringLiteral("The rebate for a husband or wife is not typed: the computation gives RM %1 "
                                       "with the relief for a husband or wife, on a chargeable income up to RM 35,000 "
                                       "(s.6A(2)(b)), and RM %2 to this one. Enter the relief in the reliefs window; "
                                       "RM %3 typed here would not stand at the next computation.")
                            .arg(whole(ws_.gRebateSpouse), whole(parseOrZero(worked)), whole(typed))));
    set("txtRebateHW", whole(parseOrZero(worked)));
    return true;
}

bool RebatesDialog::save()
{
    const double limit = law::computerRebateLimit(record().YA);
    if (parseOrZero(text("txtPurPerComputer")) > limit) {
        boxes_.told(caution(QStringLiteral("Rebate of Purchase of Personal Computer is limited to RM") +
                            amount::formatTwo(limit) + QStringLiteral(" only !")));
        return false;
    }
    if (refusesSpouseRebate())
        return false;
    ws_.transact([&] {
        ComputationRecord& rec = ws_.gCurComputation;
        for (int k = 1; k <= 5; ++k)
            rec.RebateRows[static_cast<size_t>(k)][ComputationRecord::RebateAmount] = text(kBoxes[k - 1]);
        rec.RebateDetailRows = tableOf(items, 4, 0);
        ws_.changed("gCurComputation");
        ws_.set(Fig::txtRebate, text("txtTotal"));
    });
    boxes_.told({QStringLiteral("Record Updated !"), msgbox::vbInformation, {}});
    return true;
}

// --- frmIncomeCALGiftAndDonationAdd --------------------------------------------------------------

std::string GiftsDialog::amountBox(int index)
{
    return "txtAmount(" + std::to_string(index) + ")";
}

GiftsDialog::GiftsDialog(Worksheet& ws) : ws_(ws)
{
    for (int i = 0; i < 9; ++i)
        boxes_.declareNamed(amountBox(i), "0", [this, i](const std::string&) { amountChanged(i); });
    boxes_.declare("txtTotal", "0");
    const ComputationRecord& rec = ws.gCurComputation;
    // The stored gifts come in as they are: the limit of the year is a check on what the user
    // enters, not on what was stored when the aggregate income was higher.
    for (int k = 1; k <= 9; ++k) {
        notes[static_cast<size_t>(k)] = rec.GiftRows[static_cast<size_t>(k)][ComputationRecord::Note];
        set(amountBox(k - 1), rec.GiftRows[static_cast<size_t>(k)][ComputationRecord::Amount]);
    }
    loading_ = false;
    recalcTotal();
}

const ComputationRecord& GiftsDialog::record() const
{
    return ws_.gCurComputation;
}

QString GiftsDialog::caption(int line) const
{
    return law::giftLabel(record().YA, line);
}

bool GiftsDialog::lineApplies(int line) const
{
    return law::giftLineApplies(record().YA, line);
}

void GiftsDialog::amountChanged(int index)
{
    const std::string box = amountBox(index);
    if (!amount::isNumeric(text(box))) {
        set(box, QStringLiteral("0"));
        return;
    }
    if (!loading_) {
        // Approved gifts within 7 % of the aggregate income.
        const double aggregate = parseOrZero(ws_.text(Fig::txtAggregateIncome_1));
        const std::vector<int> within = law::giftLinesWithinLimit(record().YA);
        const bool counted = std::find(within.begin(), within.end(), index + 1) != within.end();
        if (aggregate > 0 && counted) {
            const double limit = law::giftLimit(aggregate);
            double sum = 0;
            for (int line : within)
                if (lineApplies(line))
                    sum += parseOrZero(text(amountBox(line - 1)));
            if (sum > limit) {
                boxes_.told({QStringLiteral("Total amount of ") +
                                 (within.size() == 3 ? QStringLiteral("(A)+(B)+(C)") : QStringLiteral("(A)+(B)")) +
                                 QStringLiteral(" must not exceed 7% of aggregate income (RM") + whole(limit) +
                                 QStringLiteral(") !"),
                             msgbox::vbOKOnly,
                             {}});
                set(box, QStringLiteral("0"));
                return;
            }
        }
    }
    recalcTotal();
}

void GiftsDialog::recalcTotal()
{
    // Lines the year does not have count in no total.
    double total = 0;
    for (int k = 1; k <= 9; ++k)
        if (lineApplies(k))
            total += parseOrZero(text(amountBox(k - 1)));
    set("txtTotal", whole(total));
}

bool GiftsDialog::leaveAmount(int index)
{
    const std::string box = amountBox(index);
    const bool refocus = zeroUnlessNumeric(boxes_, box);
    set(box, whole(amount::parse(text(box))));
    return refocus;
}

void GiftsDialog::save()
{
    ws_.transact([&] {
        ComputationRecord& rec = ws_.gCurComputation;
        for (int k = 1; k <= 9; ++k) {
            auto& row = rec.GiftRows[static_cast<size_t>(k)];
            row[ComputationRecord::Note] = notes[static_cast<size_t>(k)];
            row[ComputationRecord::Amount] = text(amountBox(k - 1));
        }
        rec.GiftRows[1][ComputationRecord::Label] = caption(1);
        ws_.changed("gCurComputation");
        // The worksheet deducts what the law allows of the lines: the total of the lines unless
        // the limited ones exceed 7 % of the aggregate income.
        CalcGiftsDeduction(ws_);
    });
    boxes_.told({QStringLiteral("Record updated !"), msgbox::vbInformation, {}});
}

}  // namespace computation
