#pragma once
// A capital-allowance pool, its figures, and a balance brought forward into one as the entry
// window holds it: what the stores and their shared helpers pass between them.

#include <QString>

namespace capital_allowances {

// The four columns that name a pool, as the windows give them (texts trimmed).
struct Pool {
    QString refNo;
    QString ya;
    double rate = 0;
    QString sourceNo;
};

// A pool's totals over its rows of each table.
struct PoolFigures {
    double qcb = 0;  // qualifying cost brought forward (CA_OPENING)
    double aqc = 0;  // qualifying cost of the additions (CA_ADDITION)
    double dqc = 0;  // qualifying cost disposed of (CA_DISPOSAL, by the year bought)
    double twb = 0;  // written-down value brought forward (CA_TWDV_BALANCE)
    double twa = 0;  // written-down value of the additions (CA_TWDV_ADDITION)
    double twd = 0;  // written-down value disposed of (CA_TWDV_DISPOSAL, by the year bought)
    double ia = 0;   // initial allowance of the additions (CA_TWDV_IA)

    double qualifyingExpenditure() const { return qcb + aqc - dqc; }
    double residualValue() const { return twb + twa - twd - ia; }
    // The rate's share of the qualifying expenditure, at most the residual value, never below 0.
    double annualAllowance(double rate) const;
};

// One balance brought forward as the entry window holds it: texts as typed, amounts in the
// two-decimal amount format.
struct OpeningBalance {
    qint64 key = 0;
    QString prefix;
    QString refNo;
    QString fileNo;
    QString purchaseYa;
    QString currentYa;
    QString sourceNo;  // company code, hyphen, source number
    QString rate;
    QString category;
    QString hpCode = QStringLiteral("0");  // "0": not bought under hire purchase
    QString assets;
    QString note;
    QString purchaseCost;
    QString qualifyingCost;
    QString remainingQc;
    QString writtenDownValue;

    Pool pool() const;
};

}  // namespace capital_allowances
