// Every parser of the program over its shipped files, mutated: bytes flipped, cut, repeated and
// replaced by what harms parsers (deep nesting, huge numbers, stray quotes and tags, control
// characters, lines repeated thousands of times). A parser takes a file or refuses it with its
// own error, which names the file; it never ends the program, never throws anything else and
// never hangs. Each parser runs for a couple of seconds from a fixed seed, so that a failure is
// found again by running the test again; the sanitizer build runs the same.

#include "TestEnvironment.h"

#include "form_export/engine/field_writer.h"
#include "form_export/engine/form_year.h"
#include "form_export/engine/layout_file.h"
#include "income/other_source/other_source_rules.h"
#include "platform/files.h"
#include "platform/report/report_definition.h"
#include "platform/template_fill.h"
#include "platform/workbook.h"
#include "platform/xmldata.h"
#include "reference/code_lists.h"
#include "reference/tax_scale.h"
#include "reports/report_runs.h"
#include "session/MainModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <random>

using namespace testing_support;

namespace {

constexpr qint64 kBudgetMs = 2500;  // per parser
constexpr int kMostRounds = 4000;

QString dataPath(const QString& name)
{
    return QStringLiteral(MOVREL_SOURCE_DATA_DIR "/") + name;
}

QByteArray bytesOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What harms parsers, put into a file at random.
const QByteArray& hostilePiece(std::mt19937& rng)
{
    static const std::vector<QByteArray> pieces = [] {
        std::vector<QByteArray> out = {
            QByteArray(3000, '('),
            QByteArray(3000, ')'),
            QByteArray(2000, '{'),
            QByteArray("not not not not not not not not not not not not not not not not not not "),
            QByteArray("999999999999999999999"),
            QByteArray("-2147483649"),
            QByteArray("2147483647"),
            QByteArray("1e308"),
            QByteArray("nan"),
            QByteArray("inf"),
            QByteArray("-0"),
            QByteArray("\""),
            QByteArray("'"),
            QByteArray("|||||"),
            QByteArray("@@@@"),
            QByteArray("\t\t\t"),
            QByteArray("\r"),
            QByteArray("\n\n"),
            QByteArray("\0\x01\x0B\x7F", 4),
            QByteArray("\xEF\xBF\xBE"),
            QByteArray("\xED\xA0\x80"),
            QByteArray("\xF0\xA0\x80\x80"),
            QByteArray("\x81\x8D\x8F\x90\x9D"),
            QByteArray("\xFF\xFE"),
            QByteArray("<![CDATA["),
            QByteArray("<!--"),
            QByteArray("<!DOCTYPE x [<!ENTITY a \"&a;\">]>"),
            QByteArray("&#0;&#x110000;&#xFFFFFFFF;&amp"),
            QByteArray("<field name=\"A1\">"),
            QByteArray("</field>"),
            QByteArray("include rptHK1.rpt\n"),
            QByteArray("list TAX_GIFTS\n"),
            QByteArray("end\n"),
            QByteArray("rows=2000000000"),
            QByteArray("step=1e300"),
            QByteArray("index=-5"),
            QByteArray("slot X 1 rows=1-2000000000"),
            QByteArray("values 2000000000"),
            QByteArray("pages 100000"),
            QByteArray("w=1e300"),
            QByteArray("indent=1e9"),
            // What made a template no XML document, which a reader took.
            QByteArray("<!-- \x01 -->"),
            QByteArray("\xC3\x28"),
            QByteArray("\xEF\xBF\xBF"),
            QByteArray(" & "),
            QByteArray(" name=\"A1\" name=\"A1\""),
            QByteArray("&nbsp;"),
            QByteArray("<?xml version=\"1.0\"?>"),
            // A scale's band numbers the table would store as one.
            QByteArray("2009|1.5|A|0|2500||x|0|0|0|0|\r\n"),
        };
        // A layout of many includes.
        out.push_back(QByteArray("include rptHK1.rpt\n").repeated(2000));
        QByteArray ifs;
        for (int i = 0; i < 60; ++i)
            ifs += "if {?A} = 1\n";
        out.push_back(ifs);
        QByteArray chain = "1";
        for (int i = 0; i < 3000; ++i)
            chain += " + 1";
        out.push_back(chain);
        out.push_back(QByteArray(100000, 'A'));
        return out;
    }();
    return pieces[rng() % pieces.size()];
}

QByteArray mutate(const QByteArray& original, std::mt19937& rng)
{
    QByteArray b = original;
    const auto at = [&](qsizetype size) { return size > 0 ? static_cast<qsizetype>(rng() % size) : 0; };
    const int changes = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < changes; ++k) {
        switch (rng() % 9) {
            case 0:
                if (!b.isEmpty())
                    b[at(b.size())] = static_cast<char>(b[at(b.size())] ^ (1 << (rng() % 8)));
                break;
            case 1:
                if (!b.isEmpty())
                    b[at(b.size())] = "\0\n\r\t\"'{}()|@#=,<>&\x80\xFF"[rng() % 20];
                break;
            case 2: {
                const qsizetype from = at(b.size());
                b.remove(from, 1 + static_cast<qsizetype>(rng() % 64));
                break;
            }
            case 3: {
                const qsizetype from = at(b.size());
                const QByteArray slice = b.mid(from, 1 + static_cast<qsizetype>(rng() % 256));
                b.insert(at(b.size()), slice);
                break;
            }
            case 4:
            case 5:
                b.insert(at(b.size() + 1), hostilePiece(rng));
                break;
            case 6:
                b.truncate(at(b.size() + 1));
                break;
            case 7: {
                // A line repeated: a file thousands of lines long.
                const QList<QByteArray> lines = b.split('\n');
                const QByteArray line = lines.value(at(lines.size())) + '\n';
                const qsizetype where = at(b.size() + 1);
                b.insert(where, line.repeated(1 + static_cast<int>(rng() % 500)));
                break;
            }
            default: {
                // Two lines swapped: statements out of their order.
                QList<QByteArray> lines = b.split('\n');
                if (lines.size() > 1)
                    lines.swapItemsAt(at(lines.size()), at(lines.size()));
                b = lines.join('\n');
                break;
            }
        }
        if (b.size() > 1024 * 1024)
            b.truncate(1024 * 1024);
    }
    return b;
}

