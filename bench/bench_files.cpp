// The files of the program folder that a reader takes whole, each at the largest size its kind
// may have: the time to read one and the memory it takes at its peak, beside its size. A file at
// its limit takes a few times its size and no more (a 63 MB code list once took ten times that).
//
// Each kind is read in a process of its own, so that its peak is its own.

#include "form_export/engine/form_year.h"
#include "platform/files.h"
#include "platform/report/report_definition.h"
#include "platform/xmldata.h"
#include "reference/code_lists.h"
#include "reference/tax_scale.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the process holds now and at most since the peak was last reset, in kilobytes.
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Kind {
    const char* what;
    const char* name;
    QByteArray bytes;  // just within its limit
    std::function<void(const QString& path)> read;
};

// `line` repeated to just under `limit` bytes and `lines` lines.
QByteArray filled(const QByteArray& line, qint64 limit, int lines)
{
    const qint64 count = std::min<qint64>((limit - 1) / line.size(), lines);
    return line.repeated(static_cast<qsizetype>(count));
}

}  // namespace

int main()
{
    using namespace reference;
    QTemporaryDir dir;
    // A layout at its limit: a form of many lines.
    QByteArray layout = "title \"Layout\"\nfrom TAX_COMPUTATION\n";
    while (layout.size() < 250 * 1000)
        layout += "line \"Salary\" {TC_YA} amount col=1\n";
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BorangB versi=\"2005\">\r\n";
    for (int i = 0; xml.size() < 2 * 1000 * 1000; ++i)
        xml += "  <field name=\"A" + QByteArray::number(i) + "\">TAN AH KOW</field>\r\n";
    xml += "</BorangB>\r\n";
    const std::vector<Kind> kinds = {
        {"business codes, longest lines", "BUSINESSCODE.txt",
         filled("12345|" + QByteArray(200, 'T') + "|" + QByteArray(40, 'C') + "\r\n", kBusinessCodeFile.bytes,
                kBusinessCodeFile.lines),
         [](const QString& p) { readBusinessCodes(p); }},
        {"business codes, shortest lines", "BUSINESSCODE.txt",
         filled("1|T|C\r\n", kBusinessCodeFile.bytes, kBusinessCodeFile.lines),
         [](const QString& p) { readBusinessCodes(p); }},
        {"countries", "Country.txt",
         filled("MY\r\n" + QByteArray(60, 'M') + "\r\n", kCountryFile.bytes, kCountryFile.lines / 2),
         [](const QString& p) { readCountries(p); }},
        {"public rulings", "PublicRulings.txt",
         filled("@1/2005@" + QByteArray(90, 'R') + "@1 January 2005\r\n", kPublicRulingFile.bytes,
                kPublicRulingFile.lines),
         [](const QString& p) { readPublicRulings(p); }},
        {"tax scale", "TaxSchedule.txt",
         filled("2009|1|A|0|2500||2,500 pertama|0|0|0|0|\r\n", kTaxScaleFile.bytes, kTaxScaleFile.lines),
         [](const QString& p) { readScaleForYear(p, QStringLiteral("2009")); }},
        {"report layout", "rptLarge.rpt", layout, [](const QString& p) { report::loadDefinition(p); }},
        {"e-filing data file", "BorangB2005_Data.xml", xml,
         [](const QString& p) { xmldata::XmlDataFile::load(p).bytes(); }},
    };
    std::printf("%-34s %10s %10s %12s %8s\n", "file", "size KB", "ms", "peak +KB", "x size");
    for (const Kind& k : kinds) {
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 1;
            f.write(k.bytes);
        }
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const long before = statusKb("VmRSS:");
            resetPeak();
            QElapsedTimer clock;
            clock.start();
            try {
                k.read(path);
            } catch (const std::exception& e) {
                std::printf("%s: %s\n", k.what, e.what());
            }
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            const long peak = statusKb("VmHWM:") - before;
            std::printf("%-34s %10lld %10.1f %12ld %8.1f\n", k.what, static_cast<long long>(k.bytes.size() / 1024), ms,
                        peak, static_cast<double>(peak) * 1024.0 / static_cast<double>(k.bytes.size()));
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
