#include "platform/report_render.h"

#include "platform/files.h"
#include "platform/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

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
        QFont f(kFontFamily);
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
            p.drawText(box, (flags & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextWordWrap, t.text);
            continue;
        }
        // A text too long for its box is cut short, never drawn over its neighbours.
        const QFontMetricsF fm(f, p.device());
        const QString shown = fm.elidedText(t.text, Qt::ElideRight, box.width());
        p.drawText(box, flags | Qt::TextSingleLine, shown);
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
};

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
    QPdfWriter writer(path);
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw ReportError(QStringLiteral("The folder of %1 does not exist.").arg(path));
    writer.setResolution(600);
    writer.setTitle(document.title);
    writer.setCreator(msgbox::appTitle());
    paint(document, writer);
    if (!QFileInfo(path).isFile())
        throw ReportError(QStringLiteral("The report could not be written to %1.").arg(path));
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

QPrintPreviewDialog* openPreview(const Document& document)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout(document));
    printer->setDocName(document.title);
    auto* dlg = new QPrintPreviewDialog(printer.get(), nullptr, Qt::Window);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(document.title);
    auto doc = std::make_shared<Document>(document);
    // The printer lives as long as the window that prints on it.
    QObject::connect(dlg, &QObject::destroyed, [printer] {});
    QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg, [doc](QPrinter* pr) {
        QPainter p(pr);
        paintRange(*doc, p, *pr, 0, static_cast<int>(doc->pages.size()) - 1);
    });
    if (QToolBar* bar = dlg->findChild<QToolBar*>()) {
        QAction* save = bar->addAction(QStringLiteral("Save as PDF..."));
        save->setObjectName(QStringLiteral("actSavePdf"));
        QObject::connect(save, &QAction::triggered, dlg, [doc, dlg] {
            const std::optional<QString> path = files::getSaveFileName(
                QStringLiteral("Save Report as PDF"), QString(), QStringLiteral("PDF files (*.pdf)"));
            if (!path)
                return;
            QString target = *path;
            if (!target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                target += QStringLiteral(".pdf");
            try {
                writePdf(*doc, target);
            } catch (const ReportError& e) {
                msgbox::MsgBox(e.description(), msgbox::vbExclamation, QStringLiteral("Caution"));
            }
            (void)dlg;
        });
    }
    // Maximised; the screen's size too, for a desktop that does not maximise windows itself.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dlg->setGeometry(screen->availableGeometry());
    dlg->setWindowState(Qt::WindowMaximized);
    dlg->show();
    return dlg;
}

void installPreviewPresenter()
{
    installPresenter(std::make_shared<PreviewPresenter>());
}

}  // namespace report
