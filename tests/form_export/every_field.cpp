#include "every_field.h"

#include <QDir>

#include <algorithm>
#include <vector>

using namespace formfill;

QStringList ShippedLayouts()
{
    QStringList out;
    const QDir forms(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms"));
    for (const QString& form : forms.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& file : QDir(forms.filePath(form)).entryList({QStringLiteral("*.tsv")}, QDir::Files))
            if (file != QLatin1String("captions.tsv"))
                out << form + QLatin1Char('/') + file.chopped(4);
    return out;
}

EveryField LayEveryField(const QString& layout)
{
    const QString base = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/") + layout;
    const FormYear config = FormYear::load(base + QStringLiteral(".conf"));
    EveryField out;
    out.name =
        QStringLiteral("Form %1 %2").arg(layout.section(QLatin1Char('/'), 0, 0), layout.section(QLatin1Char('/'), 1));
    out.fill.emplace(config, Layout::load(base + QStringLiteral(".tsv"), config));
    FormFill& fill = *out.fill;
    std::vector<std::pair<int, QRectF>> taken;
    for (const Placement& p : fill.layout().placements()) {
        for (int row = 1; row <= p.rows; ++row) {
            // Alternatives lie in the same boxes: the first one laid stands for them.
            const bool text = config.isTextKind(p.mode);
            const QRectF cells = text ? QRectF(p.x1, p.y1 + (row - 1) * p.step, config.texts.at(p.mode).width,
                                               config.texts.at(p.mode).height)
                                      : document::cellArea(*RowBox(p, config, 0, row));
            bool shared = false;
            for (const auto& [page, other] : taken) {
                const QRectF common = cells.intersected(other);
                const double smaller = std::min(cells.width() * cells.height(), other.width() * other.height());
                shared = shared || (page == p.page && common.width() * common.height() > smaller / 2);
            }
            if (shared)
                continue;
            taken.emplace_back(p.page, cells);
            if (text) {
                // A kind fitted into its box gets a text longer than one line of it: the type of
                // income of a preceding year as the office writes it.
                const bool fitted = config.texts.at(p.mode).fitDownTo > 0;
                fill.place(
                    p, FieldValue::ofText(fitted ? QStringLiteral("INTEREST ARREARS") : QStringLiteral("FREE TEXT")),
                    row);
                continue;
            }
            // Every row of a field of several rows is drawn.
            QStringList rows;
            for (int line = 0; line < p.lines; ++line)
                rows << QString(static_cast<int>(p.rowWidth()), QLatin1Char('8'));
            fill.place(p, p.lines > 1 ? FieldValue::ofRows(rows, true) : FieldValue::ofText(rows.first()), row);
        }
    }
    return out;
}
