! One call of a matrix entry or of SHDEUR into the TAVMET file ENTRY_F.met,
! or the same call of its C routine, given the matrix in row-major order,
! into ENTRY_C.met; test_matrix_entries.cpp compares the two files. The quick
! plots open and end the library themselves. SHDEUR reads the map data of
! the installation directory.
! Usage: fortran_matrix_entries ENTRY F|C
program matrix_entries
  implicit none
  integer, parameter :: nx = 4, ny = 3
  character(len=6) :: name
  character(len=1) :: side

  call get_command_argument(1, name)
  call get_command_argument(2, side)
  call draw(trim(name), side == 'C')
contains
  ! One call of the table through the Fortran entry, or through the C
  ! routine when from_c is true.
  subroutine draw(name, from_c)
    character(len=*), intent(in) :: name
    logical, intent(in) :: from_c
    real :: x(nx), y(ny), z(nx, ny), zrow(nx * ny), zlev(3)
    integer :: inray(4), ipray(4), icray(4), i, j

    ! Z(I, J) grows unevenly along both axes, so that a matrix that reached
    ! the routine transposed or mirrored draws another picture.
    x = (/ (real(i - 1), i = 1, nx) /)
    y = (/ (real(j - 1), j = 1, ny) /)
    do j = 1, ny
      do i = 1, nx
        z(i, j) = 0.3 * real(i * i) + 1.7 * real(j) - 0.2 * real(i * j)
        zrow((i - 1) * ny + j) = z(i, j)
      end do
    end do
    zlev = (/ 2.0, 3.0, 4.5 /)
    inray = (/ 1, 2, 5, 9 /)
    ipray = (/ 16, 1, 7, 12 /)
    icray = (/ 50, 100, 150, 200 /)

    call metafl('TAVM')
    call setfil(name // '_' // merge('C', 'F', from_c) // '.met')
    select case (name)
    case ('qplclr')
      if (from_c) then
        call c_qplclr(zrow, nx, ny)
      else
        call qplclr(z, nx, ny)
      end if
      return
    case ('qplsur')
      if (from_c) then
        call c_qplsur(zrow, nx, ny)
      else
        call qplsur(z, nx, ny)
      end if
      return
    case ('qplcon')
      if (from_c) then
        call c_qplcon(zrow, nx, ny, 5)
      else
        call qplcon(z, nx, ny, 5)
      end if
      return
    end select

    call tavini
    call pagera
    select case (name)
    case ('conshd')
      call graf(0.0, 3.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
      if (from_c) then
        call c_conshd(x, nx, y, ny, zrow, zlev, 3)
      else
        call conshd(x, nx, y, ny, z, zlev, 3)
      end if
    case ('conmat')
      call graf(0.0, 3.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0)
      if (from_c) then
        call c_conmat(zrow, nx, ny, 3.0)
      else
        call conmat(z, nx, ny, 3.0)
      end if
    case ('surfce', 'surmat', 'surshd')
      call graf3d(0.0, 3.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0, 0.0, 6.0, 0.0, 2.0)
      if (name == 'surfce') then
        if (from_c) then
          call c_surfce(x, nx, y, ny, zrow)
        else
          call surfce(x, nx, y, ny, z)
        end if
      else if (name == 'surmat') then
        if (from_c) then
          call c_surmat(zrow, nx, ny, 2, 3)
        else
          call surmat(z, nx, ny, 2, 3)
        end if
      else
        if (from_c) then
          call c_surshd(x, nx, y, ny, zrow)
        else
          call surshd(x, nx, y, ny, z)
        end if
      end if
    case ('crvmat')
      call graf3(0.0, 3.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0, 0.0, 6.0, 0.0, 2.0)
      if (from_c) then
        call c_crvmat(zrow, nx, ny, 3, 2)
      else
        call crvmat(z, nx, ny, 3, 2)
      end if
    case ('shdeur')
      call grafmp(-10.0, 30.0, -10.0, 10.0, 35.0, 65.0, 35.0, 10.0)
      if (from_c) then
        call c_shdeur(inray, ipray, icray, 4)
      else
        call shdeur(inray, ipray, icray, 4)
      end if
    end select
    call endgrf
    call tavfin
  end subroutine draw
end program matrix_entries
