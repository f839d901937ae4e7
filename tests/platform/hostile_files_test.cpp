// What a file can do to the program, and what the program's files may never be: a file far
// larger than any of its kind is refused by name, a file the program writes replaces the old one
// only once it is whole, a taxpayer's figures are never readable by other accounts, a save asks
// before it replaces a file, and a program to start is trusted only when no other account can
// change it.

#include "TestText.h"
#include "TestEnvironment.h"

#include "platform/files.h"
#include "platform/template_fill.h"
#include "platform/workbook.h"
#include "platform/xmldata.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace testing_support;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class HostileFiles : public IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The most open mask an account may have: what the program writes must not follow it.
        previousMask_ = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(previousMask_);
        IsolatedTest::TearDown();
    }
    // The names in the folder, the hidden ones included.
    QStringList namesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    mode_t previousMask_ = 0;
};

}  // namespace

TEST_F(HostileFiles, AFileReplacesTheOldOneOnlyOnceItIsWhole)
{
    const QString file = path(S("Report.pdf"));
    putBytes(file, "old");
    {
        // Killed in the middle of the work: the old file is whole, nothing else is left.
        files::NewFile half(file, files::Holds::TaxpayerFigures);
        half.device().write("half of the new");
    }
    EXPECT_EQ(bytesOf(file), QByteArray("old"));
    EXPECT_EQ(namesIn(root()), QStringList{S("Report.pdf")});

    files::writeFile(file, "new", files::Holds::TaxpayerFigures);
    EXPECT_EQ(bytesOf(file), QByteArray("new"));
    EXPECT_EQ(namesIn(root()), QStringList{S("Report.pdf")});

    // A folder that is not there, or a folder in place of the file, is said so.
    EXPECT_THROW(files::writeFile(path(S("missing/Report.pdf")), "x", files::Holds::TaxpayerFigures),
                 files::FileError);
    QDir(root()).mkdir(S("folder.pdf"));
    EXPECT_THROW(files::writeFile(path(S("folder.pdf")), "x", files::Holds::TaxpayerFigures), files::FileError);
}

TEST_F(HostileFiles, ATaxpayersFiguresAreTheOwnersAloneWhateverTheFileTheyReplaceWas)
{
    const QString shared = path(S("shared"));
    QDir(root()).mkdir(S("shared"));
    ::chmod(QFile::encodeName(shared).constData(), 02770);  // an office's group folder
    // Every writer of the program that writes a taxpayer's figures, over a file readable by all.
    const QString xmlTemplate = path(S("BorangB2020_Data.xml"));
    putBytes(xmlTemplate, "<?xml version=\"1.0\"?><BorangB><field name=\"A1\"/></BorangB>");
    workbook::Workbook blank({S("EA")});
    blank.write(1, 1, 1, S("Name"));
    blank.saveAs(path(S("template.xlsx")));
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> writers = {
        {"a file of figures", [](const QString& p) { files::writeFile(p, "figures", files::Holds::TaxpayerFigures); }},
        {"a value list", [](const QString& p) { files::writeLines(p, {S("1|2|3")}, files::Holds::TaxpayerFigures); }},
        {"a workbook",
         [](const QString& p) {
             workbook::Workbook wb({S("Opening")});
             wb.write(1, 1, 1, S("LORRY"));
             wb.saveAs(p);
         }},
        {"a filled template",
         [&](const QString& p) {
             workbook::TemplateFill t = workbook::TemplateFill::open(path(S("template.xlsx")));
             t.write(1, 2, 1, S("TAN AH KOW"));
             t.saveAs(p);
         }},
        {"an e-filing data file",
         [&](const QString& p) {
             xmldata::XmlDataFile x = xmldata::XmlDataFile::load(xmlTemplate);
             x.set(S("A1"), S("TAN AH KOW"));
             x.saveAs(p);
         }},
    };
    for (const auto& [what, write] : writers) {
        for (const auto& [folder, mode] : {std::pair{root(), mode_t(0600)}, std::pair{shared, mode_t(0660)}}) {
            const QString file = folder + S("/out");
            QFile::remove(file);
            putBytes(file, "anyone may read this");
            ::chmod(QFile::encodeName(file).constData(), 0644);
            write(file);
            EXPECT_EQ(modeOf(file), mode) << what << " in " << folder.toStdString();
            EXPECT_NE(bytesOf(file), QByteArray("anyone may read this")) << what;
        }
    }

    // The program's own files keep the mode an office gave them; a new one is its owner's.
    const QString ini = path(S("MovrelB.ini"));
    putBytes(ini, "old\r\n");
    ::chmod(QFile::encodeName(ini).constData(), 0640);
    files::writeLines(ini, {S("new")});
    EXPECT_EQ(modeOf(ini), mode_t(0640));
    files::writeLines(path(S("UserId.ini")), {S("ADMIN")});
    EXPECT_EQ(modeOf(path(S("UserId.ini"))), mode_t(0600));
}

