#pragma once
// Every field of a shipped form layout laid at once, as the densest page a return can give: each
// placement with a text as long as its boxes (a free text fitted into its box, one longer than a
// line of it), each row of a repeated block, and of the alternatives that share boxes (a figure or
// the dash in its place) the first one only.

#include "form_export/engine/field_writer.h"

#include <QString>
#include <QStringList>

#include <optional>

struct EveryField {
    QString name;  // "Form B 2006"
    std::optional<formfill::FormFill> fill;
};

// The shipped layouts, as "<form>/<year>" ("B/2006"), of every form and year.
QStringList ShippedLayouts();
// Lays every field of one of them ("B/2006").
EveryField LayEveryField(const QString& layout);