// A parser of the program: it takes the bytes of a file (`name` is the file's name) and throws
// only its own kind of error, which `refused` recognises.
struct Parser {
    const char* what;
    QStringList files;  // shipped files it reads
    std::function<void(const QByteArray& bytes, const QString& name)> parse;
};

// Runs a parser over mutations of each of its files for its budget.
void fuzz(const Parser& parser, const std::function<bool(const std::exception&)>& refused)
{
    ASSERT_FALSE(parser.files.isEmpty()) << parser.what;
    std::vector<QByteArray> originals;
    for (const QString& f : parser.files) {
        originals.push_back(bytesOfFile(f));
        ASSERT_FALSE(originals.back().isEmpty() && !f.endsWith(QLatin1String("_Old.txt"))) << f.toStdString();
    }
    // The files as shipped are taken.
    for (size_t i = 0; i < originals.size(); ++i)
        EXPECT_NO_THROW(parser.parse(originals[i], QFileInfo(parser.files[static_cast<int>(i)]).fileName()))
            << parser.what << ": " << parser.files[static_cast<int>(i)].toStdString();
    std::mt19937 rng(20240705u);
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    for (; rounds < kMostRounds && clock.elapsed() < kBudgetMs; ++rounds) {
        const size_t which = rng() % originals.size();
        const QByteArray input = mutate(originals[which], rng);
        const QString name = QFileInfo(parser.files[static_cast<int>(which)]).fileName();
        try {
            parser.parse(input, name);
        } catch (const std::exception& e) {
            if (!refused(e))
                ADD_FAILURE() << parser.what << ", round " << rounds << " of " << name.toStdString()
                              << ": an error of another kind: " << e.what();
        } catch (...) {
            ADD_FAILURE() << parser.what << ", round " << rounds << ": an error of no known kind";
        }
        if (::testing::Test::HasFailure())
            return;
    }
    // How many rounds the time allows depends on the machine (and on the sanitizers): the seed
    // makes them the same rounds, in the same order, on every run.
    std::printf("%s: %d rounds\n", parser.what, rounds);
}

QStringList filesIn(const QString& folder, const QStringList& patterns)
{
    QStringList out;
    const QDir dir(dataPath(folder));
    for (const QString& f : dir.entryList(patterns, QDir::Files))
        out << dir.filePath(f);
    return out;
}

// Whether the error is one a message shows (and names the file in).
template <class Error>
bool namesFile(const std::exception& e)
{
    return dynamic_cast<const Error*>(&e) != nullptr;
}

