#include "partnership/register/partnership_reference.h"

#include "partnership/register/partnership_register.h"
#include "platform/msgbox.h"
#include "platform/db/transaction_group.h"
#include "shell/NotFound.h"
#include "session/Security.h"

namespace partnership {

namespace {

using schema::DataSource;

std::vector<ReferenceColumn> buildColumns()
{
    const DataSource P = DataSource::MovrelP, CaP = DataSource::MovrelCaP;
    auto col = [](DataSource ds, const char* table, const char* column, const char* where = "") {
        return ReferenceColumn{ds, QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(where)};
    };
    return {
        col(P, "TAXP_PROFILE", "PT_REF_NO"),
        col(P, "TAXP_PSOURCE", "PS_REF_NO"),
        // A partner is another person or body with a number of its own that may read the same:
        // only a partner that is a partnership (prefix "D") carries this partnership's number.
        col(P, "TAXP_PARTNERS", "PN_REF_NO", "UPPER(TRIM(COALESCE(PN_PREFIX, ''))) = 'D'"),
        col(P, "P_BUSINESS_INCOME", "PI_REF_NO"),
        col(P, "P_BALANCE_SHEET", "P_REF_NO"),
        col(P, "CP30_PRECEDING_YEAR", "P_REF_NO"),
        col(P, "CP30_CLAIM", "P_REF_NO"),
        col(P, "CP30", "P_REF_NO"),
        col(P, "P_PROFIT_AND_LOSS", "P_REF_NO"),
        col(P, "PARTNERSHIP_INCOME", "P_REF_NO"),
        col(P, "PRECEDING_YEAR", "P_REF_NO"),
        col(P, "ADJ_P_BUSINESS_INCOME", "ADJ_PI_REF_NO"),
        col(P, "CP30_OTH_P_INCOME", "P_REF_NO"),
        col(P, "CP30_PRECEDING_YEAR_OTH_P_INCOME", "P_REF_NO"),
        col(CaP, "CA", "CA_REF_NO"),
        col(CaP, "HP", "HP_REF_NO"),
        col(DataSource::Quendaris, "SECURITY_ACCESS_B", "REFERENCENO"),
    };
}

taxpayer::Refusal refusal(const QString& message, int style, const QString& control = {})
{
    taxpayer::Refusal r;
    r.message = message;
    r.style = style;
    r.title = msgbox::kCaution;
    r.control = control;
    return r;
}

}  // namespace

const std::vector<ReferenceColumn>& ReferenceColumns()
{
    static const std::vector<ReferenceColumn> columns = buildColumns();
    return columns;
}

ReferenceChangePlan PlanReferenceChange(db::Connection& p, const QString& oldRefNo, const QString& newRefNo,
                                        const QString& confirmRefNo)
{
    ReferenceChangePlan plan;
    auto refuse = [&](const taxpayer::Refusal& r) {
        plan.kind = ReferenceChangePlan::Refused;
        plan.refusal = r;
        return plan;
    };
    plan.oldRefNo = oldRefNo.trimmed();
    plan.newRefNo = newRefNo.trimmed();
    if (plan.oldRefNo.isEmpty())
        return plan;
    if (plan.newRefNo.isEmpty())
        return refuse(refusal(QStringLiteral("New Reference No. expected !"), msgbox::vbExclamation,
                              QStringLiteral("txtNewRefNo")));
    const QString confirm = confirmRefNo.trimmed();
    if (confirm.isEmpty())
        return refuse(refusal(QStringLiteral("Please confirm new Reference No. "), msgbox::vbExclamation,
                              QStringLiteral("txtConfirmRefNo")));
    if (confirm != plan.newRefNo)
        return refuse(refusal(QStringLiteral("Reference No. does not match !"), msgbox::vbExclamation,
                              QStringLiteral("txtNewRefNo")));
    if (ReferenceTaken(p, plan.newRefNo))
        return refuse(refusal(QStringLiteral("New Reference No is existed ! "), msgbox::vbCritical,
                              QStringLiteral("txtNewRefNo")));
    if (auto pending = taxpayer::NumberOfPendingChange(p, PartnershipClaim(plan.newRefNo), plan.newRefNo,
                                                       QStringLiteral("txtNewRefNo")))
        return refuse(*pending);
    // A typed number that names no partnership would change nothing and still say so.
    if (GetPartnershipKey(p, plan.oldRefNo) == 0)
        return refuse(refusal(notfound::Message(notfound::Kind::Partnership, plan.oldRefNo, notfound::Match::Whole),
                              msgbox::vbExclamation, QStringLiteral("cboRefNo")));
    plan.kind = ReferenceChangePlan::Rewrite;
    return plan;
}

store::Answer ChangePartnershipReference(PartnershipStores& stores, const QString& oldRefNo, const QString& newRefNo,
                                         const taxpayer::RightCheck& allowed)
{
    return AnsweredFitting([&] {
        const QString oldNumber = oldRefNo.trimmed();
        const QString newNumber = newRefNo.trimmed();
        if (oldNumber.isEmpty() || newNumber.isEmpty())
            throw store::Refused(taxpayer::Refusal{});
        if (allowed && (!allowed(QString(), QString(), QStringLiteral("Edit")) ||
                        !allowed(QString(), oldNumber, QStringLiteral("Add"))))
            throw store::Refused(
                refusal(QStringLiteral("You have no right to change this Reference No. !"), msgbox::vbExclamation));
        // Changing one database without the others would split the partnership's records.
        for (const auto& [conn, name] :
             {std::pair{stores.partnership, "MOVREL_P"}, std::pair{stores.capitalAllowance, "MOVREL_CA_P"},
              std::pair{stores.rights ? &stores.rights->DBF : nullptr, "QUENDARIS"}})
            if (!conn || !conn->isOpen())
                throw store::Refused(
                    refusal(QStringLiteral("The database %1 is not connected: the Reference No. is not changed !")
                                .arg(QLatin1String(name)),
                            msgbox::vbCritical));
        for (const ReferenceColumn& c : ReferenceColumns())
            schema::requireFits(c.source, c.table, c.column, newNumber, QStringLiteral("New Reference No."));

        db::TransactionGroup group;
        group.describe(
            QStringLiteral("the change of the partnership's Reference No. %1 to %2").arg(oldNumber, newNumber));
        group.claim(PartnershipClaim(oldNumber));
        group.claim(PartnershipClaim(newNumber));
        for (const ReferenceColumn& c : ReferenceColumns()) {
            if (c.source == DataSource::Quendaris) {
                group.join(stores.rights->DBF, QStringLiteral("QUENDARIS"));
                stores.rights->editSecurity(QString(), newNumber, oldNumber);
                continue;
            }
            db::Connection& conn = c.source == DataSource::MovrelP ? *stores.partnership : *stores.capitalAllowance;
            group.join(conn, schema::dsnName(c.source));
            QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.table, c.column);
            if (!c.onlyWhere.isEmpty())
                sql += QStringLiteral(" AND ") + c.onlyWhere;
            conn.execute(sql, {newNumber, oldNumber});
        }
        group.commitAll();
    });
}

}  // namespace partnership
