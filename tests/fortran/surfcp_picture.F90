! SURFCP from Fortran with a REAL FUNCTION ZFUN(A, B, IOPT): a FLAT surface
! with its mesh and a SMOOth one on a white page, their z values reaching
! beyond the colour scale into the colours below and above it. Built twice, the second
! time with LIT defined, which switches the lighting on; the colours come from
! z alone, so both write the same file.
! Usage: fortran_surfcp_picture DEVICE
real function saddle(a, b, iopt)
  implicit none
  real :: a, b
  integer :: iopt
  if (iopt == 1) then
    saddle = a
  else if (iopt == 2) then
    saddle = b
  else
    saddle = 0.5 * a * b
  end if
end function saddle

program surfcp_picture
  implicit none
  real, external :: saddle
  character(len=8) :: device

  device = 'PNG'
  if (command_argument_count() > 0) call get_command_argument(1, device)
  call metafl(device)
  call setpag('DA4L')
  call scrmod('REVERS')
  call winsiz(800, 566)
  call tavini
#ifdef LIT
  call light('ON')
#endif
  call zscale(-0.3, 0.3)
  call axslen(1200, 1200)
  call axspos(200, 1600)
  call graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -0.5, 0.5, -0.5, 0.5)
  call surmsh('ON')
  call surfcp(saddle, -1.0, 1.0, 0.125, -1.0, 1.0, 0.25)
  call endgrf
  call axspos(1600, 1600)
  call graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -0.5, 0.5, -0.5, 0.5)
  call shdmod('SMOO', 'SURF')
  call surmsh('OFF')
  call surfcp(saddle, 1.0, -1.0, -0.125, -1.0, 1.0, 0.125)
  call endgrf
  call tavfin
end program surfcp_picture
