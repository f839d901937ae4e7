// The working sheets' prints: the statutory employment income (HK-2) with its sub-sheets, the
// other working sheets, their data checks, and the appendix of the general rulings.

#include "computation/schema/employment_lines_columns.h"
#include "computation/schema/other_source_columns.h"
#include "reports/report_runs.h"
#include "reports/report_runs_internal.h"

#include "computation/schema/partnership_columns.h"
#include "law/forms.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reports/work_tables.h"
#include "session/MainModule.h"

namespace reports {

// --- Working sheet HK-2 -------------------------------------------------------------------------

const std::array<SubSheet, 7>& HK2SubSheets()
{
    static const std::array<SubSheet, 7> sheets = {{
        {"HK-2.1", "Cash Receipt Under Para 13(1)(a)", "PrintDetail1;"},
        {"HK-2.2", "Computation of Gratuity Subject To Tax", "PrintDetail2;"},
        {"HK-2.3", "Computation of Tax Allowance", "PrintDetail3;"},
        {"HK-2.4", "Benefits in kind [Para 13(1)(b)]", "PrintDetail4;"},
        {"HK-2.5", "Benefit / Value of Accommodation [Para 13(1)(c)]", "PrintDetail5;"},
        {"HK-2.6", "Refund from Provident Fund / Unapproved Pension Scheme", "PrintDetail6;"},
        {"HK-2.7", "Computation of Compensation Subject to Tax", "PrintDetail7;"},
    }};
    return sheets;
}

QStringList HK2Parameters(const HK2Choice& c)
{
    QStringList p;
    for (size_t i = 0; i < HK2SubSheets().size(); ++i)
        p << ParameterField(QLatin1String(HK2SubSheets()[i].parameter), FlagValue(c.ticked[i]));
    return p;
}

QString HK2Formula(const HK2Choice& c)
{
    return RangeFormula(QStringLiteral("{INCOME_EMPLOYMENT.EI_REF_NO}"), c.ref,
                        QStringLiteral("{INCOME_EMPLOYMENT.EI_YA}"), c.ya);
}

bool internal::employmentRecordsUpToDate(const Range& ref, const Range& ya)
{
    return !AnyRow(gConnMain,
                   QStringLiteral("SELECT 1 FROM INCOME_EMPLOYMENT E WHERE E.EI_REF_NO >= ? AND E.EI_REF_NO <= ? AND "
                                  "E.EI_YA >= ? AND E.EI_YA <= ? AND NOT EXISTS (SELECT 1 FROM %1 D "
                                  "WHERE D.EI_KEY = E.EI_KEY)")
                       .arg(QLatin1String(source_columns::kEmploymentReceiptDetails.table)),
                   {ref.from.trimmed(), ref.to.trimmed(), ya.from.trimmed(), ya.to.trimmed()});
}

bool PrintHK2(const HK2Choice& c, const PrintRights& rights)
{
    if (!internal::reportFileReady(c.reportPath, rights) || !internal::mayPrintHere(rights))
        return false;
    if (!AnyRowInRanges(gConnMain, QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_REF_NO"), c.ref,
                        QStringLiteral("EI_YA"), c.ya)) {
        internal::caution(rights, QStringLiteral("No Record found !"));
        return false;
    }
    if (c.ticked[0] && !internal::employmentRecordsUpToDate(c.ref, c.ya)) {
        internal::caution(rights, QStringLiteral("Please update the Employment Income record before proceed."));
        return false;
    }
    return internal::print(c.reportPath, QStringLiteral("HK 2 : Computation of Statutory Employment Income"),
                           HK2Parameters(c), HK2Formula(c), rights);
}

// --- Working sheets -----------------------------------------------------------------------------

const std::vector<WorkingSheet>& WorkingSheets()
{
    static const std::vector<WorkingSheet> sheets = {
        {"HK-1", "Computation of Statutory Business Income", "rptHK1"},
        {"HK-1B", "Computation of Partnership Statutory Business Income", "rptHK1B"},
        {"HK-1C", "Computation of Statutory Business Income (Section 7A)", "rptHK1"},
        {"HK-1D", "Computation of Statutory Business Income (Exports Allowance for Qualifying Services)", "rptHK1"},
        {"HK-1.3", "Adjusted Loss for Business dan Partnership", "rptHK1-3"},
        {"HK-2", "Computation of Statutory Employment Income", "rptHK2"},
        {"HK-3", "Tax Deducted under sec 110 (Dividend)", "rptHK3"},
        {"HK-4", "Details of Property /Asset and Total Rental", "rptHK4"},
        {"HK-5", "Computation of Statutory Interest or Royalty Income", "rptHK5"},
        {"HK-6", "Tax Set-Off - Section 110 [Others]", "rptHK6"},
        {"HK-8", "Tax Relief - Section 132", "rptHK8"},
        {"HK-9", "Tax Relief - Section 133", "rptHK9"},
        {"HK-10", "Deduction / Tax Instalment Settled", "rptHK10"},
        {"HK-11", "Basis Year Payment to Non-Resident (Withholding Tax)", "rptHK11"},
        {"HK-13", "Deduction For Maintenance Of Unmarried Children", "rptHK13"},
        {"HK-14",
         "Life Insurance Premiums /Contributions To Approved Provident Or Pension Fund,Education And Medical "
         "Insurance;And EPF Annuity Insurance",
         "rptHK14"},
        {"Lampiran H", "Public Rulings", "rptLampiranH"},
    };
    return sheets;
}

QString WorkingSheetFile(const QString& base, bool malay, const QString& yearFrom)
{
    static const QStringList oneLanguage{QStringLiteral("rptHK9"), QStringLiteral("rptHK8"), QStringLiteral("rptHK1-3"),
                                         QStringLiteral("rptHK6")};
    const bool byYear = base == QLatin1String("rptHK14") || base == QLatin1String("rptHK13");
    const QString year = yearFrom.isEmpty() ? QStringLiteral("0") : yearFrom;
    const bool from2006 = law::editionOf(year) >= law::Edition::Of2006 && byYear;
    QString suffix;
    if (malay)
        suffix = oneLanguage.contains(base) ? QStringLiteral(".rpt")
                                            : (from2006 ? QStringLiteral("_MAL_2006.rpt") : QStringLiteral("_MAL.rpt"));
    else
        suffix = from2006 ? QStringLiteral("_2006.rpt") : QStringLiteral(".rpt");
    return ReportFile(base + suffix);
}

namespace {

// The records a working sheet shows: the sheets' codes, the table whose reference number and
// year columns choose them, and the table of its lines joined to the computation by its key.
struct SheetData {
    QStringList codes;
    const char* table;
    const char* refCol;
    const char* yaCol;
    const char* joined = nullptr;

