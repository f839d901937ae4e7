// The code lists and the tax scale that ship in data/ and are copied into every program folder.

#include "TestText.h"
#include "HeldYears.h"

#include "law/law.h"
#include "reference/code_lists.h"
#include "reference/tax_scale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace reference;

namespace {

QString shipped(const char* name)
{
    return QStringLiteral(MOVREL_SOURCE_DATA_DIR "/") + QString::fromLatin1(name);
}

}  // namespace

TEST(ShippedData, TextFilesHaveWindowsLineEnds)
{
    const QStringList names = QDir(QStringLiteral(MOVREL_SOURCE_DATA_DIR)).entryList({S("*.txt")}, QDir::Files);
    EXPECT_GE(names.size(), 8);
    for (const QString& name : names) {
        QFile f(QDir(QStringLiteral(MOVREL_SOURCE_DATA_DIR)).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        // Every line ends with CR LF, the last one too: a bare LF or a missing final line end
        // would change what the program reads as lines.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << name.toStdString();
        if (!bytes.isEmpty()) {
            EXPECT_TRUE(bytes.endsWith("\r\n")) << name.toStdString();
        }
    }
}

TEST(ShippedData, BusinessCodes)
{
    const auto current = readBusinessCodes(shipped("BUSINESSCODE.txt"));
    ASSERT_TRUE(current.ok()) << current.error->description().toStdString();
    EXPECT_GE(current.rows.size(), 1000u);

    std::set<QString> codes;
    std::map<QString, std::set<QString>> categoriesByDivision;
    for (const BusinessCodeLine& l : current.rows) {
        EXPECT_TRUE(QRegularExpression(S("^\\d{5}$")).match(l.code).hasMatch()) << l.code.toStdString();
        EXPECT_TRUE(codes.insert(l.code).second) << "twice: " << l.code.toStdString();
        EXPECT_FALSE(l.type.isEmpty()) << l.code.toStdString();
        // The fields as they stand are the stored values: the check of codes in use relies on it.
        EXPECT_EQ(l.rawCode, l.code);
        EXPECT_EQ(l.rawType, l.type);
        categoriesByDivision[l.code.left(2)].insert(l.category);
    }
    std::set<QString> categories;
    for (const auto& [division, names] : categoriesByDivision) {
        EXPECT_EQ(names.size(), 1u) << "division " << division.toStdString() << " under several categories";
        categories.insert(names.begin(), names.end());
    }
    EXPECT_EQ(categories.size(), 21u);  // every section of the classification
    EXPECT_TRUE(codes.count(S("69200")));
    EXPECT_TRUE(codes.count(S("47111")));

    const auto old = readBusinessCodes(shipped("BUSINESSCODE_Old.txt"), 2);
    EXPECT_TRUE(old.ok()) << old.error->description().toStdString();
}

TEST(ShippedData, Countries)
{
    const auto countries = readCountries(shipped("Country.txt"));
    ASSERT_TRUE(countries.ok()) << countries.error->description().toStdString();
    std::map<QString, QString> byCode;
    for (const CountryLine& c : countries.rows) {
        EXPECT_TRUE(QRegularExpression(S("^[A-Z]{2}$")).match(c.code).hasMatch()) << c.code.toStdString();
        EXPECT_LE(c.name.size(), 100) << c.code.toStdString();  // what the country windows allow
        EXPECT_TRUE(byCode.emplace(c.code, c.name).second) << "twice: " << c.code.toStdString();
    }
    EXPECT_EQ(byCode.size(), 249u);
    EXPECT_EQ(byCode[S("MY")], S("Malaysia"));
    EXPECT_EQ(byCode[S("SG")], S("Singapore"));
    EXPECT_EQ(byCode[S("CI")], S("C\u00f4te d'Ivoire"));  // read back through the code page
}

TEST(ShippedData, ClaimAndBankCodes)
{
    const auto claims = readClaimCodes(shipped("ClaimCode.txt"));
    ASSERT_TRUE(claims.ok()) << claims.error->description().toStdString();
    for (const ClaimCodeLine& c : claims.rows)
        EXPECT_LE(c.code.size(), 5) << c.code.toStdString();  // what the claim-code window allows

    const auto banks = readBankCodes(shipped("BANKCODE.txt"));
    ASSERT_TRUE(banks.ok()) << banks.error->description().toStdString();
    std::map<QString, QString> byCode;
    for (const BankCodeLine& b : banks.rows)
        EXPECT_TRUE(byCode.emplace(b.code, b.name).second) << "twice: " << b.code.toStdString();
    // The database upgrade writes these two rows itself; the file must agree with it.
    EXPECT_EQ(byCode[S("SMBC")], S("SUMITOMO MITSUI BANKING CORPORATION"));
    EXPECT_EQ(byCode[S("RJHI")], S("AL RAJHI BANKING & INVESTMENT CORPORATION"));
    EXPECT_EQ(byCode[S("MBBE")], S("MALAYAN BANKING BERHAD"));
}

TEST(ShippedData, PublicRulingsImportWhole)
{
    const auto file = readPublicRulings(shipped("PublicRulings.txt"));
    ASSERT_TRUE(file.ok()) << file.error->description().toStdString();
    const auto plan = planPublicRulingsImport(file, {}, 0);
    ASSERT_TRUE(plan.ok()) << plan.error->description().toStdString();
    EXPECT_EQ(plan.rows.size(), file.rows.size());  // no number twice, every line complete
    for (const PublicRulingRow& r : plan.rows) {
        EXPECT_TRUE(QRegularExpression(S("^\\d{1,2}/\\d{4}$")).match(r.number).hasMatch()) << r.number.toStdString();
        EXPECT_FALSE(r.description.isEmpty()) << r.number.toStdString();
        EXPECT_FALSE(r.releaseDate.isEmpty()) << r.number.toStdString();
    }
}

// Every scale the law of the years held names (law::scaleStarts) is in the shipped file, whole, and
// the file holds no other.
TEST(ShippedData, EachScaleIsWholeAndConsistent)
{
    int lines = 0;
    for (const int year : law::scaleStarts()) {
        const auto scale = readScaleForYear(shipped("TaxSchedule.txt"), QString::number(year));
        ASSERT_TRUE(scale.ok()) << scale.error->description().toStdString();
        ASSERT_FALSE(scale.rows.empty()) << year;
        lines += static_cast<int>(scale.rows.size());

        // The bands follow each other without gap or overlap from 0, the tax below each band is
        // the sum of the bands before it, and only the last is open-ended.
        double next = 0;
        double taxBelow = 0;
        for (size_t i = 0; i < scale.rows.size(); ++i) {
            const TaxBand& b = scale.rows[i];
            const bool last = i + 1 == scale.rows.size();
            EXPECT_EQ(b.TC_BAND_NO, static_cast<double>(i + 1)) << year;
            EXPECT_EQ(b.TC_CHARGEABLE_INCOME_FIRST, i == 0 ? 0 : next + 1) << year << " band " << i + 1;
            EXPECT_GT(b.TC_CHARGEABLE_INCOME_NEXT, b.TC_CHARGEABLE_INCOME_FIRST) << year;
            EXPECT_DOUBLE_EQ(b.TC_TAX_FIRST, taxBelow) << year << " band " << i + 1;
            if (!last) {
                const double width = b.TC_CHARGEABLE_INCOME_NEXT - std::max(0.0, b.TC_CHARGEABLE_INCOME_FIRST - 1);
                EXPECT_DOUBLE_EQ(b.TC_TAX_NEXT, width * b.TC_RATE_NEXT / 100) << year << " band " << i + 1;
            }
            EXPECT_EQ(b.isLast(), last) << year << " band " << i + 1;
            next = b.TC_CHARGEABLE_INCOME_NEXT;
            taxBelow += b.TC_TAX_NEXT;
        }
        EXPECT_GE(next, 999999999) << year;
    }
    // Every line of the file belongs to one of those scales.
    QFile f(shipped("TaxSchedule.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(lines, f.readAll().count("\r\n"));
}

TEST(ShippedData, TaxOnTheOfficialWorkedFigures)
{
    struct Case {
        const char* year;
        double income;
        double tax;
    };
    const Case cases[] = {
        {"2015", 50000, 2400},
        {"2015", 400000, 84650},
        {"2013", 100000, 13850},
        {"2010", 100000, 14325},
        {"2009", 250000, 54825},
        {"2008", 250000, 54975},
        // YA 2001, on the scale the Budget 2000 set from YA 2000: the tax its table works out
        // (Ministry of Finance, Budget 2000 Appendix I, Table I: 4,275 on 50,000, 15,775 on
        // 100,000, 29,775 on 150,000, 131,275 on 500,000 and 276,275 on 1,000,000)
        {"2001", 50000, 4275},
        {"2001", 100000, 15775},
        {"2001", 150000, 29775},
        {"2001", 500000, 131275},
        {"2001", 1000000, 276275},
        // the years that borrow a scale
        {"2012", 100000, 14325},
        {"2014", 100000, 13850},
        {"2005", 250000, 54975},
        // the edges of bands, and the open-ended band
        {"2015", 5000, 0},
        {"2015", 5001, 0.01},
        {"2015", 20000, 150},
        {"2015", 600000, 134650},
        {"2013", 35000, 1200},
        {"2008", 2500, 0},
        {"2008", 2501, 0.01},
        {"2009", 50000, 3325},
        // the open-ended top band of every scale: 28% in 2008, 27% from 2009, 26% from 2010
        {"2008", 300000, 68975},
        {"2005", 300000, 68975},
        {"2009", 300000, 68325},
        {"2010", 300000, 66325},
        {"2013", 200000, 39850},
        {"2015", 500000, 109650},
    };
    for (const Case& c : cases) {
        const auto scale = readScaleForYear(shipped("TaxSchedule.txt"), S(c.year));
        ASSERT_TRUE(scale.ok());
        const auto tax = taxOnScale(scale.rows, c.income);
        ASSERT_TRUE(tax) << c.year << " " << c.income;
        EXPECT_DOUBLE_EQ(tax->total(), c.tax) << c.year << " " << c.income;
    }
    // A year whose law is not held borrows the scale of the last year held.
    const auto last = readScaleForYear(shipped("TaxSchedule.txt"), testing_support::lastHeldYa());
    const auto later = readScaleForYear(shipped("TaxSchedule.txt"), testing_support::yaNotHeld(5));
    ASSERT_TRUE(last.ok() && later.ok());
    ASSERT_EQ(later.rows.size(), last.rows.size());
    for (size_t i = 0; i < last.rows.size(); ++i)
        EXPECT_EQ(later.rows[i].TC_RATE_NEXT, last.rows[i].TC_RATE_NEXT) << "band " << i + 1;
    EXPECT_EQ(taxOnScale(later.rows, 50000)->total(), taxOnScale(last.rows, 50000)->total());
}
