#include "platform/report/pdf_document.h"

#include "platform/files.h"
#include "platform/report/pdf_text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

// libqpdf's own pointer type is only an alias of std::shared_ptr here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <string>

namespace document {

namespace {

// The writer's resolution: 20 device units to the point keep every position of the layouts
// (given to a hundredth of a point at most) exact.
constexpr int kResolution = 1440;
constexpr double kUnitsPerPoint = kResolution / 72.0;

const QString kMonoFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");

// The monospaced font, loaded once, and its advance at each size: each row is drawn in one call
// whose letter spacing makes the advance exactly the box's pitch, so the PDF keeps the row's
// text (it can be searched and read back) and every character still lands on its own pitch.
class Fonts {
public:
    explicit Fonts(QPaintDevice* device) : device_(device)
    {
        static const QString family = [] {
            const int id = QFileInfo::exists(kMonoFont) ? QFontDatabase::addApplicationFont(kMonoFont) : -1;
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            return families.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : families.first();
        }();
        family_ = family;
    }

    struct Sized {
        QFont font;
        double advance = 0;      // device units
        double spacingUnit = 1;  // device units that one unit of letter spacing adds
        double ascent = 0;       // points
    };

    const Sized& mono(double pt)
    {
        auto it = sizes_.find(pt);
        if (it != sizes_.end())
            return it->second;
        Sized s;
        s.font = QFont(family_);
        // A name in another script takes the font of its script, never empty boxes.
        s.font.setFamilies(pdftext::families(family_));
        s.font.setPixelSize(qMax(1, qRound(pt * kUnitsPerPoint)));
        s.font.setKerning(false);
        s.font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
        pdftext::NoLigatures(s.font);
        // The step from one character to the next, measured over two of them: a single
        // character's width leaves the letter spacing out.
        auto step = [this](const QFont& f) {
            const QFontMetricsF m(f, device_);
            return m.horizontalAdvance(QStringLiteral("00")) - m.horizontalAdvance(QStringLiteral("0"));
        };
        const QFontMetricsF m(s.font, device_);
        s.advance = step(s.font);
        s.ascent = m.ascent() / kUnitsPerPoint;
        // Qt scales letter spacing by the device's resolution against the screen's: measured
        // once here rather than assumed, so the pitch is exact on any machine.
        QFont spaced = s.font;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 100);
        const double stretched = step(spaced);
        if (stretched > s.advance)
            s.spacingUnit = (stretched - s.advance) / 100;
        return sizes_.emplace(pt, s).first->second;
    }

private:
    QPaintDevice* device_;
    QString family_;
    std::map<double, Sized> sizes_;
};

QPointF units(double x, double y)
{
    return {x * kUnitsPerPoint, y * kUnitsPerPoint};
}

[[maybe_unused]] QRectF units(const QRectF& r)
{
    return {r.left() * kUnitsPerPoint, r.top() * kUnitsPerPoint, r.width() * kUnitsPerPoint,
            r.height() * kUnitsPerPoint};
}

// One run of text whose characters stand `pitch` points apart, its first at `x`; `top` is the top
// of its line. Returns the font's ascent in points.
void drawRun(QPainter& p, Fonts& fonts, double sizePt, double pitch, double x, double top, const QString& text)
{
    const Fonts::Sized& sized = fonts.mono(sizePt);
    QFont font = sized.font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, (pitch * kUnitsPerPoint - sized.advance) / sized.spacingUnit);
    p.setFont(font);
    pdftext::drawText(p, units(x, top + sized.ascent), text);
}

void drawBox(QPainter& p, Fonts& fonts, const TextBox& b)
{
    // What the page shows is what its text holds: no control of the direction turns the row
    // round, and a character no font holds is drawn as U+FFFD (the writer names it).
    TextBox shown = b;
    shown.text = pdftext::printable(b.text);
    if (shown.text.isEmpty())
        return;
    const std::vector<double> xs = glyphPositions(shown);
    drawRun(p, fonts, b.style.fontPt, b.style.pitch(), xs.front(), b.rect.top() + b.style.margins.top, shown.text);
}

