/*
 * Builds one Model record that fills every section the writer can emit, stamped with the requested
 * version so the same content can be written in each layout. K3bWriter decides what each version
 * keeps. At 0.1, for instance, only the textured mesh with part p0's indices, the file a.png, the
 * skin and the walk animation are written.
 */
#pragma once
// The model most binary-model tests and the fuzz seeds start from.
#include "3d/K3bWriter.h"

namespace k3b_fixture {

// Sets the three diagonal scale entries to s; the last diagonal entry stays 1.
inline Matrix scaledMatrix(float s) {
  Matrix m = identityMatrix();
  m[0] = m[5] = m[10] = s;
  return m;
}

// Two meshes (one with two parts), two materials, a skeleton and a skinned
// node tree, a skin with node bones and two animations.
inline Model sampleModel(uint8_t major, uint8_t minor) {
  Model model;
  model.major = major;
  model.minor = minor;
  Mesh textured;
  textured.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}, {2, "GL_FLOAT", "VERTEX_ATTRIB_TEX_COORD"}};
  // Five floats per vertex (three position, two texture coordinates), so twenty floats make four
  // vertices; the plain mesh has three position-only vertices.
  textured.vertices = {0, 0, 0, 0, 0,  4, 0, 0, 1, 0,  4, 2, 0, 1, 1,  0, 2, -3, 0, 1};
  textured.parts = {{"p0", {0, 1, 2}, {-9, -9, -9, 9, 9, 9}}, {"p1", {2, 3, 0}, {-8, -8, -8, 8, 8, 8}}};
  Mesh plain;
  plain.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}};
  plain.vertices = {1, 1, 1, 2, 2, 2, 3, 3, 5};
  plain.parts = {{"q0", {0, 1, 2}, {-7, -7, -7, 7, 7, 7}}};
  model.meshes = {textured, plain};

  model.materials = {
      {"m0", {{"t0", "a.png", "DIFFUSE", "REPEAT", "CLAMP"}, {"t1", "n.png", "NORMAL", "CLAMP", "REPEAT"}}},
      {"m1", {{"t2", "b.png", "SPECULAR", "REPEAT", "REPEAT"}}},
  };

  Node arm{"arm", false, translationMatrix(0, 2, 0), {}, {}};
  Node root{"root", true, translationMatrix(1, 0, 0), {}, {arm}};
  Node hat{"hat", false, translationMatrix(0, 0, 4), {{"q0", "m1", {}}}, {}};
  // Part p0's bones name the skeleton nodes root and arm.
  Node body{"body", false, translationMatrix(3, 0, 0),
            {{"p0", "m0", {{"root", scaledMatrix(2)}, {"arm", scaledMatrix(3)}}}, {"p1", "m1", {}}}, {hat}};
  model.nodes = {root, body};

  model.hasSkin = true;
  model.skin.bones = {{"b0", scaledMatrix(2)}, {"b1", scaledMatrix(4)}};
  model.skin.root = "hip";
  model.skin.rootTransform = translationMatrix(0, 1, 0);
  // The last link's bone and parent appear nowhere else in the skin.
  model.skin.links = {{"b0", "hip", translationMatrix(1, 0, 0)},
                      {"b1", "b0", translationMatrix(2, 0, 0)},
                      {"tip", "b1", translationMatrix(3, 0, 0)},
                      {"x", "y", translationMatrix(4, 0, 0)}};

  Key full{0.0f, 7, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
  // Flags 6 keep scale and translation only, so this key's rotation is written just for versions
  // before 0.4, where every key carries all three.
  Key scaleMove{1.0f, 6, {9, 9, 9, 9}, {2, 2, 2}, {0, 5, 0}};
  model.animations = {{"walk", 2.0f, {{"b", {full, scaleMove}}, {"a", {full}}}},
                      {"run", 1.0f, {{"c", {scaleMove}}}}};
  return model;
}

}  // namespace k3b_fixture
