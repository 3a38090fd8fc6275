! The scene of scene.c drawn from Fortran: the matrix in Fortran order, the
! legend in a CHARACTER buffer, the mesh function a REAL FUNCTION.
! Usage: fortran_scene DEVICE
real function wave(x, y)
  implicit none
  real :: x, y
  wave = real(0.5d0 * sin(dble(x)) * cos(dble(y)))
end function wave

program scene
  implicit none
  integer, parameter :: nx = 7, ny = 5
  real, external :: wave
  real :: xc(101), s(101), c(101), x(nx), y(ny), z(nx, ny)
  character(len=16) :: cbuf
  character(len=8) :: device
  integer :: i, j

  device = 'TAVM'
  if (command_argument_count() > 0) call get_command_argument(1, device)
  call metafl(device)
  call setpag('DA4L')
  call scrmod('REVERS')
  call winsiz(990, 700)
  call tavini
  do i = 1, 101
    xc(i) = 0.1 * real(i - 1)
    s(i) = real(sin(dble(xc(i))))
    c(i) = real(cos(dble(xc(i))))
  end do
  do i = 1, nx
    x(i) = real(i - 1)
  end do
  do j = 1, ny
    y(j) = real(j - 1)
  end do
  do j = 1, ny
    do i = 1, nx
      z(i, j) = real(0.2d0 * (i - 4) * (j - 3)) + 0.05 * real(i - 1)
    end do
  end do

  call titlin('A scene from two languages', 1)
  call axspos(300, 1000)
  call axslen(1100, 650)
  call graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
  call title
  call legini(cbuf, 2, 8)
  call leglin(cbuf, 'sine', 1)
  call leglin(cbuf, 'cosine', 2)
  call legtit('Curves')
  call curve(xc, s, 101)
  call curve(xc, c, 101)
  call legend(cbuf, 7)
  call endgrf

  call axspos(1700, 1000)
  call axslen(1000, 650)
  call graf(0.0, 6.0, 0.0, 1.0, 0.0, 4.0, 0.0, 1.0)
  do i = -3, 3
    call contur(x, nx, y, ny, z, 0.25 * real(i))
  end do
  call endgrf

  call axspos(300, 1950)
  call graf3d(-3.0, 3.0, -3.0, 1.0, -3.0, 3.0, -3.0, 1.0, -1.0, 1.0, -1.0, 0.5)
  call surfun(wave, 2, 0.5, 2, 0.5)
  call endgrf

  call axspos(1700, 1950)
  call graf3d(0.0, 6.0, 0.0, 1.0, 0.0, 4.0, 0.0, 1.0, -1.5, 1.5, -1.5, 0.5)
  call surshd(x, nx, y, ny, z)
  call endgrf
  call tavfin
end program scene
