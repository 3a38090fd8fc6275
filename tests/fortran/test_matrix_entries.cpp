// The matrix entries and shdeur_ from a gfortran program against their C
// routines: each row of the table draws one call into a TAVMET file through
// the Fortran entry with Z(NX, NY) and through the C routine with the same
// matrix in row-major order, each in a process of its own; the two files
// must be equal byte for byte.
#include <string>

#include "support.h"

namespace {

class FortranMatrixEntries : public tavtest::TavTest {};

TEST_F(FortranMatrixEntries, DrawAsTheirCRoutines) {
  tavtest::install_map_data(tavrin_dir_);  // for shdeur
  const char *entries[] = {"qplclr", "qplsur", "qplcon", "conshd", "conmat",
                           "surfce", "surmat", "surshd", "crvmat", "shdeur"};
  for (const std::string name : entries) {
    std::string files[2];
    for (int side = 0; side < 2; ++side) {
      const std::string letter = side == 0 ? "F" : "C";
      const tavtest::ProcessResult r = tavtest::run_program({TAV_FORTRAN_MATRIX_PROGRAM, name, letter}, dir_);
      EXPECT_EQ(r.exit_status, 0) << name << " " << letter << "\n" << r.out << r.err;
      EXPECT_EQ(r.out.find("<<<< Warning"), std::string::npos) << name << " " << letter << "\n" << r.out;
      files[side] = tavtest::read_file(dir_ + "/" + name + "_" + letter + ".met");
    }
    EXPECT_GT(files[0].size(), 2000u) << name;
    EXPECT_TRUE(files[0] == files[1]) << name;
  }
}

}  // namespace
