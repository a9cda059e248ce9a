// A C++ hello world: the start-up cost of a program on the C++ runtime alone, for bench/run.
#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}
