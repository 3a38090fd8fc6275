# Configures build-asan, the sanitizer build that tools/run-tests.sh and
# tools/run-fuzz.sh share: AddressSanitizer and UndefinedBehaviorSanitizer,
# with the tests and, when clang is there, the libFuzzer harnesses of
# tests/fuzz, so that one build serves both. -O1 keeps assertions and the
# sanitizers' reports and runs tests and fuzzers about twice as fast as -O0;
# the debugging information is the line tables (-g1), all that the
# sanitizers' stack traces use.
# Without clang it is a build of g++ without the harnesses.
# Sourced from the top of the tree; sets have_fuzzers to yes or no.
if command -v clang++ >/dev/null 2>&1; then
  have_fuzzers=yes
  set -- -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_FUZZ=ON
else
  echo "clang++ is missing (Debian: clang libclang-rt-14-dev): the sanitizer build uses g++, without fuzzing"
  have_fuzzers=no
  set -- -DTAVRIN_FUZZ=OFF
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DTAVRIN_SANITIZE=ON -DTAVRIN_TESTS=ON -DTAVRIN_BENCH=OFF "$@" >/dev/null