TEST_F(HostileFiles, AFileFarLargerThanAnyOfItsKindIsRefusedByName)
{
    // A gigabyte-sized code list or template took the program's memory and ended it: it is
    // refused before it is read (a sparse file: it takes no room on the disk).
    const QString list = path(S("BUSINESSCODE.txt"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(files::kReadLimit + 1));
    f.close();
    try {
        files::readLines(list);
        FAIL() << "a file beyond the limit was read";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(e.description().contains(S("BUSINESSCODE.txt"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(S("64 MB"))) << e.description().toStdString();
    }
    QFile::rename(list, path(S("BorangB_Data.xml")));
    try {
        xmldata::XmlDataFile::load(path(S("BorangB_Data.xml")));
        FAIL() << "a template beyond the limit was read";
    } catch (const xmldata::XmlDataError& e) {
        EXPECT_TRUE(e.description().contains(S("BorangB_Data.xml"))) << e.description().toStdString();
    }
    // A device that never ends is stopped at the limit all the same.
    EXPECT_THROW(files::readBytes(S("/dev/zero"), 4096), files::FileError);
    // A file of the limit's size is read.
    putBytes(path(S("small.txt")), "1|A|B\r\n");
    EXPECT_EQ(files::readBytes(path(S("small.txt")), 7), QByteArray("1|A|B\r\n"));
}

TEST_F(HostileFiles, HouseFourASaveAsksBeforeItReplacesTheFileItsSuffixNames)
{
    putBytes(path(S("Client List.pdf")), "the report of last month");
    // The question comes back to the caller as a box, which it answers: a test reads it.
    std::vector<msgbox::Box> asked;
    std::deque<msgbox::Answer> answers;
    const msgbox::Ask ask = [&](const msgbox::Box& box) {
        asked.push_back(box);
        const msgbox::Answer a = answers.front();
        answers.pop_front();
        return a;
    };
    // The user types the name without ".pdf": the file it names exists, so he is asked; No
    // shows the dialog again, where he chooses another name.
    dialogs->answers = {path(S("Client List")), path(S("Client List 2"))};
    answers = {msgbox::vbNo};
    EXPECT_EQ(files::getSaveFileName(S("Save Report as PDF"), {}, S("PDF files (*.pdf)"), S(".pdf"), ask),
              path(S("Client List 2.pdf")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              (msgbox::Box{path(S("Client List.pdf")) + S(" already exists.\nDo you want to replace it?"),
                           msgbox::vbYesNo | msgbox::vbExclamation | msgbox::vbDefaultButton2, S("Confirm Save As")}))
        << "No is the default";
    EXPECT_EQ(asked[0], files::ReplaceQuestion(path(S("Client List.pdf"))));
    EXPECT_EQ(dialogs->requests.size(), 2u);
    // Yes takes the name; a cancelled dialog takes none.
    dialogs->answers = {path(S("Client List.PDF"))};
    answers = {msgbox::vbYes};
    EXPECT_EQ(files::getSaveFileName(S("Save Report as PDF"), {}, {}, S(".pdf"), ask), path(S("Client List.PDF")));
    EXPECT_EQ(files::getSaveFileName(S("Save Report as PDF"), {}, {}, S(".pdf"), ask), std::nullopt);
    // No one to answer the question: the existing file is not taken, and the dialog shows again.
    dialogs->answers = {path(S("Client List")), std::nullopt};
    EXPECT_EQ(files::getSaveFileName(S("Save Report as PDF"), {}, {}, S(".pdf"), {}), std::nullopt);
    EXPECT_EQ(bytesOf(path(S("Client List.pdf"))), QByteArray("the report of last month"));
    EXPECT_TRUE(boxes->shown.empty()) << "the core showed the question itself";
}

TEST_F(HostileFiles, AProgramToStartIsTrustedOnlyWhenNoOtherAccountCanChangeIt)
{
    const QString folder = path(S("bin"));
    QDir(root()).mkdir(S("bin"));
    const QString program = folder + S("/eborang");
    putBytes(program, "#!/bin/sh\n");
    struct Case {
        mode_t folderMode;
        mode_t fileMode;
        const char* why;  // empty: trusted
    };
    const Case cases[] = {
        {0700, 0700, ""},
        {0755, 0755, ""},
        {0755, 0775, "the accounts of the group"},
        {0755, 0757, "every account may change"},
        {0775, 0755, "the accounts of the group"},  // another account may put a program of its own there
        {0777, 0755, "every account may change the folder"},
        {01777, 0755, ""},  // a folder whose files only their owners replace
    };
    for (const Case& c : cases) {
        ::chmod(QFile::encodeName(folder).constData(), c.folderMode);
        ::chmod(QFile::encodeName(program).constData(), c.fileMode);
        const std::optional<QString> why = files::othersMayChange(program);
        if (*c.why == '\0')
            EXPECT_EQ(why, std::nullopt) << std::oct << c.folderMode << " " << c.fileMode;
        else
            EXPECT_TRUE(why && why->contains(QString::fromLatin1(c.why)))
                << std::oct << c.folderMode << " " << c.fileMode << ": " << why.value_or(S("trusted")).toStdString();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

TEST(HostileXml, NoControlOrNonCharacterReachesADataFile)
{
    // Pasted into a name or an address: controls, non-characters and half a surrogate pair are
    // left out (an XML reader refuses a whole file for one of them); tab, line breaks and the
    // characters beyond the basic plane stay.
    const QString hostile = S("TAN\x01 AH\x0B KOW") + QChar(0xFFFE) + QChar(0xFDD0) + QChar(0xD800) +
                            S("\t\u9648\r\n") + QString::fromUcs4(U"\U00020000") + QChar(0x0085) +
                            QString::fromUcs4(U"\U0001FFFF");
    for (const char* declaration :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"}) {
        xmldata::XmlDataFile x =
            xmldata::XmlDataFile::parse(QByteArray(declaration) + "<BorangB><field name=\"A1\"/></BorangB>");
        x.set(S("A1"), hostile);
        const QByteArray bytes = x.bytes();
        QXmlStreamReader reader(bytes);
        QString read;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::Characters)
                read += reader.text();
        EXPECT_FALSE(reader.hasError()) << declaration << ": " << reader.errorString().toStdString() << "\n"
                                        << bytes.toStdString();
        if (QByteArray(declaration).contains("UTF-8")) {
            EXPECT_EQ(read, S("TAN AH KOW\t\u9648\r\n") + QString::fromUcs4(U"\U00020000"));
        }
    }
}

TEST(HostileXml, HostileRoundNoControlOfTheDirectionReachesADataFile)
{
    // A right-to-left override in a name reversed the rest of its line in the e-filing file, and
    // an isolate left open reached past it: every embedding, override and isolate is left out,
    // the marks that only lean the blanks beside them stay.
    const QString hostile = S("LIM \u202EAH KOW\u202C SDN \u202AB\u202BH\u202DD\u2066 \u2067X\u2068Y\u2069 \u200E\u200F");
    xmldata::XmlDataFile x =
        xmldata::XmlDataFile::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BorangB><field name=\"A1\"/></BorangB>");
    x.set(S("A1"), hostile);
    QXmlStreamReader reader(x.bytes());
    QString read;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            read += reader.text();
    EXPECT_EQ(read, S("LIM AH KOW SDN BHD XY \u200E\u200F"));
}

// A workbook written with U+FFFE or U+FFFF in a cell (a name pasted into the opening balances or
// a Form EA) was called damaged by this program's own reader, and by every spreadsheet program:
// neither writer writes a character XML has no place for.
TEST_F(HostileFiles, HostileRoundAWorkbookNeverHoldsACharacterXmlRefuses)
{
    const QString hostile = S("TAN") + QChar(0xFFFE) + S(" AH") + QChar(0xFFFF) + S(" KOW\x01") + QChar(0xD800) +
                            S(" \u9648") + QString::fromUcs4(U"\U00020000");
    const QString kept = S("TAN AH KOW \u9648") + QString::fromUcs4(U"\U00020000");

    // A workbook written anew, as the opening balances' export writes it.
    const QString written = path(S("Opening.xlsx"));
    workbook::Workbook wb({S("Opening")});
    wb.write(1, 2, 3, hostile);
    wb.saveAs(written);
    EXPECT_EQ(workbook::Workbook::open(written).read(1, 2, 3), kept);

    // A template filled in place, as Form EA fills its own.
    const QString filled = path(S("EA.xlsx"));
    workbook::TemplateFill fill = workbook::TemplateFill::open(written);
    fill.write(1, 4, 2, hostile);
    fill.write(1, 2, 3, S(" ") + QChar(0xFFFF), true);
    fill.saveAs(filled);
    const workbook::Workbook read = workbook::Workbook::open(filled);
    EXPECT_EQ(read.read(1, 4, 2), kept);
    EXPECT_EQ(read.read(1, 2, 3), kept + S(" "));
    EXPECT_EQ(workbook::TemplateFill::open(filled).read(1, 4, 2), kept);
}

// A template in UTF-16 with half of a character standing alone was read with a replacement
// character in its place, and the file written was not the one read.
TEST(HostileXml, HostileRoundHalfACharacterOfAUtf16TemplateIsRefused)
{
    const QString text = S("<?xml version=\"1.0\" encoding=\"UTF-16\"?><BorangB><field name=\"A1\">") +
                         QChar(0xDC00) + S("</field></BorangB>");
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    try {
        xmldata::XmlDataFile::parse(bytes, S("BorangB2005_Data.xml"));
        FAIL() << "taken";
    } catch (const xmldata::XmlDataError& e) {
        EXPECT_TRUE(e.description().contains(S("BorangB2005_Data.xml: half of a UTF-16 character stands alone")))
            << e.description().toStdString();
    }
}
