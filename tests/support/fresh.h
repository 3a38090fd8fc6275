// Scenarios that need a process of their own (first-call state, exits). A
// test file registers them with TAV_FRESH_CASE beside the tests that run them
// through run_fresh; the test executable runs one with "--fresh NAME". A
// scenario prints what its test compares, and its exit status is checked too.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace tavtest {

std::map<std::string, std::function<void()>> &fresh_registry();

struct FreshRegistrar {
  FreshRegistrar(const char *name, std::function<void()> fn) { fresh_registry()[name] = std::move(fn); }
};

}  // namespace tavtest

#define TAV_FRESH_CONCAT2(a, b) a##b
#define TAV_FRESH_CONCAT(a, b) TAV_FRESH_CONCAT2(a, b)
#define TAV_FRESH_CASE(name)                                                                         \
  static void name();                                                                                \
  static const ::tavtest::FreshRegistrar TAV_FRESH_CONCAT(fresh_registrar_, name)(#name, name);      \
  static void name()
