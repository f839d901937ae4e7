#pragma once
// The document layer's PDF writer: Qt's PDF painter draws the fill, one run of text per box
// whose letter spacing puts every character at its own pitch, in DejaVu Sans Mono (the system's
// monospaced font when it is missing). The text stays text: it can be searched and read back. When the official blank
// form is given, libqpdf lays each page of the fill over the blank's page of the same number as
// a vector overlay, so the blank keeps its own text and drawings; fill pages beyond the blank's
// last page are added as layout copies.
//
// Needs a QGuiApplication (fonts); no display.

#include "platform/document.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace document {

class PdfWriter : public Writer {
public:
    SaveResult write(const Document& doc, const QString& path, const QString& background) override;
};

// Makes document::Save write PDFs (the program calls it at start-up; tests that need files too).
void installPdfWriter();

// The page sizes (points, as displayed) of a PDF. Throws DocumentError when it cannot be read.
std::vector<QSizeF> pdfPageSizes(const QString& path);

// The fill drawn alone (no blank underneath), as the bytes of a PDF. Pages listed in
// `blankSizes` take that size; the others the document's own, drawn as layout copies.
QByteArray renderFill(const Document& doc, const std::vector<QSizeF>& blankSizes);
// Lays the fill's pages over the blank's: returns the bytes of the combined PDF. Throws
// DocumentError.
QByteArray overlay(const QString& blankPath, const QByteArray& fill);

}  // namespace document
