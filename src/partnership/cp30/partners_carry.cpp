#include "partnership/cp30/partners_carry.h"

#include "computation/ComputationContext.h"
#include "computation/linked_partnerships.h"
#include "computation/schema/partnership_columns.h"
#include "income/common/taxpayer_identity.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/store_answer.h"
#include "platform/db/transaction_group.h"
#include "taxpayer/sources/source_lists.h"

#include <algorithm>
#include <set>

namespace partnership {

namespace {

// The partnership and year a stored Form P record is of.
struct Identity {
    QString refNo;
    QString ya;
};
Identity storedIdentity(db::Connection& p, qint64 key)
{
    db::Recordset rs = p.query(QStringLiteral("SELECT P_REF_NO, P_YA FROM PARTNERSHIP_INCOME WHERE P_KEY = ?"), {key});
    if (!rs.next())
        return {};
    return {rs.text(0).trimmed(), rs.text(1).trimmed()};
}

store::Answer saveRecord(db::Connection& p, const formp::FormPRecord& r, db::RecordVersion* version,
                         QStringList* notCarried)
{
    return r.key == 0 ? formp::SaveNewFormP(p, r, notCarried) : formp::SaveChangedFormP(p, r, version, notCarried);
}

QString named(const std::vector<LinkTaxpayer>& partners)
{
    QString out;
    for (const LinkTaxpayer& t : partners)
        out += QStringLiteral("\r   %1 %2   %3").arg(t.prefix, t.refNo, t.name.trimmed());
    return out;
}

// The partners whose computations of `ya` are linked to the partnership numbered `number` (its
// reference number, trimmed), into `into`.
void linkedPartners(db::Connection& main, const QString& number, const QString& ya, std::set<QString>& into)
{
    const QString file = number.left(std::max<qsizetype>(0, number.size() - 2)) + QLatin1Char('-') + number.right(2);
    db::Recordset rs = main.query(QStringLiteral("SELECT PN_REF_NO FROM %1 WHERE PN_YA = ? AND "
                                                 "PS_PFILENO = ? AND PS_LINKED_CP30 IS NOT NULL")
                                      .arg(source_columns::partnershipTable()),
                                  {ya, file});
    while (rs.next())
        into.insert(rs.text(0).trimmed());
}

// The partner `refNo` as the lists name him, with what his profile says of him; false (`t`
// holding his number alone) when no profile of his is found.
bool namedPartner(db::Connection& main, const QString& refNo, LinkTaxpayer& t)
{
    t.refNo = refNo;
    const auto identity = income::FindTaxpayerIdentity(main, refNo);
    if (!identity)
        return false;
    t.prefix = identity->prefix;
    t.fileNo = identity->fileNo.trimmed();
    t.name = identity->name.trimmed();
    t.ic = identity->ic;
    return true;
}

}  // namespace

std::vector<LinkTaxpayer> PartnersDiffering(db::Connection& main, db::Connection& p, const QString& refNo,
                                            const QString& ya)
{
    const QString number = refNo.trimmed();
    const QString year = ya.trimmed();
    std::set<QString> candidates;
    linkedPartners(main, number, year, candidates);
    db::Recordset partners = p.query(
        QStringLiteral("SELECT CP_REF_NO FROM CP30 WHERE TRIM(P_REF_NO) = ? AND TRIM(P_YA) = ?"), {number, year});
    while (partners.next())
        candidates.insert(partners.text(0).trimmed());

    std::vector<LinkTaxpayer> out;
    for (const QString& partner : candidates) {
        if (partner.isEmpty())
            continue;
        const auto changed = computation::PartnershipsChangedSinceLinked(main, p, partner, year);
        if (std::none_of(changed.begin(), changed.end(),
                         [&](const computation::ChangedSinceLinked& c) { return c.ya == year; }))
            continue;
        LinkTaxpayer t;
        if (!namedPartner(main, partner, t))
            continue;
        out.push_back(std::move(t));
    }
    return out;
}

namespace {

// The partners the change would leave behind (into `behind`): the save tried, and undone. The
// answer of the trial, which refuses what the save would.
store::Answer partnersLeftBehind(computation::ComputationContext& ctx, db::Connection& p,
                                 const formp::FormPRecord& record, const db::RecordVersion* version,
                                 std::vector<LinkTaxpayer>& behind)
{
    db::Transaction trial(p);
    db::RecordVersion tried = version ? *version : db::RecordVersion();
    const store::Answer answer = saveRecord(p, record, version ? &tried : nullptr, nullptr);
    if (!answer.isStored())
        return answer;
    const Identity id = storedIdentity(p, answer.key());
    behind = PartnersDiffering(ctx.main, p, id.refNo, id.ya);
    trial.rollback();
    return answer;
}

// Links again every partner whose records differ from the stored record's statements.
PartnersOfChange linkDifferingPartners(computation::ComputationContext& ctx, db::Connection& p, const Identity& id,
                                       const taxpayer::RightCheck& allowed)
{
    PartnersOfChange done;
    for (const LinkTaxpayer& t : PartnersDiffering(ctx.main, p, id.refNo, id.ya)) {
        LinkOutcome o = LinkPartnership(ctx, p, t, PartnerSourcesOfClient(p, t.refNo, t.prefix), allowed);
        if (o.refused) {
            done.refused.emplace_back(t, o.refused->message);
            continue;
        }
        done.carried.push_back(t);
        done.outcomes.push_back(std::move(o));
    }
    return done;
}

}  // namespace

store::Answer SaveFormPWithPartners(computation::ComputationContext& ctx, db::Connection& p,
                                    const formp::FormPRecord& record, db::RecordVersion* version,
                                    QStringList* notCarried, const CarryQuestion& carry,
                                    const taxpayer::RightCheck& allowed, PartnersOfChange* partners)
{
    PartnersOfChange none;
    PartnersOfChange& result = partners ? *partners : none;
    result = {};

    std::vector<LinkTaxpayer> behind;
    if (const store::Answer tried = partnersLeftBehind(ctx, p, record, version, behind); !tried.isStored())
        return tried;

    if (behind.empty() || !carry || !carry(behind)) {
        const store::Answer answer = saveRecord(p, record, version, notCarried);
        if (answer.isStored() && !behind.empty()) {
            const Identity id = storedIdentity(p, answer.key());
            result.differing = PartnersDiffering(ctx.main, p, id.refNo, id.ya);
        }
        return answer;
    }

    db::RecordVersion stored = version ? *version : db::RecordVersion();
    QStringList lines;
    db::TransactionGroup group;
    group.describe(
        QStringLiteral("the change of the Form P figures of partnership D%1 of Y/A %2 with its linked partners")
            .arg(record.refNo.trimmed(), record.ya.trimmed()));
    // The main database leads: the partnership database's part is the smaller one to keep in its
    // journal.
    group.join(ctx.main, schema::dsnName(schema::DataSource::MovrelB));
    group.join(p, schema::dsnName(schema::DataSource::MovrelP));
    const store::Answer answer = saveRecord(p, record, version ? &stored : nullptr, &lines);
    if (!answer.isStored())
        return answer;
    const Identity id = storedIdentity(p, answer.key());
    PartnersOfChange done = linkDifferingPartners(ctx, p, id, allowed);
    group.commitAll();
    result = std::move(done);
    if (version)
        *version = stored;
    if (notCarried)
        *notCarried = lines;
    if (!result.refused.empty())
        result.differing = PartnersDiffering(ctx.main, p, id.refNo, id.ya);
    return answer;
}

std::vector<LinkTaxpayer> PartnersLinked(db::Connection& main, const QString& refNo, const QString& ya)
{
    std::set<QString> linked;
    linkedPartners(main, refNo.trimmed(), ya.trimmed(), linked);
    linked.erase(QString());
    std::vector<LinkTaxpayer> out;
    for (const QString& partner : linked) {
        LinkTaxpayer t;
        namedPartner(main, partner, t);
        out.push_back(std::move(t));
    }
    return out;
}

QString DividedAgainText(db::Connection& main, db::Connection& p, const PartnershipRecord& record, const QString& ya)
{
    const SharesOfYear year = YearShares(p, record.profile.refNo, ya);
    if (!year.kept())
        return {};
    const std::vector<LinkTaxpayer> linked = PartnersLinked(main, record.profile.refNo, ya);
    if (linked.empty())
        return {};
    return QStringLiteral("Y/A %1 was divided at %2 and the computations of these partners are linked from it:%3\r\r"
                          "It will be divided again at these shares:\r%4\r\r"
                          "Their computations follow the new figures once each of them is linked again (A.17 Link "
                          "to Partnership).")
        .arg(ya.trimmed(), DescribeShares(year.partners), named(linked),
             ListShares(PartnersOfBasisPeriod(record, ya)));
}

QString CarryQuestionText(const QString& refNo, const QString& ya, const std::vector<LinkTaxpayer>& behind)
{
    return QStringLiteral(
               "The computations of these partners were linked from other figures of partnership D%1 "
               "for Y/A %2 than those saved now:%3\r\rCarry the new figures to their computations now, "
               "with this save? (Each of them is linked again, as A.17 Link to Partnership does.)\r"
               "No saves the figures alone: the computations keep the old ones until each partner "
               "is linked again.")
        .arg(refNo.trimmed(), ya.trimmed(), named(behind));
}

QString PartnersMessage(const PartnersOfChange& c)
{
    QStringList parts;
    if (!c.carried.empty()) {
        parts << QStringLiteral("Carried to the computations of the partners linked to it (each linked again):") +
                     named(c.carried);
        for (size_t i = 0; i < c.carried.size() && i < c.outcomes.size(); ++i) {
            const QString notes = LinkNotes(c.outcomes[i]);
            if (!notes.isEmpty())
                parts << QStringLiteral("%1 %2: ").arg(c.carried[i].prefix, c.carried[i].refNo) + notes;
        }
    }
    for (const auto& [t, why] : c.refused)
        parts << QStringLiteral("Not carried to %1 %2   %3: %4").arg(t.prefix, t.refNo, t.name.trimmed(), why);
    if (!c.differing.empty())
        parts << QStringLiteral(
                     "The computations of these partners linked to it now differ from its figures, until "
                     "each is linked again (A.17 Link to Partnership):") +
                     named(c.differing);
    return parts.join(QStringLiteral("\r\r"));
}

}  // namespace partnership
