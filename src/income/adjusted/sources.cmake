# The adjusted income of a business source: the record and its statement, the derivation from
# the profit and loss account and the store (core), and its windows (ui).
target_sources(core PRIVATE
  adjusted/adjusted_income.cpp
  adjusted/derivation.cpp
  adjusted/adjusted_store.cpp
)
target_sources(ui PRIVATE
  adjusted/AdjustedIncomeWindows.cpp
  adjusted/AdjustedIncomeWindow.cpp
  adjusted/frmAdjustedIncome.cpp
  adjusted/frmAdjustedIncomeFurtherDeduct.cpp
  adjusted/frmAdjustedIncomeView.cpp
)
