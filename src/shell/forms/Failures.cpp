/*
 * Shows failures in a critical box and balances Qt's stacked override cursor: shown_ lets
 * restore() and the destructor pop it just once between them.
 */
#include "shell/forms/Failures.h"

#include "platform/msgbox.h"

#include <QApplication>

namespace forms {

void ReportFailure(const QString& description)
{
    msgbox::MsgBox(description, msgbox::vbCritical);
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    if (shown_)
        QApplication::restoreOverrideCursor();
    shown_ = false;
}

}  // namespace forms
