#pragma once
// "File Attachment": the documents linked to taxpayers and years that the user may see,
// searched by one field as the user types, opened with their associated program, deleted by
// ticking them, and added or changed through frmFileAttachAdd and frmFileAttachEdit.

#include "shell/forms/ListButtons.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/WidgetsFwd.h"
#include "taxpayer/register/file_attach.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QTimer;

namespace tpui {
class LookupBar;
}

class frmFileAttach : public QWidget, public forms::ListButtons {
public:
    frmFileAttach();

    void Form_Load(QWidget* caller);
    void Initialise();
    void PassDefault();
    void txtSearch_Clear();
    int StartDoc(const QString& path);
    void RefreshFileAttachList();

    void cboSearchBy_Click();
    void chkAuto_Click();
    void txtSearch_Change();
    void Timer1_Timer();
    void ListView_Click();
    void ListView_DblClick();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    // The key of the selected row, 0 for none.
    qint64 selectedKey() const;

    QGroupBox* fraSearch = nullptr;
    QComboBox* cboSearchBy = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QCheckBox* chkAuto = nullptr;
    QTreeWidget* ListView = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyRights(const QString& year, const QString& refNo);
    const taxpayer::Attachment* selectedRow() const;
    QString moduleNo_;
    bool initialising_ = false;
    std::vector<taxpayer::Attachment> rows_;  // what the list shows, row by row
};

// The attachment dialog: add mode chooses the taxpayer and year (and stays open for the next
// document), edit mode changes the path and description of the list's selected row.
class FileAttachWindow : public forms::RecordEntryWindow {
public:
    bool Form_Load(frmFileAttach* list);
    void ClearAttachmentEntry();
    void cboRefNo_Change();
    void cboRefNo_LostFocus();
    void cboYA_Change();
    void cboYA_LostFocus();
    void cmdBrowse_Click();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);

    QComboBox* cboYA = nullptr;           // add
    tpui::LookupBar* Toolbar2 = nullptr;  // add
    QLineEdit* txtYA = nullptr;           // edit
    QLabel* lblPrefix = nullptr;
    DropDownCombo* cboRefNo = nullptr;    // add
    tpui::LookupBar* Toolbar1 = nullptr;  // add
    QLineEdit* txtRefNo = nullptr;        // edit
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtDescription = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit FileAttachWindow(bool edit);
    // The list returns to its default search; the dialog closes without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void addKeyRows(QGridLayout* g, int& r);
    void connectKeyBoxes();
    void ApplyAddRight(const QString& year, const QString& refNo);
    // Edit: shows the stored row of `key` and keeps the version its save checks.
    void showStored(qint64 key);
    bool editsStored() const override { return edit_; }
    store::Answer store() override;
    QString storedMessage() const override
    {
        return edit_ ? QStringLiteral("Record Updated !") : QStringLiteral("Record Saved !");
    }
    void readyForNext() override { ClearAttachmentEntry(); }
    // Edit: the stored row, after a stale save.
    void reloadStored() override;
    bool edit_;
    QPointer<frmFileAttach> list_;
    taxpayer::Attachment loaded_;  // edit: the row as it was read
    db::RecordVersion version_;    // edit: what the save checks the row against
    QString moduleNo_;
};

class frmFileAttachAdd : public FileAttachWindow {
public:
    frmFileAttachAdd() : FileAttachWindow(false) {}
};

class frmFileAttachEdit : public FileAttachWindow {
public:
    frmFileAttachEdit() : FileAttachWindow(true) {}
};
