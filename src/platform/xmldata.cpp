#include "platform/xmldata.h"

#include "platform/files.h"
#include "platform/text_chars.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace xmldata {

namespace {

bool isSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsName(char16_t c) { return isSpace(c) || c == '>' || c == '/' || c == '=' || c == '<'; }

QString unescape(const QString& s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out += s[i];
            continue;
        }
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        if (semi < 0) {
            out += s.mid(i);
            break;
        }
        const QString ref = s.mid(i + 1, semi - i - 1);
        if (ref == u"lt")
            out += QLatin1Char('<');
        else if (ref == u"gt")
            out += QLatin1Char('>');
        else if (ref == u"amp")
            out += QLatin1Char('&');
        else if (ref == u"quot")
            out += QLatin1Char('"');
        else if (ref == u"apos")
            out += QLatin1Char('\'');
        else if (ref.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = ref.startsWith(u"#x") ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
            if (ok) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
            } else {
                out += QLatin1Char('&') + ref + QLatin1Char(';');
            }
        } else {
            out += QLatin1Char('&') + ref + QLatin1Char(';');
        }
        i = semi;
    }
    return out;
}

// The offset of the first byte from `from` on that does not belong to a UTF-8 character (a
// byte that starts none, a sequence cut short, one written longer than it needs, a surrogate or a
// code beyond U+10FFFF), or -1.
qsizetype firstBadUtf8(const QByteArray& bytes, qsizetype from)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = from; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            c = b & 0x1F;
            least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            c = b & 0x0F;
            least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n)
                return i;
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (t & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return i;
        i += 1 + more;
    }
    return -1;
}

// The position of the first half of a surrogate pair that stands alone, or -1.
qsizetype firstLoneSurrogate(const QString& units, qsizetype from)
{
    for (qsizetype i = from; i < units.size(); ++i) {
        const QChar c = units[i];
        if (c.isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// What an XML reader makes of a text: the first fault that makes it no XML document (a control
// character, a bare "&", an attribute twice, an entity never declared, ...) with its line and
// column, or the items (`field` elements with a name) in document order.
struct Reading {
    QString fault;
    QStringList items;
};

Reading readAsXml(const QString& text)
{
    Reading out;
    QXmlStreamReader x(text);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.qualifiedName() == u"field" &&
            x.attributes().hasAttribute(QStringLiteral("name")))
            out.items << x.attributes().value(QStringLiteral("name")).toString();
    }
    if (x.hasError())
        out.fault =
            QStringLiteral("%1 (line %2, column %3)").arg(x.errorString()).arg(x.lineNumber()).arg(x.columnNumber());
    return out;
}

}  // namespace

XmlDataFile XmlDataFile::load(const QString& path)
{
    QByteArray bytes;
    try {
        // The authority's data files are some ten kilobytes.
        bytes = files::readBytes(path, 2 * 1024 * 1024);
    } catch (const files::FileError& e) {
        throw XmlDataError(QStringLiteral("The data file cannot be read: %1").arg(e.description()));
    }
    XmlDataFile doc = parse(bytes, path);
    doc.path_ = path;
    return doc;
}

// A file's bytes read into the document: its encoding, its code units, then its text scanned tag by
// tag for the items, with every fault that makes it no data file refused by where it stands.
struct XmlDataFile::Scan {
    Scan(XmlDataFile& d, const QString& s) : doc(d), source(s) {}

    // The file's code units: bytes, or the 16-bit units of a UTF-16 file.
    struct Units {
        const QByteArray* bytes = nullptr;
        const QString* wide = nullptr;

        qsizetype size() const { return bytes ? bytes->size() : wide->size(); }
        char16_t at(qsizetype i) const
        {
            return bytes ? static_cast<char16_t>(static_cast<unsigned char>(bytes->at(i))) : wide->at(i).unicode();
        }
        bool startsWith(qsizetype i, const char* ascii) const
        {
            for (qsizetype k = 0; ascii[k]; ++k)
                if (i + k >= size() || at(i + k) != static_cast<char16_t>(ascii[k]))
                    return false;
            return true;
        }
        // The position of `ascii` at or after i, or -1.
        qsizetype find(qsizetype i, const char* ascii) const
        {
            for (; i < size(); ++i)
                if (startsWith(i, ascii))
                    return i;
            return -1;
        }
    };

