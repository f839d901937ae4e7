# The statutory income of business and partnership sources and the later steps of the tax
# computation (statutory.h, statutory_steps.h), and the allowance dialogs' models.
target_sources(core PRIVATE
  engine/statutory_load.cpp
  engine/statutory_business.cpp
  engine/statutory_partnership.cpp
  engine/statutory_balances.cpp
  engine/statutory_allowances.cpp
  engine/statutory_losses.cpp
  engine/capital_allowance_pools.cpp
  engine/capital_allowance_assets.cpp
  dialog_models/allowance_dialogs.cpp
  engine/non_resident.cpp
  engine/tax_relief.cpp
  engine/schedule1.cpp
  engine/last_year_reliefs.cpp
)
