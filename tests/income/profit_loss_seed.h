#pragma once
// Small profit and loss accounts for the tests, written straight into the account's tables as
// its windows store them: one account row with its net profit worked out from the lines, and
// one line row per line in the table of its item kind.

#include <QString>

#include <vector>

namespace db {
class Connection;
}

namespace pl_seed {

struct Line {
    int type;                              // profit and loss item number
    QString source;                        // business source identifier
    QString amount;                        // as stored ("1,000")
    QString flag = QStringLiteral("Yes");  // deductible or taxable
    QString description = QStringLiteral("line");
};

// The account of a taxpayer, year and company; returns its key. The net profit is what the
// account's window works out from the lines.
qint64 addAccount(db::Connection& conn, const QString& ya, const QString& refNo, const QString& company,
                  const QString& mainBusiness, const std::vector<Line>& lines);
// Adds lines to an account and works its net profit out again.
void addLines(db::Connection& conn, qint64 account, const std::vector<Line>& lines);
void addBusinessSource(db::Connection& conn, const QString& ya, const QString& refNo, const QString& company,
                       int sourceNo);

}  // namespace pl_seed
