/*
 * Runs XmlDataFile over small XML texts and compares whole byte arrays, since a filled-in template
 * must differ from its source only in the texts that were set. templateText builds one awkward
 * document and encode turns it into bytes, so the same edits are checked in each encoding. The
 * other tests cover absent items, malformed input and saving. Failures are expected as
 * XmlDataError, and a refused edit or save must leave the document or the template as it was.
 */
#include "platform/files.h"
#include "platform/xmldata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using xmldata::XmlDataError;
using xmldata::XmlDataFile;

namespace {

// Names other than the three tested first are written as UTF-16, high byte first unless the name
// is UTF-16LE. No byte order mark is added, so the caller has to put one in front.
QByteArray encode(const QString& text, const QString& encoding)
{
    if (encoding == u"UTF-8")
        return text.toUtf8();
    if (encoding == u"ISO-8859-1")
        return text.toLatin1();
    if (encoding == u"windows-1252")
        return files::toCp1252(text);
    QByteArray out;
    for (const QChar ch : text) {
        // U+20AC splits into lo 0xAC and hi 0x20, giving AC 20 for UTF-16LE and 20 AC for
        // UTF-16BE.
        const char lo = static_cast<char>(ch.unicode() & 0xFF), hi = static_cast<char>(ch.unicode() >> 8);
        if (encoding == u"UTF-16LE")
            out += QByteArray(1, lo) + QByteArray(1, hi);
        else
            out += QByteArray(1, hi) + QByteArray(1, lo);
    }
    return out;
}

// A template with what an authority's file may hold around its items: a declaration, CR LF
// line ends, a comment and a CDATA section that look like items, single and double quotes,
// attributes before and after the name, a self-closing item and a duplicate.
QString templateText(const QString& declaration)
{
    // Nothing here lies beyond Latin-1 (the highest character is U+00E9), so encode loses nothing
    // in the single-byte cases. A character outside that range would make the ISO-8859-1 bytes a
    // different document.
    return declaration +
           u"<!-- <field name=\"1_1\">not an item</field> -->\r\n"
           u"<BorangB tahun='2005'>\r\n"
           u"  <field type=\"A\" name=\"1_1\" len='28'>NAMA</field>\r\n"
           u"  <field name='2_2'><![CDATA[<field name=\"A1\">x</field>]]></field>\r\n"
           u"  <field name=\"A1\"/>\r\n"
           u"  <field name=\"A2\" />\r\n"
           u"  <field name=\"C1_1\">caf\u00e9 &amp; co</field>\r\n"
           u"  <field name=\"1_1\">second</field>\r\n"
           u"</BorangB>\r\n"_qs;
}

}  // namespace

