! A Fortran program's own USRPIE replaces the library's hook: it is called
! once per segment with its arguments by address (each printed: number,
! value, percentage, radius above 200, offset, direction, label shift and
! the two drawing switches), and what it changes reaches the plot. The same pie is drawn twice, into a.met unchanged and
! into b.met with a smaller radius and segment 2 left out; the second file
! is the smaller one.
subroutine usrpie(iseg, xdat, xper, nrad, noff, angle, nvy, idrw, iann)
  implicit none
  integer :: iseg, nrad, noff, nvy, idrw, iann
  real :: xdat, xper, angle
  logical :: change
  common /hook/ change
  print '(A,I2,2F9.3,L2,I3,F9.3,3I2)', 'segment', iseg, xdat, xper, nrad > 200, noff, angle, nvy, idrw, iann
  if (change) then
    nrad = 100
    if (iseg == 2) idrw = 0
  end if
end subroutine usrpie

program pie_hook
  implicit none
  real :: v(3)
  logical :: change
  common /hook/ change
  integer :: size_a, size_b
  character(len=8) :: cbuf

  v = (/ 1.0, 2.0, 3.0 /)
  cbuf = ' '
  change = .false.
  call metafl('TAVM')
  call setfil('a.met')
  call tavini
  call unit(0)
  call piegrf(cbuf, 0, v, 3)
  call endgrf
  call tavfin
  change = .true.
  call metafl('TAVM')
  call setfil('b.met')
  call tavini
  call unit(0)
  call piegrf(cbuf, 0, v, 3)
  call endgrf
  call tavfin
  inquire(file='a.met', size=size_a)
  inquire(file='b.met', size=size_b)
  print '(A,L2)', 'changed pie is smaller:', size_b < size_a .and. size_b > 0
end program pie_hook