    XmlDataFile& doc;
    const QString& source;
    Units u;
    qsizetype n = 0;
    struct Open {
        QString name;
        int field = -1;
    };
    std::vector<Open> stack;
    bool sawRoot = false;

    // What a start tag holds beyond its name.
    struct Tag {
        QString itemName;
        bool hasItemName = false;
        bool selfClosing = false;
        qsizetype slash = -1;  // where a self-closing tag's "/>" stands
        qsizetype end = 0;     // the first unit after the tag
    };

    XmlDataError fail(const QString& what) const
    {
        return XmlDataError(QStringLiteral("The data file cannot be read: %1%2")
                                .arg(source.isEmpty() ? QString() : source + QStringLiteral(": "), what));
    }

    QString where(qsizetype pos) const
    {
        int line = 1;
        qsizetype lineStart = doc.start_;
        for (qsizetype i = doc.start_; i < pos && i < n; ++i)
            if (u.at(i) == '\n') {
                ++line;
                lineStart = i + 1;
            }
        return QStringLiteral("line %1, column %2").arg(line).arg(pos - lineStart + 1);
    }

    QString text(qsizetype from, qsizetype to) const { return doc.decodeRange(from, to); }

    // The encoding: a byte-order mark, else the declaration.
    void readEncoding(const QByteArray& bytes)
    {
        auto b = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
        if (b(0) == 0xFF && b(1) == 0xFE)
            doc.enc_ = Enc::Utf16LE;
        else if (b(0) == 0xFE && b(1) == 0xFF)
            doc.enc_ = Enc::Utf16BE;
        else if (b(0) == '<' && b(1) == 0 && b(2) == '?' && b(3) == 0)
            doc.enc_ = Enc::Utf16LE;
        else if (b(0) == 0 && b(1) == '<' && b(2) == 0 && b(3) == '?')
            doc.enc_ = Enc::Utf16BE;
        else
            readDeclaration(bytes);
    }

    void readDeclaration(const QByteArray& bytes)
    {
        const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        doc.start_ = from;
        if (bytes.mid(from, 5) != "<?xml")
            return;
        const qsizetype end = bytes.indexOf("?>", from);
        if (end < 0)
            throw fail(QStringLiteral("the declaration is not closed (line 1)"));
        static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        const auto m = re.match(QString::fromLatin1(bytes.mid(from, end - from)));
        if (!m.hasMatch())
            return;
        const QString e = m.captured(1).toLower();
        if (e == u"utf-8" || e == u"utf8" || e == u"us-ascii" || e == u"ascii")
            doc.enc_ = Enc::Utf8;
        else if (e == u"iso-8859-1" || e == u"latin1" || e == u"iso_8859-1" || e == u"latin-1")
            doc.enc_ = Enc::Latin1;
        else if (e == u"windows-1252" || e == u"cp1252")
            doc.enc_ = Enc::Cp1252;
        else if (e.startsWith(u"utf-16"))
            throw fail(QStringLiteral("the file declares UTF-16 but has no byte-order mark"));
        else
            throw fail(QStringLiteral("the encoding \"%1\" is not supported").arg(m.captured(1)));
    }

