#pragma once
// Writes one file of a fuzz seed corpus; shared by the seed generators.
#include <cstdio>
#include <string>

template <typename Bytes>
void writeSeedFile(const std::string& folder, const std::string& name, const Bytes& bytes) {
  const std::string path = folder + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    perror(path.c_str());
    return;
  }
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}
