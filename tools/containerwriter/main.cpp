// containerwriter: encodes a JSON document into the older binary export
// container.
//   containerwriter [--compress] [--object-value-key KEY] input.json output
// With --object-value-key, an object's string member KEY becomes the
// object's own value text instead of a member.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "ContainerWriter.h"

int main(int argc, char** argv) {
  containerwriter::EncodeOptions options;
  int first = 1;
  while (first < argc) {
    if (std::strcmp(argv[first], "--compress") == 0) {
      options.compress = true;
      ++first;
    } else if (std::strcmp(argv[first], "--object-value-key") == 0 && first + 1 < argc) {
      options.objectValueKey = argv[first + 1];
      first += 2;
    } else {
      break;
    }
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: %s [--compress] [--object-value-key KEY] input.json output\n", argv[0]);
    return 2;
  }

  std::ifstream input(argv[first], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "containerwriter: cannot read %s\n", argv[first]);
    return 1;
  }
  const std::string json((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

  std::string container;
  std::string error;
  if (!containerwriter::ContainerWriter::encodeJson(json, options, &container, &error)) {
    std::fprintf(stderr, "containerwriter: %s: %s\n", argv[first], error.c_str());
    return 1;
  }
  std::ofstream output(argv[first + 1], std::ios::binary | std::ios::trunc);
  output.write(container.data(), static_cast<std::streamsize>(container.size()));
  if (!output.flush()) {
    std::fprintf(stderr, "containerwriter: cannot write %s\n", argv[first + 1]);
    return 1;
  }
  return 0;
}
