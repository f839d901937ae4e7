// The prints of one kind of record over ranges of taxpayers and years: the capital-allowance
// lists, the income calculation, the taxpayer's records, the income reports and the other-source
// income.

#include "reports/report_runs.h"
#include "reports/report_runs_internal.h"

#include "computation/schema/partnership_columns.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "reports/work_tables.h"
#include "session/MainModule.h"

namespace reports {

// --- Capital-allowance lists --------------------------------------------------------------------

CAListReport CAListReportFor(const QString& callerCaption)
{
    struct Kind {
        CAListKind kind;
        const char *caller, *file, *title, *caption, *table, *refColumn, *yearColumn, *stem;
    };
    static const Kind kinds[] = {
        {CAListKind::Opening, "Capital Allowances - Opening", "CA_Opening.rpt", "Capital Allowances Opening",
         "Capital Allowances Opening Printing", "CA_OPENING", "CA_OPN_REF_NO", "CA_OPN_YA", "CAOpening"},
        {CAListKind::Addition, "Capital Allowances - Addition during the year", "CA_Addition.rpt",
         "Capital Allowances Addition", "Capital Allowances Addition Printing", "CA_ADDITION", "CA_ADD_REF_NO",
         "CA_ADD_YA", "CAAdd"},
        {CAListKind::Disposal, "Capital Allowances - Disposal", "CA_Disposal.rpt", "Capital Allowances Disposal",
         "Capital Allowances Disposal Printing", "CA_DISPOSAL", "CA_DISP_REF_NO", "CA_DISP_YA", "CADisp"},
    };
    for (const Kind& k : kinds) {
        if (callerCaption != QLatin1String(k.caller))
            continue;
        QStringList names;
        for (const char* part : {"RefNo", "toRefNo", "YA", "toYA"})
            names << QStringLiteral("Search_%1_%2").arg(QLatin1String(k.stem), QLatin1String(part));
        return {k.kind,
                QLatin1String(k.file),
                QLatin1String(k.title),
                QLatin1String(k.caption),
                QLatin1String(k.table),
                QLatin1String(k.refColumn),
                QLatin1String(k.yearColumn),
                names};
    }
    return {};
}

namespace {

// The two ranges of a capital-allowance list choice, read as every range dialog reads its boxes.
std::pair<Range, Range> caListRanges(const CAListChoice& c)
{
    if (c.allRecords)
        return {Range{QString(), kAllReferences}, Range{QString(), kAllYears}};
    return {RangeBounds(c.refFrom, c.refTo, false, kAllReferences).range,
            RangeBounds(c.yaFrom, c.yaTo, false, kAllYears).range};
}

}  // namespace

QStringList CAListParameters(const CAListReport& r, const CAListChoice& c)
{
    const auto [ref, year] = caListRanges(c);
    const QStringList values{ref.from, ref.to, year.from, year.to};
    QStringList p;
    for (int i = 0; i < r.parameterNames.size(); ++i)
        p << ParameterField(r.parameterNames[i] + QLatin1Char(';'),
                            c.allRecords ? QStringLiteral("All Records") : values[i]);
    return p;
}

bool PrintCAList(const CAListReport& r, const CAListChoice& c, const PrintRights& rights)
{
    if (r.kind == CAListKind::None)
        return false;
    const QString path = ReportFile(c.file.isEmpty() ? r.file : c.file);
    if (!internal::reportFileReady(path, rights) || !internal::mayPrintHere(rights))
        return false;
    // Rows of the chosen taxpayers in the chosen years: both ranges must hold, not either.
    const auto [ref, year] = caListRanges(c);
    const bool found = c.allRecords ? AnyRow(gConnMain, QStringLiteral("SELECT 1 FROM %1").arg(r.table), {})
                                    : AnyRowInRanges(gConnMain, r.table, r.refColumn, ref, r.yearColumn, year);
    if (!found) {
        msgbox::Asked(rights.ask, {QStringLiteral("No Record Found !"), msgbox::vbOKOnly, {}});
        return false;
    }
    if (r.kind == CAListKind::Disposal)
        FillCACategoryTemp(gConnMain, DisposalsInRanges(gConnMain, ref.from.trimmed(), ref.to.trimmed(),
                                                        year.from.trimmed(), year.to.trimmed()));
    return internal::print(path, r.title, CAListParameters(r, c), QString(), rights);
}

// --- Income calculation --------------------------------------------------------------------------

bool IsNonResidentTaxpayer(const QString& refNo)
{
    return !refNo.trimmed().isEmpty() &&
           gConnMain
                   .scalar(QStringLiteral("SELECT TP_NONRESIDENT FROM TAXP_PROFILE WHERE %1 = ?")
                               .arg(internal::joinedRef()),
                           {refNo.trimmed()})
                   .toString() == QLatin1String("Yes");
}

QStringList IncomeCalculationParameters(const IncomeCalculationChoice& c)
{
    return {ParameterField(QStringLiteral("PrintBusinessIncome;"), FlagValue(c.business)),
            ParameterField(QStringLiteral("PrintPartnershipIncome;"), FlagValue(c.partnership)),
            ParameterField(QStringLiteral("PrintEmploymentIncome;"), FlagValue(c.employment)),
            ParameterField(QStringLiteral("PrintDonationAndGift;"), FlagValue(c.gifts)),
            ParameterField(QStringLiteral("PrintOtherDeduction;"), FlagValue(c.otherDeduction)),
            QStringLiteral("PrintRelief;0;TRUE"),
            ParameterField(QStringLiteral("PrintRebate;"), FlagValue(c.rebate)),
            ParameterField(QStringLiteral("PrintSummary;"), FlagValue(c.summary)),
            ParameterField(QStringLiteral("PrintTaxRelief;"), FlagValue(c.taxRelief))};
}

QString IncomeCalculationFormula(const IncomeCalculationChoice& c)
{
    return QLatin1Char(' ') + RangeFormula(QStringLiteral("{TAX_COMPUTATION.TC_REF_NO}"), c.ref,
                                           QStringLiteral("{TAX_COMPUTATION.TC_YA}"), c.ya);
}

bool PrintIncomeCalculation(const IncomeCalculationChoice& c, const PrintRights& rights)
{
    const QString main = ReportFile(c.nonResident ? QStringLiteral("rptIncomeCalculationM.rpt")
                                                  : QStringLiteral("rptIncomeCalculation.rpt"));
    if (!internal::reportFileReady(main, rights) || !internal::mayPrintHere(rights))
        return false;
    const auto anyOf = [&](bool nonResident) {
        return AnyRow(
            gConnMain,
            QStringLiteral("SELECT 1 FROM TAXP_PROFILE INNER JOIN TAX_COMPUTATION ON %1 WHERE TC_REF_NO >= ? "
                           "AND TC_REF_NO <= ? AND TC_YA >= ? AND TC_YA <= ? AND %2")
                .arg(internal::taxpayerOfComputation(), nonResident ? QStringLiteral("TP_NONRESIDENT = 'Yes'")
                                                                    : QStringLiteral("TP_NONRESIDENT <> 'Yes'")),
            {c.ref.from, c.ref.to, c.ya.from, c.ya.to});
    };
    if (!anyOf(c.nonResident)) {
        // A computation of the range that is of the other residence is printed by the other
        // choice: the clerk is told which.
        QString text = QStringLiteral("No Record found !");
        if (anyOf(!c.nonResident))
            text += c.nonResident ? QStringLiteral(
                                        "\r\rThe computations chosen are of residents: choose "
                                        "\"Resident\" to print them.")
                                  : QStringLiteral(
                                        "\r\rThe computations chosen are of non-residents: choose "
                                        "\"Non-Resident\" to print them.");
        internal::caution(rights, text);
        return false;
    }
    const QString formula = IncomeCalculationFormula(c);
    // One taxpayer's computation of one year is saved under his number and the year.
    const QString subject = c.ref.from.trimmed() == c.ref.to.trimmed() && c.ya.from.trimmed() == c.ya.to.trimmed()
                                ? c.ref.from.trimmed() + QLatin1Char(' ') + c.ya.from.trimmed()
                                : QString();
    // The computation and its reliefs are seen one after the other, both proposed under the
    // taxpayer's name.
    const report::PreviewSeries together;
    const bool printed = internal::print(main,
                                         c.nonResident ? QStringLiteral("Report : Income Calculation for Non-Resident")
                                                       : QStringLiteral("Report : Income Calculation"),
                                         IncomeCalculationParameters(c), formula, rights, subject.trimmed());
    if (!c.nonResident && c.reliefs) {
        const QString reliefs = ReportFile(QStringLiteral("rptReliefs.rpt"));
        if (internal::reportFileReady(reliefs, rights))
            internal::print(reliefs, QStringLiteral("Report : Income Calculation - Reliefs"), {}, formula, rights,
                            subject.trimmed());
    }
    return printed;
}

// --- Taxpayer records ---------------------------------------------------------------------------

TaxpayerRecordsReport TaxpayerRecordsReportFor(const QString& callerCaption)
{
    struct Caller {
        const char* caption;
        TaxpayerRecordsKind kind;
        const char* name;  // the dialog is "<name> Printing"
        const char* file;
    };
    static const Caller callers[] = {
        {"Profile - Client File Info", TaxpayerRecordsKind::ClientFileDetails, "Client File Details",
         "rptClientFileDetails.rpt"},
        {"Tax Computation - Opening Balance", TaxpayerRecordsKind::OpeningBalance, "Opening Balance",
         "rptOpeningBalance.rpt"},
        {"Tax Computation - Partnership Income", TaxpayerRecordsKind::PartnershipIncome, "Partnership Income",
         "rptPartnershipIncome.rpt"},
        {"Balance Sheet", TaxpayerRecordsKind::BalanceSheet, "Balance Sheet", "rptBalanceSheet.rpt"},
    };
    for (const Caller& c : callers)
        if (callerCaption == QLatin1String(c.caption))
            return {c.kind, QString::fromLatin1(c.name), QString::fromLatin1(c.name) + QStringLiteral(" Printing"),
                    QString::fromLatin1(c.file)};
    return {};
}

QString TaxpayerRecordsFormula(const TaxpayerRecordsReport& r, const TaxpayerRecordsChoice& c)
{
    switch (r.kind) {
        case TaxpayerRecordsKind::ClientFileDetails:
            return RangeFormula(
                QStringLiteral("{TAXP_PROFILE.TP_REF_NO1}+{TAXP_PROFILE.TP_REF_NO2}+{TAXP_PROFILE.TP_REF_NO3}"), c.ref);
        case TaxpayerRecordsKind::OpeningBalance:
            return RangeFormula(QStringLiteral("{OPENING_BALANCE.OB_REF_NO}"), c.ref,
                                QStringLiteral("{OPENING_BALANCE.OB_YA}"), c.ya);
        case TaxpayerRecordsKind::PartnershipIncome:
            return RangeFormula(QStringLiteral("{%1.PN_REF_NO}").arg(source_columns::partnershipTable()), c.ref,
                                QStringLiteral("{%1.PN_YA}").arg(source_columns::partnershipTable()), c.ya);
        case TaxpayerRecordsKind::BalanceSheet:
            return RangeFormula(QStringLiteral("{BALANCE_SHEET.BS_REF_NO}"), c.ref,
                                QStringLiteral("{BALANCE_SHEET.BS_YA}"), c.ya);
        case TaxpayerRecordsKind::None:
            break;
    }
    return {};
}

bool PrintTaxpayerRecords(const TaxpayerRecordsReport& r, const TaxpayerRecordsChoice& c, const PrintRights& rights)
{
    if (r.kind == TaxpayerRecordsKind::None)
        return false;
    const QString path = ReportFile(r.file);
    if (!internal::reportFileReady(path, rights) || !internal::mayPrintHere(rights))
        return false;
    bool found = true;
    switch (r.kind) {
        case TaxpayerRecordsKind::ClientFileDetails:
            found = AnyRow(
                gConnMain,
                QStringLiteral("SELECT 1 FROM TAXP_PROFILE WHERE %1 >= ? AND %1 <= ?").arg(internal::joinedRef()),
                {c.ref.from, c.ref.to});
            break;
        case TaxpayerRecordsKind::OpeningBalance:
            found = AnyRowInRanges(gConnMain, QStringLiteral("OPENING_BALANCE"), QStringLiteral("OB_REF_NO"), c.ref,
                                   QStringLiteral("OB_YA"), c.ya);
            break;
        case TaxpayerRecordsKind::PartnershipIncome:
            found = AnyRowInRanges(gConnMain, source_columns::partnershipTable(), QStringLiteral("PN_REF_NO"), c.ref,
                                   QStringLiteral("PN_YA"), c.ya);
            break;
        default:
            break;
    }
    if (!found) {
        internal::caution(rights, QStringLiteral("No Record found !"));
        return false;
    }
    QStringList params;
    if (r.kind == TaxpayerRecordsKind::ClientFileDetails)
        params << ParameterField(QStringLiteral("pmYA;"), c.firstYear);
    return internal::print(path, r.kindText, params, TaxpayerRecordsFormula(r, c), rights);
}

// --- Income reports -----------------------------------------------------------------------------

IncomeReport IncomeReportFor(const QString& openerName)
{
    if (openerName == QLatin1String("frmEmploymentIncome"))
        return {IncomeReportKind::Employment,
                QStringLiteral("Report : Employment Income"),
                QString(),
                false,
                QStringLiteral("INCOME_EMPLOYMENT"),
                QStringLiteral("EI_REF_NO"),
                QStringLiteral("EI_YA"),
                QStringLiteral("rptEmploymentIncome.rpt")};
    if (openerName == QLatin1String("frmProfitLossAccount"))
        return {IncomeReportKind::ProfitAndLoss,
                QStringLiteral("Report : Profit And Loss"),
                QStringLiteral("Detailed Report"),
                true,
                QStringLiteral("PROFIT_LOSS_ACCOUNT"),
                QStringLiteral("PL_REF_NO"),
                QStringLiteral("PL_YA"),
                QStringLiteral("rptProfitAndLoss.rpt")};
    if (openerName == QLatin1String("frmAdjustedIncome"))
        return {IncomeReportKind::AdjustedIncome,  QStringLiteral("Report : Adjusted Income"),
                QStringLiteral("Detailed Report"), true,
                QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADJ_REF_NO"),
                QStringLiteral("ADJ_YA"),          QStringLiteral("rptAdjustedIncome.rpt")};
    return {};
}

bool PrintIncomeReport(const IncomeReport& r, const Range& ref, const Range& ya, bool details,
                       const PrintRights& rights)
{
    if (r.kind == IncomeReportKind::None)
        return false;
    const QString path = ReportFile(r.file);
    if (!internal::reportFileReady(path, rights) || !internal::mayPrintHere(rights))
        return false;
    if (!AnyRowInRanges(gConnMain, r.table, r.refColumn, ref, r.yearColumn, ya)) {
        internal::caution(rights, QStringLiteral("No Record found !"));
        return false;
    }
    if (r.kind == IncomeReportKind::Employment && details && !internal::employmentRecordsUpToDate(ref, ya)) {
        internal::caution(rights, QStringLiteral("Employment income record not up to date!"));
        return false;
    }
    const QString formula = RangeFormula(QStringLiteral("{%1.%2}").arg(r.table, r.refColumn), ref,
                                         QStringLiteral("{%1.%2}").arg(r.table, r.yearColumn), ya);
    return internal::print(
        path, r.caption,
        {ParameterField(QStringLiteral("PrintDetails;"), details ? QStringLiteral("1") : QStringLiteral("0"))}, formula,
        rights);
}

// --- Other-source income ------------------------------------------------------------------------

QString OtherSourceFormula(const Range& ref, const Range& ya, bool dividend)
{
    QString f = RangeFormula(QStringLiteral("{INCOME_OTHERSOURCE.OS_REF_NO}"), ref,
                             QStringLiteral("{INCOME_OTHERSOURCE.OS_YA}"), ya);
    if (dividend)
        f += QStringLiteral(
            " and ({INCOME_OTHERSOURCE.OS_DV_INTEREST} <> \"0\" or "
            "{INCOME_OTHERSOURCE.OS_DV_STAT_INCOME} <> \"0\")");
    return f;
}

int PrintOtherSource(const OtherSourceChoice& c, const PrintRights& rights)
{
    if (!internal::mayPrintHere(rights))
        return 0;
    const auto has = [&](const char* condition) {
        return AnyRowInRanges(gConnMain, QStringLiteral("INCOME_OTHERSOURCE"), QStringLiteral("OS_REF_NO"), c.ref,
                              QStringLiteral("OS_YA"), c.ya, QLatin1String(condition));
    };
    const report::PreviewSeries together;
    int printed = 0;
    const auto run = [&](const char* file, const char* title, bool dividend) {
        const QString path = ReportFile(QLatin1String(file));
        if (internal::reportFileReady(path, rights) &&
            internal::print(path, QLatin1String(title), {}, OtherSourceFormula(c.ref, c.ya, dividend), rights))
            ++printed;
    };
    if (c.dividend) {
        if (!c.allReferences && !has("(OS_DV_STAT_INCOME <> '0' OR OS_DV_INTEREST <> '0')"))
            msgbox::Asked(rights.ask, {QStringLiteral("No dividend report for this record."), msgbox::vbOKOnly, {}});
        else
            run("rptOtherSourceIncome.rpt", "Other Source Income - Dividend", true);
    }
    if (c.rental) {
        if (!c.allYears && !has("(OS_RT_GROSS_RENTAL <> '0' OR OS_RT_SEC4A_RENTAL <> '0')"))
            msgbox::Asked(rights.ask, {QStringLiteral("No rental report for this record."), msgbox::vbCritical, {}});
        else
            run("rptOtherSourceIncomeRental.rpt", "Other Source Income - Rental", false);
    }
    if (c.otherIncome)
        run("rptOtherSourceIncome_OtherIncomes.rpt", "Other Source Income - Other Income", false);
    return printed;
}

}  // namespace reports