    // The code units the scan reads: a UTF-16 file's 16-bit units, else its bytes.
    void readUnits(const QByteArray& bytes)
    {
        if (doc.wide()) {
            if (bytes.size() % 2 != 0)
                throw fail(QStringLiteral("the UTF-16 file has an odd number of bytes"));
            doc.units_.resize(bytes.size() / 2);
            for (qsizetype i = 0; i < doc.units_.size(); ++i) {
                const auto lo = static_cast<unsigned char>(bytes[2 * i + (doc.enc_ == Enc::Utf16LE ? 0 : 1)]);
                const auto hi = static_cast<unsigned char>(bytes[2 * i + (doc.enc_ == Enc::Utf16LE ? 1 : 0)]);
                doc.units_[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
            }
            doc.start_ = (!doc.units_.isEmpty() && doc.units_[0] == QChar(0xFEFF)) ? 1 : 0;
            u.wide = &doc.units_;
        } else {
            u.bytes = &doc.raw_;
        }
        n = u.size();
    }

    // Past a comment, a CDATA section, a processing instruction or a declaration at `i`; -1 where
    // none stands there.
    qsizetype pastMarkup(qsizetype i) const
    {
        const qsizetype tagStart = i;
        if (u.startsWith(i, "<!--")) {
            const qsizetype e = u.find(i + 4, "-->");
            if (e < 0)
                throw fail(QStringLiteral("a comment is not closed (%1)").arg(where(tagStart)));
            return e + 3;
        }
        if (u.startsWith(i, "<![CDATA[")) {
            const qsizetype e = u.find(i + 9, "]]>");
            if (e < 0)
                throw fail(QStringLiteral("a CDATA section is not closed (%1)").arg(where(tagStart)));
            return e + 3;
        }
        if (u.startsWith(i, "<?")) {
            const qsizetype e = u.find(i + 2, "?>");
            if (e < 0)
                throw fail(QStringLiteral("a processing instruction is not closed (%1)").arg(where(tagStart)));
            return e + 2;
        }
        if (!u.startsWith(i, "<!"))
            return -1;
        // A document type declaration, with its internal subset and quoted texts.
        int depth = 0;
        char16_t quote = 0;
        for (i += 2; i < n; ++i) {
            const char16_t c = u.at(i);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (c == '>' && depth <= 0)
                break;
        }
        if (i >= n)
            throw fail(QStringLiteral("a declaration is not closed (%1)").arg(where(tagStart)));
        return i + 1;
    }

    // Where the name that starts at `from` ends.
    qsizetype nameEnd(qsizetype from) const
    {
        while (from < n && !endsName(u.at(from)))
            ++from;
        return from;
    }

    // The end tag at `i`, which closes the element open last; returns the first unit after it.
    qsizetype endTag(qsizetype i)
    {
        const qsizetype tagStart = i;
        qsizetype j = nameEnd(i + 2);
        const QString name = text(i + 2, j);
        while (j < n && isSpace(u.at(j)))
            ++j;
        if (j >= n || u.at(j) != '>')
            throw fail(QStringLiteral("the end tag \"%1\" is not closed (%2)").arg(name, where(tagStart)));
        if (stack.empty() || stack.back().name != name)
            throw fail(QStringLiteral("the end tag \"%1\" matches no open element (%2)").arg(name, where(tagStart)));
        if (stack.back().field >= 0)
            doc.fields_[stack.back().field].contentEnd = tagStart;
        stack.pop_back();
        return j + 1;
    }

    // The attributes of the start tag `name` from `j` on, to its end.
    Tag attributes(const QString& name, qsizetype j, qsizetype tagStart) const
    {
        Tag tag;
        for (;;) {
            while (j < n && isSpace(u.at(j)))
                ++j;
            if (j >= n)
                throw fail(QStringLiteral("the tag \"%1\" is not closed (%2)").arg(name, where(tagStart)));
            if (u.at(j) == '>') {
                tag.end = j + 1;
                return tag;
            }
            if (u.at(j) == '/' && j + 1 < n && u.at(j + 1) == '>') {
                tag.selfClosing = true;
                tag.slash = j;
                tag.end = j + 2;
                return tag;
            }
            const qsizetype an = j;
            j = nameEnd(j);
            const QString attr = text(an, j);
            while (j < n && isSpace(u.at(j)))
                ++j;
            if (attr.isEmpty() || j >= n || u.at(j) != '=')
                throw fail(QStringLiteral("a malformed attribute in \"%1\" (%2)").arg(name, where(j)));
            ++j;
            while (j < n && isSpace(u.at(j)))
                ++j;
            if (j >= n || (u.at(j) != '"' && u.at(j) != '\''))
                throw fail(QStringLiteral("an attribute value without quotes in \"%1\" (%2)").arg(name, where(j)));
            const char16_t q = u.at(j);
            const qsizetype vs = ++j;
            while (j < n && u.at(j) != q && u.at(j) != '<')
                ++j;
            if (j >= n || u.at(j) != q)
                throw fail(QStringLiteral("an attribute value is not closed in \"%1\" (%2)").arg(name, where(vs)));
            if (attr == u"name" && !tag.hasItemName) {
                tag.itemName = unescape(text(vs, j));
                tag.hasItemName = true;
            }
            ++j;
        }
    }

    // An item: a `field` element with a name. An item's text replaces all that lies between its
    // tags: one inside it would be written over, and its own text written into the middle of the
    // other's.
    int addItem(const Tag& tag, qsizetype tagStart)
    {
        for (const Open& o : stack)
            if (o.field >= 0)
                throw fail(QStringLiteral("the item \"%1\" stands inside the item \"%2\" (%3)")
                               .arg(tag.itemName, doc.fields_[o.field].name, where(tagStart)));
        Field f;
        f.name = tag.itemName;
        f.selfClosing = tag.selfClosing;
        f.contentBegin = tag.selfClosing ? tag.slash : tag.end;
        f.contentEnd = tag.selfClosing ? tag.end : -1;
        const int fieldIndex = static_cast<int>(doc.fields_.size());
        doc.fields_.push_back(f);
        if (!doc.index_.contains(tag.itemName))
            doc.index_.insert(tag.itemName, fieldIndex);
        return fieldIndex;
    }

    // The start tag at `i`; returns the first unit after it.
    qsizetype startTag(qsizetype i)
    {
        const qsizetype tagStart = i;
        const qsizetype j = nameEnd(i + 1);
        const QString name = text(i + 1, j);
        if (name.isEmpty())
            throw fail(QStringLiteral("a tag has no name (%1)").arg(where(tagStart)));
        if (stack.empty() && sawRoot)
            throw fail(QStringLiteral("a second root element \"%1\" (%2)").arg(name, where(tagStart)));
        sawRoot = true;
        const Tag tag = attributes(name, j, tagStart);
        const int fieldIndex = name == u"field" && tag.hasItemName ? addItem(tag, tagStart) : -1;
        if (!tag.selfClosing)
            stack.push_back({name, fieldIndex});
        return tag.end;
    }

    void tags()
    {
        qsizetype i = doc.start_;
        while (i < n) {
            if (u.at(i) != '<') {
                ++i;
                continue;
            }
            if (const qsizetype past = pastMarkup(i); past >= 0)
                i = past;
            else if (u.startsWith(i, "</"))
                i = endTag(i);
            else
                i = startTag(i);
        }
        if (!stack.empty())
            throw fail(
                QStringLiteral("the element \"%1\" is not closed at the end of the file").arg(stack.back().name));
        if (!sawRoot)
            throw fail(QStringLiteral("the file holds no element"));
    }

    // Bytes that are no character of the file's encoding would be read as replacement characters,
    // and the file written would not be the one read; then the document as an XML reader takes
    // it, which refuses what the scan passes over (a control character, a bare "&", an attribute
    // twice, ...).
    void checkAsXml() const
    {
        if (doc.enc_ == Enc::Utf8) {
            if (const qsizetype bad = firstBadUtf8(doc.raw_, doc.start_); bad >= 0)
                throw fail(
                    QStringLiteral("the byte 0x%1 is no part of a UTF-8 character (%2)")
                        .arg(QString::number(static_cast<unsigned char>(doc.raw_[bad]), 16).toUpper(), where(bad)));
        } else if (doc.wide()) {
            if (const qsizetype bad = firstLoneSurrogate(doc.units_, doc.start_); bad >= 0)
                throw fail(QStringLiteral("half of a UTF-16 character stands alone (%1)").arg(where(bad)));
        }
        const Reading reading = readAsXml(text(doc.start_, n));
        if (!reading.fault.isEmpty())
            throw fail(QStringLiteral("it is not well-formed XML: %1").arg(reading.fault));
        // The items are patched where the scan found them: that must be where the reader finds
        // them too.
        if (doc.items() != reading.items)
            throw fail(QStringLiteral("its items cannot be told apart"));
    }
};

XmlDataFile XmlDataFile::parse(const QByteArray& bytes, const QString& source)
{
    XmlDataFile doc;
    doc.raw_ = bytes;
    Scan scan(doc, source);
    scan.readEncoding(bytes);
    scan.readUnits(bytes);
    scan.tags();
    scan.checkAsXml();
    return doc;
}

QString XmlDataFile::encoding() const
{
    switch (enc_) {
    case Enc::Utf8: return QStringLiteral("UTF-8");
    case Enc::Utf16LE: return QStringLiteral("UTF-16LE");
    case Enc::Utf16BE: return QStringLiteral("UTF-16BE");
    case Enc::Latin1: return QStringLiteral("ISO-8859-1");
    case Enc::Cp1252: return QStringLiteral("windows-1252");
    }
    return {};
}

QStringList XmlDataFile::missing(const QStringList& items) const
{
    QStringList out;
    for (const QString& item : items)
        if (!index_.contains(item))
            out << item;
    return out;
}

QStringList XmlDataFile::items() const
{
    QStringList out;
    for (const Field& f : fields_)
        out << f.name;
    return out;
}

void XmlDataFile::set(const QString& item, const QString& text)
{
    const auto it = index_.constFind(item);
    if (it == index_.constEnd())
        throw XmlDataError(QStringLiteral("The data file has no item \"%1\".").arg(item));
    values_[it.value()] = text;
}

QString XmlDataFile::text(const QString& item) const
{
    const auto it = index_.constFind(item);
    if (it == index_.constEnd())
        throw XmlDataError(QStringLiteral("The data file has no item \"%1\".").arg(item));
    if (const auto v = values_.find(it.value()); v != values_.end())
        return v->second;
    const Field& f = fields_[it.value()];
    if (f.selfClosing)
        return {};
    // The content: character data with entities resolved, CDATA as it stands, comments and
    // processing instructions left out.
    const QString raw = decodeRange(f.contentBegin, f.contentEnd);
    QString out;
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw.mid(i, 9) == u"<![CDATA[") {
            const qsizetype e = raw.indexOf(u"]]>", i + 9);
            out += raw.mid(i + 9, e - i - 9);
            i = e + 3;
        } else if (raw.mid(i, 4) == u"<!--") {
            i = raw.indexOf(u"-->", i + 4) + 3;
        } else if (raw.mid(i, 2) == u"<?") {
            i = raw.indexOf(u"?>", i + 2) + 2;
        } else if (raw[i] == QLatin1Char('<')) {
            i = raw.indexOf(QLatin1Char('>'), i) + 1;  // a nested element's tags
        } else {
            qsizetype e = raw.indexOf(QLatin1Char('<'), i);
            if (e < 0)
                e = raw.size();
            out += unescape(raw.mid(i, e - i));
            i = e;
        }
    }
    return out;
}

