#pragma once
// The process-wide store of loaded 3D animations, keyed by the file's
// canonical full path, "#" and the animation name. An animation once read
// stays for the life of the program, unless the load that read it is
// refused and nothing else holds it.
#include <string>
#include <unordered_map>

namespace kite {

class Animation3D;

class Animation3DCache {
 public:
  // Made on first use.
  static Animation3DCache* getInstance();

  Animation3D* getAnimation(const std::string& key) const;
  // Stores and retains the animation unless the key is already taken.
  void addAnimation(const std::string& key, Animation3D* animation);

 private:
  Animation3DCache() = default;
  ~Animation3DCache();
  Animation3DCache(const Animation3DCache&) = delete;
  Animation3DCache& operator=(const Animation3DCache&) = delete;

  std::unordered_map<std::string, Animation3D*> _animations;  // one reference each
};

}  // namespace kite