    QString from() const
    {
        const QString t = QLatin1String(table);
        if (!joined)
            return t;
        return QStringLiteral("%1 INNER JOIN %2 ON %1.TC_KEY = %2.TC_KEY").arg(t, QLatin1String(joined));
    }
};

const std::vector<SheetData>& sheetData()
{
    static const std::vector<SheetData> checks = {
        {{QStringLiteral("HK-1"), QStringLiteral("HK-1C"), QStringLiteral("HK-1D")},
         "INCOME_ADJUSTED",
         "ADJ_REF_NO",
         "ADJ_YA"},
        {{QStringLiteral("HK-1B")},
         source_columns::kPartnership.record.table,
         source_columns::kPartnership.record.refNo,
         source_columns::kPartnership.record.year},
        {{QStringLiteral("HK-1.3")}, "TAX_COMPUTATION", "TC_REF_NO", "TC_YA", "TAX_ADJUSTED_LOSS"},
        // The dividend sheet is that of the computation, which takes the dividends of the
        // taxpayer's other-source income and his share of his partnerships' dividends.
        {{QStringLiteral("HK-3")}, "TAX_COMPUTATION", "TC_REF_NO", "TC_YA"},
        {{QStringLiteral("HK-4"), QStringLiteral("HK-5"), QStringLiteral("HK-6")},
         source_columns::kOtherSource.record.table,
         source_columns::kOtherSource.record.refNo,
         source_columns::kOtherSource.record.year},
        {{QStringLiteral("HK-8"), QStringLiteral("HK-9")}, "TAX_COMPUTATION", "TC_REF_NO", "TC_YA", "TAX_RELIEF_SEC"},
        {{QStringLiteral("HK-10")}, "TAX_INSTALMENT", "IN_REF_NO", "IN_YA"},
        {{QStringLiteral("HK-11")}, "NON_RESIDENT", "NR_REF_NO", "NR_YA"},
        {{QStringLiteral("HK-13")}, "TAX_COMPUTATION", "TC_REF_NO", "TC_YA", "TAX_RELIEF_CHILD"},
        {{QStringLiteral("HK-14")}, "TAX_COMPUTATION", "TC_REF_NO", "TC_YA", "TAX_RELIEF_14"},
    };
    return checks;
}

// The set-off sheet needs income that carries a set-off: any record of the range whose
// amounts do, whichever taxpayer and year comes first (the amounts are texts, added here).
bool anySetOff(const QString& from, const QString& where, const db::Params& params)
{
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT OS_INT_GROSS_RECEIVED, OS_RY_GROSS_ROYALTY110, OS_SEC4A, OS_OTHER_GAINS110, "
                       "OS_OTHER_GAINS_TRUSTBODY110 FROM %1%2 ORDER BY OS_REF_NO, OS_YA")
            .arg(from, where),
        params);
    while (rs.next()) {
        double sum = 0;
        for (int c = 0; c < 5; ++c)
            sum += amount::parse(rs.text(c));
        if (sum != 0)
            return true;
    }
    return false;
}

}  // namespace

