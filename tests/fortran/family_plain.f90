! Plain entries, REAL and INTEGER functions, keywords of different lengths
! and text outputs into short and long CHARACTER variables.
program family_plain
  implicit none
  real :: xposn, yposn, x2dpos, y2dpos, xinvrs
  integer :: nxposn, nyposn, nlnumb, incdat, nwkday
  real :: x(4), y(4)
  character(len=80) :: cfil
  character(len=20) :: c20
  character(len=5) :: cx5, cy5, cz5
  character(len=2) :: cx2, cy2, cz2
  character(len=3) :: c3
  character(len=5) :: c5
  logical :: there
  integer :: nx, ny, i

  cfil = 'plain.met'
  call setfil(cfil)
  call metafl('TAVM')
  call tavini
  call getfil(cfil)
  print '(3A)', 'file [', trim(cfil), ']'
  inquire (file='plain.met', exist=there)
  print '(A,L2)', 'file exists', there

  ! Keywords of length 2, 3 and 20, read back into *5 and *2.
  call labels('EXP', 'XY')
  c20 = 'LOG'
  call labels(c20, 'Z')
  call getlab(cx5, cy5, cz5)
  print '(7A)', 'labels [', cx5, '][', cy5, '][', cz5, ']'
  call getlab(cx2, cy2, cz2)
  print '(7A)', 'labels [', cx2, '][', cy2, '][', cz2, ']'
  c20 = 'FLOAT'
  call labels(c20, 'XYZ')
  call getlab(cx5, cy5, cz5)
  print '(7A)', 'labels [', cx5, '][', cy5, '][', cz5, ']'

  ! Points converted in place, with a *3 and a *5 keyword: the first passes
  ! three characters, the second four.
  x = (/ 0.0, 90.0, 180.0, 0.0 /)
  y = (/ 1.0, 2.0, 1.0, 0.0 /)
  c5 = 'POLAR'
  c3 = 'REC'
  call trfco2(x, y, 4, c5, 'RECT')
  print '(A,8I6)', 'polar to rect x 1000', (nint(1000 * x(i)), nint(1000 * y(i)), i = 1, 4)
  ! 'REC' is no keyword: a warning naming it, the points unchanged.
  call trfco2(x, y, 4, c3, c5)
  print '(A,8I6)', 'unchanged     x 1000', (nint(1000 * x(i)), nint(1000 * y(i)), i = 1, 4)

  ! Dates: INTEGER functions.
  call basdat(1, 1, 2000)
  print '(A,I8)', 'incdat', incdat(1, 3, 2000)
  print '(A,I3)', 'nwkday', nwkday(15, 12, 2026)

  call pagera
  call graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
  ! REAL and INTEGER functions of the axis system.
  print '(A,2F10.3)', 'xposn yposn  ', xposn(5.0), yposn(5.0)
  print '(A,2I6)', 'nxposn nyposn', nxposn(5.0), nyposn(5.0)
  print '(A,2F10.3)', 'x2dpos y2dpos', x2dpos(2.0, 8.0), y2dpos(2.0, 8.0)
  print '(A,F10.3)', 'xinvrs       ', xinvrs(nxposn(7.5))
  print '(A,I4)', 'nlnumb', nlnumb(3.14159, 2)
  call getpos(nx, ny)
  print '(A,2I6)', 'getpos', nx, ny
  x = (/ 1.0, 3.0, 5.0, 9.0 /)
  y = (/ 2.0, 8.0, 4.0, 6.0 /)
  call curve(x, y, 4)
  call endgrf
  call tavfin
end program family_plain