QString XmlDataFile::decodeRange(qsizetype begin, qsizetype end) const
{
    if (wide())
        return units_.mid(begin, end - begin);
    const QByteArray part = raw_.mid(begin, end - begin);
    switch (enc_) {
    case Enc::Latin1: return QString::fromLatin1(part);
    case Enc::Cp1252: return files::fromCp1252(part);
    default: return QString::fromUtf8(part);
    }
}

// The text escaped for element content, with what the encoding cannot hold as references. A
// control character, a non-character or half a surrogate pair is no character of an XML file, not
// even as a reference (a reader refuses the whole file): it is left out.
QByteArray XmlDataFile::encodeText(const QString& text) const
{
    QString escaped;
    escaped.reserve(text.size());
    const QList<uint> codes = text::withoutUnwanted(text, true).toUcs4();
    for (const uint c : codes) {
        bool holds = true;
        if (enc_ == Enc::Latin1)
            holds = c <= 0xFF;
        else if (enc_ == Enc::Cp1252) {
            const char32_t ch = c;
            const QString s = QString::fromUcs4(&ch, 1);
            holds = c < 0x80 || files::fromCp1252(files::toCp1252(s)) == s;
        }
        if (c == '&')
            escaped += QStringLiteral("&amp;");
        else if (c == '<')
            escaped += QStringLiteral("&lt;");
        else if (c == '>')
            escaped += QStringLiteral("&gt;");
        else if (c == '\r' || !holds)
            escaped += QStringLiteral("&#%1;").arg(c);
        else {
            const char32_t ch = c;
            escaped += QString::fromUcs4(&ch, 1);
        }
    }
    switch (enc_) {
    case Enc::Utf8: return escaped.toUtf8();
    case Enc::Latin1: return escaped.toLatin1();
    case Enc::Cp1252: return files::toCp1252(escaped);
    case Enc::Utf16LE:
    case Enc::Utf16BE: {
        QByteArray out;
        out.reserve(escaped.size() * 2);
        for (const QChar ch : escaped) {
            const char16_t c = ch.unicode();
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            if (enc_ == Enc::Utf16LE) {
                out += lo;
                out += hi;
            } else {
                out += hi;
                out += lo;
            }
        }
        return out;
    }
    }
    return {};
}

