# Programs that tests of this folder run themselves: matrix_entries.f90 (with
# matrix_entries_c.c) draws one call of a matrix entry or of SHDEUR through
# Fortran or through C, for test_matrix_entries.cpp; dialog_texts.f90
# answers the text-mode dialogs from its standard input, for
# test_fortran_dialogs.cpp.
tavrin_fortran_program(matrix_entries matrix_entries.f90 matrix_entries_c.c NO_TEST)
tavrin_fortran_program(dialog_texts dialog_texts.f90 NO_TEST)
target_compile_definitions(tavrin_fortran_tests PRIVATE
  TAV_FORTRAN_MATRIX_PROGRAM="$<TARGET_FILE:fortran_matrix_entries>"
  TAV_FORTRAN_DIALOG_TEXTS_PROGRAM="$<TARGET_FILE:fortran_dialog_texts>")
add_dependencies(tavrin_fortran_tests fortran_matrix_entries fortran_dialog_texts)
