#include "partnership/register/partnership_lists.h"

#include "platform/amount.h"
#include "platform/msgbox.h"
#include "reference/code_tables.h"
#include "taxpayer/sources/source_lists.h"

namespace partnership {

namespace {

taxpayer::Refusal box(const QString& message, int style, const QString& title, const QString& control)
{
    return {.message = message, .style = style, .title = title, .control = control};
}

PartnerRow rowOf(const PartnerEntry& e)
{
    auto tick = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    PartnerRow r;
    r.name = e.name;
    r.country = e.country;
    r.identity = e.identity;
    r.prefix = e.prefix.trimmed().toUpper();
    r.refNo = e.refNo.trimmed();
    r.appointed = ListDate(e.appointed);
    r.ceased = ListDate(e.ceased);
    r.share = e.share;
    r.benefit1 = tick(e.benefit1);
    r.benefit2 = tick(e.benefit2);
    r.benefit3 = tick(e.benefit3);
    r.originalApp = tick(e.originalApp);
    r.amendedApp = tick(e.amendedApp);
    r.amendNo = e.amendNo;
    return r;
}

std::optional<PartnerRefusal> checkPartner(const PartnerEntry& e, const QString& basisText, bool checkReference)
{
    const int critical = msgbox::vbCritical;
    if (e.name.trimmed().isEmpty())
        return PartnerRefusal{PartnerRefusal::Name,
                              box(QStringLiteral("Partner's Name expected !"), critical, {}, QStringLiteral("txtName"))};
    if (checkReference && (e.prefix.trimmed().isEmpty() || e.refNo.trimmed().isEmpty()))
        return PartnerRefusal{PartnerRefusal::Reference,
                              box(QStringLiteral("Invalid Reference No !"), critical, {},
                                  e.prefix.trimmed().isEmpty() ? QStringLiteral("cboPrefix")
                                                               : QStringLiteral("txtRefNo"))};
    if (amount::isNumeric(basisText) && amount::isNumeric(e.share) && amount::parse(basisText) < amount::parse(e.share))
        return PartnerRefusal{PartnerRefusal::ShareAboveBasis,
                              box(QStringLiteral("Share of Partner is greater than Basis of Apportionment !"), critical,
                                  {}, QStringLiteral("txtShare"))};
    return std::nullopt;
}

}  // namespace

std::optional<taxpayer::Refusal> CheckSourceAdd(const SourceEntry& e)
{
    if (e.years.isEmpty())
        return box(QStringLiteral("Year of Assessment expected !"), msgbox::vbExclamation, msgbox::kCaution,
                   QStringLiteral("lstView"));
    if (e.refNo.trimmed().isEmpty())
        return box(QStringLiteral("Reference No. expected !"), msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("txtRefNo"));
    if (e.sourceNo.trimmed().isEmpty())
        return box(QStringLiteral("Source No. expected !"), msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("txtSourceNo"));
    if (e.regNo.trimmed().isEmpty())
        return box(QStringLiteral("Business Registration No. expected !"), msgbox::vbExclamation, msgbox::kCaution,
                   QStringLiteral("txtRegNo"));
    return std::nullopt;
}

std::optional<taxpayer::Refusal> AddSourceRows(std::vector<SourceRow>& rows, const SourceEntry& e)
{
    if (auto refusal = CheckSourceAdd(e))
        return refusal;
    // The reference and source numbers are what the rows are found by: stored without blanks.
    const QString refNo = e.refNo.trimmed();
    const QString sourceNo = e.sourceNo.trimmed();
    for (const QString& year : e.years)
        for (const SourceRow& r : rows)
            if (r.year == year && r.refNo == refNo && r.sourceNo == sourceNo)
                return box(QStringLiteral("Reference No and Source No already exists for selected year ") + year +
                               QStringLiteral(" !"),
                           msgbox::vbCritical, {}, QStringLiteral("lstView"));
    const taxpayer::BusinessChoice business = taxpayer::ParseBusinessText(e.business);
    for (const QString& year : e.years) {
        SourceRow r;
        r.year = year;
        r.refNo = refNo;
        r.sourceNo = sourceNo;
        r.code = business.code;
        r.type = business.type;
        r.regNo = e.regNo.trimmed();
        r.name = e.name.trimmed();
        rows.push_back(r);
    }
    taxpayer::RenumberRows(rows);
    return std::nullopt;
}

std::optional<taxpayer::Refusal> UpdateSourceRow(std::vector<SourceRow>& rows, int index, const SourceEntry& e,
                                                 bool allOfSource)
{
    if (e.regNo.trimmed().isEmpty())
        return box(QStringLiteral("Business Registration No. expected !"), msgbox::vbExclamation, msgbox::kCaution,
                   QStringLiteral("txtRegNo"));
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return std::nullopt;
    const taxpayer::BusinessChoice business = taxpayer::ParseBusinessText(e.business);
    SourceRow& edited = rows[static_cast<size_t>(index)];
    const QString loadedRefNo = edited.refNo;
    const QString loadedSourceNo = edited.sourceNo;
    edited.prefix = kRefPrefix;
    edited.refNo = e.refNo.trimmed();
    edited.sourceNo = e.sourceNo.trimmed();
    edited.code = business.code.trimmed();
    edited.type = business.type.trimmed();
    edited.regNo = e.regNo.trimmed();
    edited.name = e.name.trimmed();
    // The same source in its other years; a source of the same number under another
    // partnership's reference number is another business and keeps its own.
    if (allOfSource)
        for (SourceRow& r : rows)
            if (r.sourceNo == loadedSourceNo && r.refNo == loadedRefNo) {
                r.code = business.code.trimmed();
                r.type = business.type.trimmed();
            }
    taxpayer::RenumberRows(rows);
    return std::nullopt;
}

std::optional<PartnerRefusal> AddPartnerRow(std::vector<PartnerRow>& rows, const PartnerEntry& e,
                                            const QString& basisText)
{
    if (auto refusal = checkPartner(e, basisText, true))
        return refusal;
    const QString prefix = e.prefix.trimmed().toUpper();
    const QString refNo = e.refNo.trimmed();
    for (const PartnerRow& r : rows)
        if (r.prefix.trimmed() == prefix && r.refNo.trimmed() == refNo)
            return PartnerRefusal{PartnerRefusal::AlreadyListed,
                                  box(QStringLiteral("Tax Reference No is existed !"), msgbox::vbCritical, {},
                                      QStringLiteral("txtRefNo"))};
    rows.push_back(rowOf(e));
    taxpayer::RenumberRows(rows);
    return std::nullopt;
}

std::optional<PartnerRefusal> UpdatePartnerRow(std::vector<PartnerRow>& rows, int index, const PartnerEntry& e,
                                               const QString& basisText)
{
    if (auto refusal = checkPartner(e, basisText, false))
        return refusal;
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return std::nullopt;
    PartnerRow& r = rows[static_cast<size_t>(index)];
    PartnerRow changed = rowOf(e);
    changed.no = r.no;
    changed.prefix = r.prefix;
    changed.refNo = r.refNo;
    r = changed;
    return std::nullopt;
}

std::optional<Country> CountryStartingWith(db::Connection& main, const QString& text)
{
    db::Recordset rs = main.query(
        QStringLiteral("SELECT CT_CODE, CT_DESC FROM COUNTRY WHERE %1 ORDER BY CT_DESC").arg(reference::beginsWith(QStringLiteral("CT_DESC"))),
        {reference::beginsWithPattern(text.trimmed())});
    if (!rs.next())
        return std::nullopt;
    return Country{rs.text(0).trimmed(), rs.text(1).trimmed()};
}

std::optional<QString> CountryName(db::Connection& main, const QString& code)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT CT_DESC FROM COUNTRY WHERE CT_CODE = ? ORDER BY CT_DESC"),
                                  {code.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return rs.text(0).trimmed();
}

QString PartnerKeptMessage()
{
    return QStringLiteral("The partner is kept in the partnership's list of partners. Nothing is stored until the "
                          "partnership itself is saved (the Save of its window).");
}

}  // namespace partnership