// Markup (ASCII) in the file's encoding.
QByteArray XmlDataFile::markup(const QString& ascii) const
{
    if (!wide())
        return ascii.toLatin1();
    QByteArray out;
    for (const QChar ch : ascii) {
        const char c = static_cast<char>(ch.unicode());
        out += enc_ == Enc::Utf16LE ? QByteArray(1, c) + QByteArray(1, '\0') : QByteArray(1, '\0') + QByteArray(1, c);
    }
    return out;
}

QByteArray XmlDataFile::bytes() const
{
    const qsizetype unit = wide() ? 2 : 1;
    QByteArray out;
    out.reserve(raw_.size() + raw_.size() / 8);
    qsizetype pos = 0;  // in code units
    for (const auto& [index, value] : values_) {
        const Field& f = fields_[index];
        out += raw_.mid(pos * unit, (f.contentBegin - pos) * unit);
        if (f.selfClosing)  // "<field name="x"/>" becomes "<field name="x">value</field>"
            out += markup(QStringLiteral(">")) + encodeText(value) + markup(QStringLiteral("</field>"));
        else
            out += encodeText(value);
        pos = f.contentEnd;
    }
    out += raw_.mid(pos * unit);
    return out;
}

void XmlDataFile::saveAs(const QString& path) const
{
    const QFileInfo target(path);
    if (!path_.isEmpty() && target.exists()
        && target.canonicalFilePath() == QFileInfo(path_).canonicalFilePath())
        throw XmlDataError(QStringLiteral("The data file cannot be saved over its template: %1").arg(path));
    // What is written reads as the template did, items and all.
    const QByteArray filled = bytes();
    try {
        parse(filled, path);
    } catch (const XmlDataError& e) {
        throw XmlDataError(QStringLiteral("The data file was not saved: filled, it would not be well-formed. %1")
                               .arg(e.description()));
    }
    try {
        files::writeFile(path, filled, files::Holds::TaxpayerFigures);
    } catch (const files::FileError& e) {
        throw XmlDataError(QStringLiteral("The data file cannot be saved: %1").arg(e.description()));
    }
}

}  // namespace xmldata
