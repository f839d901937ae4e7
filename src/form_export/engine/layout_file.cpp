#include "form_export/engine/layout_file.h"

#include "platform/files.h"

namespace formfill {

Layout Layout::load(const QString& path, const FormYear& config)
{
    QString text;
    try {
        text = files::readText(path);
    } catch (const files::FileError& e) {
        throw FormFileError(path, 0, e.description());
    }
    return parse(text, path, config);
}

Layout Layout::parse(const QString& text, const QString& name, const FormYear& config)
{
    Layout layout;
    layout.name_ = name;
    int lineNo = 0;
    for (QString raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = raw.split(QLatin1Char('\t'));
        if (f.value(0).trimmed() == QLatin1String("section") && layout.rows_.empty())
            continue;
        auto fail = [&](const QString& problem) { throw FormFileError(name, lineNo, problem); };
        if (f.size() < 10)
            fail(QStringLiteral("a placement has ten fields separated by tabs (section, page, mode, key, x1, x2, "
                                "y1, y2, boxes, lines); this line has %1")
                     .arg(f.size()));
        auto number = [&](int i, const char* what) {
            bool ok = false;
            const double v = f[i].trimmed().toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), f[i]));
            return v;
        };
        auto whole = [&](const QString& s, const char* what) {
            bool ok = false;
            const int v = s.trimmed().toInt(&ok);
            if (!ok)
                fail(QStringLiteral("%1 \"%2\" is not a whole number").arg(QLatin1String(what), s));
            return v;
        };
        Placement p;
        p.line = lineNo;
        p.section = f[0].trimmed();
        p.page = whole(f[1], "the page");
        p.mode = f[2].trimmed();
        p.key = f[3].trimmed();
        p.x1 = number(4, "x1");
        p.x2 = number(5, "x2");
        p.y1 = number(6, "y1");
        p.y2 = number(7, "y2");
        p.boxes = whole(f[8], "boxes");
        p.lines = whole(f[9], "lines");
        for (int i = 10; i < f.size(); ++i) {
            const QString opt = f[i].trimmed();
            if (opt.isEmpty())
                continue;
            if (opt == QLatin1String("designed")) {
                p.designed = true;
                continue;
            }
            const qsizetype eq = opt.indexOf(QLatin1Char('='));
            const QString key = eq < 0 ? opt : opt.left(eq);
            const QString value = opt.mid(eq + 1);
            if (eq < 0)
                fail(QStringLiteral("\"%1\" is not an option (rows=, step=, index=, caption=, designed)").arg(opt));
            if (key == QLatin1String("rows"))
                p.rows = whole(value, "rows=");
            else if (key == QLatin1String("step")) {
                bool ok = false;
                p.step = value.toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("step= \"%1\" is not a number").arg(value));
            } else if (key == QLatin1String("index"))
                p.index = whole(value, "index=");
            else if (key == QLatin1String("caption"))
                p.caption = value;
            else
                fail(QStringLiteral("\"%1\" is not an option (rows=, step=, index=, caption=, designed)").arg(opt));
        }
        if (p.section.isEmpty() || p.key.isEmpty())
            fail(QStringLiteral("a placement needs a section and a key"));
        if (p.page < 1 || p.page > config.pages)
            fail(QStringLiteral("page %1 is not a page of the form (1 to %2)").arg(p.page).arg(config.pages));
        if (p.rows < 1)
            fail(QStringLiteral("rows= is at least 1"));
        if (config.isFieldMode(p.mode)) {
            if (p.lines < 1 || p.lines > 3)
                fail(QStringLiteral("a field has 1 to 3 rows, not %1").arg(p.lines));
            if (p.boxes < p.lines)
                fail(QStringLiteral("a field of %1 rows has at least as many boxes, not %2").arg(p.lines).arg(p.boxes));
        } else if (!config.isTextKind(p.mode)) {
            fail(QStringLiteral("\"%1\" is neither a placement mode nor a text kind of the form").arg(p.mode));
        }
        layout.rows_.push_back(p);
    }
    return layout;
}

std::vector<const Placement*> Layout::section(const QString& name) const
{
    std::vector<const Placement*> out;
    for (const Placement& p : rows_)
        if (p.section == name)
            out.push_back(&p);
    return out;
}

const Placement& Layout::find(const QString& section, const QString& key) const
{
    for (const Placement& p : rows_)
        if (p.section == section && p.key == key)
            return p;
    throw FormFileError(name_, 0, QStringLiteral("the section \"%1\" has no field \"%2\"").arg(section, key));
}

QStringList Layout::sections() const
{
    QStringList out;
    for (const Placement& p : rows_)
        if (!out.contains(p.section))
            out << p.section;
    return out;
}

}  // namespace formfill
