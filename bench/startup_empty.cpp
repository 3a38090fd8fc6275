// An empty C++ program: it loads and starts the C++ library (its standard
// streams included) and does nothing else.
#include <iostream>

int main() { return 0; }
