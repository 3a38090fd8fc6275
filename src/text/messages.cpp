// Texts at plot points: measuring and writing a message.
#include <utility>

#include "text.h"

namespace tav {
namespace {

std::function<void(const char *, int, int)> g_observer;
std::function<int(const char *)> g_measurer;

}  // namespace

void set_text_observer(std::function<void(const char *, int, int)> observer) { g_observer = std::move(observer); }
void set_text_measurer(std::function<int(const char *)> measurer) { g_measurer = std::move(measurer); }

int text_length(const char *text) {
  if (g_measurer) return g_measurer(text != nullptr ? text : "");
  return 0;
}

void draw_text(const char *text, int x, int y) {
  if (g_observer) g_observer(text != nullptr ? text : "", x, y);
}

}  // namespace tav