std::optional<QString> CheckWorkingSheetData(const QString& code, const Range& ref, const Range& ya,
                                             const msgbox::Ask& ask)
{
    const SheetData* check = nullptr;
    for (const SheetData& c : sheetData())
        if (c.codes.contains(code))
            check = &c;
    if (!check)
        return std::nullopt;
    const QString refCol = QStringLiteral("%1.%2").arg(QLatin1String(check->table), QLatin1String(check->refCol));
    const QString yaCol = QStringLiteral("%1.%2").arg(QLatin1String(check->table), QLatin1String(check->yaCol));
    const db::Params params{ref.from.trimmed(), ref.to.trimmed(), ya.from.trimmed(), ya.to.trimmed()};
    const QString where = QStringLiteral(" WHERE %1 >= ? AND %1 <= ? AND %2 >= ? AND %2 <= ?").arg(refCol, yaCol);
    bool found = false;
    if (code == QLatin1String("HK-6")) {
        found = anySetOff(check->from(), where, params);
    } else if (code == QLatin1String("HK-3")) {
        // A computation with dividends to show: other-source income or partnership income of the
        // year.
        found = AnyRow(gConnMain,
                       QStringLiteral("SELECT 1 FROM TAX_COMPUTATION%1 AND (EXISTS (SELECT 1 FROM %2 "
                                      "WHERE OS_REF_NO = TC_REF_NO AND OS_YA = TC_YA) OR EXISTS (SELECT 1 FROM "
                                      "%3 WHERE PN_REF_NO = TC_REF_NO AND PN_YA = TC_YA))")
                           .arg(where, QLatin1String(source_columns::kOtherSource.table()),
                                source_columns::partnershipTable()),
                       params);
    } else {
        found = AnyRow(gConnMain, QStringLiteral("SELECT 1 FROM %1%2").arg(check->from(), where), params);
    }
    if (!found) {
        msgbox::Asked(ask, {QStringLiteral("No Record found !"), msgbox::vbCritical, msgbox::kCaution});
        return std::nullopt;
    }
    return RangeFormula(QStringLiteral("{%1}").arg(refCol), ref, QStringLiteral("{%1}").arg(yaCol), ya);
}

bool PrintWorkingSheet(const WorkingSheet& sheet, bool malay, const QString& reportPath, const QString& formula,
                       const Range& ref, const Range& ya, const PrintRights& rights)
{
    if (!internal::mayPrintHere(rights))
        return false;
    const QString code = QLatin1String(sheet.code);
    QStringList params;
    if (code == QLatin1String("HK-1") || code == QLatin1String("HK-1C") || code == QLatin1String("HK-1D")) {
        FillWorkingSheetAdjustments(gConnMain, ref.from, ref.to, ya.from, ya.to);
        const QString n = code == QLatin1String("HK-1C")
                              ? QStringLiteral("1")
                              : (code == QLatin1String("HK-1D") ? QStringLiteral("2") : QStringLiteral("0"));
        params << ParameterField(QStringLiteral("PrintSCH7A;"), n);
    } else if (code == QLatin1String("HK-6") || code == QLatin1String("HK-8") || code == QLatin1String("HK-9") ||
               code == QLatin1String("HK-1.3")) {
        params << (malay ? QStringLiteral("LANG;true;true") : QStringLiteral("LANG;false;true"));
    }
    const QString title = code.trimmed() + QStringLiteral(": ") + QString::fromLatin1(sheet.title).trimmed();
    return internal::print(reportPath, title, params, formula, rights);
}

bool PrintAppendixH(const QString& refNo, const QString& reportPath, bool allCompliant, const PrintRights& rights)
{
    if (!internal::reportFileReady(reportPath, rights))
        return false;
    if (!PrintStarts(rights, QString(), refNo))
        return false;
    QStringList params{ParameterField(QStringLiteral("RefNo;"), refNo)};
    if (allCompliant)
        params << QStringLiteral("AllCompliant;1;TRUE");
    return internal::print(reportPath, QStringLiteral("Lampiran H : Ketetapan Umum Ketua Pengarah"), params, QString(),
                           rights);
}

std::optional<QString> TaxpayerKup(const QString& refNo)
{
    const db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT TP_KUP FROM TAXP_PROFILE WHERE %1 = ?").arg(internal::joinedRef()), {refNo.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toString();
}

}  // namespace reports
