#pragma once
// The pack's table of contents, "manifest.txt": one line per file, fields
// separated by tabs, in the order the files were written:
//   picture <path> <width> <height> <#rrggbb signature colour>
//   font <path> | music <path> | data <path> | level <path> | layout <path>
//   timeline <path> | armature <path> | sheet <path> | skeleton <path>
//   (the pictures an animation file draws with are listed as pictures)
// The signature colour is the one a picture shows at its centre, unique to
// the picture, so tests can tell on screen which picture they see.
#include <string>

namespace respack {

class Manifest {
 public:
  void addPicture(const std::string& path, int width, int height, unsigned rgb);
  void addFile(const char* kind, const std::string& path);
  const std::string& text() const { return _text; }

 private:
  std::string _text;
};

}  // namespace respack
