#pragma once
// A cube map seen from inside, filling the background of the cameras that
// visit it. Only the visiting camera's rotation picks what shows, so the sky
// turns with the camera but never comes closer. It draws on the far plane
// with depth LEQUAL, so it only shows where nothing nearer was drawn first.
// A skybox whose cube texture could not be made is still created (layout
// readers use the result unchecked); it draws nothing.
#include <string>

#include "base/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"

namespace kite {

class TextureCube;

class Skybox : public Node {
 public:
  // Autoreleased; the faces in the order +X, -X, +Y, -Y, +Z, -Z.
  static Skybox* create(const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
                        const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ);

  Skybox() = default;
  ~Skybox() override;

  // Makes the cube texture, then the program state and buffers; false when
  // the texture could not be made.
  bool init(const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
            const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ);
  // The program state and the cube's buffers, without a texture.
  bool init() override;

  // Retains the texture and binds it to the sampler "u_Env".
  void setTexture(TextureCube* texture);
  TextureCube* getTexture() const { return _texture; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  void onDraw(const Mat4& transform, uint32_t flags);
  void initBuffers();

  GLuint _vao = 0;
  GLuint _vertexBuffer = 0;
  GLuint _indexBuffer = 0;
  CustomCommand _customCommand;
  TextureCube* _texture = nullptr;  // one reference

 private:
  Skybox(const Skybox&) = delete;
  Skybox& operator=(const Skybox&) = delete;
};

}  // namespace kite
