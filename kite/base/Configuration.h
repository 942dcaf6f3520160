#pragma once
// Build facts and GPU capabilities, plus a dictionary of named values that
// describes the engine and the driver.
#include <string>

#include "base/Ref.h"
#include "base/Value.h"

namespace kite {

class Configuration : public Ref {
 public:
  static Configuration* getInstance();
  // Releases the instance; the next getInstance builds a fresh one.
  static void destroyInstance();

  bool init();
  // Queries the current GL context; needs one.
  void gatherGPUInfo();
  // The description of a map value holding a copy of the dictionary.
  std::string getInfo() const;

  // The stored value, or the caller's default when the key is absent.
  // Returned by value: the default is often a temporary of the caller's.
  Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
  void setValue(const std::string& key, const Value& value);

  int getMaxTextureSize() const { return _maxTextureSize; }
  int getMaxTextureUnits() const { return _maxTextureUnits; }
  int getMaxSamplesAllowed() const { return _maxSamplesAllowed; }
  bool supportsNPOT() const { return _supportsNPOT; }
  bool supportsPVRTC() const { return _supportsPVRTC; }
  // ETC1 and S3TC images are always decoded in software.
  bool supportsETC() const { return false; }
  bool supportsS3TC() const { return false; }
  bool supportsATITC() const { return _supportsATITC; }
  bool supportsBGRA8888() const { return _supportsBGRA8888; }
  bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
  bool supportsShareableVAO() const { return _supportsShareableVAO; }
  int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
  int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
  int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }
  int getAnimate3DQuality() const { return _animate3DQuality; }

  // True when the name occurs anywhere in the driver's extension text.
  bool checkForGLExtension(const std::string& searchName) const;

 private:
  Configuration() = default;

  int _maxTextureSize = 0;
  bool _supportsPVRTC = false;
  bool _supportsETC1 = false;
  bool _supportsS3TC = false;
  bool _supportsATITC = false;
  bool _supportsNPOT = false;
  bool _supportsBGRA8888 = false;
  bool _supportsDiscardFramebuffer = false;
  bool _supportsShareableVAO = false;
  int _maxSamplesAllowed = 0;
  int _maxTextureUnits = 0;
  const char* _glExtensions = nullptr;
  int _maxDirLightInShader = 1;
  int _maxPointLightInShader = 1;
  int _maxSpotLightInShader = 1;
  int _animate3DQuality = 1;
  ValueMap _valueDict;
};

}  // namespace kite
