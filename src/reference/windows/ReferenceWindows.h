#pragma once
// The windows of the reference tables that the main menu opens, and the list refreshers by
// the names other windows call them: each refills its list window when that window is open.

// Registers every menu window of the reference tables with the dispatcher (once, at start-up).
void registerReferenceWindows();

void RefreshBusinessCodeList();
void RefreshCountryList();
void RefreshStateList();
void RefreshYearOfAssessmentList();
void RefreshClaimCodeList();
void RefreshCARateList();
void RefreshCACategoryList();
void RefreshNonResidentTaxRateList();
void RefreshBankList();
void RefreshPublicRulingsList();
void RefreshPropertyCodeList();
