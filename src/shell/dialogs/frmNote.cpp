#include "shell/dialogs/frmNote.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>

frmNote::frmNote() : forms::LineDialog(false)
{
    forms::setUpDialog(this, QStringLiteral("frmNote"), QString(), 6000, 3200);
    lblDesc =
        forms::placedTwips<QLabel>(this, QStringLiteral("lblDesc"), {120, 120, 1200, 300}, QStringLiteral("Note"));
    txtDesc = forms::placedTwips<QPlainTextEdit>(this, QStringLiteral("txtDesc"), {120, 420, 5760, 2100});
    cmdSave = forms::placedTwips<QPushButton>(this, QStringLiteral("cmdSave"), {4680, 2640, 1200, 420},
                                              QStringLiteral("&Save"));
    connect(cmdSave, &QPushButton::clicked, this, &frmNote::cmdSave_Click);
    OnGotFocus(txtDesc, [this] { txtDesc_GotFocus(); });
}

frmNote* frmNote::Show(QWidget* caller)
{
    return forms::OpenEntryFormFor<frmNote>(caller);
}

QTreeWidget* frmNote::notes() const
{
    return caller_ ? caller_->findChild<QTreeWidget*>(QStringLiteral("lvNote")) : nullptr;
}

void frmNote::Form_Load(QWidget* caller)
{
    caller_ = caller;
    forms::disableCallerWhileOpen(this, caller);
    setWindowTitle(gDetailTitle);
    txtDesc->clear();
    if (QTreeWidget* list = notes()) {
        // With several rows of the key, the last one is shown.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).trimmed() == gDetailIndex.trimmed())
                txtDesc->setPlainText(list->topLevelItem(i)->text(1));
    }
    SnapshotFormValues(this);
}

bool frmNote::handBack()
{
    QTreeWidget* list = notes();
    QTreeWidgetItem* row = nullptr;
    if (list) {
        // With several rows of the key, the first one takes the note.
        for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
            if (list->topLevelItem(i)->text(0).trimmed() == gDetailIndex.trimmed())
                row = list->topLevelItem(i);
    }
    // The note is kept on one line.
    QString note = txtDesc->toPlainText();
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    note = note.trimmed();
    if (row) {
        row->setText(1, note);
    } else if (list) {
        row = new QTreeWidgetItem(list);
        row->setText(0, gDetailIndex);
        row->setText(1, note);
    }
    return true;
}

void frmNote::txtDesc_GotFocus()
{
    QTextCursor c = txtDesc->textCursor();
    c.movePosition(QTextCursor::EndOfLine);
    c.movePosition(QTextCursor::StartOfLine, QTextCursor::KeepAnchor);
    txtDesc->setTextCursor(c);
}