// The layout copy: the printed character cells of every field, its caption above it, and a
// title that says what the page is.
void drawLayoutCopy(QPainter& p, Fonts& fonts, const Document& doc, int page)
{
    p.save();
    const QColor grey(170, 170, 170);
    const double line = 0.4;  // points
    QPen thin(grey, line * kUnitsPerPoint, Qt::SolidLine, Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    // The cells' sides are one dashed stroke per row: a pen as high as the row whose dashes are a
    // line wide and a pitch apart draws every side at once (a pen's dashes count in its widths).
    std::map<std::pair<double, double>, QList<QLineF>> sides;  // (pitch, height) -> rows
    QList<QLineF> edges;
    for (const CopyCells& drawn : layoutCopyCells(doc, page)) {
        if (drawn.cells <= 0)
            continue;
        const TextBox* b = drawn.box;
        const QRectF& cells = drawn.rect;
        edges.push_back(QLineF(units(cells.left(), cells.top()), units(cells.right(), cells.top())));
        edges.push_back(QLineF(units(cells.left(), cells.bottom()), units(cells.right(), cells.bottom())));
        const double middle = cells.center().y();
        sides[{b->style.pitch(), cells.height()}].push_back(
            QLineF(units(cells.left(), middle), units(cells.right() + line, middle)));
    }
    p.setPen(thin);
    p.drawLines(edges);
    for (const auto& [shape, rows] : sides) {
        const double height = shape.second;
        QPen dashes(grey, height * kUnitsPerPoint, Qt::CustomDashLine, Qt::FlatCap);
        dashes.setDashPattern({line / height, (shape.first - line) / height});
        p.setPen(dashes);
        p.drawLines(rows);
    }
    p.setPen(QColor(90, 90, 90));
    for (const CopyLabel& label : layoutCopyLabels(doc, page)) {
        const double pitch = labelPitch(label.sizePt);
        double top = label.rect.top();
        for (const QString& text : label.lines) {
            const double x = label.rightAligned ? label.rect.right() - text.size() * pitch : label.rect.left();
            drawRun(p, fonts, label.sizePt, pitch, x, top, pdftext::printable(text));
            top += labelLineHeight(label.sizePt);
        }
    }
    QFont title = pdftext::font(QStringLiteral("DejaVu Sans"));
    title.setPointSizeF(8);
    p.setFont(title);
    const QString name = doc.title().isEmpty() ? QStringLiteral("Form") : pdftext::printable(doc.title());
    p.drawText(units(20, 12), QStringLiteral("%1 - page %2 - layout copy, not the official form").arg(name).arg(page));
    p.restore();
}

void setPage(QPdfWriter& w, QSizeF size)
{
    w.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
}

QString fromStd(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

QByteArray renderFill(const Document& doc, const std::vector<QSizeF>& blankSizes)
{
    std::vector<std::vector<const TextBox*>> byPage(static_cast<size_t>(doc.pageCount()) + 1);
    for (const TextBox& b : doc.boxes())
        byPage[static_cast<size_t>(b.page)].push_back(&b);
    auto sizeOf = [&](int page) {
        return page <= static_cast<int>(blankSizes.size()) ? blankSizes[static_cast<size_t>(page - 1)] : doc.pageSize();
    };

    // A page of the form that holds no field of the layout (the official form's guidance pages)
    // is left out of a layout copy, which would print it as an empty sheet under its title: each
    // sheet's title names the form's page it stands for. A page laid over the blank's keeps its
    // place, so that it lies over the page of its number.
    std::vector<int> pages;
    for (int page = 1; page <= doc.pageCount(); ++page)
        if (page <= static_cast<int>(blankSizes.size()) || !byPage[static_cast<size_t>(page)].empty())
            pages.push_back(page);
    if (pages.empty())
        pages.push_back(1);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pdftext::SupplementaryText wide;
    {
        QPdfWriter w(&buffer);
        w.setResolution(kResolution);
        w.setCreator(QStringLiteral("Movrel"));
        w.setTitle(doc.title());
        setPage(w, sizeOf(pages.front()));
        QPainter p;
        if (!p.begin(&w))
            throw DocumentError(QStringLiteral("The PDF could not be started."));
        p.setRenderHint(QPainter::TextAntialiasing);
        Fonts fonts(&w);
        for (const int page : pages) {
            if (page != pages.front()) {
                setPage(w, sizeOf(page));
                w.newPage();
            }
            const auto& boxes = byPage[static_cast<size_t>(page)];
            const bool copy = page > static_cast<int>(blankSizes.size());
            if (copy)
                drawLayoutCopy(p, fonts, doc, page);
            p.setPen(Qt::black);
            for (const TextBox* b : boxes)
                if (copy || !b->copyOnly)
                    drawBox(p, fonts, *b);
        }
        p.end();
    }
    try {
        return wide.complete(bytes);
    } catch (const std::exception& e) {
        throw DocumentError(QStringLiteral("The text of the rarer characters could not be kept: %1").arg(fromStd(e)));
    }
}

std::vector<QSizeF> pdfPageSizes(const QString& path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        std::vector<QSizeF> sizes;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            const QPDFObjectHandle::Rectangle r = page.getMediaBox().getArrayAsRectangle();
            QSizeF s(r.urx - r.llx, r.ury - r.lly);
            QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
            if (rotate.isInteger() && (rotate.getIntValue() % 180) != 0)
                s.transpose();
            sizes.push_back(s);
        }
        return sizes;
    } catch (const std::exception& e) {
        throw DocumentError(QStringLiteral("The blank form %1 cannot be read as a PDF: %2").arg(path, fromStd(e)));
    }
}

