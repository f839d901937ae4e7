# The worksheet's save path (core) and its windows (ui).
target_sources(core PRIVATE
  save/save_driver.cpp
  save/save_lines.cpp
  save/save_sources.cpp
  save/save_deductions.cpp
  save/save_reliefs.cpp
  save/save_rebates.cpp
  dialog_models/source_views.cpp
)
target_sources(core PRIVATE save/worksheet_lists.cpp)
# The windows: the computation list, the worksheet and its own dialogs and source views.
target_sources(ui PRIVATE
  windows/WorksheetWindows.cpp
  windows/ComputationRegistration.cpp
  windows/frmIncomeCalculation.cpp
  windows/frmIncomeCalculationEdit.cpp
  windows/frmIncomeCalculationEdit_binding.cpp
  windows/frmIncomeCalculationEdit_buttons.cpp
  windows/frmIncomeCALcf.cpp
  windows/frmIncomeCalculationChargeableIncome.cpp
  windows/frmIncomeCALEmploymentIncomeView.cpp
  windows/frmIncomeCALOtherSourceView.cpp
  windows/frmIncomeCALEmpExemption.cpp
)
# The windows of the worksheet's dialogs of reliefs, gifts and rebates and of the sources.
target_sources(ui PRIVATE
  windows/dialog_widgets.cpp
  windows/worksheet_dialogs.cpp
  windows/frmIncomeCALReliefsAdd.cpp
  windows/frmIncomeCALRebateAdd.cpp
  windows/frmIncomeCALStatutoryIncome.cpp
  windows/frmRA.cpp
  windows/frmIncomeCALPartnershipIncomeView.cpp
  windows/frmIncomeCALAdjustedLoss.cpp
  windows/frmIncomeCALCAComputation.cpp
  windows/frmIncomeCALTaxRelief.cpp
  windows/frmIncomeCALDividendIncome.cpp
)
