/*
 * Finds a widget in a loaded node tree by name or action tag through one pre-order search, cuts
 * UTF-8 text by character counts, refreshes child layout components and clamps cap insets to a
 * texture.
 */
#include "ui/Helper.h"

#include <cstdint>

#include "base/Node.h"
#include "ui/LayoutComponent.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {
namespace Helper {

namespace {

// Bytes of the UTF-8 character a lead byte starts; 0 for a byte that starts
// none (a continuation byte, or 11111xxx).
size_t utf8CharacterLength(uint8_t lead) {
  // For example the lead byte 0xC3 has 0xC0 in its top three bits, so it starts a two-byte
  // character.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// A root that is no widget is not matched but its children are still searched; below it only
// widget children are entered.
template <typename Match>
Widget* seekWidget(Node* root, const Match& matches) {
  if (root == nullptr) return nullptr;
  auto* widget = dynamic_cast<Widget*>(root);
  if (widget != nullptr && matches(widget)) return widget;
  for (Node* child : root->getChildren()) {
    if (dynamic_cast<Widget*>(child) == nullptr) continue;
    if (Widget* found = seekWidget(child, matches)) return found;
  }
  return nullptr;
}

}  // namespace

Widget* seekWidgetByName(Node* root, const std::string& name) {
  return seekWidget(root, [&name](Widget* widget) { return widget->getName() == name; });
}

Widget* seekActionWidgetByActionTag(Widget* root, int tag) {
  return seekWidget(root, [tag](Widget* widget) { return widget->getActionTag() == tag; });
}

std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                     std::string::size_type length) {
  if (length == 0) return std::string();
  const std::string::size_type npos = std::string::npos;
  // The character just past the end; npos when it lies beyond any string.
  const std::string::size_type endCharacter = length > npos - start ? npos : start + length;
  std::string::size_type startByte = npos;
  std::string::size_type endByte = npos;
  std::string::size_type character = 0;
  // The whole string is walked: a malformed string gives nothing at all.
  for (std::string::size_type i = 0; i < str.size(); ++character) {
    if (character == start) startByte = i;
    if (character == endCharacter) endByte = i;
    const size_t bytes = utf8CharacterLength(static_cast<uint8_t>(str[i]));
    if (bytes == 0) return std::string();
    i += bytes;
  }
  // A start equal to the character count also lands here, since the loop ends before recording it.
  if (startByte == npos) return std::string();
  if (endByte == npos) endByte = str.size();
  return str.substr(startByte, endByte - startByte);
}

void doLayout(Node* rootNode) {
  for (Node* child : rootNode->getChildren()) {
    auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::COMPONENT_NAME));
    if (component != nullptr && child->getParent() != nullptr) component->refreshLayout();
  }
}

// With a texture 20 wide and insets 30 wide, the x origin and width become 0 while the y axis is
// kept; insets exactly as wide as the texture are kept.
Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
  Rect restricted = capInsets;
  if (textureSize.width < capInsets.size.width) {
    restricted.origin.x = 0.0f;
    restricted.size.width = 0.0f;
  }
  if (textureSize.height < capInsets.size.height) {
    restricted.origin.y = 0.0f;
    restricted.size.height = 0.0f;
  }
  return restricted;
}

}  // namespace Helper
}  // namespace ui
}  // namespace kite
