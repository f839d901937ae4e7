#pragma once
// The read-only views behind figures of the worksheet: the dividends of the taxpayer or of the
// husbands or wives assessed with the taxpayer ("Income Calculation - Dividend Income - View"),
// the rental and royalty income with a property's details, the gross income subject to tax at
// other rates, and the chargeable income taxed under Part XIV of Schedule 1.

#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class frmIncomeCalculationEdit;

class frmIncomeCALDividendIncome : public QWidget {
public:
    frmIncomeCALDividendIncome();
    // `SetType` "0": the taxpayer's own dividends; any other value: the husbands' or wives'.
    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& SetType);
    QString GetType() const { return type_; }

    QTreeWidget* lstView = nullptr;

private:
    QString type_;
};

class frmIncomeCALRentalIncome : public QWidget {
public:
    frmIncomeCALRentalIncome();
    // `viewMode` (gRentalViewMode) "N" from the worksheet, "R" from the gross-income view.
    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& viewMode);
    void lstView_DblClick();
    qint64 recordKey() const { return key_; }

    QTreeWidget* lstView = nullptr;
    QLineEdit* txtTotal = nullptr;

private:
    qint64 key_ = 0;
    QPointer<frmIncomeCalculationEdit> worksheet_;
};

class frmIncomeCALRentalViewDetail : public QWidget {
public:
    frmIncomeCALRentalViewDetail();
    void Form_Load(frmIncomeCALRentalIncome* view, qint64 OSource_Key);

    QTabWidget* SSTab1 = nullptr;
};

class frmIncomeCalculationGrossIncome : public QWidget {
public:
    frmIncomeCalculationGrossIncome();
    void Form_Load(frmIncomeCalculationEdit* worksheet);
    void cmdView_Click(int index);

private:
    QPointer<frmIncomeCalculationEdit> worksheet_;
};

class frmIncomeCALKnowledgeWorker : public QWidget {
public:
    frmIncomeCALKnowledgeWorker();
    void Form_Load(frmIncomeCalculationEdit* worksheet);
};
