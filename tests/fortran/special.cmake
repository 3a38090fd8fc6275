# texts.f90: trmlen, upstr, getuni and unit called from gfortran.
tavrin_fortran_program(texts texts.f90)

# scene.c and scene.f90 make the same calls; compare_outputs.sh compares
# their TAVMET and PNG files byte for byte.
add_executable(scene_c scene.c)
target_link_libraries(scene_c PRIVATE tavvf90 m)
tavrin_fortran_program(scene scene.f90 NO_TEST)
add_test(NAME fortran.scene_as_from_c
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.sh $<TARGET_FILE:scene_c> $<TARGET_FILE:fortran_scene> TAVM PNG)
set_tests_properties(fortran.scene_as_from_c PROPERTIES TIMEOUT 120)

# examples/fortran_plot.f90 against examples/contours.c, compared the same way.
add_test(NAME fortran.example_as_from_c
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.sh $<TARGET_FILE:contours> $<TARGET_FILE:fortran_plot> TAVM PNG)
set_tests_properties(fortran.example_as_from_c PROPERTIES TIMEOUT 120)

# usrpie.f90 defines its own USRPIE, and the pies it draws change.
tavrin_fortran_program(usrpie usrpie.f90)

# callback.f90 registers a button callback; test_fortran_dialogs.cpp runs it
# under a private Xvfb.
tavrin_fortran_program(callback callback.f90 NO_TEST)
target_compile_definitions(tavrin_fortran_tests PRIVATE TAV_FORTRAN_CALLBACK_PROGRAM="$<TARGET_FILE:fortran_callback>")
add_dependencies(tavrin_fortran_tests fortran_callback)

# widget_items.f90: list and box item strings with DISPLAY unset.
tavrin_fortran_program(widget_items widget_items.f90)

# surfcp_picture.F90 is built twice, once with LIT defined (lighting on);
# compare_outputs.sh compares the two PNG files. surfcp_checks.f90 covers an
# open z-buffer and steps pointing away from the end.
tavrin_fortran_program(surfcp_picture surfcp_picture.F90 NO_TEST)
tavrin_fortran_program(surfcp_picture_lit surfcp_picture.F90 NO_TEST)
target_compile_definitions(fortran_surfcp_picture_lit PRIVATE LIT)
add_test(NAME fortran.surfcp_lighting_changes_nothing
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.sh $<TARGET_FILE:fortran_surfcp_picture>
    $<TARGET_FILE:fortran_surfcp_picture_lit> PNG)
set_tests_properties(fortran.surfcp_lighting_changes_nothing PROPERTIES TIMEOUT 120)
tavrin_fortran_program(surfcp_checks surfcp_checks.f90)
