#include "computation/engine/loading.h"

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory.h"
#include "law/captions.h"
#include "law/law.h"
#include "law/reliefs.h"
#include "platform/files.h"
#include "platform/text_chars.h"
#include "reference/code_lists.h"
#include "reference/reloads.h"
#include "reference/tax_scale.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>

namespace computation {

namespace loading {

qint64 computationKey(const Worksheet& ws)
{
    LoadReads* reads = ws.loadReads.get();
    if (reads && reads->keyRead && text::sameText(reads->keyText, ws.gComputationKey))
        return reads->key;
    bool ok = false;
    const qint64 key = ws.gComputationKey.trimmed().toLongLong(&ok);
    if (!ok)
        throw ComputationError(QStringLiteral("\"%1\" is not the key of a computation").arg(ws.gComputationKey));
    if (reads) {
        reads->keyRead = true;
        reads->keyText = ws.gComputationKey;
        reads->key = key;
    }
    return key;
}

int columnOf(const db::Recordset& rs, const char* column)
{
    // Each place kept under the list of names it was found in and the name's literal, spread by a
    // hash of where both lie. The entry keeps its list and a copy of the name, so that no other
    // list or text can come to stand where they stood: the same list holds the same names in the
    // same places.
    struct Found {
        QStringList names;
        const char* at = nullptr;
        QByteArray text;
        int column = -1;
    };
    thread_local std::array<Found, 1024> found;
    const QStringList& names = rs.columnNames();
    const auto where = static_cast<quint64>(reinterpret_cast<quintptr>(column)) ^
                       (static_cast<quint64>(reinterpret_cast<quintptr>(names.constData())) << 7);
    Found& f = found[(where * 0x9E3779B97F4A7C15ULL) >> 54];
    if (f.at == column && !names.isEmpty() && f.names.constData() == names.constData() &&
        f.names.size() == names.size() && std::strcmp(f.text.constData(), column) == 0)
        return f.column;
    // A column the rows lack fails here, as reading it by its name does; nothing is kept of it.
    const int at = requiredColumn(rs, columnNamed(column));
    if (!names.isEmpty()) {
        f.names = names;
        f.at = column;
        f.text = QByteArray(column);
        f.column = at;
    }
    return at;
}

std::optional<double> amountOf(const db::Recordset& rs, const char* column)
{
    // The column found once for both reads of its cell.
    const int at = columnOf(rs, column);
    if (nullAt(rs, at))
        return std::nullopt;
    bool ok = false;
    const QString t = rs.text(at);
    const double v = amount::parse(t, &ok);
    if (!ok || amount::isBlank(t))
        return std::nullopt;
    return v;
}

QString cellOf(const db::Recordset& rs, const char* column)
{
    return rs.text(columnOf(rs, column));
}

void readNoteAndAmount(NoteAmountLabel& row, const db::Recordset& rs, const char* noteColumn,
                       const char* amountColumn)
{
    // Each column found once for both reads of its cell.
    const int noteAt = columnOf(rs, noteColumn);
    if (!nullAt(rs, noteAt))
        row[ComputationRecord::Note] = rs.text(noteAt);
    const int amountAt = columnOf(rs, amountColumn);
    if (!nullAt(rs, amountAt))
        row[ComputationRecord::Amount] = rs.text(amountAt);
}

GroupRecords recordsOfGroup(db::Recordset& rs, const QString& groupColumn, const QString& lineColumn, qint64 group)
{
    GroupRecords out;
    // Each column found once, at its first read (rows that never read it never look for it).
    int groupAt = -1;
    int lineAt = -1;
    for (int r = 0; r < rs.recordCount(); ++r) {
        rs.seek(r);
        if (groupAt < 0)
            groupAt = requiredColumn(rs, groupColumn);
        if (nullAt(rs, groupAt) || integerAt(rs, groupAt) != group)
            continue;
        out.rows.push_back(r);
        if (lineAt < 0)
            lineAt = requiredColumn(rs, lineColumn);
        if (!nullAt(rs, lineAt))
            ++out.lines;
    }
    return out;
}

QString placeholders(qsizetype count)
{
    QString s;
    for (qsizetype i = 0; i < count; ++i)
        s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

}  // namespace loading

using namespace loading;

namespace {

void resetReliefsAndGifts(ComputationRecord& rec, const QString& ya)
{
    for (int k = 1; k <= 9; ++k)
        rec.GiftRows[static_cast<size_t>(k)] = {QString(), QStringLiteral("0"), law::giftLabel(ya, k)};
    rec.PartnershipGifts.fill(0);
    rec.ReliefByHand.fill(false);
    rec.ChildBelow18 = rec.ChildBelow18Full = rec.ChildBelow18Half = QStringLiteral("0");
    rec.ChildDisable = rec.ChildDisableFull = rec.ChildDisableHalf = QStringLiteral("0");
    for (LineTable* t : {&rec.ChildBelow18Rows, &rec.ChildDisabledRows, &rec.ChildStudyingRows, &rec.LifePremiumRows,
                         &rec.EducationPremiumRows, &rec.AnnuityPremiumRows})
        t->reset(2);
    rec.OtherReliefRows.reset(4);
    // The year's captions are worked out once for all the lines.
    const law::ReliefYear& year = law::reliefYear(ya);
    for (int k = 1; k <= law::kReliefLines; ++k)
        rec.ReliefRows[static_cast<size_t>(k)] = {
            QString(), k == 1 ? QString::fromLatin1(law::kDefaultSelfRelief) : QStringLiteral("0"),
            year.lines[static_cast<size_t>(k - 1)].caption};
    rec.EmpExemptionBasis = 0;
    rec.EmpExemptionCountry.clear();
    rec.EmpExemptionAmount = QStringLiteral("0");
}

// Stage 5: aggregate income, the current-year loss and the Schedule 4 and 4A expenditure.
void workOutAggregateIncome(Worksheet& ws)
{
    CalcAggregateOtherSourceIncome(ws);
    CalcAggregateIncome(ws);
    CalcIncomeAfterCurrentYearLoss(ws);
    CalcIncomeAfterSchedule4Deductions(ws);
}

}  // namespace

void LoadComputationYearSettings(Worksheet& ws)
{
    ComputationRecord& cur = ws.gCurComputation;
    db::Recordset rs = storedComputationRow(ws, computationKey(ws));
    // A key without a row keeps the year of the previous load.
    if (rs.next())
        cur.YA = rs.text(QStringLiteral("TC_YA"));
    const QString& ya = cur.YA;

    resetReliefsAndGifts(cur, ya);
    cur.ReliefLimits = law::reliefLimits(ya);
    ws.gRebateSelf = ws.gRebateSpouse = law::rebateAmount(ya);
    cur.RebateDetailRows.reset(4);
    for (int k = 1; k <= 5; ++k)
        cur.RebateRows[static_cast<size_t>(k)] = {law::rebateLabel(k), QStringLiteral("0")};
    ws.lvNote.clear();
    ws.lvOther.clear();
    const auto rates = law::otherRates(ya);
    for (size_t i = 0; i < rates.size(); ++i)
        cur.OtherRates[i] = rates[i];
    for (RateRow& r : cur.OtherRateRows) {
        r[ComputationRecord::Chargeable] = QStringLiteral("0.00");
        r[ComputationRecord::Tax] = QStringLiteral("0.00");
    }

    // The preceding year's record keeps its rebate, rate and limit fields.
    ComputationRecord& last = ws.gLastYearComputation;
    last.RefNo.clear();
    last.YA.clear();
    resetReliefsAndGifts(last, ya);

    ws.AssessmentBasis.OtherSpouseRefList.clear();
    ws.gEmploymentIncomeGross = 0;
    ws.changed("gCurComputation");
}

void WorkOutAggregateIncome(Worksheet& ws)
{
    workOutAggregateIncome(ws);
}

void WorkOutChargeableIncome(Worksheet& ws)
{
    CalcSpouseTransfer(ws);
    CalcJointTotalIncome(ws);
    CalcChargeableIncome(ws);
}

void WorkOutIncomeAtOtherRates(Worksheet& ws)
{
    if (ws.IsNonResident)
        Calculate_IncomeAtOtherRates(ws);
}

void WorkOutTax(Worksheet& ws)
{
    Calculate_Sch1ChargeableIncome(ws);
    CalcIncomeTaxCharged(ws);
    CalcTaxAfterRebates(ws);
    CalcTaxPayable(ws);
    CalcBalanceOfTax(ws);
}

void WorkOutCurrentYearLoss(Worksheet& ws)
{
    CalcCurrentYearLoss(ws);
}

// The income transferred in other than dividends; its rule drops the fraction.
void SetIncomeTransferredExcludingDividends(Worksheet& ws)
{
    ws.set(Fig::txtExcludeHK3,
           amount::general(ws.value(Fig::txtIncomeTransferFrom) - ws.value(Fig::txtDividendSpouse)));
}

void LoadReliefsAndTransfers(Worksheet& ws)
{
    LoadSectionReliefLines(ws);
    LoadWithdrawalItems(ws);
    LoadSpouseTransfers(ws);
    LoadPersonalReliefs(ws);
    LoadChildReliefs(ws);
    LoadPremiumReliefs(ws);
}

const std::vector<LoadStage>& loadStages()
{
    static const std::vector<LoadStage> stages = {
        {"reading the stored computation", LoadStoredComputation},
        {"settling residence and the assessment basis", SettleResidenceAndBasis},
        {"working out the business and partnership income", Load_StatutoryIncome, true},
        {"gathering the employment and other-source income", GatherEmploymentAndOtherSourceIncome, true},
        {"working out the aggregate income", WorkOutAggregateIncome},
        {"loading the gifts and other deductions", LoadGiftsAndOtherDeductions},
        {"loading the reliefs and the husband's or wife's figures", LoadReliefsAndTransfers},
        {"loading the preceding year's reliefs", Load_LastYearReliefs, false, true},
        {"loading the instalments", LoadInstalments},
        {"working out the chargeable income", WorkOutChargeableIncome},
        {"loading the rebates", LoadRebates},
        {"working out the income at other rates", WorkOutIncomeAtOtherRates},
        {"working out the tax", WorkOutTax},
        {"loading the incentive claims", LoadIncentiveClaimNotes},
        {"working out the current-year loss", WorkOutCurrentYearLoss},
        {"working out the income transferred in", SetIncomeTransferredExcludingDividends},
    };
    return stages;
}

void LoadAndComputeComputation(Worksheet& ws)
{
    for (const LoadStage& stage : loadStages()) {
        if (stage.offeredOnly && ws.gSilentRecalc)
            continue;
        // The stage's name is made into a text only for a failure to name it.
        const auto what = [&stage] {
            QString t = QLatin1String(stage.name);
            t[0] = t[0].toUpper();
            return t;
        };
        try {
            if (stage.deferring)
                ws.runDeferring(stage.run);
            else
                stage.run(ws);
        } catch (const ComputationError& e) {
            throw ComputationError(QStringLiteral("%1 failed: %2").arg(what(), e.description()));
        } catch (const db::DbError& e) {
            throw ComputationError(QStringLiteral("%1 failed: %2").arg(what(), e.description()));
        }
    }
}

void LoadWorksheet(Worksheet& ws, std::shared_ptr<loading::TaxpayerReads> taxpayer, bool keepReads,
                   std::optional<db::Recordset> storedRow, std::optional<loading::KnownRowTexts> known)
{
    // The reads are kept for this load alone, whichever way it ends (unless asked to keep them
    // for the save that follows it, when it ends well).
    ws.loadReads = std::make_unique<loading::LoadReads>();
    if (taxpayer)
        ws.loadReads->taxpayer = std::move(taxpayer);
    struct Forget {
        Worksheet& ws;
        bool keep = false;
        ~Forget()
        {
            if (!keep)
                ws.loadReads.reset();
        }
    } forget{ws};
    if (storedRow)
        keepStoredComputationRow(ws, computationKey(ws), std::move(*storedRow));
    ws.loadReads->known = std::move(known);
    // First, so that a row not yet read goes with the rest when its texts are known.
    try {
        ReadAheadForLoad(ws);
    } catch (const db::DbError& e) {
        throw ComputationError(
            QStringLiteral("Reading the records of the computation failed: %1").arg(e.description()));
    }
    try {
        LoadComputationYearSettings(ws);
    } catch (const db::DbError& e) {
        throw ComputationError(QStringLiteral("Reading the year of the computation failed: %1").arg(e.description()));
    }
    ws.IsNonResident = false;
    ws.ReliefsGiven.clear();
    ws.Sec110OthersTotal = 0;
    ws.Sec110OthersByHand = false;
    ws.Sec110Dividend = {};
    ws.IncomeTransferFrom = {};
    ws.InstallmentsFrom = {};
    LoadAndComputeComputation(ws);
    if (ws.IsNonResident) {
        try {
            Setup_NonResidentLayout(ws);
        } catch (const db::DbError& e) {
            throw ComputationError(QStringLiteral("Working out a non-resident's tax failed: %1").arg(e.description()));
        }
    }
    forget.keep = keepReads;
}

namespace {

// What the file system tells of a file: its place, size and the times it was last written and
// last changed in any way.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec written{};
    timespec changed{};
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && written.tv_sec == o.written.tv_sec &&
               written.tv_nsec == o.written.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString& path)
{
    // The name as the file system takes it, made once for the path asked for again and again
    // (the scale file, at every computation).
    thread_local QString named;
    thread_local QByteArray encoded;
    if (named.isNull() || named != path) {
        encoded = QFile::encodeName(path);
        named = path;
    }
    struct stat st {};
    if (::stat(encoded.constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Whether a file of this stamp was last touched long enough ago that a later change must move
// its stamp on: the file system's clock ticks coarsely, and a file written twice within one tick
// keeps the stamp of the first writing (the bytes of a file changed so lately are read again).
bool settled(const FileStamp& s)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - std::max(s.written.tv_sec, s.changed.tv_sec) >= 2;
}

// The year's scale in the scale file, as the file stands at every computation, so that a changed
// file takes effect at the next one: the file is read again only when its stamp moved on since
// it was read (or it had changed just before), and its lines are only worked through again when
// its bytes changed (a recomputation of an office looks at the same file thousands of times).
reference::Parsed<reference::TaxBand> scaleInFile(const QString& path, const QString& year)
{
    // The file as last read, and the scales of the years worked out of it.
    struct Kept {
        QString path;
        QByteArray bytes;
        std::optional<FileStamp> stamp;  // when the bytes are known to be the file's as long as it holds
        std::map<QString, reference::Parsed<reference::TaxBand>> scales;
    };
    static std::mutex mutex;
    static Kept kept;
    const std::optional<FileStamp> before = stampOf(path);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (before && kept.stamp && kept.path == path && *kept.stamp == *before) {
            auto it = kept.scales.find(year);
            if (it == kept.scales.end())
                it = kept.scales.emplace(year, reference::scaleForYearIn(kept.bytes, year, QFileInfo(path).fileName()))
                         .first;
            return it->second;
        }
    }
    const QByteArray bytes = files::readBytes(path, reference::kTaxScaleFile.bytes);
    const std::optional<FileStamp> after = stampOf(path);
    const std::lock_guard<std::mutex> lock(mutex);
    if (kept.path != path || kept.bytes != bytes)
        kept = Kept{path, bytes, std::nullopt, {}};
    // Unchanged while it was read, and not changed just before.
    kept.stamp = before && after && *before == *after && settled(*after) ? after : std::nullopt;
    auto it = kept.scales.find(year);
    if (it == kept.scales.end())
        it = kept.scales.emplace(year, reference::scaleForYearIn(bytes, year, QFileInfo(path).fileName())).first;
    return it->second;
}

// Whether the table's rows of a year are those of the scale file.
bool sameBands(db::Recordset& rs, const std::vector<reference::TaxBand>& bands)
{
    if (rs.recordCount() != static_cast<int>(bands.size()))
        return false;
    rs.moveFirst();
    // Each column found once for all the bands (a computation compares a dozen of them); a row
    // without one of them fails by its name below, as each band's look-up by name fails.
    const auto at = [&rs](const char* name) { return rs.columnIndex(QLatin1String(name)); };
    const std::array<int, 11> c{at("TC_BAND_NO"),
                                at("TC_CATEGORY"),
                                at("TC_CHARGEABLE_INCOME_FIRST"),
                                at("TC_CHARGEABLE_INCOME_NEXT"),
                                at("TC_DESC_FIRST"),
                                at("TC_DESC_NEXT"),
                                at("TC_RATE_FIRST"),
                                at("TC_RATE_NEXT"),
                                at("TC_TAX_FIRST"),
                                at("TC_TAX_NEXT"),
                                at("TC_ROWSTATUS")};
    if (std::all_of(c.begin(), c.end(), [](int i) { return i >= 0; })) {
        for (const reference::TaxBand& b : bands) {
            const bool same =
                numberAt(rs, c[0]) == b.TC_BAND_NO && rs.text(c[1]) == b.TC_CATEGORY &&
                numberAt(rs, c[2]) == b.TC_CHARGEABLE_INCOME_FIRST && numberAt(rs, c[3]) == b.TC_CHARGEABLE_INCOME_NEXT &&
                rs.text(c[4]) == b.TC_DESC_FIRST && rs.text(c[5]) == b.TC_DESC_NEXT &&
                numberAt(rs, c[6]) == b.TC_RATE_FIRST && numberAt(rs, c[7]) == b.TC_RATE_NEXT &&
                numberAt(rs, c[8]) == b.TC_TAX_FIRST && numberAt(rs, c[9]) == b.TC_TAX_NEXT &&
                rs.text(c[10]) == b.TC_ROWSTATUS;
            if (!same)
                return false;
            rs.next();
        }
        return true;
    }
    for (const reference::TaxBand& b : bands) {
        const bool same = rs.number(QStringLiteral("TC_BAND_NO")) == b.TC_BAND_NO &&
                          rs.text(QStringLiteral("TC_CATEGORY")) == b.TC_CATEGORY &&
                          rs.number(QStringLiteral("TC_CHARGEABLE_INCOME_FIRST")) == b.TC_CHARGEABLE_INCOME_FIRST &&
                          rs.number(QStringLiteral("TC_CHARGEABLE_INCOME_NEXT")) == b.TC_CHARGEABLE_INCOME_NEXT &&
                          rs.text(QStringLiteral("TC_DESC_FIRST")) == b.TC_DESC_FIRST &&
                          rs.text(QStringLiteral("TC_DESC_NEXT")) == b.TC_DESC_NEXT &&
                          rs.number(QStringLiteral("TC_RATE_FIRST")) == b.TC_RATE_FIRST &&
                          rs.number(QStringLiteral("TC_RATE_NEXT")) == b.TC_RATE_NEXT &&
                          rs.number(QStringLiteral("TC_TAX_FIRST")) == b.TC_TAX_FIRST &&
                          rs.number(QStringLiteral("TC_TAX_NEXT")) == b.TC_TAX_NEXT &&
                          rs.text(QStringLiteral("TC_ROWSTATUS")) == b.TC_ROWSTATUS;
        if (!same)
            return false;
        rs.next();
    }
    return true;
}

}  // namespace

void MakeTaxScaleCurrent(Worksheet& ws, const QString& year)
{
    TaxScalesOfRun* run = ws.context().taxScalesOfRun;
    if (run && !year.isEmpty())
        if (const auto kept = run->bands.find(year); kept != run->bands.end()) {
            ws.scaleBands = kept->second;
            ws.scaleBandsYear = year;
            ws.scaleBandsRead = true;
            return;
        }
    try {
        // The scale file is read at every computation, so that a changed file takes effect at
        // the next one; the year's rows are only rewritten when they differ from it, which
        // spares every recomputation the writes.
        db::Recordset rs = takeReadAhead(ws, kTaxScaleOfYear, {year});
        bool rewritten = false;
        if (year.isEmpty() || !(reference::keepsStoredScale(year) && !rs.isEmpty())) {
            const auto bands = scaleInFile(files::programPath(QStringLiteral("TaxSchedule.txt")), year);
            if (!sameBands(rs, bands.rowsOrThrow())) {
                // The bands just read are the ones stored: the file is not read a second time.
                if (year.isEmpty())
                    reference::loadTaxScaleYear(ws.db(), year);
                else
                    reference::storeTaxScaleYear(ws.db(), year, bands.rows);
                rewritten = true;
            }
        }
        // The rows just read are the scale the tax is worked out with, unless they were
        // rewritten: then the bands are read again from the table at the next lookup.
        if (rewritten) {
            ws.scaleBandsRead = false;
        } else {
            keepScaleBands(ws, rs, year);
            if (run && !year.isEmpty())
                run->bands.insert_or_assign(year, ws.scaleBands);
        }
    } catch (const files::FileError& e) {
        throw ComputationError(
            QStringLiteral("The scale of tax charged of %1 could not be read: %2").arg(year, e.description()));
    } catch (const reference::CodeListError& e) {
        throw ComputationError(
            QStringLiteral("The scale of tax charged of %1 could not be read: %2").arg(year, e.error().description()));
    }
}

}  // namespace computation
