#pragma once
// A form's layout for one year as data: forms/<form>/<year>.tsv in the program folder, one
// placement per line, fields separated by tabs, "#" starting a comment line:
//
//   section  page  mode  key  x1  x2  y1  y2  boxes  lines  [name=value ...]
//
// - section: the part of the form the row belongs to ("particulars", "gifts"); the fill names
//   it when it places the section, and a failure is reported by it;
// - page: the form's page, from 1;
// - mode: a placement mode of the form's configuration ("L", "R2" ...) for a field of character
//   boxes, or one of its text kinds ("page", "agent") for a free text box;
// - key: the field's key, as the form's resolver knows it;
// - x1, y1: the first row's left and top; x2, y2: the second row's (the third lies the
//   configuration's line3 below the second); points from the page's top-left corner; 0 for a
//   one-row field;
// - boxes: the field's character boxes over all its rows; lines: its rows (1 to 3);
// - optional, in any order: rows=N (a repeated block with room for N rows), step=P (the next
//   row lies P points lower), index=N (the row of an indexed key such as a relief number, for
//   its value-list slot), caption=TEXT (what the not-fit list and the layout copy call it;
//   blanks allowed, up to the next tab), designed (a position worked out without the official
//   form, to be checked on it).
//
// A first line starting with "section" is taken as the header.

#include "form_export/engine/form_year.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace formfill {

struct Placement {
    QString section;
    int page = 1;
    QString mode;
    QString key;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    int boxes = 0;
    int lines = 1;
    int rows = 1;
    double step = 0;
    int index = 0;
    QString caption;
    bool designed = false;
    int line = 0;  // in the file, for messages

    // Characters per row, as the form divides its boxes.
    double rowWidth() const { return lines > 0 ? static_cast<double>(boxes) / lines : 0; }
    // What the field is called where the user reads about it.
    QString label() const { return caption.isEmpty() ? key : caption; }
};

class Layout {
public:
    // Reads a layout file and checks every row against the form's configuration (modes, pages,
    // rows). Throws FormFileError.
    static Layout load(const QString& path, const FormYear& config);
    static Layout parse(const QString& text, const QString& name, const FormYear& config);

    const std::vector<Placement>& placements() const { return rows_; }
    // The rows of a section in file order; empty for a section the file does not have.
    std::vector<const Placement*> section(const QString& name) const;
    // The first row of a section with that key; throws FormFileError when there is none, so a
    // fill that asks for a field its layout lacks stops and says which.
    const Placement& find(const QString& section, const QString& key) const;
    // The sections in the order they first appear.
    QStringList sections() const;
    const QString& name() const { return name_; }

private:
    QString name_;
    std::vector<Placement> rows_;
};

}  // namespace formfill
