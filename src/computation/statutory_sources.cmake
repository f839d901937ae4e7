# The statutory income of business and partnership sources and the later steps of the tax
# computation (statutory.h, statutory_steps.h), and the allowance dialogs' models.
target_sources(core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/statutory_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statutory_business.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statutory_partnership.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statutory_balances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statutory_allowances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statutory_losses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capital_allowance_pools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capital_allowance_assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allowance_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/non_resident.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tax_relief.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schedule1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/last_year_reliefs.cpp
)
