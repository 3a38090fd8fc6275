# A first program: the library reached from Fortran at all.
tavrin_fortran_program(smoke smoke.f90)
