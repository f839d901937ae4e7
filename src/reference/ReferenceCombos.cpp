#include "reference/ReferenceCombos.h"

#include "reference/RefreshModule.h"

#include <QComboBox>

namespace {

void fill(QComboBox* combo, void (*items)(const AddItem&))
{
    combo->clear();
    items([combo](const QString& s) { combo->addItem(s); });
}

}  // namespace

void FillCARateCombo(QComboBox* combo)
{
    fill(combo, CARateItems);
}

void FillCountryCombo(QComboBox* combo)
{
    fill(combo, CountryItems);
}

void FillStateCombo(QComboBox* combo)
{
    fill(combo, StateItems);
}

void FillBankCombo(QComboBox* combo)
{
    fill(combo, BankItems);
}

void FillCACategoryCombo(QComboBox* combo)
{
    fill(combo, CACategoryItems);
}

void FillPropertyTypeCombo(QComboBox* combo)
{
    fill(combo, PropertyTypeItems);
}

void FillBankCodeCombo(QComboBox* combo)
{
    fill(combo, BankCodeItems);
}

void RefillKeepingText(QComboBox* combo, void (*refill)(QComboBox*))
{
    if (!combo)
        return;
    const QString kept = combo->currentText();
    refill(combo);
    combo->setCurrentText(kept.trimmed());
}
