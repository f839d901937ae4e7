#pragma once
// Reading back what a fill laid: the text of the box at a position of a page.

#include "form_export/engine/field_writer.h"
#include "platform/document.h"

// The text of the box at a position of a page ("<none>" when there is none).
inline QString textAt(const formfill::FormFill& f, int page, double left, double top)
{
    for (const document::TextBox& b : f.document().boxes())
        if (b.page == page && b.rect.left() == left && b.rect.top() == top)
            return b.text;
    return QStringLiteral("<none>");
}
