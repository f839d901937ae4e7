#pragma once
// Drawing laid-out report pages: on a printer, into a PDF file, and in the print preview
// window that the program shows for every report (from which the user prints or saves a PDF).

#include "platform/report/report.h"

#include <QImage>
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace report {

// Draws pages `from` to `to` (0-based, inclusive; -1: the last) on a paged device, one page of
// the device per page of the document. The device's page layout is set to A4 in the document's
// orientation, without margins.
void paint(const Document& document, QPagedPaintDevice& device, int from = 0, int to = -1);
// Writes the document as a PDF file. Throws ReportError when the file cannot be written.
void writePdf(const Document& document, const QString& path);
// A picture of one page at the given resolution.
QImage renderPage(const Document& document, int page, int dpi = 100);

// The preview window of a document: maximised, titled with the document's title, its pages one
// under the other (each drawn when it comes into view, so that a report of thousands of pages
// opens at once), with buttons that print the pages the user chooses, save the report as a PDF,
// zoom and go from page to page. It deletes itself when closed.
QWidget* openPreview(const Document& document);
// The same, for one report of a series: `position` ("Report 1 of 2") follows the title, and
// `note` says in the tool bar where it stands and what follows.
QWidget* openPreview(const Document& document, const QString& position, const QString& note);
// The note of the preview of report `index` (0-based) of a series of these titles: "Report 1 of
// 2: "Report : Income Calculation - Reliefs" opens when this preview is closed."
QString seriesNote(const QStringList& titles, int index);

// The program's presenter: every report opens in a preview window of its own; the reports of a
// series one at a time, the next when the one before is closed.
void installPreviewPresenter();

}  // namespace report
