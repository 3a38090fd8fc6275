// Storage of the process-wide parameter blocks (zero at load).
#include "core/blocks.h"

int32_t g_ivray[tav::kIvraySize];
float g_xvray[tav::kXvraySize];
tav::ControlBlock g_control;
int32_t g_cycles[tav::cy::size];
tav::FontBlock g_fonts;
tav::LabelBlock g_labels;
tav::TitleBlock g_titles;
tav::LegendBlock g_legend;
tav::ScaleBlock g_scales;
tav::LightBlock g_light;
