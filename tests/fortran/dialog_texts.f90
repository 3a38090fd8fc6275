! The dialog entries with text results in text mode, answered line by line
! from standard input: the texts come back blank-padded to the variables'
! lengths or cut to them, and the list choice into its argument.
program dialog_texts
  implicit none
  character(len=12) :: text
  character(len=4) :: short
  character(len=20) :: file, items
  integer :: ip, itxt, ifil, isel
  integer, external :: itmcnt

  call swgmod('ASCI')
  text = 'abc'
  call dwgtxt('Name?', text)
  print '(3A)', '[', text, ']'
  short = 'xy'
  call dwgtxt('Short?', short)
  print '(3A)', '[', short, ']'
  file = 'old.dat'
  call dwgfil('File?', file, '*.dat   ')
  print '(3A)', '[', file, ']'
  items = 'A|B|C'
  isel = 1
  call dwglis('Pick', items, isel)
  print '(A,I2)', 'dwglis', isel
  print '(A,I2)', 'itmcnt', itmcnt(items)
  call wgini('VERT', ip)
  call wgtxt(ip, 'abc', itxt)
  call wgfil(ip, 'Data', 'a.txt', '*.txt', ifil)
  call wgfin
  text = '-'
  call gwgtxt(itxt, text)
  print '(3A)', '[', text, ']'
  short = '-'
  call gwgfil(ifil, short)
  print '(3A)', '[', short, ']'
end program dialog_texts
