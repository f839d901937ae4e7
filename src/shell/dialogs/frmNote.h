#pragma once
// The note dialog: one free-text note of a calling window's line or amount. The notes live in
// the caller's list view lvNote, one row per note (row text = key, cell 1 = the note); the
// caller sets gDetailTitle (the caption) and gDetailIndex (the key) before it opens the dialog.

#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

class frmNote : public forms::LineDialog {
public:
    frmNote();

    // Loads the dialog for `caller` (disabled until the dialog closes) and shows it, not modal.
    static frmNote* Show(QWidget* caller);

    void Form_Load(QWidget* caller);
    void txtDesc_GotFocus();

    QLabel* lblDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The note written into the caller's list, on one line; the dialog then closes.
    bool handBack() override;
    bool closesAfterHandBack() const override { return true; }

private:
    QTreeWidget* notes() const;
    QPointer<QWidget> caller_;
};
