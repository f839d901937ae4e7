#pragma once
// XML data files that an authority issues as templates: items are elements
// <field name="CODE">value</field>, and a filled file must differ from its template only in
// those values. The template is therefore patched, never rebuilt: the declaration, the
// encoding, line ends, comments, CDATA sections, attribute order and quotes and every other
// byte come out as they went in.
//
// An item is the first element in document order named `field` whose attribute `name` equals
// the code exactly (letter case included). Setting it replaces what lies between its tags (a
// self-closing element gets an end tag); a later element with the same code keeps its text. An
// item inside another item is refused with the template.
//
// Encodings: UTF-8 (the default), UTF-16 (by its byte-order mark), ISO-8859-1 and
// Windows-1252 (by the declaration). A character the file's encoding cannot hold is written
// as a character reference.

#include "platform/failure.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <stdexcept>
#include <vector>

namespace xmldata {

// A template that cannot be read or parsed, an item it lacks, a save that failed. The text is
// for the user.
class XmlDataError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

class XmlDataFile {
public:
    // Reads and indexes a template. Throws XmlDataError, naming the file and the line and column,
    // for one that is not well-formed XML (a control character, bytes that are no character of
    // its encoding, a bare "&", an attribute twice, an entity never declared, ...): what an XML
    // reader refuses is never filled.
    static XmlDataFile load(const QString& path);
    // The same over bytes already read (`name` names them in messages).
    static XmlDataFile parse(const QByteArray& bytes, const QString& name = QString());

    const QString& path() const { return path_; }
    // "UTF-8", "UTF-16LE", "UTF-16BE", "ISO-8859-1" or "windows-1252".
    QString encoding() const;

    bool has(const QString& item) const { return index_.contains(item); }
    // The codes of `items` that the file lacks, in the order given.
    QStringList missing(const QStringList& items) const;
    // Every item code of the file, in document order, duplicates included.
    QStringList items() const;

    // Sets an item's text. Throws XmlDataError when the file has no such item.
    void set(const QString& item, const QString& text);
    // The item's text: the value set, else the template's (entities and CDATA resolved).
    QString text(const QString& item) const;

    // The patched file.
    QByteArray bytes() const;
    // Writes the patched file; the file is written beside its destination and moved over it,
    // so a failed save leaves an existing file as it was. Refuses the template's own path, and a
    // patched file that would not read as the template does.
    void saveAs(const QString& path) const;

private:
    enum class Enc { Utf8, Utf16LE, Utf16BE, Latin1, Cp1252 };
    struct Field {
        QString name;
        qsizetype contentBegin = 0;  // in code units (bytes, or 16-bit units for UTF-16)
        qsizetype contentEnd = 0;
        bool selfClosing = false;  // then contentBegin..contentEnd is the "/>"
    };

    // The reading of a file's bytes into a document (parse).
    struct Scan;

    bool wide() const { return enc_ == Enc::Utf16LE || enc_ == Enc::Utf16BE; }
    QString decodeRange(qsizetype begin, qsizetype end) const;
    QByteArray encodeText(const QString& text) const;
    QByteArray markup(const QString& ascii) const;

    QString path_;
    Enc enc_ = Enc::Utf8;
    QByteArray raw_;       // the file as read
    QString units_;        // the 16-bit units of a UTF-16 file, as read
    qsizetype start_ = 0;  // the first unit after a byte-order mark
    std::vector<Field> fields_;
    QHash<QString, int> index_;      // code -> first field with it
    std::map<int, QString> values_;  // field -> text set
};

}  // namespace xmldata
