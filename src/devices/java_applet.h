// The class name of the Java applet source device.
#pragma once

#include <string>

namespace tav {

// The Java class name of a plot file: the name after its last "/", cut at
// its first ".", every byte outside [A-Za-z0-9_$] replaced by "_", and a
// leading "_" for an empty name, a leading digit, a keyword or literal,
// "_", "Applet", "Color" or "Graphics". *changed (when not nullptr) tells
// whether the result differs from the stem.
std::string java_class_name(const char *file_name, bool *changed);

}  // namespace tav