class HostileFuzz : public IsolatedTest {
protected:
    // A file of these bytes, for the parsers that read a path.
    QString written(const QByteArray& bytes, const QString& name)
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }
};

}  // namespace

TEST_F(HostileFuzz, ReportLayouts)
{
    const QStringList layouts = filesIn(QStringLiteral("reports"), {QStringLiteral("*.rpt")});
    const Parser p{"report layouts", layouts, [](const QByteArray& bytes, const QString& name) {
                       const report::Definition d =
                           report::parseDefinition(files::fromCp1252(bytes), name, [](const QString& included) {
                               const QByteArray b = bytesOfFile(dataPath(QStringLiteral("reports/") + included));
                               if (b.isEmpty())
                                   throw report::ReportError(QStringLiteral("no file %1").arg(included));
                               return files::fromCp1252(b);
                           });
                       // What reads is worked out: every formula of the layout on an empty row.
                       report::formula::EvalScope scope;
                       scope.parameter = [](const QString&) { return QStringLiteral("1"); };
                       for (const report::Item& item : d.items)
                           for (const report::formula::NodePtr& n : {item.value, item.condition, item.labelValue})
                               report::formula::evaluate(n, scope);
                   }};
    fuzz(p, namesFile<report::ReportError>);
}

TEST_F(HostileFuzz, FormConfigurations)
{
    const Parser p{"form configurations",
                   filesIn(QStringLiteral("forms/B"), {QStringLiteral("*.conf")}) +
                       filesIn(QStringLiteral("forms/P"), {QStringLiteral("*.conf")}),
                   [](const QByteArray& bytes, const QString& name) {
                       const formfill::FormYear y = formfill::FormYear::parse(files::fromCp1252(bytes), name);
                       for (const auto& [mode, style] : y.modes)
                           y.boxWidth(28, QStringLiteral("NAME"), mode);
                       y.slot(QStringLiteral("NAME"), 1);
                   }};
    fuzz(p, namesFile<formfill::FormFileError>);
}

TEST_F(HostileFuzz, FormLayoutsAndCaptions)
{
    const QString form = dataPath(QStringLiteral("forms/B"));
    const formfill::FormYear config = formfill::FormYear::load(form + QStringLiteral("/2006.conf"));
    const Parser layouts{"form layouts",
                         {form + QStringLiteral("/2006.tsv"), form + QStringLiteral("/2004.tsv")},
                         [&](const QByteArray& bytes, const QString& name) {
                             const formfill::Layout l = formfill::Layout::parse(files::fromCp1252(bytes), name, config);
                             // What reads is laid: every section with a name in every box.
                             formfill::FormFill fill(config, l);
                             for (const QString& section : l.sections())
                                 fill.placeRows(section, 2, [](const formfill::Placement&, int) {
                                     return formfill::FieldValue::ofText(QStringLiteral("TAN \u9648 AH KOW 1234567"));
                                 });
                         }};
    fuzz(layouts, namesFile<formfill::FormFileError>);
    const Parser captions{
        "form captions", {form + QStringLiteral("/captions.tsv")}, [](const QByteArray& bytes, const QString& name) {
            formfill::Captions::parse(files::fromCp1252(bytes), name, QStringLiteral("2006"))
                .of(QStringLiteral("NAME"), 1);
        }};
    fuzz(captions, namesFile<formfill::FormFileError>);
}

TEST_F(HostileFuzz, CodeListsAndTheScale)
{
    using namespace reference;
    const Parser lists{"code lists",
                       {dataPath(QStringLiteral("BUSINESSCODE.txt")), dataPath(QStringLiteral("Country.txt")),
                        dataPath(QStringLiteral("ClaimCode.txt")), dataPath(QStringLiteral("BANKCODE.txt")),
                        dataPath(QStringLiteral("PublicRulings.txt"))},
                       [](const QByteArray& bytes, const QString& name) {
                           // A list is never thrown out: its lines before the first bad one, and that line's
                           // error, which names the file.
                           const ListLines file = listLinesOf(bytes, name, kBusinessCodeFile);
                           if (file.error) {
                               EXPECT_EQ(file.error->file, name);
                           }
                           parseBusinessCodes(file.lines, name);
                           parseCountries(file.lines, name);
                           parseClaimCodes(file.lines, name);
                           parseBankCodes(file.lines, name);
                           planPublicRulingsImport(parsePublicRulings(file.lines, name), {}, 0, name);
                       }};
    fuzz(lists, namesFile<CodeListError>);
    const Parser scale{"the tax scale",
                       {dataPath(QStringLiteral("TaxSchedule.txt"))},
                       [](const QByteArray& bytes, const QString& name) {
                           for (const char* year : {"2008", "2009", "2012", "2014", "2020"}) {
                               const Parsed<TaxBand> bands = scaleForYearIn(bytes, QString::fromLatin1(year), name);
                               if (bands.ok())
                                   taxOnScale(bands.rows, 123456.78);
                           }
                       }};
    fuzz(scale, namesFile<CodeListError>);
}

