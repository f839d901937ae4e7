# The tests of the business and partnership sources and the later steps of the tax computation.
list(APPEND COMPUTATION_TESTS
  statutory_fixture.cpp
  statutory_business_test.cpp
  statutory_allowances_test.cpp
  capital_allowance_test.cpp
  statutory_load_test.cpp
  tax_steps_test.cpp
  statutory_golden_test.cpp
  income_dialogs_test.cpp
  dialog_round_trip_test.cpp
)
