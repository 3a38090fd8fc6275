# Text helpers (trimmed length, upper case) and message units from Fortran.
tavrin_fortran_program(texts texts.f90)

# One scene drawn from C and from Fortran: the same TAVMET and PNG files.
add_executable(scene_c scene.c)
target_link_libraries(scene_c PRIVATE tavvf90 m)
tavrin_fortran_program(scene scene.f90 NO_TEST)
add_test(NAME fortran.scene_as_from_c
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.sh $<TARGET_FILE:scene_c> $<TARGET_FILE:fortran_scene> TAVM PNG)
set_tests_properties(fortran.scene_as_from_c PROPERTIES TIMEOUT 120)

# The Fortran example draws the picture of the C example contours.
add_test(NAME fortran.example_as_from_c
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.sh $<TARGET_FILE:contours> $<TARGET_FILE:fortran_plot> TAVM PNG)
set_tests_properties(fortran.example_as_from_c PROPERTIES TIMEOUT 120)

# A Fortran program's own SUBROUTINE USRPIE replaces the pie hook.
tavrin_fortran_program(usrpie usrpie.f90)

# A Fortran callback on a Motif dialog, run by the test of
# test_fortran_dialogs.cpp under an Xvfb of its own.
tavrin_fortran_program(callback callback.f90 NO_TEST)
target_compile_definitions(tavrin_fortran_tests PRIVATE TAV_FORTRAN_CALLBACK_PROGRAM="$<TARGET_FILE:fortran_callback>")
add_dependencies(tavrin_fortran_tests fortran_callback)

# Item strings of lists and boxes in text mode.
tavrin_fortran_program(widget_items widget_items.f90)

# Parametric surfaces from Fortran: the picture is the same with and without
# lights (one source built twice, once with LIT), a z-buffer the program
# opened stays open, and steps that would never reach the end return.
tavrin_fortran_program(surfcp_picture surfcp_picture.F90 NO_TEST)
tavrin_fortran_program(surfcp_picture_lit surfcp_picture.F90 NO_TEST)
target_compile_definitions(fortran_surfcp_picture_lit PRIVATE LIT)
add_test(NAME fortran.surfcp_lighting_changes_nothing
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.sh $<TARGET_FILE:fortran_surfcp_picture>
    $<TARGET_FILE:fortran_surfcp_picture_lit> PNG)
set_tests_properties(fortran.surfcp_lighting_changes_nothing PROPERTIES TIMEOUT 120)
tavrin_fortran_program(surfcp_checks surfcp_checks.f90)
