/*
 * Passes the arguments after the program name to vxcheck::run and exits with its result.
 */
#include <iostream>

#include "vxcheck.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return vxcheck::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
