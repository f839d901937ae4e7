#pragma once
// The partnership the window tests link their partners to: Lim & Tan Trading, D12345678-01
// (registration 123456-A), with its one source of YA 2010 (46100 Wholesale), and its Form P of that
// year: its own business of 10,000.

#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace lim_tan {

// A partner: number, reference number (prefix "OG") and share of 100.
using Partner = std::tuple<const char*, const char*, const char*>;

// Registers the partnership with its partners, each named "Partner <number>".
inline void Register(db::Connection& p, const std::vector<Partner>& partners)
{
    partnership::PartnershipRecord firm;
    firm.profile.name = QStringLiteral("Lim & Tan Trading");
    firm.profile.refNo = QStringLiteral("1234567801");
    firm.profile.registerNo = QStringLiteral("123456-A");
    partnership::SourceRow source;
    source.no = QStringLiteral("1");
    source.year = QStringLiteral("2010");
    source.refNo = firm.profile.refNo;
    source.sourceNo = QStringLiteral("1");
    source.code = QStringLiteral("46100");
    source.type = QStringLiteral("Wholesale");
    source.regNo = firm.profile.registerNo;
    source.name = firm.profile.name;
    firm.sources = {source};
    for (const auto& [no, ref, share] : partners) {
        partnership::PartnerRow r;
        r.no = QString::fromLatin1(no);
        r.name = QStringLiteral("Partner ") + r.no;
        r.prefix = QStringLiteral("OG");
        r.refNo = QString::fromLatin1(ref);
        r.share = QString::fromLatin1(share);
        firm.partners.push_back(r);
    }
    ASSERT_TRUE(partnership::InsertPartnership(p, firm));
}

// Its Form P of 2010: the account's `amounts` with their totals, and its own business of 10,000 with
// the balancing charge and capital allowance given.
inline formp::FormPRecord FormP(const char* balancingCharge, const char* capitalAllowance,
                                std::map<QString, QString> amounts = {})
{
    formp::FormPRecord f;
    f.refNo = QStringLiteral("1234567801");
    f.ya = QStringLiteral("2010");
    f.amounts = std::move(amounts);
    formp::ApplyTotals(f.amounts);
    formp::BusinessLine b;
    b.type = QStringLiteral("Yes");
    b.pioneer = QStringLiteral("0");
    b.refNo = f.refNo;
    b.sourceNo = QStringLiteral("1");
    b.incomeLoss = QStringLiteral("10,000");
    b.benefitTotal = b.allowance7A = b.exportAllowance = QStringLiteral("0");
    b.balancingCharge = QString::fromLatin1(balancingCharge);
    b.balancingAllowance = QString::fromLatin1(capitalAllowance);
    b.benefits.fill(QStringLiteral("0"));
    f.business = {b};
    return f;
}

}  // namespace lim_tan
