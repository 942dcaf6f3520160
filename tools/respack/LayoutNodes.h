#pragma once
// Small builders for the widget trees of the pack's layouts: each gives one
// node with its name, place and size, ready for children. Positions are in
// the parent's space; `At` defaults to a centred anchor.
#include <string>
#include <vector>

#include "KsbWriter.h"

namespace respack {

using ksbwriter::TreeNode;

struct At {
  float x = 0;
  float y = 0;
  float anchorX = 0.5f;
  float anchorY = 0.5f;
};

// The bottom-left corner of the parent, anchor (0, 0): where roots and
// full-screen panels go.
constexpr At kOrigin{0, 0, 0, 0};

struct Size {
  float width = 0;
  float height = 0;
};

// A plain Layout ("Panel"); `background` is an optional picture; `clipped`
// hides whatever its children draw outside it.
TreeNode panelNode(const std::string& name, Size size, At at, const std::string& background = "",
                   bool clipped = false);
// `clipped` hides the pages beside the current one.
TreeNode pageViewNode(const std::string& name, Size size, At at, bool clipped = false);
// Direction 1 vertical, 2 horizontal, 3 both.
TreeNode scrollViewNode(const std::string& name, Size size, Size inner, At at, int direction = 1);
// Direction "Vertical" or "Horizontal"; `margin` between items; `clipped`
// hides the items scrolled out of the list.
TreeNode listViewNode(const std::string& name, Size size, At at, const std::string& direction = "Vertical",
                      int margin = 0, bool clipped = false);

TreeNode imageNode(const std::string& name, const std::string& picture, Size size, At at);
// Touch enabled; `title` is drawn with the system font when not empty.
TreeNode buttonNode(const std::string& name, const std::string& normal, const std::string& pressed, Size size, At at,
                    const std::string& title = "");
TreeNode textNode(const std::string& name, const std::string& text, int fontSize, At at);
// Drawn with the pack's digit font.
TreeNode bitmapTextNode(const std::string& name, const std::string& text, At at);
TreeNode loadingBarNode(const std::string& name, const std::string& picture, Size size, At at, int percent = 100);
TreeNode sliderNode(const std::string& name, const std::string& bar, const std::string& ball,
                    const std::string& progress, Size size, At at, int percent = 50);
TreeNode textFieldNode(const std::string& name, const std::string& placeHolder, int fontSize, Size size, At at);

// The node with these children appended, for nesting in one expression.
TreeNode withChildren(TreeNode node, std::vector<TreeNode> children);

// A layout file around its root.
ksbwriter::Document layoutDocument(TreeNode root);

}  // namespace respack
