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
# The lists of the business and partnership sources come from the statutory steps when they
# are built in; until then the worksheet has none.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/statutory_sources.cmake)
  target_sources(core PRIVATE worksheet_lists.cpp)
else()
  target_sources(core PRIVATE worksheet_lists_none.cpp)
endif()
# The windows: the computation list, the worksheet and its own dialogs and source views.
target_sources(ui PRIVATE
  WorksheetWindows.cpp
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