QByteArray overlay(const QString& blankPath, const QByteArray& fill)
{
    try {
        QPDF blank;
        blank.processFile(QFile::encodeName(blankPath).constData());
        QPDF drawn;
        drawn.processMemoryFile("fill", fill.constData(), static_cast<size_t>(fill.size()));
        QPDFPageDocumentHelper blankDoc(blank);
        std::vector<QPDFPageObjectHelper> blankPages = blankDoc.getAllPages();
        std::vector<QPDFPageObjectHelper> fillPages = QPDFPageDocumentHelper(drawn).getAllPages();
        for (size_t i = 0; i < fillPages.size(); ++i) {
            if (i >= blankPages.size()) {
                blankDoc.addPage(fillPages[i], false);
                continue;
            }
            QPDFPageObjectHelper& page = blankPages[i];
            QPDFObjectHandle form = blank.copyForeignObject(fillPages[i].getFormXObjectForPage());
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (!xobjects.isDictionary()) {
                xobjects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
            }
            int suffix = 0;
            const std::string name = resources.getUniqueResourceName("/Fill", suffix);
            xobjects.replaceKey(name, form);
            // The fill was drawn at the blank page's size: it goes on at the page's origin,
            // unscaled, so every point of the layouts keeps its place.
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            const std::string place = "q 1 0 0 1 " + QString::number(box.llx).toStdString() + ' ' +
                                      QString::number(box.lly).toStdString() + " cm " + name + " Do Q\n";
            page.addPageContents(blank.newStream("q\n"), true);
            page.addPageContents(blank.newStream("\nQ\n" + place), false);
        }
        QPDFWriter writer(blank);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
    } catch (const std::exception& e) {
        throw DocumentError(
            QStringLiteral("The fill could not be laid over the blank form %1: %2").arg(blankPath, fromStd(e)));
    }
}

SaveResult PdfWriter::write(const Document& doc, const QString& path, const QString& background)
{
    SaveResult result;
    QStringList texts{doc.title()};
    for (const TextBox& b : doc.boxes())
        texts << b.text;
    if (const QString notice = pdftext::unheldNotice(texts); !notice.isEmpty())
        result.warnings << notice;
    QByteArray bytes;
    if (background.isEmpty()) {
        result.layoutCopy = true;
        bytes = renderFill(doc, {});
    } else {
        const std::vector<QSizeF> sizes = pdfPageSizes(background);
        if (static_cast<int>(sizes.size()) < doc.pageCount())
            result.warnings << QStringLiteral(
                                   "The blank form has %1 pages and the fill %2: pages %3 to %2 are "
                                   "layout copies, not the official form.")
                                   .arg(sizes.size())
                                   .arg(doc.pageCount())
                                   .arg(sizes.size() + 1);
        for (size_t i = 0; i < sizes.size() && static_cast<int>(i) < doc.pageCount(); ++i)
            if (qAbs(sizes[i].width() - doc.pageSize().width()) > 1 ||
                qAbs(sizes[i].height() - doc.pageSize().height()) > 1)
                result.warnings << QStringLiteral(
                                       "Page %1 of the blank form is not of the form's size: check that "
                                       "the fields sit in their boxes.")
                                       .arg(i + 1);
        bytes = overlay(background, renderFill(doc, sizes));
    }
    try {
        files::writeFile(path, bytes, files::Holds::TaxpayerFigures);
    } catch (const files::FileError& e) {
        throw DocumentError(e.description());
    }
    return result;
}

void installPdfWriter()
{
    install(std::make_shared<PdfWriter>());
}

}  // namespace document
