#pragma once
// What a PDF's text layer maps its glyphs to, read from the fonts' ToUnicode maps as a PDF viewer
// or pdftotext reads them: a glyph drawn for two letters at once (a ligature, "fi" as U+FB01)
// leaves a text that a search for the letters does not find. The test programs that include this
// link libqpdf (PkgConfig::QPDF).

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// libqpdf's own pointer type is only an alias of std::shared_ptr here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <memory>

namespace testing_support {

struct PdfTextLayer {
    int maps = 0;           // the ToUnicode maps read
    QStringList ligatures;  // each ligature character a glyph maps to, as "U+FB01"
};

inline PdfTextLayer ReadPdfTextLayer(const QString& path)
{
    PdfTextLayer out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = f.readAll();
    QPDF doc;
    doc.processMemoryFile("text", bytes.constData(), static_cast<size_t>(bytes.size()));
    // A target of a map is the glyph's text in UTF-16 units: the Latin ligatures are U+FB00 to
    // U+FB06.
    static const QRegularExpression ligature(QStringLiteral("<([0-9A-Fa-f]{4})*(FB0[0-6])([0-9A-Fa-f]{4})*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (QPDFObjectHandle font : doc.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/ToUnicode").isStream())
            continue;
        const std::shared_ptr<Buffer> data = font.getKey("/ToUnicode").getStreamData(qpdf_dl_generalized);
        const QString cmap = QString::fromLatin1(reinterpret_cast<const char*>(data->getBuffer()),
                                                 static_cast<qsizetype>(data->getSize()));
        ++out.maps;
        // Only the targets: the glyph codes before them are the font's own numbers.
        static const QRegularExpression pair(QStringLiteral("<[0-9A-Fa-f]+>\\s*(<[0-9A-Fa-f]+>)"));
        for (auto m = pair.globalMatch(cmap); m.hasNext();) {
            const QRegularExpressionMatch target = ligature.match(m.next().captured(1));
            if (target.hasMatch())
                out.ligatures << QStringLiteral("U+") + target.captured(2).toUpper();
        }
    }
    out.ligatures.removeDuplicates();
    return out;
}

}  // namespace testing_support