TEST_F(HostileFuzz, EFilingDataFiles)
{
    const Parser p{"e-filing data files",
                   {QStringLiteral(MOVREL_EFILING_DATA_DIR "/BorangB2005_Data.xml"),
                    QStringLiteral(MOVREL_EFILING_DATA_DIR "/BorangBE2005_Data.xml")},
                   [](const QByteArray& bytes, const QString& name) {
                       xmldata::XmlDataFile x = xmldata::XmlDataFile::parse(bytes, name);
                       for (const QString& item : x.items()) {
                           x.text(item);
                           x.set(item, QStringLiteral("TAN\x0B AH & KOW ]]> ") + QChar(0xFFFE) + QChar(0xDC00));
                       }
                       // What a template that reads is filled to reads as well, items and all.
                       try {
                           EXPECT_EQ(xmldata::XmlDataFile::parse(x.bytes(), name).items(), x.items());
                       } catch (const xmldata::XmlDataError& e) {
                           ADD_FAILURE() << "a filled " << name.toStdString()
                                         << " does not read: " << e.description().toStdString();
                       }
                   }};
    fuzz(p, namesFile<xmldata::XmlDataError>);
}

TEST_F(HostileFuzz, WorkbookTemplates)
{
    const Parser p{"workbook templates", filesIn(QStringLiteral("Template"), {QStringLiteral("*.xlsx")}),
                   [this](const QByteArray& bytes, const QString& name) {
                       const QString file = written(bytes, name);
                       const workbook::Workbook wb = workbook::Workbook::open(file);
                       for (int s = 1; s <= wb.sheetCount(); ++s)
                           wb.read(s, 1 + s, 2);
                       workbook::TemplateFill::open(file).read(1, 2, 2);
                   }};
    fuzz(p, namesFile<workbook::WorkbookError>);
}

// Texts of every kind written into workbooks, as the opening balances and Form EA write a
// taxpayer's name: what is written opens again, here and in a spreadsheet program.
TEST_F(HostileFuzz, WorkbooksWritten)
{
    const QString written = path(QStringLiteral("written.xlsx"));
    const QString filled = path(QStringLiteral("filled.xlsx"));
    const Parser p{
        "workbooks written", {dataPath(QStringLiteral("Country.txt"))}, [&](const QByteArray& bytes, const QString&) {
            // The mutated bytes as a text, in both ways a text reaches a cell.
            const QString text = QString::fromUtf8(bytes.left(300)) + files::fromCp1252(bytes.mid(300, 300)) +
                                 QChar(0xFFFF) + QChar(0xD800);
            workbook::Workbook wb;
            wb.write(1, 1, 1, text);
            wb.saveAs(written);
            workbook::TemplateFill fill = workbook::TemplateFill::open(written);
            fill.write(1, 2, 2, text);
            fill.write(1, 1, 1, text, true);
            fill.saveAs(filled);
            const workbook::Workbook back = workbook::Workbook::open(filled);
            back.read(1, 1, 1);
            back.read(1, 2, 2);
        }};
    // A workbook the program wrote that it cannot read again is a failure, not a refusal.
    fuzz(p, [](const std::exception&) { return false; });
}

TEST_F(HostileFuzz, ListsIniFilesAndRates)
{
    const Parser p{"the report list, the dividend rates and the ini files",
                   {dataPath(QStringLiteral("Reports.txt")), dataPath(QStringLiteral("TaxRate.txt"))},
                   [this](const QByteArray& bytes, const QString& name) {
                       const QString file = written(bytes, name);
                       reports::LoadReportsList(file);
                       other_source::ReadTaxRateFile(file);
                       // MovrelB.ini and the default-account files: a first and a last line.
                       EBorangPathOfLine(files::readLastLine(file));
                       EXPECT_GE(files::readFirstLine(file).split(QLatin1Char(',')).size(), 1);
                   }};
    fuzz(p, namesFile<files::FileError>);
}
