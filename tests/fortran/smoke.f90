! The shared library linked into a gfortran program: its version through the
! C interface, as the build links every Fortran test program.
program smoke
  use, intrinsic :: iso_c_binding, only: c_float
  implicit none
  interface
    function getver() bind(c, name='getver')
      import :: c_float
      real(c_float) :: getver
    end function getver
  end interface
  print '(A,F5.2)', 'version ', getver()
end program smoke
