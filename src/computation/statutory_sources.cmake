# The statutory income of business and partnership sources and the later steps of the tax
# computation (statutory.h, statutory_steps.h), and the allowance dialogs' models.
target_sources(core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/engine/statutory_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/statutory_business.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/statutory_partnership.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/statutory_balances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/statutory_allowances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/statutory_losses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/capital_allowance_pools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/capital_allowance_assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_models/allowance_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/non_resident.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/tax_relief.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/schedule1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/last_year_reliefs.cpp
)
