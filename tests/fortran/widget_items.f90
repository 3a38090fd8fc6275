! Item strings from Fortran in text mode: a CHARACTER*20 'A|B|C' makes a list
! whose last item is C (the trailing blanks of the string dropped) and a box
! whose last toggle is C with 15 blanks (the string taken whole). Standard
! input is empty, so each question takes its preselection.
program widget_items
  implicit none
  character(len=20) :: items
  integer :: ip, il, ib, n

  items = 'A|B|C'
  call swgmod('ASCI')
  call wgini('VERT', ip)
  call wglis(ip, items, 3, il)
  call wgbox(ip, items, 3, ib)
  call sendok
  call wgfin
  call gwglis(il, n)
  print '(A,I2)', 'list', n
  call gwgbox(ib, n)
  print '(A,I2)', 'box', n
end program widget_items
