#pragma once
// Free functions of the UI module: finding widgets in a loaded tree,
// clamping cap insets, cutting UTF-8 text by characters and refreshing
// layout components after a resize.
#include <string>

#include "math/Geometry.h"

namespace kite {

class Node;

namespace ui {

class Widget;

namespace Helper {

// Depth-first, pre-order: the root itself when it is a widget with the name
// (compared byte for byte), else the first match among its widget children's
// subtrees. Plain nodes below the root are not searched. Null for a null root
// or no match.
Widget* seekWidgetByName(Node* root, const std::string& name);
// The same search by action tag, from a widget root.
Widget* seekActionWidgetByActionTag(Widget* root, int tag);

// The characters [start, start + length) of a UTF-8 string, fewer when it
// ends first; std::string::npos as the length means up to the end. Empty when
// start is past the last character or the string is not well-formed UTF-8
// (a byte that starts no character).
std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                     std::string::size_type length);

// Refreshes the layout component of every child of the node that has one.
void doLayout(Node* rootNode);

// Cap insets that fit the texture: an axis whose insets are larger than the
// texture loses them (its origin and extent become 0).
Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);

}  // namespace Helper
}  // namespace ui
}  // namespace kite
