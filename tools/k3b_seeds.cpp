// Writes the seed corpus of the binary-model fuzz target: the sample model
// in every version the writer knows, a few variants and broken files. Its
// output is checked in under tests/fuzz/corpus/k3b; run it again after
// changing it:
//   g++ -std=c++17 -Itests tools/k3b_seeds.cpp -o /tmp/k3b_seeds
//   /tmp/k3b_seeds tests/fuzz/corpus/k3b
#include <cstdio>
#include <string>

#include "SeedFile.h"
#include "3d/K3bSampleModel.h"

using namespace k3b_fixture;

namespace {

std::string folder;

void put(const std::string& name, const Bytes& bytes) { writeSeedFile(folder, name, bytes); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  for (int minor : {1, 2, 3, 4, 5, 6, 7}) {
    const Bytes bytes = K3bWriter::write(sampleModel(0, static_cast<uint8_t>(minor)));
    put("sample_0_" + std::to_string(minor) + ".k3b", bytes);
    put("cut_0_" + std::to_string(minor) + ".k3b", bytes.substr(0, bytes.size() * 2 / 3));
  }
  Model single = sampleModel(0, 6);
  single.nodes.erase(single.nodes.begin());
  put("single_node_0_6.k3b", K3bWriter::write(single));
  Model loops = sampleModel(0, 2);
  loops.skin.links.push_back({"b0", "tip", identityMatrix()});
  put("skin_loop_0_2.k3b", K3bWriter::write(loops));
  Model badIndex = sampleModel(0, 7);
  badIndex.meshes[0].parts[0].indices[0] = 40;
  put("index_past_vertices_0_7.k3b", K3bWriter::write(badIndex));
  put("header_only.k3b", Bytes("K3B\0\0\x07\0\0\0\0", 10));
  put("bad_identifier.k3b", Bytes("K3B\x01\0\x07\0\0\0\0", 10));
  return 0;
}
