# The worksheet's save path (core) and its windows (ui).
target_sources(core PRIVATE
  save_driver.cpp
  save_lines.cpp
  save_sources.cpp
  save_deductions.cpp
  save_reliefs.cpp
  save_rebates.cpp
  source_views.cpp
)
target_sources(core PRIVATE worksheet_lists.cpp)
# The windows: the computation list, the worksheet and its own dialogs and source views.
target_sources(ui PRIVATE
  WorksheetWindows.cpp
  ComputationRegistration.cpp
  frmIncomeCalculation.cpp
  frmIncomeCalculationEdit.cpp
  frmIncomeCalculationEdit_binding.cpp
  frmIncomeCalculationEdit_buttons.cpp
  frmIncomeCALcf.cpp
  frmIncomeCalculationChargeableIncome.cpp
  frmIncomeCALEmploymentIncomeView.cpp
  frmIncomeCALOtherSourceView.cpp
  frmIncomeCALEmpExemption.cpp
)
# The windows of the worksheet's dialogs of reliefs, gifts and rebates and of the sources.
target_sources(ui PRIVATE
  dialog_widgets.cpp
  worksheet_dialogs.cpp
  frmIncomeCALReliefsAdd.cpp
  frmIncomeCALRebateAdd.cpp
  frmIncomeCALStatutoryIncome.cpp
  frmRA.cpp
  frmIncomeCALPartnershipIncomeView.cpp
  frmIncomeCALAdjustedLoss.cpp
  frmIncomeCALCAComputation.cpp
  frmIncomeCALTaxRelief.cpp
  frmIncomeCALDividendIncome.cpp
)
