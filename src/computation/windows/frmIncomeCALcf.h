#pragma once
// The balance carried forward of the prospecting (Schedule 4) or qualifying agriculture
// (Schedule 4A) expenditure: one row of the calling worksheet's note list, its code in
// gDetailIndex, the caption in gDetailTitle.

#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

class frmIncomeCALcf : public forms::LineDialog {
public:
    frmIncomeCALcf();

    // Loads the dialog for `caller` (disabled until the dialog closes) and shows it, not modal.
    static frmIncomeCALcf* Show(QWidget* caller);

    void Form_Load(QWidget* caller);

    QLabel* lblDesc = nullptr;
    QLineEdit* txtDesc = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // A balance is needed; it goes into the caller's note row of the code, which is added when
    // missing, and the dialog closes with "Record Added !" either way.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override { return QStringLiteral("Record Added !"); }

private:
    QTreeWidget* notes() const;
    QTreeWidgetItem* noteRow() const;
    QPointer<QWidget> CallerForm;
};
