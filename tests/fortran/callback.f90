! A Fortran callback on a push button of a Motif dialog: SWGBUT(ID, 1)
! presses it, and the routine gets the identifier and the data variable by
! address (the variable's own address, which lies above 4 GiB in most
! programs, and a change the routine makes reaches the program).
module callback_data
  implicit none
  integer, target :: idata = 41
  integer :: calls = 0
end module callback_data

subroutine pressed(id, data)
  use callback_data, only: idata, calls
  implicit none
  integer :: id, data
  calls = calls + 1
  print '(A,I3,A,L2)', 'callback id', id, ', data at its own address:', loc(data) == loc(idata)
  data = data + 1
end subroutine pressed

program callback
  use callback_data, only: idata, calls
  implicit none
  external pressed
  integer :: ip, ib, ixid

  call swgmod('XWIN')
  call wgini('VERT', ip)
  call wgpbut(ip, 'Press', ib)
  call wgok(ip, ixid)
  call swgcb(ib, pressed, idata)
  call reawgt
  call gwgxid(ib, ixid)
  print '(A,L2)', 'button has an X window:', ixid > 0
  call swgbut(ib, 1)
  print '(A,I3,A,I3)', 'calls', calls, ', data', idata
  call sendok
  call wgfin
end program callback
