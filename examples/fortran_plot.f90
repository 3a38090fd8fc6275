! The picture of contours.c drawn from Fortran: labelled contour lines and a
! colour plot of a function with two peaks and a saddle.
! Usage: fortran_plot [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")
!
! Build: gfortran fortran_plot.f90 -ltavvf90
!
! The matrix is Z(N, N) in Fortran order, Z(I, J) at (X(I), Y(J)); the
! library's entries hand it on as the C routines expect it. Every value is
! computed as contours.c computes it, so both programs write the same file.
program fortran_plot
  implicit none
  integer, parameter :: n = 61
  real :: x(n), y(n), z(n, n), cx(121), cy(121), level
  double precision :: a, b, t
  character(len=8) :: device
  integer :: i, j

  device = 'TAVM'
  if (command_argument_count() > 0) call get_command_argument(1, device)

  call metafl(device)
  call setpag('DA4L')
  call scrmod('REVERS')     ! a white page on every device
  call winsiz(1700, 1202)   ! pictures of 1700 x 1202 pixels on the raster formats
  call tavini
  call setvlt('RAIN')
  do i = 1, n
    x(i) = -2.5 + 5.0 * real(i - 1) / real(n - 1)
    y(i) = x(i)
  end do
  do j = 1, n
    do i = 1, n
      a = x(i)
      b = y(j)
      z(i, j) = real(exp(-((a - 1) * (a - 1) + b * b)) + exp(-((a + 1) * (a + 1) + b * b)) - 0.2d0 * a * b)
    end do
  end do

  call htitle(40)
  call titlin('Labelled contour lines', 2)
  call axspos(420, 1750)
  call axslen(1050, 1200)
  call name('X axis', 'X')
  call name('Y axis', 'Y')
  call graf(-2.5, 2.5, -2.5, 1.0, -2.5, 2.5, -2.5, 0.5)
  call title
  call height(30)
  call labdig(1, 'CON')
  do i = 1, 10
    level = 0.1 * real(i)
    ! Every second level is labelled, so that labels of neighbouring levels
    ! keep apart where the lines crowd.
    if (mod(i, 2) == 1) then
      call labels('FLOA', 'CON')
    else
      call labels('NONE', 'CON')
    end if
    if (i == 5) then
      call color('RED')
      call thkcrv(3)
    end if
    call contur(x, n, y, n, z, level)
    if (i == 5) then
      call thkcrv(1)
      call color('FORE')
    end if
  end do
  call labels('FLOA', 'CON')
  call color('BLUE')
  do i = 0, 120
    t = 2 * 3.14159265358979d0 * i / 120
    cx(i + 1) = real(2.2d0 * cos(t))
    cy(i + 1) = real(2.2d0 * sin(t))
  end do
  call concrv(cx, cy, 121, 0.0)
  call color('FORE')
  call endgrf

  ! The same function as a colour plot with its bar.
  call titlin('A colour plot', 2)
  call axspos(1750, 1750)
  call ax3len(800, 1200, 1200)
  call autres(n, n)   ! rectangles sized to fill the axis area
  call graf3(-2.5, 2.5, -2.5, 1.0, -2.5, 2.5, -2.5, 1.0, -1.4, 1.4, -1.4, 0.4)
  call title
  call crvmat(z, n, n, 3, 3)
  call endgrf
  call tavfin
end program fortran_plot
