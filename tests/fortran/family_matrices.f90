! Matrix entries: Fortran arrays Z(NX, NY) and W(NX, NY, NZ) reach the
! routines in their own orientation (the same files as the C routines
! given the row-major arrays draw); a refused level gives one warning.
program family_matrices
  implicit none
  real :: x(2), y(3), zz(4), z(2, 3), zrow(6), w(2, 3, 4), wrow(24)
  real :: xpts(20), ypts(20)
  integer :: nptray(5), nlins, i, j, k, lev, status
  character(len=4096) :: self

  x = (/ 0.0, 1.0 /)
  y = (/ 0.0, 1.0, 2.0 /)
  zz = (/ 0.0, 1.0, 2.0, 3.0 /)
  ! Run with an argument, the program draws the scene through the C
  ! routines into c.met, in a process of its own.
  if (command_argument_count() > 0) then
    call metafl('TAVM')
    call setfil('c.met')
    call tavini
    call scene(.true.)
    call tavfin
    stop
  end if

  ! Z(I, J) grows with x only: the level 0.5 is the line x = 0.5.
  do j = 1, 3
    do i = 1, 2
      z(i, j) = x(i)
    end do
  end do
  call conpts(x, 2, y, 3, z, 0.5, xpts, ypts, 20, nptray, 5, nlins)
  print '(A,I3,A,I3)', 'conpts lines', nlins, ' points', nptray(1)
  print '(A,*(F6.2))', 'x', (xpts(i), i = 1, nptray(1))
  print '(A,*(F6.2))', 'y', (ypts(i), i = 1, nptray(1))
  ! Z(I, J) grows with y only: the level 1.5 is the line y = 1.5.
  do j = 1, 3
    do i = 1, 2
      z(i, j) = y(j)
    end do
  end do
  call conpts(x, 2, y, 3, z, 1.5, xpts, ypts, 20, nptray, 5, nlins)
  print '(A,I3,A,I3)', 'conpts lines', nlins, ' points', nptray(1)
  print '(A,*(F6.2))', 'x', (xpts(i), i = 1, nptray(1))
  print '(A,*(F6.2))', 'y', (ypts(i), i = 1, nptray(1))

  call metafl('TAVM')
  call setfil('fortran.met')
  call tavini
  ! Level 1: one warning naming the routine, nothing drawn.
  call contur(x, 2, y, 3, z, 1.5)
  call getlev(lev)
  print '(A,I2)', 'level', lev
  call scene(.false.)
  call tavfin

  status = -1
  call get_command_argument(0, self)
  call execute_command_line(trim(self) // ' c >child.out', exitstat=status)
  print '(A,I2)', 'c program', status
  print '(A,L2)', 'same file', same('fortran.met', 'c.met')
contains
  ! A contour of a 2 x 3 matrix and the iso-surface of a 2 x 3 x 4 array,
  ! through the Fortran entries or through the C routines with the arrays
  ! in row-major order.
  subroutine scene(from_c)
    logical, intent(in) :: from_c
    do j = 1, 3
      do i = 1, 2
        z(i, j) = real(i) + 2.0 * real(j)
        zrow((i - 1) * 3 + j) = z(i, j)
      end do
    end do
    do k = 1, 4
      do j = 1, 3
        do i = 1, 2
          w(i, j, k) = real(i) + 0.5 * real(j) + 0.25 * real(k) * real(k)
          wrow(((i - 1) * 3 + (j - 1)) * 4 + k) = w(i, j, k)
        end do
      end do
    end do
    call pagera
    call graf(0.0, 1.0, 0.0, 0.5, 0.0, 2.0, 0.0, 0.5)
    if (from_c) then
      call rowmajor_contur(x, 2, y, 3, zrow, 4.0)
      call rowmajor_contur(x, 2, y, 3, zrow, 6.5)
    else
      call contur(x, 2, y, 3, z, 4.0)
      call contur(x, 2, y, 3, z, 6.5)
    end if
    call endgrf
    call graf3d(0.0, 1.0, 0.0, 0.5, 0.0, 2.0, 0.0, 0.5, 0.0, 3.0, 0.0, 1.0)
    if (from_c) then
      call rowmajor_suriso(x, 2, y, 3, zz, 4, wrow, 3.0)
    else
      call suriso(x, 2, y, 3, zz, 4, w, 3.0)
    end if
    call endgrf
  end subroutine scene

  logical function same(a, b)
    character(len=*), intent(in) :: a, b
    character(len=1) :: ca, cb
    integer :: ua, ub, ios_a, ios_b, count
    open (newunit=ua, file=a, access='stream', form='unformatted', status='old')
    open (newunit=ub, file=b, access='stream', form='unformatted', status='old')
    same = .true.
    count = 0
    do
      read (ua, iostat=ios_a) ca
      read (ub, iostat=ios_b) cb
      if (ios_a /= 0 .or. ios_b /= 0) exit
      count = count + 1
      if (ca /= cb) same = .false.
    end do
    if (ios_a /= ios_b .or. count < 100) same = .false.
    close (ua)
    close (ub)
  end function same
end program family_matrices
