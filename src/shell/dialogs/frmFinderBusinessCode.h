#pragma once
// The business-code lookup: lists the lines of the code list whose business type best matches
// the words of a search text and, on Select, fills the calling window's code, category and
// business-type controls.

#include "shell/forms/WidgetsFwd.h"
#include "shell/lookups/BusinessCodeFinder.h"

#include <QPointer>
#include <QWidget>

class frmFinderBusinessCode : public QWidget {
public:
    frmFinderBusinessCode();

    // The window for a calling window, which stays disabled while the window is up.
    static frmFinderBusinessCode* Load(QWidget* caller);

    QPointer<QWidget> Finder_ReturnControl;   // the code
    QPointer<QWidget> Finder_ReturnControl1;  // the category
    QPointer<QWidget> Finder_ReturnControl2;  // the business type

    // Lists the code list for a search text under the chosen option; a missing code list is
    // reported and leaves the list empty.
    void List(const QString& searchText);
    bizfinder::Option option() const;

    void Form_Activate();
    void optFilter_Click();
    void optMore_Click();
    void optAll_Click();
    void cmdSearch_Click();
    void txtSearch_Change();
    void cmdSelect_Click();

    QGroupBox* fraAuto = nullptr;
    QLabel* lblType = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QRadioButton* optFilter = nullptr;
    QRadioButton* optAll = nullptr;
    QRadioButton* optMore = nullptr;
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdSelect = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString typeBoxText() const;
    bool activated_ = false;
};
