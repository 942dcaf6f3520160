#pragma once
// What the cases' writers share: plain files, solid pictures and .ksb node
// trees written with the engine's own writer.
#include <string>

#include "KsbWriter.h"

namespace hostile_loads {

// Writes `bytes` to `path`; answers the path. Throws when it cannot.
std::string write(const std::string& path, const std::string& bytes);
// A solid opaque RGBA PNG, encoded once per size and copied after that.
std::string writePng(const std::string& path, int width, int height);
// A one-bit grey PNG, all black: 4096² weighs about 2 KB.
std::string writeOneBitPng(const std::string& path, int width, int height);
std::string writeKsb(const std::string& path, const ksbwriter::TreeNode& root);
std::string writeKsb(const std::string& path, const ksbwriter::Document& document);

ksbwriter::TreeNode node(const std::string& className, const std::string& name);
ksbwriter::TreeNode sprite(const std::string& picture);
// Sized as the editor sizes a sprite, to its picture: a sprite of size 0 is
// culled, never drawn.
ksbwriter::TreeNode sprite(const std::string& picture, int side);
ksbwriter::TreeNode projectNode(const std::string& file);
// Seen by the scene's default camera (flag 1); mode 0 hides a 3D node from
// every camera.
ksbwriter::Node3DTable seenNode3D();
ksbwriter::TreeNode particle3D(const std::string& script);
// A user camera of camera flag 1: it sees what the default camera sees.
ksbwriter::TreeNode userCamera();

std::string n(int value);

// Every load budget and the total out of reach, for the flat layouts a
// case is measured against and for runs that time what budgets would stop.
void liftLoadLimits();

template <typename Item>
std::string repeat(int times, Item item) {
  std::string text;
  for (int i = 0; i < times; ++i) text += item(i);
  return text;
}

}  // namespace hostile_loads
