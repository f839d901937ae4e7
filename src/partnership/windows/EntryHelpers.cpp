#include "partnership/windows/EntryHelpers.h"

#include "partnership/form_p/formp_record.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/Failures.h"

#include <QLineEdit>

bool HasRecordsToSearch(const std::function<qint64()>& records)
{
    qint64 count = 0;
    if (!forms::Reported([&] { count = records(); }))
        return false;
    if (count == 0) {
        msgbox::MsgBox(QStringLiteral("No record in the database  !"), msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    return true;
}

bool FilledOrTold(QWidget* box, const QString& text, const QString& message)
{
    if (!text.isEmpty())
        return true;
    msgbox::MsgBox(message, msgbox::vbCritical);
    if (box->isEnabled())
        box->setFocus();
    return false;
}

void ShowSourceDescription(QLineEdit* business, QLineEdit* company, const QString& refNo, const QString& ya,
                           const QString& sourceNo)
{
    business->clear();
    company->clear();
    if (sourceNo.trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto d = formp::DescribeSource(gConnP, refNo, ya, sourceNo)) {
            business->setText(d->business);
            company->setText(d->company);
        }
    });
}

bool KeepNumberOr(QLineEdit* box, const QString& message, const QString& fallback)
{
    if (amount::isNumeric(box->text()))
        return true;
    msgbox::MsgBox(message, msgbox::vbCritical);
    box->setText(fallback);
    box->setFocus();
    return false;
}
