! The text helpers and the unit numbers from Fortran: TRMLEN as a REAL
! function (length + 0.5, so that its conversion to INTEGER gives the length),
! UPSTR in place over the declared length or a substring, GETUNI and UNIT
! (unit 0 silences the messages, the end protocol among them, and keeps the
! stream; a unit the library does not know changes nothing).
program texts
  implicit none
  real, external :: trmlen
  character(len=4) :: c4
  character(len=10) :: c10
  integer :: n, iu

  c4 = 'AB'
  print '(A,F4.1)', 'trmlen AB   ', trmlen(c4)
  c4 = ' '
  print '(A,F4.1)', 'trmlen blank', trmlen(c4)
  n = int(trmlen('abc  '))
  print '(A,I3)', 'length abc  ', n
  c10 = 'mixed case'
  call upstr(c10(1:5))
  print '(A)', '[' // c10 // ']'
  call upstr(c10)
  print '(A)', '[' // c10 // ']'

  call metafl('TAVM')
  call tavini
  call unit(6)
  call getuni(iu)
  print '(A,I3)', 'unit ', iu
  call unit(7)
  call getuni(iu)
  print '(A,I3)', 'unit ', iu
  call unit(0)
  call getuni(iu)
  print '(A,I3)', 'unit ', iu
  call tavfin
end program texts
