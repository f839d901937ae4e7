#include "shell/dialogs/frmLoginBy.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "shell/DefaultAccount.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/lookups/MduOmbri.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <functional>

namespace {

void nameNotFound(const QString& typed, int icon)
{
    msgbox::MsgBox(notfound::Message(notfound::Kind::TaxpayerName, typed), icon, msgbox::kCaution);
}

// A year that is not on file, or one the user's account is restricted from.
void yearNotFound(const QString& year, bool stored)
{
    msgbox::MsgBox(stored
                       ? notfound::Message(QStringLiteral("Your account is restricted from YA %1.").arg(year.trimmed()),
                                           QStringLiteral("An administrator changes an account's restrictions in "
                                                          "the menu System, \"K.2   System Security\": Edit."))
                       : notfound::Message(notfound::Kind::Year, year, notfound::Match::Whole),
                   msgbox::vbExclamation, msgbox::kCaution);
}

// Database failures of a handler are reported; the dialog stays as it is.
template <class F>
void guarded(F&& f)
{
    try {
        f();
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    } catch (const files::FileError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

}  // namespace

frmLoginBy::frmLoginBy()
{
    forms::setUpDialog(this, QStringLiteral("frmLoginBy"), QStringLiteral("Default Account"), 5400, 2300);

    Frame1 = forms::placedTwips<QGroupBox>(this, QStringLiteral("Frame1"), {120, 60, 5160, 1380},
                                           QStringLiteral("Default Account"));

    Label3 = forms::placedTwips<QLabel>(Frame1, QStringLiteral("Label3"), {120, 360, 600, 300}, QStringLiteral("Name"));
    txtCompany = forms::placedTwips<QLineEdit>(Frame1, QStringLiteral("txtCompany"), {780, 330, 3780, 315});
    Toolbar1 = forms::placedTwips<QToolButton>(Frame1, QStringLiteral("Toolbar1"), {4620, 315, 360, 345});
    Toolbar1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Toolbar1->setToolTip(QStringLiteral("Search"));

    Label4 = forms::placedTwips<QLabel>(Frame1, QStringLiteral("Label4"), {120, 840, 600, 300}, QStringLiteral("Y/A"));
    txtYA = forms::placedTwips<QLineEdit>(Frame1, QStringLiteral("txtYA"), {780, 810, 1200, 315});
    Toolbar2 = forms::placedTwips<QToolButton>(Frame1, QStringLiteral("Toolbar2"), {2040, 795, 360, 345});
    Toolbar2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Toolbar2->setToolTip(QStringLiteral("Search"));

    cmdOk =
        forms::placedTwips<QPushButton>(this, QStringLiteral("cmdOk"), {2760, 1560, 1200, 420}, QStringLiteral("&Ok"));
    cmdClose = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdClose"), {4080, 1560, 1200, 420},
                                               QStringLiteral("&Close"));

    txtReference = forms::namedChild<QLineEdit>(this, QStringLiteral("txtReference"));
    txtReference->hide();
    txtRefNum = forms::namedChild<QLineEdit>(this, QStringLiteral("txtRefNum"));
    txtRefNum->hide();

    setTabOrder(txtCompany, txtYA);
    setTabOrder(txtYA, cmdOk);
    setTabOrder(cmdOk, cmdClose);

    InstallKeyFilter(txtCompany, [this](int& key) {
        FilterTextKey(key);
        if (key == 13) {
            key = kRefusedKey;
            cmdOk_Click();
        }
    });
    SelectAllOnFocus(txtCompany);
    OnLostFocus(txtCompany, [this] { txtCompany_LostFocus(); });
    OnLostFocus(txtYA, [this] { txtYA_LostFocus(); });
    connect(Toolbar1, &QToolButton::clicked, this, &frmLoginBy::Toolbar1_ButtonClick);
    connect(Toolbar2, &QToolButton::clicked, this, &frmLoginBy::Toolbar2_ButtonClick);
    connect(cmdOk, &QPushButton::clicked, this, &frmLoginBy::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmLoginBy::cmdClose_Click);
    connect(txtReference, &QLineEdit::textChanged, this, &frmLoginBy::txtReference_Change);
}

frmLoginBy* frmLoginBy::Show(QWidget* mainWindow)
{
    const bool wasOpen = forms::loaded<frmLoginBy>() != nullptr;
    frmLoginBy* w = forms::OpenEntryForm<frmLoginBy>([&](frmLoginBy* f) { f->Form_Load(mainWindow); });
    if (!wasOpen)
        w->txtCompany->setFocus();
    return w;
}

void frmLoginBy::Form_Load(QWidget* mainWindow)
{
    forms::disableCallerWhileOpen(this, mainWindow);
    // The dialog opens on the working taxpayer and year, so that OK keeps them unless the user
    // chooses others.
    txtYA->setText(gCurYA.trimmed());
    if (!gCurRefNo.trimmed().isEmpty()) {
        guarded([&] {
            if (const auto name = defaultaccount::TaxpayerNameOfRef(gCurRefNo.trimmed())) {
                txtReference->setText(gCurRefNo.trimmed());
                txtCompany->setText(*name);
            }
        });
    }
}

void frmLoginBy::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (event->key() == Qt::Key_F3 && plain) {
        if (focusWidget() == txtCompany) {
            Toolbar1->click();
            return;
        }
        if (focusWidget() == txtYA) {
            Toolbar2->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

namespace {

// A box whose text names nothing stored is emptied for the finder's choice.
void clearIfUnknown(QLineEdit* box, const std::function<bool(const QString&)>& stored)
{
    const QString text = box->text().trimmed();
    if (!text.isEmpty() && !stored(text)) {
        box->clear();
        box->setFocus();
    }
}

}  // namespace

void frmLoginBy::Toolbar1_ButtonClick()
{
    guarded([&] {
        clearIfUnknown(txtCompany, defaultaccount::TaxpayerNameExists);
        gFinderTarget = txtReference;
        FindTaxpayer(QString(), QStringLiteral("Default Account"));
    });
}

void frmLoginBy::Toolbar2_ButtonClick()
{
    guarded([&] {
        clearIfUnknown(txtYA, [](const QString& year) { return defaultaccount::StoredYear(year).has_value(); });
        gFinderTarget = txtYA;
        FindYearOfAssessment(QStringLiteral("Default Account"));
    });
}

void frmLoginBy::txtReference_Change()
{
    if (txtReference->text().isEmpty())
        return;
    guarded([&] {
        if (const auto name = defaultaccount::TaxpayerNameOfRef(txtReference->text()))
            txtCompany->setText(*name);
    });
}

void frmLoginBy::txtCompany_LostFocus()
{
    if (txtCompany->text().isEmpty()) {
        txtReference->clear();
        return;
    }
    guarded([&] {
        const defaultaccount::Completion c = defaultaccount::CompleteName(txtCompany->text());
        if (c.outcome == defaultaccount::Completion::NotFound) {
            nameNotFound(txtCompany->text(), msgbox::vbCritical);
            txtReference->clear();
            txtCompany->clear();
            txtCompany->setFocus();
            return;
        }
        if (c.nameBox)
            txtCompany->setText(*c.nameBox);
        if (c.outcome == defaultaccount::Completion::NoVisibleMatch)
            nameNotFound(txtCompany->text(), msgbox::vbExclamation);
        // A taxpayer chosen through the lookup keeps its number when several share the name.
        if (!defaultaccount::ReferenceHasName(txtReference->text(), txtCompany->text()))
            txtReference->setText(c.refNo);
    });
}

void frmLoginBy::txtYA_LostFocus()
{
    const QString year = txtYA->text().trimmed();
    if (year.isEmpty())
        return;
    guarded([&] {
        const auto stored = defaultaccount::StoredYear(year);
        if (!stored || !gSecurity.SecYear(gUserId, *stored, QStringLiteral("All"))) {
            yearNotFound(year, stored.has_value());
            txtYA->clear();
            txtYA->setFocus();
        }
    });
}

void frmLoginBy::cmdOk_Click()
{
    guarded([&] {
        const QString name = txtCompany->text().trimmed();
        if (!name.isEmpty()) {
            const auto first = defaultaccount::FirstVisibleTaxpayerLike(name);
            txtCompany->setText(first ? first->name : QString());
            const auto ref = first ? defaultaccount::FirstVisibleRefNoNamed(first->name) : std::nullopt;
            if (!ref) {
                nameNotFound(name, msgbox::vbExclamation);
                txtCompany->clear();
                txtCompany->setFocus();
                txtRefNum->clear();
                return;
            }
            txtRefNum->setText(*ref);
        }
        const QString year = txtYA->text().trimmed();
        if (!year.isEmpty()) {
            const auto stored = defaultaccount::StoredYear(year);
            if (!stored || !gSecurity.SecYear(gUserId, *stored, QStringLiteral("All"))) {
                yearNotFound(year, stored.has_value());
                txtYA->clear();
                txtYA->setFocus();
                return;
            }
        }
        // A number resolved for a name that has since been emptied names nobody any more. An
        // emptied name clears the working taxpayer: only when the user says so.
        if (name.isEmpty()) {
            txtRefNum->clear();
            if (!gCurRefNo.trimmed().isEmpty()) {
                const auto current = defaultaccount::TaxpayerNameOfRef(gCurRefNo.trimmed());
                const QString who = current ? QStringLiteral("\"%1\"").arg(current->trimmed()) : gCurRefNo.trimmed();
                if (msgbox::MsgBox(QStringLiteral("No taxpayer is named. Clear the working taxpayer %1 ?").arg(who),
                                   msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2,
                                   msgbox::kCaution) != msgbox::vbYes) {
                    txtCompany->setFocus();
                    return;
                }
            }
        }
        gCurYA = txtYA->text().trimmed();
        SetCurrentTaxpayer(txtRefNum->text());
        WriteDefaultAccountFile(QStringLiteral("DefaultAcc.ini"), txtRefNum->text() + QLatin1Char(',') + txtYA->text());
        close();
    });
}

void frmLoginBy::cmdClose_Click()
{
    close();
}
