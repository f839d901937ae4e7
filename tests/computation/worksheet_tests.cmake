# The worksheet's save path (with the engine's tests) and its windows (a test program of their
# own, since windows need the ui library).
list(APPEND COMPUTATION_TESTS
  save_dump.cpp
  worksheet_save_test.cpp
  save_steps_test.cpp
  relief_dialogs_test.cpp
  law_of_the_year_test.cpp
)
movrel_test(test_worksheet UI SOURCES
  engine_fixture.cpp
  statutory_fixture.cpp
  save_dump.cpp
  worksheet_window_test.cpp
  worksheet_dialogs_test.cpp
  law_of_the_year_window_test.cpp
  figure_follow.cpp
  figures_kept_window_test.cpp
)
# Every box of the returns the sum it says, and the husband's and wife's reliefs by the law of the
# year: from the reliefs dialog through the computation to the forms and the printed computation.
movrel_test(test_returns_add_up UI SOURCES
  engine_fixture.cpp
  figure_follow.cpp
  returns_add_up_test.cpp
)
