! Text inputs, texts at their whole length and text outputs.
program family_texts
  implicit none
  integer :: itmcnt, nlmess
  character(len=20) :: list
  character(len=12) :: big
  character(len=300) :: long
  character(len=5) :: c5
  character(len=2) :: c2
  character(len=8) :: c8
  character(len=1) :: ca, cb
  integer :: n, i

  call metafl('TAVM')
  call setfil('texts.met')
  call tavini

  ! Text results into a *5 and a *2: blank-padded, or cut.
  call getmfl(c5)
  print '(3A)', 'getmfl [', c5, ']'
  call getmfl(c2)
  print '(3A)', 'getmfl [', c2, ']'
  call getalf(c8)
  print '(3A)', 'getalf [', c8, ']'
  call getvlt(c8)
  print '(3A)', 'getvlt [', c8, ']'
  ! The output first, then the keyword; the keyword first, then the output.
  call setmix('{', 'IND')
  call getmix(c5, 'IND')
  print '(3A)', 'getmix [', c5, ']'
  call eushft('GERMAN', '!')
  call getshf('GERM', c5)
  print '(3A)', 'getshf [', c5, ']'
  call smxalf('GREE', '<', '>', 2)
  call gmxalf('GREEK', ca, cb, n)
  print '(A,I2,5A)', 'gmxalf', n, ' [', ca, '][', cb, ']'

  ! Numbers as text: the length into an output argument, the text into a *8
  ! and a *2.
  call fcha(-3.14159, 2, n, c8)
  print '(A,I3,3A)', 'fcha', n, ' [', c8, ']'
  call fcha(1234.5, 1, n, c2)
  print '(A,I3,3A)', 'fcha', n, ' [', c2, ']'
  call intcha(-1234, n, c5)
  print '(A,I3,3A)', 'intcha', n, ' [', c5, ']'
  print '(A,I4)', 'nlmess', nlmess('ABC')

  ! Item lists: built with itmcat within the declared length, counted and
  ! read back at their whole length.
  list = ' '
  call itmcat(list, 'One')
  call itmcat(list, 'Two   ')
  call itmcat(list, 'Three')
  print '(3A)', 'list [', list, ']'
  print '(A,I3)', 'itmcnt', itmcnt(list)
  call itmstr(list, 2, c5)
  print '(3A)', 'item 2 [', c5, ']'
  call itmstr(list, 3, c2)
  print '(3A)', 'item 3 [', c2, ']'
  big = 'ABC|DE######'
  call itmcat(big(1:6), 'XYZ')
  print '(3A)', 'cut [', big, ']'
  long = ' '
  do i = 1, 60
    call itmcat(long, 'ab')
  end do
  print '(A,I4,A,I4)', 'long list', itmcnt(long), ' items, length', len_trim(long)
  call itmstr(long, 60, c5)
  print '(3A)', 'item 60 [', c5, ']'
  call tavfin
end program family_texts
