// Figures in plot coordinates: the chord engine that circles, ellipses,
// arcs and pie sectors share with the shield regions and the pie charts.
#pragma once

namespace tav {

// Draws the arc of the ellipse with semi-axes a (along x) and b (along y)
// about the plot point (x, y) (before the origin shift) from alpha to beta
// degrees (counter-clockwise on the page; an end not beyond the start goes
// a full turn further), the ellipse turned by theta degrees about its
// centre. Chords are about arc_step_length long (5..1000 of them; none when
// the arc is shorter than one). keep = 0 draws the outline solid whatever
// the line style; sector = 1 (or a filling pattern) closes an arc that is
// not a full turn through the centre. The outline is drawn while area
// outlines are on, the polygon filled with the current shading pattern.
// a or b below 1 gives warning 2 and draws nothing.
void elpsln(int x, int y, int a, int b, float alpha, float beta, float theta, int keep, int sector);

}  // namespace tav
