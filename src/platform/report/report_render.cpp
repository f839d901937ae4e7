#include "platform/report/report_render.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/pdf_text.h"
#include "platform/window_stacking.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace report {

namespace {

const QString kFontFamily = QStringLiteral("DejaVu Sans");

QPageLayout pageLayout(const Document& d)
{
    return QPageLayout(QPageSize(QPageSize::A4), d.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws one page; `dotsPerMm` turns the page's millimetres into the device's units.
void paintPage(QPainter& p, const Page& page, double dotsPerMm)
{
    const auto px = [dotsPerMm](const QRectF& r) {
        return QRectF(r.left() * dotsPerMm, r.top() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    for (const RuleLine& r : page.rules) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, r.width * dotsPerMm));
        p.setPen(pen);
        p.drawLine(QLineF(r.line.p1() * dotsPerMm, r.line.p2() * dotsPerMm));
    }
    p.setPen(Qt::black);
    for (const TextBox& t : page.texts) {
        // What shows is what the PDF's text holds: no control of the direction turns the text
        // round, and a character no font holds shows as U+FFFD (the preview named it).
        const QString text = pdftext::printable(t.text);
        // Names in Chinese, Tamil or Jawi take the fonts of their scripts, never empty boxes.
        QFont f = pdftext::font(kFontFamily);
        f.setPointSizeF(t.size);
        f.setBold(t.bold);
        f.setItalic(t.italic);
        p.setFont(f);
        const QRectF box = px(t.rect);
        int flags = Qt::AlignVCenter;
        switch (t.align) {
            case Align::Right:
                flags |= Qt::AlignRight;
                break;
            case Align::Center:
                flags |= Qt::AlignHCenter;
                break;
            default:
                flags |= Qt::AlignLeft;
                break;
        }
        if (t.wrap) {
            pdftext::drawText(p, box, (flags & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextWordWrap, text);
            continue;
        }
        // A text too long for its box is cut short, never drawn over its neighbours; a figure
        // (a bold seven-digit total) is never cut, which would show another number: it is drawn
        // smaller until it fits.
        QFontMetricsF fm(f, p.device());
        static const QRegularExpression figure(QStringLiteral("^[-(]?[0-9][0-9,]*(\\.[0-9]+)?[)%]?$"));
        if (fm.horizontalAdvance(text) > box.width() && figure.match(text.trimmed()).hasMatch()) {
            for (double size = t.size - 0.25; size >= t.size / 2 && fm.horizontalAdvance(text) > box.width();
                 size -= 0.25) {
                f.setPointSizeF(size);
                fm = QFontMetricsF(f, p.device());
            }
            p.setFont(f);
        }
        const QString shown = fm.elidedText(text, Qt::ElideRight, box.width());
        pdftext::drawText(p, box, flags | Qt::TextSingleLine, shown);
    }
}

void paintRange(const Document& d, QPainter& p, QPagedPaintDevice& device, int from, int to)
{
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            device.newPage();
        paintPage(p, d.pages[static_cast<size_t>(i)], dotsPerMm);
    }
}

class PreviewPresenter : public Presenter {
public:
    void present(const Document& document, const Request&) override { openPreview(document); }
    void presentSeries(const std::vector<Presented>& series) override;
};

// The pages of a document one under the other, each drawn only when it comes into view: a report
// of thousands of pages shows its first page at once.
class PagesView : public QAbstractScrollArea {
public:
    PagesView(std::shared_ptr<const Document> doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(std::move(doc))
    {
        setObjectName(QStringLiteral("pages"));
        viewport()->setAutoFillBackground(true);
        QPalette pal = viewport()->palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        viewport()->setPalette(pal);
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
        // The bar to scroll through the pages always shows, so that a zoom that fits the width
        // of the view stays fitted once the pages are there to scroll.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // Called with the page at the top of the view whenever it changes.
    std::function<void(int page)> onPage;

    int pageCount() const { return static_cast<int>(doc_->pages.size()); }
    double zoom() const { return zoom_; }
    void setZoom(double zoom)
    {
        fitting_ = false;
        applyZoom(zoom);
    }
    // The zoom at which a page fills the view's width, kept as the view changes size until
    // another zoom is chosen.
    void fitWidth()
    {
        fitting_ = true;
        const double width = doc_->pageSize().width() * screenDotsPerMm();
        // A pixel to spare either side, so that rounding never calls for a scroll bar.
        applyZoom((viewport()->width() - 2 * kGap - 2) / width);
    }
    int currentPage() const
    {
        return std::clamp(verticalScrollBar()->value() / std::max(1, pageStride()), 0, std::max(0, pageCount() - 1));
    }
    void goToPage(int page)
    {
        verticalScrollBar()->setValue(std::clamp(page, 0, std::max(0, pageCount() - 1)) * pageStride());
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        if (fitting_)
            fitWidth();
        else
            updateScrollBars();
    }
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        const int page = currentPage();
        if (page != shownPage_) {
            shownPage_ = page;
            if (onPage)
                onPage(page);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        if (doc_->pages.empty())
            return;
        const QSize page = pageSize();
        const int x = std::max(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
        const int top = verticalScrollBar()->value();
        const int first = top / pageStride();
        std::map<int, QImage> kept;
        for (int i = first; i < pageCount(); ++i) {
            const int y = kGap + i * pageStride() - top;
            if (y > viewport()->height())
                break;
            auto cached = images_.find(i);
            if (cached == images_.end())
                cached = images_.emplace(i, pageImage(i)).first;
            p.drawImage(QPoint(x, y), cached->second);
            kept.insert(*cached);
        }
        // Only the pages in view stay drawn.
        images_ = std::move(kept);
    }

private:
    static constexpr int kGap = 12;

    // Draws the pages at `zoom` (within bounds), the page at the top staying there.
    void applyZoom(double zoom)
    {
        const int page = currentPage();
        zoom_ = std::clamp(zoom, 0.25, 4.0);
        images_.clear();
        updateScrollBars();
        goToPage(page);
        viewport()->update();
    }

    double screenDotsPerMm() const { return logicalDpiX() / 25.4; }
    QSize pageSize() const
    {
        const QSizeF mm = doc_->pageSize();
        const double d = screenDotsPerMm() * zoom_;
        return QSize(qRound(mm.width() * d), qRound(mm.height() * d));
    }
    int pageStride() const { return pageSize().height() + kGap; }
    QImage pageImage(int i) const
    {
        const qreal ratio = devicePixelRatioF();
        QImage image = renderPage(*doc_, i, qRound(screenDotsPerMm() * zoom_ * 25.4 * ratio));
        image.setDevicePixelRatio(ratio);
        return image;
    }
    void updateScrollBars()
    {
        const QSize page = pageSize();
        const int height = kGap + pageCount() * pageStride();
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    std::shared_ptr<const Document> doc_;
    double zoom_ = 1.0;
    bool fitting_ = false;  // the zoom follows the view's width
    int shownPage_ = 0;
    std::map<int, QImage> images_;  // the pages in view, drawn at the current zoom
};

// Prints the pages the user chooses in the print dialog.
void printDocument(const Document& doc, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    printer.setDocName(doc.title);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, static_cast<int>(doc.pages.size())));
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0;
    int to = -1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
    }
    paint(doc, printer, from, to);
}

}  // namespace

void paint(const Document& document, QPagedPaintDevice& device, int from, int to)
{
    if (document.pages.empty())
        return;
    const int last = static_cast<int>(document.pages.size()) - 1;
    if (to < 0 || to > last)
        to = last;
    from = std::clamp(from, 0, last);
    device.setPageLayout(pageLayout(document));
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    paintRange(document, p, device, from, to);
}

void writePdf(const Document& document, const QString& path)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw ReportError(QStringLiteral("The folder of %1 does not exist.").arg(path));
    try {
        // A report holds taxpayers' figures; it replaces an older file only once it is whole.
        files::NewFile file(path, files::Holds::TaxpayerFigures);
        pdftext::SupplementaryText wide;
        {
            QPdfWriter writer(&file.device());
            writer.setResolution(600);
            writer.setTitle(pdftext::printable(document.title));
            writer.setCreator(msgbox::appTitle());
            paint(document, writer);
        }
        if (file.device().size() == 0)
            throw ReportError(QStringLiteral("The report could not be written to %1: it has no pages.").arg(path));
        if (wide.used()) {
            // The rarer characters' text goes in once the whole file is written.
            QFileDevice& out = file.device();
            if (!out.flush())
                throw ReportError(QStringLiteral("The report could not be written to %1.").arg(path));
            QFile written(file.temporaryPath());
            if (!written.open(QIODevice::ReadOnly))
                throw ReportError(QStringLiteral("The report could not be read back from %1.").arg(written.fileName()));
            const QByteArray mended = wide.complete(written.readAll());
            if (!out.seek(0) || !out.resize(0) || out.write(mended) != mended.size())
                throw ReportError(QStringLiteral("The report could not be written to %1.").arg(path));
        }
        file.commit();
    } catch (const files::FileError& e) {
        throw ReportError(QStringLiteral("The report could not be written: %1").arg(e.description()));
    } catch (const std::runtime_error& e) {
        throw ReportError(QStringLiteral("The report could not be written: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

QImage renderPage(const Document& document, int page, int dpi)
{
    const QSizeF mm = document.pageSize();
    const double dotsPerMm = dpi / 25.4;
    QImage image(QSize(qRound(mm.width() * dotsPerMm), qRound(mm.height() * dotsPerMm)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    if (page >= 0 && page < static_cast<int>(document.pages.size())) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintPage(p, document.pages[static_cast<size_t>(page)], dotsPerMm);
    }
    return image;
}

namespace {

// The file a report is proposed to be saved as: its title and whom it is about, in the folder
// last used, cut to a name the file system takes.
QString proposedPdfPath(const Document& d)
{
    static const QRegularExpression lead(QStringLiteral("^Report\\s*:\\s*"));
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\r\\n]+"));
    QString name = d.title;
    name.remove(lead);
    if (!d.subject.trimmed().isEmpty())
        name += QStringLiteral(" - ") + d.subject.trimmed();
    name = name.replace(unfit, QStringLiteral(" ")).simplified();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return QDir(files::savingFolder()).filePath(files::fittingFileName(name, QStringLiteral(".pdf")));
}

}  // namespace

QString seriesNote(const QStringList& titles, int index)
{
    const int count = static_cast<int>(titles.size());
    QString note = QStringLiteral("Report %1 of %2").arg(index + 1).arg(count);
    if (index + 1 < count)
        note += QStringLiteral(": \"%1\" opens when this preview is closed.").arg(titles[index + 1]);
    else
        note += QLatin1Char('.');
    return note;
}

namespace {

// Print and Save as PDF.
void addFileActions(QToolBar* bar, const std::shared_ptr<const Document>& doc, QWidget* window)
{
    QAction* print = bar->addAction(QStringLiteral("Print..."));
    print->setObjectName(QStringLiteral("actPrint"));
    QObject::connect(print, &QAction::triggered, window, [doc, window] { printDocument(*doc, window); });
    QAction* save = bar->addAction(QStringLiteral("Save as PDF..."));
    save->setObjectName(QStringLiteral("actSavePdf"));
    QObject::connect(save, &QAction::triggered, window, [doc] {
        // The suffix is added before the question whether to replace a file of that name.
        const std::optional<QString> target =
            files::getSaveFileName(QStringLiteral("Save Report as PDF"), proposedPdfPath(*doc),
                                   QStringLiteral("PDF files (*.pdf)"), QStringLiteral(".pdf"), msgbox::Show);
        if (!target)
            return;
        files::rememberSavingFolder(*target);
        try {
            writePdf(*doc, *target);
        } catch (const ReportError& e) {
            msgbox::MsgBox(e.description(), msgbox::vbExclamation, msgbox::kCaution);
        }
    });
}

// The zoom, and the way from page to page with the page's number.
void addPageActions(QToolBar* bar, PagesView* view)
{
    QObject::connect(bar->addAction(QStringLiteral("Zoom In")), &QAction::triggered, view,
                     [view] { view->setZoom(view->zoom() * 1.25); });
    QObject::connect(bar->addAction(QStringLiteral("Zoom Out")), &QAction::triggered, view,
                     [view] { view->setZoom(view->zoom() / 1.25); });
    QObject::connect(bar->addAction(QStringLiteral("Fit Width")), &QAction::triggered, view,
                     [view] { view->fitWidth(); });
    bar->addSeparator();
    auto* pageBox = new QSpinBox(bar);
    pageBox->setObjectName(QStringLiteral("spnPage"));
    pageBox->setRange(1, std::max(1, view->pageCount()));
    auto* pages = new QLabel(QStringLiteral(" of %1 ").arg(view->pageCount()), bar);
    pages->setObjectName(QStringLiteral("lblPages"));
    QObject::connect(bar->addAction(QStringLiteral("First")), &QAction::triggered, view, [view] { view->goToPage(0); });
    QObject::connect(bar->addAction(QStringLiteral("Previous")), &QAction::triggered, view,
                     [view] { view->goToPage(view->currentPage() - 1); });
    bar->addWidget(pageBox);
    bar->addWidget(pages);
    QObject::connect(bar->addAction(QStringLiteral("Next")), &QAction::triggered, view,
                     [view] { view->goToPage(view->currentPage() + 1); });
    QObject::connect(bar->addAction(QStringLiteral("Last")), &QAction::triggered, view,
                     [view] { view->goToPage(view->pageCount() - 1); });
    QObject::connect(pageBox, &QSpinBox::editingFinished, view,
                     [view, pageBox] { view->goToPage(pageBox->value() - 1); });
    view->onPage = [pageBox](int page) {
        const QSignalBlocker quiet(pageBox);
        pageBox->setValue(page + 1);
    };
}

// Close at the tool bar's right end, the way out beside the title bar's cross (Escape does the
// same); the next report of a series opens once it is pressed.
void addCloseButton(QToolBar* bar, QWidget* window)
{
    auto* gap = new QWidget(bar);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(gap);
    auto* close = new QPushButton(QStringLiteral("&Close"), bar);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    bar->addWidget(close);
}

// Maximised; the screen's size too, for a desktop that does not maximise windows itself. Above
// the window it was asked from, which the user goes back to when it closes.
void showMaximisedAboveOpener(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(Qt::WindowMaximized);
    if (QWidget* opener = QApplication::activeWindow(); opener && opener != window) {
        window->winId();
        platform::setTransientFor(window->windowHandle(), opener->windowHandle());
    }
    window->show();
}

// A character that no font holds is named once, as the report opens, not on every page drawn,
// printed or saved. The pages are looked at one at a time (those of a long report read back from
// its file in turn) and only the characters missing are kept.
void sayUnheldCharacters(const Document& document)
{
    pdftext::UnheldCharacters unheld;
    for (size_t i = 0; i < document.pages.size(); ++i)
        for (const TextBox& t : document.pages[i].texts)
            unheld.add(t.text);
    if (const QString notice = unheld.notice(); !notice.isEmpty())
        msgbox::MsgBox(notice, msgbox::vbExclamation, msgbox::kCaution);
}

}  // namespace

QWidget* openPreview(const Document& document)
{
    return openPreview(document, QString(), QString());
}

QWidget* openPreview(const Document& document, const QString& position, const QString& note)
{
    auto doc = std::make_shared<const Document>(document);
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("frmPreview"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Not the title of the window that printed it, which stays open beneath.
    const QString title = document.title.isEmpty() ? msgbox::appTitle() : pdftext::printable(document.title);
    window->setWindowTitle(title + QStringLiteral(" - Preview") +
                           (position.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(position)));
    auto* bar = new QToolBar(window);
    auto* view = new PagesView(doc, window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view, 1);
    addFileActions(bar, doc, window);
    bar->addSeparator();
    addPageActions(bar, view);
    addCloseButton(bar, window);
    if (!note.isEmpty()) {
        // A line of its own under the tool bar, which has no room left for it on a small screen.
        auto* series = new QLabel(note, window);
        series->setObjectName(QStringLiteral("lblSeries"));
        series->setWordWrap(true);
        series->setContentsMargins(8, 4, 8, 4);
        QFont bold = series->font();
        bold.setBold(true);
        series->setFont(bold);
        layout->insertWidget(1, series);
    }
    showMaximisedAboveOpener(window);
    view->fitWidth();
    sayUnheldCharacters(document);
    return window;
}

namespace {

// Opens the preview of report `i` of a series; the next opens once it is closed.
void openSeriesFrom(const std::shared_ptr<const std::vector<Document>>& docs, const QStringList& titles, int i)
{
    QWidget* w = openPreview((*docs)[static_cast<size_t>(i)],
                             QStringLiteral("Report %1 of %2").arg(i + 1).arg(titles.size()), seriesNote(titles, i));
    if (i + 1 >= static_cast<int>(docs->size()))
        return;
    QObject::connect(w, &QObject::destroyed, [docs, titles, i] {
        if (!QCoreApplication::closingDown())
            openSeriesFrom(docs, titles, i + 1);
    });
}

}  // namespace

void PreviewPresenter::presentSeries(const std::vector<Presented>& series)
{
    if (series.size() == 1) {
        openPreview(series.front().document);
        return;
    }
    // Each preview fills the screen: the next opens as the one before closes, so that none hides
    // another.
    auto docs = std::make_shared<std::vector<Document>>();
    QStringList titles;
    for (const Presented& p : series) {
        docs->push_back(p.document);
        titles << (p.document.title.isEmpty() ? msgbox::appTitle() : p.document.title);
    }
    openSeriesFrom(docs, titles, 0);
}

void installPreviewPresenter()
{
    installPresenter(std::make_shared<PreviewPresenter>());
}

}  // namespace report
