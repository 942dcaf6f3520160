/*
 * Reads 3D user cameras: XML into a UserCameraOptions table that wraps the Node3DReader table, and
 * such a table into a perspective Camera with an optional six-face sky box. The XML path reads
 * field of view, camera flag and sky-box switch from attributes, and the clip plane and faces from
 * children. It then writes the faces before the outer table. createNodeWithFlatBuffers builds the
 * camera from the table's projection values, then setPropsWithFlatBuffers applies the flag, the
 * sky box and finally the Node3D part.
 */
#include "editor-support/UserCameraReader.h"

#include <cstdint>
#include <cstdlib>

#include <tinyxml2.h>

#include "3d/Skybox.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/Node3DReader.h"
#include "editor-support/ResourceDataXml.h"
#include "renderer/Camera.h"

namespace editor {

namespace user_camera_reader_detail {

const kite::ObjectFactory::TInfo userCameraReaderTypeInfo("UserCameraReader", &UserCameraReader::createInstance);
const KsbVerifier::Registration userCameraOptionsVerify("UserCamera",
                                                        &KsbVerifier::verifyOptions<flatbuffers::UserCameraOptions>);

// Each mode maps to one bit, DEFAULT 1 and USER1 2 up to USER4 16. An unknown mode gives 0, which
// lets a later UserCameraFlagMode still be tried.
int cameraFlagOfMode(const std::string& mode) {
  if (mode == "DEFAULT") return 1;
  if (mode == "USER1") return 2;
  if (mode == "USER2") return 4;
  if (mode == "USER3") return 8;
  if (mode == "USER4") return 16;
  return 0;
}

// The sky box faces: element names, in the table's order.
const char* const kFaceElements[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};
// Must match the length of kFaceElements and the six face tables written in order below.
constexpr int kFaceCount = 6;

}  // namespace user_camera_reader_detail

const char* const UserCameraReader::kSkyBoxName = "_innerSkyBox";

// Created on first use and never deleted.
UserCameraReader* UserCameraReader::getInstance() {
  static UserCameraReader* instance = new UserCameraReader();
  return instance;
}

kite::Ref* UserCameraReader::createInstance() { return getInstance(); }

int UserCameraReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

// A missing X or Y keeps kite::Vec2's default, and atof gives 0 for text it cannot parse.
kite::Vec2 UserCameraReader::getVec2Attribute(const tinyxml2::XMLAttribute* attributes) const {
  kite::Vec2 result;
  for (const tinyxml2::XMLAttribute* attribute = attributes; attribute != nullptr; attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    if (name == "X") result.x = static_cast<float>(std::atof(attribute->Value()));
    else if (name == "Y") result.y = static_cast<float>(std::atof(attribute->Value()));
  }
  return result;
}

flatbuffers::Offset<flatbuffers::Table> UserCameraReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  using namespace user_camera_reader_detail;
  const auto node3DInfo = Node3DReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  float fov = 60.0f;
  kite::Vec2 clipPlane(1.0f, 1000.0f);
  int cameraFlag = 0;
  bool skyBoxEnabled = false;
  ResourceDataXml faces[kFaceCount];
  if (objectData != nullptr) {
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
      const std::string name = attribute->Name();
      const std::string value = attribute->Value();
      if (name == "Fov") {
        fov = static_cast<float>(std::atof(value.c_str()));
      } else if (name == "UserCameraFlagMode") {
        // A flag given by number wins, whichever comes first.
        if (cameraFlag == 0) cameraFlag = cameraFlagOfMode(value);
      } else if (name == "CameraFlagData") {
        // Example: mode USER2 then CameraFlagData 6 ends at 6, and data 6 then mode USER2 also
        // ends at 6. Data 0, however, lets a later mode apply.
        cameraFlag = std::atoi(value.c_str());
      } else if (name == "SkyBoxEnabled") {
        // Only the exact text "True" enables the sky box.
        skyBoxEnabled = value == "True";
      }
    }
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      const std::string name = child->Name();
      if (name == "ClipPlane") {
        clipPlane = getVec2Attribute(child->FirstAttribute());
        continue;
      }
      // A child named after a face fills that face's slot and registers its sprite sheet with the
      // builder; other names are ignored.
      for (int i = 0; i < kFaceCount; ++i) {
        if (name != kFaceElements[i]) continue;
        faces[i].read(child, [this](const std::string& type) { return getResourceType(type); });
        faces[i].addSpriteSheet(*builder);
      }
    }
  }

  flatbuffers::Offset<flatbuffers::ResourceData> faceTables[kFaceCount];
  // Every slot is written, read or not, before the outer table begins, as FlatBuffers requires.
  for (int i = 0; i < kFaceCount; ++i) faceTables[i] = faces[i].write(*builder);
  const auto options = flatbuffers::CreateUserCameraOptions(
      *builder, flatbuffers::Offset<flatbuffers::Node3DOptions>(node3DInfo.o), fov, clipPlane.x, clipPlane.y,
      cameraFlag, skyBoxEnabled, faceTables[0], faceTables[1], faceTables[2], faceTables[3], faceTables[4],
      faceTables[5]);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void UserCameraReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* cameraOptions) {
  auto* camera = dynamic_cast<kite::Camera*>(node);
  if (camera == nullptr || cameraOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::UserCameraOptions>(cameraOptions);
  // The flag is cut to 16 bits, so 65537 becomes 1, and the same value later masks the sky box.
  const auto flag = static_cast<uint16_t>(options->cameraFlag());
  camera->setCameraFlag(static_cast<kite::CameraFlag>(flag));

  if (options->skyBoxEnabled()) {
    const flatbuffers::ResourceData* faces[] = {options->leftFileData(),    options->rightFileData(),
                                                options->upFileData(),      options->downFileData(),
                                                options->forwardFileData(), options->backFileData()};
    bool complete = true;
    // The sky box needs all six faces. With one missing, it logs and skips the sky box, but the
    // Node3D part is still applied.
    for (const flatbuffers::ResourceData* face : faces) complete = complete && face != nullptr;
    if (!complete) {
      kite::log("UserCameraReader: a sky box without its six faces is left out");
    } else if (!ksb::drawCopiedTexts({faces[0]->path(), faces[1]->path(), faces[2]->path(), faces[3]->path(),
                                      faces[4]->path(), faces[5]->path()})) {
      // When ksb::drawCopiedTexts rejects the face paths, the method returns before the Node3D
      // part.
      return;
    } else if (kite::Skybox* skybox =
                   kite::Skybox::create(ksb::str(faces[0]->path()), ksb::str(faces[1]->path()),
                                        ksb::str(faces[2]->path()), ksb::str(faces[3]->path()),
                                        ksb::str(faces[4]->path()), ksb::str(faces[5]->path()))) {
      skybox->setCameraMask(flag, true);
      // Added at local z-order 0 under kSkyBoxName, so the child can be found by that name.
      camera->addChild(skybox, 0, kSkyBoxName);
    }
  }

  Node3DReader::getInstance()->setPropsWithFlatBuffers(camera, ksb::asTable(options->node3DInfo()));
}

kite::Node* UserCameraReader::createNodeWithFlatBuffers(const flatbuffers::Table* cameraOptions) {
  const auto* options = ksb::as<flatbuffers::UserCameraOptions>(cameraOptions);
  const kite::Size window = kite::Director::getInstance()->getWinSize();
  // Without a table, the projection falls back to the XML defaults of 60, 1 and 1000. The aspect
  // ratio is the window's, so 960×640 gives 1.5.
  kite::Camera* camera = kite::Camera::createPerspective(
      options != nullptr ? options->fov() : 60.0f, window.width / window.height,
      options != nullptr ? options->nearClip() : 1.0f, options != nullptr ? options->farClip() : 1000.0f);
  if (camera != nullptr) setPropsWithFlatBuffers(camera, cameraOptions);
  return camera;
}

}  // namespace editor
