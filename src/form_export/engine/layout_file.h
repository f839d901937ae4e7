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
//   its value-list slot), caption=TEXT (what the not-fit list calls it, and the layout copy
//   where the form's captions have none for the key; blanks allowed, up to the next tab),
//   designed (a position worked out without the official form, to be checked on it), copy (drawn
//   on the layout copy alone: a figure the official form prints itself, so that the copy's boxes
//   add up as the form's do).
//
// A first line starting with "section" is taken as the header.
//
// What the form calls each field, its item and caption as the form prints them, is kept once for
// all years of a form in forms/<form>/captions.tsv beside the layouts, one key a line:
//
//   KEY            caption          for every year and row
//   KEY@2006,2007  caption          for those layout years only
//   KEY#3          caption          for row 3 of a repeated block, or the placement of index=3
//   KEY#3@2005     caption          both
//
// The most particular line wins. A placement whose key has no caption there (a dash or a zero
// laid into boxes the return leaves empty) is called as the field whose boxes it fills.

#include "form_export/engine/form_year.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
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
    bool copyOnly = false;
    int line = 0;  // in the file, for messages
    // The caption of the field whose cells this one fills, for a key the form has no caption of
    // (set by the layout): one a row of a repeated block, as each row fills another field's row.
    QStringList covered;

    // Characters per row, as the form divides its boxes.
    double rowWidth() const { return lines > 0 ? static_cast<double>(boxes) / lines : 0; }
    // What the not-fit list calls the field when its caption= says (else its key).
    QString label() const { return caption.isEmpty() ? key : caption; }
};

// The box of a field's row as the field writer lays it, without its text: `line` 0 to 2 of the
// field, in row `row` of a repeated block. Nothing for a free text kind or a mode the
// configuration lacks.
std::optional<document::TextBox> RowBox(const Placement& p, const FormYear& config, int line = 0, int row = 1);

// A form's captions for one layout year (captions.tsv, above).
class Captions {
public:
    // A missing file gives no captions. Throws FormFileError for a line it cannot read.
    static Captions load(const QString& path, const QString& year);
    static Captions parse(const QString& text, const QString& name, const QString& year);
    // The caption of a key for a row or index (`row` 0: none), empty when the form has none.
    QString of(const QString& key, int row) const;

private:
    std::map<QString, std::pair<int, QString>> byKey_;  // "KEY" or "KEY#n" -> (rank, caption)
};

class Layout {
public:
    // Reads a layout file and checks every row against the form's configuration (modes, pages,
    // rows), with the form's captions beside it. Throws FormFileError.
    static Layout load(const QString& path, const FormYear& config);
    static Layout parse(const QString& text, const QString& name, const FormYear& config,
                        const Captions& captions = {});

    // What the form calls a placement's field in row `row` of its block: the form's caption of
    // its key, else its caption= option, else the caption of the field whose boxes it fills;
    // empty when none is known.
    QString caption(const Placement& p, int row = 1) const;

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
    void inheritCaptions(const FormYear& config);

    QString name_;
    std::vector<Placement> rows_;
    Captions captions_;
};

}  // namespace formfill
