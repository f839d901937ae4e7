#pragma once
// The set-ups of the lookup dialog, one per kind of lookup. The calling window sets
// gFinderTarget to the control that is to receive the value, then calls the set-up, which
// configures the dialog and shows it without waiting: the chosen value arrives in the control
// as an edit of its own. The business-code lookup fills three controls (code, category, type).

#include <QPointer>
#include <QString>
#include <QWidget>

extern QPointer<QWidget> gFinderTarget;
extern QPointer<QWidget> gFinderCategoryBox;
extern QPointer<QWidget> gFinderTypeBox;

void FindYearOfAssessment(const QString& callerName);
void FindTaxpayer(const QString& ya, const QString& callerName);
void FindPartnershipSource(const QString& callerName, const QString& ya, const QString& refNo);
void FindEmploymentSource(const QString& callerName, const QString& ya, const QString& refNo);
void FindCARate();
void FindCACategory();
void FindCountry();
void FindState();
void FindBusinessCode();
void FindClaimCode();
void FindBank();
void FindBusinessSource(const QString& callerName, const QString& ya, const QString& refNo, const QString& company);
void FindPartnership(const QString& ya, const QString& callerName, int partnershipKey);
void FindPartnerSource(const QString& callerName, const QString& ya, const QString& refNo, int partnershipKey);

// Lists the business codes for a search text in the business-code lookup and shows it.
void LoadBusinessCodeList(const QString& searchText);
