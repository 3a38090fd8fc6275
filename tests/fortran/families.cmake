# The generated entries by family: each program prints the results of a
# table of calls, compared with its .expected file.
tavrin_fortran_program(family_plain family_plain.f90)
tavrin_fortran_program(family_results family_results.f90)
tavrin_fortran_program(family_texts family_texts.f90)
tavrin_fortran_program(family_matrices family_matrices.f90 family_matrices_c.c)
