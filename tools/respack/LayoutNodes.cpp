/*
 * Builds single widget nodes for layout documents. Each public builder fills a widget-specific
 * class table, takes the common name, position, anchor and size from placed(), and joins the two
 * under a class name through node(). withChildren then nests nodes, and layoutDocument wraps a
 * root in a document. Page, scroll and list views, buttons, sliders and text fields switch touch
 * on; panels, images, texts, bitmap texts and loading bars leave it at its default.
 */
#include "LayoutNodes.h"

#include "PackPaths.h"

namespace respack {

namespace layout_nodes_detail {

// Copies the position and anchor from At and the extent from Size into the flatbuffers types;
// kOrigin, for example, yields position (0, 0) and anchor (0, 0).
ksbwriter::CommonOptions placed(const std::string& name, Size size, At at) {
  ksbwriter::CommonOptions options;
  options.name = name;
  options.position = flatbuffers::Position(at.x, at.y);
  options.anchorPoint = flatbuffers::AnchorPoint(at.anchorX, at.anchorY);
  options.size = flatbuffers::SizeData(size.width, size.height);
  return options;
}

TreeNode node(const char* className, ksbwriter::CommonOptions options, ksbwriter::ClassTableWriter table) {
  TreeNode result;
  result.className = std::string(className);
  result.options = std::move(options);
  result.classTable = std::move(table);
  return result;
}

// Only the path is filled; every other Resource field keeps its default.
ksbwriter::Resource picture(const std::string& path) {
  ksbwriter::Resource resource;
  resource.path = path;
  return resource;
}

ksbwriter::PanelTable panelWith(const std::string& background) {
  ksbwriter::PanelTable table;
  // An empty name leaves backGroundImageData unset rather than storing an empty path, so
  // panelNode's default and pageViewNode get no background.
  if (!background.empty()) table.backGroundImageData = picture(background);
  return table;
}

}  // namespace layout_nodes_detail

using namespace layout_nodes_detail;

TreeNode panelNode(const std::string& name, Size size, At at, const std::string& background, bool clipped) {
  ksbwriter::PanelTable table = panelWith(background);
  table.clipAble = clipped;
  return node("Panel", placed(name, size, at), ksbwriter::panelTable(table));
}

TreeNode pageViewNode(const std::string& name, Size size, At at, bool clipped) {
  ksbwriter::CommonOptions options = placed(name, size, at);
  options.touchEnabled = true;
  // A page view reuses the panel table with no background; only its clipping is set.
  ksbwriter::PanelTable table = panelWith("");
  table.clipAble = clipped;
  return node("PageView", options, ksbwriter::panelTable(table));
}

TreeNode scrollViewNode(const std::string& name, Size size, Size inner, At at, int direction) {
  ksbwriter::ScrollViewTable table;
  table.innerSize = flatbuffers::SizeData(inner.width, inner.height);
  table.direction = direction;
  ksbwriter::CommonOptions options = placed(name, size, at);
  options.touchEnabled = true;
  return node("ScrollView", options, ksbwriter::scrollViewTable(table));
}

TreeNode listViewNode(const std::string& name, Size size, At at, const std::string& direction, int margin,
                      bool clipped) {
  ksbwriter::ListViewTable table;
  table.panel.clipAble = clipped;
  // The inner size is the list's own size; unlike scrollViewNode, there is no separate content
  // size parameter.
  table.innerSize = flatbuffers::SizeData(size.width, size.height);
  table.directionType = direction;
  table.itemMargin = margin;
  ksbwriter::CommonOptions options = placed(name, size, at);
  options.touchEnabled = true;
  return node("ListView", options, ksbwriter::listViewTable(table));
}

TreeNode imageNode(const std::string& name, const std::string& path, Size size, At at) {
  ksbwriter::ImageViewTable table;
  table.fileNameData = picture(path);
  return node("ImageView", placed(name, size, at), ksbwriter::imageViewTable(table));
}

TreeNode buttonNode(const std::string& name, const std::string& normal, const std::string& pressed, Size size, At at,
                    const std::string& title) {
  ksbwriter::ButtonTable table;
  table.normalData = picture(normal);
  table.pressedData = picture(pressed);
  table.text = title;
  // Every button title uses size 24; callers cannot change it.
  table.fontSize = 24;
  ksbwriter::CommonOptions options = placed(name, size, at);
  options.touchEnabled = true;
  return node("Button", options, ksbwriter::buttonTable(table));
}

TreeNode textNode(const std::string& name, const std::string& text, int fontSize, At at) {
  ksbwriter::TextTable table;
  table.text = text;
  table.fontSize = fontSize;
  // Texts are placed with an empty Size, so their width and height are 0.
  return node("Text", placed(name, {}, at), ksbwriter::textTable(table));
}

TreeNode bitmapTextNode(const std::string& name, const std::string& text, At at) {
  ksbwriter::TextBMFontTable table;
  // Bitmap texts always use kFontFile; callers cannot choose the font.
  table.fileNameData = picture(kFontFile);
  table.text = text;
  return node("TextBMFont", placed(name, {}, at), ksbwriter::textBMFontTable(table));
}

TreeNode loadingBarNode(const std::string& name, const std::string& path, Size size, At at, int percent) {
  ksbwriter::LoadingBarTable table;
  table.textureData = picture(path);
  table.percent = percent;
  return node("LoadingBar", placed(name, size, at), ksbwriter::loadingBarTable(table));
}

TreeNode sliderNode(const std::string& name, const std::string& bar, const std::string& ball,
                    const std::string& progress, Size size, At at, int percent) {
  ksbwriter::SliderTable table;
  table.barFileNameData = picture(bar);
  table.ballNormalData = picture(ball);
  // One ball picture serves the normal, pressed and disabled states.
  table.ballPressedData = picture(ball);
  table.ballDisabledData = picture(ball);
  table.progressBarData = picture(progress);
  table.percent = percent;
  ksbwriter::CommonOptions options = placed(name, size, at);
  options.touchEnabled = true;
  return node("Slider", options, ksbwriter::sliderTable(table));
}

TreeNode textFieldNode(const std::string& name, const std::string& placeHolder, int fontSize, Size size, At at) {
  ksbwriter::TextFieldTable table;
  table.placeHolder = placeHolder;
  table.fontSize = fontSize;
  // isCustomSize is switched on so that the explicit size passed to placed() applies to the field.
  table.isCustomSize = true;
  ksbwriter::CommonOptions options = placed(name, size, at);
  options.touchEnabled = true;
  return node("TextField", options, ksbwriter::textFieldTable(table));
}

TreeNode withChildren(TreeNode node, std::vector<TreeNode> children) {
  // Children are moved in after any children already present, keeping their order.
  for (TreeNode& child : children) node.children.push_back(std::move(child));
  return node;
}

ksbwriter::Document layoutDocument(TreeNode root) {
  ksbwriter::Document document;
  document.root = std::move(root);
  return document;
}

}  // namespace respack
