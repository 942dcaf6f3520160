#pragma once
// A cube-map texture made from six image files, in the face order +X, -X,
// +Y, -Y, +Z, -Z. The faces must decode and be square images of one size;
// otherwise init fails and create returns null. Linear filtering, clamped to
// the edge, no mipmaps. Width, height and pixel format of the base stay unset.
#include <string>
#include <vector>

#include "renderer/Texture2D.h"

namespace kite {

class TextureCube : public Texture2D {
 public:
  // Autoreleased, or null when a face is missing, broken or of the wrong size.
  static TextureCube* create(const std::string& positiveX, const std::string& negativeX,
                             const std::string& positiveY, const std::string& negativeY,
                             const std::string& positiveZ, const std::string& negativeZ);

  TextureCube() = default;
  ~TextureCube() override = default;

  bool init(const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
            const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ);

  std::string getDescription() const override;

  // The face paths as given, in face order.
  const std::vector<std::string>& getImagePaths() const { return _imgPath; }

 private:
  std::vector<std::string> _imgPath;
};

}  // namespace kite
