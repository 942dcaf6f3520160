// kite-respack RESOURCE_ROOT: writes the game's resource pack as the folder
// RESOURCE_ROOT/res. On any failure it prints the reason, leaves the folder
// as it was and exits with status 1.
#include <cstdio>
#include <string>

#include "Pack.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s RESOURCE_ROOT\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::string error;
  if (!respack::writePack(root + "/res", error)) {
    fprintf(stderr, "kite-respack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
