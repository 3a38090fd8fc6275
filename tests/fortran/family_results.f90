! Results stored into an output argument, in/out arguments and routines
! that fill the caller's arrays.
program family_results
  implicit none
  integer :: lev, n, ist, i, ntri
  integer*2 :: i2in, i2out
  integer :: i4out
  real :: ver, r
  real :: x(5), y(5)
  integer :: i1(11), i2(11), i3(11)
  integer :: ib(4)

  call getlev(lev)
  print '(A,I3)', 'level before tavini', lev
  call getver(ver)
  print '(A,F6.2)', 'version', ver
  call metafl('TAVM')
  call setfil('results.met')
  call tavini
  call getlev(lev)
  print '(A,I3)', 'level after tavini', lev
  call getplv(lev)
  print '(A,I3)', 'getplv', lev

  call intlen(-12345, n)
  print '(A,I3)', 'intlen', n
  call flen(3.14159, 3, n)
  print '(A,I3)', 'flen', n
  x = (/ 1.0, 2.0, 3.0, 4.0, 10.0 /)
  call moment(x, 5, 'MEAN', r)
  print '(A,F8.3)', 'moment mean', r
  call moment(x, 5, 'VARIANCE', r)
  print '(A,F8.3)', 'moment variance', r

  ! In/out: the result replaces the fourth argument.
  i4out = 1
  call bitsi4(4, 15, 28, i4out, 0)
  print '(A,Z9)', 'bitsi4', i4out
  i2in = 255
  i2out = 0
  call bitsi2(8, i2in, 8, i2out, 0)
  print '(A,I8)', 'bitsi2', i2out

  ! A square with its centre: four triangles.
  x = (/ 0.0, 1.0, 1.0, 0.0, 0.5 /)
  y = (/ 0.0, 0.0, 1.0, 1.0, 0.5 /)
  call triang(x, y, 5, i1, i2, i3, 11, ntri)
  print '(A,I3)', 'triangles', ntri
  do i = 1, ntri
    print '(3I3)', i1(i), i2(i), i3(i)
  end do

  ! The binary files: results of open, write, tell, seek and read.
  call openfl('data.bin        ', 3, 1, ist)
  print '(A,I3)', 'openfl write', ist
  ib = (/ 1684234849, 0, 0, 0 /)
  call writfl(3, ib, 4, n)
  print '(A,I3)', 'writfl', n
  call tellfl(3, n)
  print '(A,I3)', 'tellfl', n
  print '(A,I3)', 'closfl', closfl_value(3)
  call openfl('data.bin', 3, 0, ist)
  print '(A,I3)', 'openfl read', ist
  call skipfl(3, 1, n)
  print '(A,I3)', 'skipfl', n
  ib = 0
  call readfl(3, ib, 3, n)
  print '(A,I3,Z10)', 'readfl', n, ib(1)
  call posifl(3, 0, n)
  print '(A,I3)', 'posifl', n
  call tellfl(3, n)
  print '(A,I3)', 'tellfl', n
  print '(A,I3)', 'closfl', closfl_value(3)
  call tavfin
contains
  integer function closfl_value(slot)
    integer, intent(in) :: slot
    integer :: closfl
    closfl_value = closfl(slot)
  end function closfl_value
end program family_results
