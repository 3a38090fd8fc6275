// The floating-horizon filter of mesh surfaces and the frame that every
// surface routine draws in.
#pragma once

namespace tav {

// Hidden-line filter of the stroke pipeline: mode 0 initialises the horizon
// for the current page width, 3 moves to (x, y), 2 walks from the current
// point to (x, y), drawing the visible runs and recording the horizon as
// surface_pass says; 999 frees the horizon.
void horizon_filter(float x, float y, int mode);
// Flushes the pipeline and initialises the horizon.
void horizon_init();
// Flushes the pipeline and sets surface_pass.
void set_surface_pass(int pass);

// The frame of a surface routine: opens the clip bracket, saves the colour,
// switches the hidden-line filter on (unless nohide) with surface_pass 1;
// the destructor flushes, closes the bracket and leaves the hidden-line
// state as shlsur says, restoring the colour after surclr.
class SurfaceFrame {
 public:
  SurfaceFrame();
  ~SurfaceFrame();
  SurfaceFrame(const SurfaceFrame &) = delete;
  SurfaceFrame &operator=(const SurfaceFrame &) = delete;
};

}  // namespace tav
