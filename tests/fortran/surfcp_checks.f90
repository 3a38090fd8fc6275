! SURFCP from Fortran inside a z-buffer the program opened: the surface
! leaves it open, and the program's own line and ZBFFIN follow without a
! warning; steps of 0 or against their bounds return with warning 2.
real function plane(a, b, iopt)
  implicit none
  real :: a, b
  integer :: iopt
  if (iopt == 1) then
    plane = a
  else if (iopt == 2) then
    plane = b
  else
    plane = 0.25
  end if
end function plane

program surfcp_checks
  implicit none
  real, external :: plane
  integer :: istat

  call metafl('PNG')
  call winsiz(400, 300)
  call tavini
  call shdmod('SMOO', 'SURF')
  call graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -0.5, 0.5, -0.5, 0.5)
  call zbfini(istat)
  print '(A,I2)', 'zbfini', istat
  call surfcp(plane, -1.0, 1.0, 0.125, -1.0, 1.0, 0.125)
  call zbflin(-1.0, 0.0, 0.5, 1.0, 0.0, 0.5)
  call zbffin
  print '(A)', 'steps of 0 and against their bounds:'
  call surfcp(plane, -1.0, 1.0, 0.0, -1.0, 1.0, 0.125)
  call surfcp(plane, -1.0, 1.0, 0.125, -1.0, 1.0, 0.0)
  call surfcp(plane, -1.0, 1.0, 0.125, 1.0, -1.0, 0.125)
  call endgrf
  call unit(0)   ! no end protocol
  call tavfin
end program surfcp_checks
