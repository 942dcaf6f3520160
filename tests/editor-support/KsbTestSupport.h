/*
 * Each helper feeds the next. node and projectNode build writer TreeNodes, document wraps one as
 * the root, and load writes the document to bytes and passes them to the SceneLoader singleton.
 * WrittenOptions keeps written bytes alive so its table pointer can be read in place. nodeState
 * and layoutState turn a loaded node into a string, so two loads can be compared with one
 * EXPECT_EQ.
 */
#pragma once
// .ksb fixtures for tests, all made by the writer: documents of a few
// nodes, loading them from memory, and a node's loaded state as one line of
// text to compare whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KsbWriter.h"
#include "base/Node.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/SceneLoader.h"
#include "ui/LayoutComponent.h"

namespace ksb_test {

// Sets only the class name and the options name; every other field keeps the writer's defaults.
inline ksbwriter::TreeNode node(const std::string& className, const std::string& name) {
  ksbwriter::TreeNode result;
  result.className = className;
  result.options.name = name;
  return result;
}

// A project node "nested" naming a nested layout file.
inline ksbwriter::TreeNode projectNode(const std::string& fileName) {
  // The node name is always "nested". The file name goes into the class table built by
  // projectNodeTable.
  ksbwriter::TreeNode project = node("ProjectNode", "nested");
  ksbwriter::ProjectNodeTable table;
  table.fileName = fileName;
  project.classTable = ksbwriter::projectNodeTable(table);
  return project;
}

inline ksbwriter::Document document(const ksbwriter::TreeNode& root) {
  ksbwriter::Document result;
  result.root = root;
  return result;
}

// Returns the loader's result unchanged, so callers check it for nullptr. The callback defaults to
// empty.
inline kite::Node* load(const std::vector<uint8_t>& bytes, const kite::SceneLoader::NodeLoadCallback& callback = {}) {
  return kite::SceneLoader::getInstance()->nodeWithFlatBuffersBuffer(bytes.data(), bytes.size(), callback);
}

// The written vector is a temporary that lives until the inner load call returns.
inline kite::Node* load(const ksbwriter::Document& document, const kite::SceneLoader::NodeLoadCallback& callback = {}) {
  return load(ksbwriter::write(document), callback);
}

// The written bytes of one node's options, and its table read in place.
class WrittenOptions {
 public:
  explicit WrittenOptions(const ksbwriter::TreeNode& node) : _bytes(ksbwriter::write(document(node))) {}
  // Follows root, then nodeTree, then options data on every call. The result points into _bytes
  // and is nullptr when the node wrote no options table.
  const flatbuffers::Table* table() const {
    return editor::ksb::optionsData(flatbuffers::GetRoot<flatbuffers::KsbRoot>(_bytes.data())->nodeTree());
  }

 private:
  // Owns the buffer; pointers returned by table() dangle once this object is destroyed.
  std::vector<uint8_t> _bytes;
};

inline std::string layoutState(kite::Node* node) {
  auto* layout =
      dynamic_cast<kite::ui::LayoutComponent*>(node->getComponent(kite::ui::LayoutComponent::COMPONENT_NAME));
  // Returning a fixed string keeps comparisons working for nodes without a LayoutComponent.
  if (layout == nullptr) return "no layout";
  // snprintf truncates anything past 512 bytes. Booleans print through %d as 0 or 1, and edges are
  // cast to int first.
  char text[512];
  snprintf(
      text, sizeof(text),
      "percent position %d %d %g %g, percent size %d %d %g %g, stretch %d %d, edges %d %d, margins l%g r%g t%g b%g",
      layout->isPositionPercentXEnabled(), layout->isPositionPercentYEnabled(), layout->getPositionPercentX(),
      layout->getPositionPercentY(), layout->isPercentWidthEnabled(), layout->isPercentHeightEnabled(),
      layout->getPercentWidth(), layout->getPercentHeight(), layout->isStretchWidthEnabled(),
      layout->isStretchHeightEnabled(), static_cast<int>(layout->getHorizontalEdge()),
      static_cast<int>(layout->getVerticalEdge()), layout->getLeftMargin(), layout->getRightMargin(),
      layout->getTopMargin(), layout->getBottomMargin());
  return text;
}

// Everything the node reader sets, in one line.
inline std::string nodeState(kite::Node* node) {
  // extension is nullptr for a node without ComExtensionData, and then prints as "none".
  auto* extension =
      dynamic_cast<editor::ComExtensionData*>(node->getComponent(editor::ComExtensionData::kComponentName));
  char text[768];
  // The extension text is a temporary std::string. Its c_str() stays valid until snprintf returns,
  // because temporaries last to the end of the full expression.
  snprintf(
      text, sizeof(text),
      "name '%s' pos (%g, %g) scale (%g, %g) skew (%g, %g) anchor (%g, %g) z %d visible %d size (%g, %g) "
      "opacity %d colour (%d, %d, %d) tag %d cascade %d %d extension %s",
      node->getName().c_str(), node->getPosition().x, node->getPosition().y, node->getScaleX(), node->getScaleY(),
      node->getRotationSkewX(), node->getRotationSkewY(), node->getAnchorPoint().x, node->getAnchorPoint().y,
      node->getLocalZOrder(), node->isVisible(), node->getContentSize().width, node->getContentSize().height,
      node->getOpacity(), node->getColor().r, node->getColor().g, node->getColor().b, node->getTag(),
      node->isCascadeColorEnabled(), node->isCascadeOpacityEnabled(),
      extension == nullptr
          ? "none"
          : ("tag " + std::to_string(extension->getActionTag()) + " '" + extension->getCustomProperty() + "'").c_str());
  // Appending the layout line lets one comparison cover both the node and its layout component.
  return std::string(text) + "; " + layoutState(node);
}

}  // namespace ksb_test
