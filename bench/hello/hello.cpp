// The smallest C++ program that starts the standard library's streams: the yardstick of the
// whole-session benchmark.
#include <iostream>

int main() {
  std::cout << "hello" << std::endl;
  return 0;
}