// Every byte but the items' texts comes out as it went in, whatever the encoding.
TEST(XmlDataFile, PatchesOnlyTheItemTextsInEveryEncoding)
{
    struct Case {
        // Selects the branch in encode and is also what encoding() must report. It can differ from
        // the declaration: both UTF-16 cases declare plain UTF-16, and only the mark and the byte
        // order set them apart.
        const char* encoding;
        QString declaration;
        QByteArray bom;
    };
    const Case cases[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", "\xEF\xBB\xBF"},
        {"UTF-8", "<?xml version='1.0'?>\r\n", {}},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n", {}},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\r\n", {}},
        {"UTF-16LE", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", "\xFF\xFE"},
        {"UTF-16BE", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString enc = QString::fromLatin1(c.encoding);
        const QString tpl = templateText(c.declaration);
        XmlDataFile doc = XmlDataFile::parse(c.bom + encode(tpl, enc));
        EXPECT_EQ(doc.encoding(), enc);
        // Document order with duplicates kept; the names inside the comment and the CDATA section
        // do not count.
        EXPECT_EQ(doc.items(), QStringList({"1_1", "2_2", "A1", "A2", "C1_1", "1_1"}));
        EXPECT_EQ(doc.text("2_2"), QStringLiteral("<field name=\"A1\">x</field>"));
        EXPECT_EQ(doc.text("C1_1"), QStringLiteral("caf\u00e9 & co"));
        EXPECT_EQ(doc.text("A1"), QString());

        doc.set("1_1", "AHMAD & <SONS>");
        doc.set("2_2", "12345");
        doc.set("A1", "1");
        doc.set("A2", QStringLiteral("\u20ac\u0101"));  // euro sign, a with macron
        // The euro sign exists in windows-1252 and UTF, not in ISO-8859-1; the macron only in UTF.
        const QString euro = enc == u"ISO-8859-1" ? "&#8364;" : QStringLiteral("\u20ac");
        const QString macron = enc.startsWith(u"UTF") ? QStringLiteral("\u0101") : "&#257;";

        // The edits are made on the text and encoded afterwards. The attribute len='28' ties the
        // first replacement to the first 1_1, because QString::replace changes each match it
        // finds; the later 1_1 keeps its text. A self-closing item is opened into a pair of tags,
        // and the blank before the slash in A2 stays.
        QString expected = tpl;
        expected.replace("len='28'>NAMA<", "len='28'>AHMAD &amp; &lt;SONS&gt;<");
        expected.replace("<![CDATA[<field name=\"A1\">x</field>]]>", "12345");
        expected.replace("<field name=\"A1\"/>", "<field name=\"A1\">1</field>");
        expected.replace("<field name=\"A2\" />", "<field name=\"A2\" >" + euro + macron + "</field>");
        EXPECT_EQ(doc.bytes(), c.bom + encode(expected, enc));
        EXPECT_EQ(doc.text("1_1"), QStringLiteral("AHMAD & <SONS>"));
    }
}

TEST(XmlDataFile, UnchangedWhenNothingIsSetAndNamesMissingItems)
{
    const QByteArray raw = "<?xml version=\"1.0\"?>\n<a><field name=\"X\">1</field><field name=\"x\"/></a>\n";
    XmlDataFile doc = XmlDataFile::parse(raw);
    EXPECT_EQ(doc.bytes(), raw);
    EXPECT_TRUE(doc.has("X"));
    EXPECT_FALSE(doc.has("Y"));
    // Codes are compared with their letter case.
    EXPECT_EQ(doc.missing({"X", "Y", "x", "Z"}), QStringList({"Y", "Z"}));
    try {
        doc.set("Y", "1");
        FAIL() << "an absent item was set";
    } catch (const XmlDataError& e) {
        EXPECT_TRUE(e.description().contains("\"Y\"")) << e.description().toStdString();
    }
    EXPECT_EQ(doc.bytes(), raw);
}

TEST(XmlDataFile, MalformedTemplatesNameWhereTheyFail)
{
    struct Case {
        QByteArray raw;
        const char* says;
    };
    const Case cases[] = {
        {"<a>\n  <field name=\"X\">1</field>\n  <b>\n</a>", "line 4, column 1"},
        {"<a>\n<field name=X>1</field></a>", "line 2, column 13"},
        {"<a>\n<!-- open\n</a>", "line 2, column 1"},
        {"<a><field name=\"X\">1</field>", "not closed at the end"},
        {"", "no element"},
        {"<?xml version=\"1.0\" encoding=\"EBCDIC\"?><a/>", "EBCDIC"},
    };
    for (const Case& c : cases) {
        try {
            XmlDataFile::parse(c.raw, "t.xml");
            ADD_FAILURE() << "accepted: " << c.raw.constData();
        } catch (const XmlDataError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.says))) << e.description().toStdString();
        }
    }
}

TEST(XmlDataFile, SavesBesideTheTemplateNeverOverIt)
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath("BorangB2005_Data.xml");
    const QByteArray raw = "<a>\r\n<field name=\"X\">0</field>\r\n</a>";
    {
        // The inner scope closes the file, so the bytes are on disk before load reads them.
        QFile f(tpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(raw);
    }
    XmlDataFile doc = XmlDataFile::load(tpl);
    doc.set("X", "7");
    // The template itself, also by another spelling of its path.
    EXPECT_THROW(doc.saveAs(tpl), XmlDataError);
    EXPECT_THROW(doc.saveAs(dir.path() + "/./BorangB2005_Data.xml"), XmlDataError);
    // A folder that does not exist: nothing written.
    EXPECT_THROW(doc.saveAs(dir.filePath("no/such/out.xml")), XmlDataError);

    const QString out = dir.filePath("out.xml");
    doc.saveAs(out);
    QFile f(out);
    // Without QIODevice::Text Qt translates no line ends, so the comparison sees the CR LF pairs
    // as stored.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<a>\r\n<field name=\"X\">7</field>\r\n</a>"));
    QFile t(tpl);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), raw);

    EXPECT_THROW(XmlDataFile::load(dir.filePath("missing.xml")), XmlDataError);
}
