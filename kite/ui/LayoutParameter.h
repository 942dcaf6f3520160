#pragma once
// How a parent panel places one child widget: a margin around it and, by
// kind, a gravity inside a linear stack or an alignment against the panel or
// a named sibling. A widget keeps at most one parameter of each kind; the
// layout managers read its current one.
#include <cstdint>
#include <string>

#include "base/Ref.h"

namespace kite {
namespace ui {

class RelativeLayoutManager;

// Distances kept around a child, in the panel's space.
class Margin {
 public:
  Margin() = default;
  Margin(float left, float top, float right, float bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

// Made only through its two kinds.
class LayoutParameter : public Ref {
 public:
  enum class Type : int32_t { NONE = 0, LINEAR = 1, RELATIVE = 2 };

  void setMargin(const Margin& margin) { _margin = margin; }
  const Margin& getMargin() const { return _margin; }
  // The key under which a widget stores this parameter.
  Type getLayoutType() const { return _type; }

  // A new autoreleased parameter of the same kind with this one's values.
  LayoutParameter* clone();
  virtual LayoutParameter* createCloneInstance() = 0;
  virtual void copyProperties(LayoutParameter* model);

 protected:
  explicit LayoutParameter(Type type) : _type(type) {}

  Margin _margin;
  Type _type;
};

// Placement inside a vertical or horizontal stack.
class LinearLayoutParameter : public LayoutParameter {
 public:
  // In a vertical stack only RIGHT and CENTER_HORIZONTAL leave the left edge;
  // in a horizontal one only BOTTOM and CENTER_VERTICAL leave the top edge.
  enum class LinearGravity : int32_t {
    NONE = 0,
    LEFT = 1,
    TOP = 2,
    RIGHT = 3,
    BOTTOM = 4,
    CENTER_VERTICAL = 5,
    CENTER_HORIZONTAL = 6,
  };

  static LinearLayoutParameter* create();

  void setGravity(LinearGravity gravity) { _gravity = gravity; }
  LinearGravity getGravity() const { return _gravity; }

  LayoutParameter* createCloneInstance() override;
  void copyProperties(LayoutParameter* model) override;

 protected:
  LinearLayoutParameter() : LayoutParameter(Type::LINEAR) {}

  LinearGravity _gravity = LinearGravity::NONE;
};

// Placement against the panel's edges or next to a sibling found by its
// relative name.
class RelativeLayoutParameter : public LayoutParameter {
 public:
  enum class RelativeAlign : int32_t {
    NONE = 0,  // as IN_PARENT_TOP_LEFT
    IN_PARENT_TOP_LEFT = 1,
    IN_PARENT_TOP_CENTER = 2,
    IN_PARENT_TOP_RIGHT = 3,
    IN_PARENT_LEFT_CENTER = 4,
    IN_PARENT_CENTER = 5,
    IN_PARENT_RIGHT_CENTER = 6,
    IN_PARENT_BOTTOM_LEFT = 7,
    IN_PARENT_BOTTOM_CENTER = 8,
    IN_PARENT_BOTTOM_RIGHT = 9,
    // Against the sibling named by the relative-to widget name.
    ABOVE_ALIGN_LEFT = 10,
    ABOVE_ALIGN_CENTER = 11,
    ABOVE_ALIGN_RIGHT = 12,
    LEFT_OF_ALIGN_TOP = 13,
    LEFT_OF_ALIGN_CENTER = 14,
    LEFT_OF_ALIGN_BOTTOM = 15,
    RIGHT_OF_ALIGN_TOP = 16,
    RIGHT_OF_ALIGN_CENTER = 17,
    RIGHT_OF_ALIGN_BOTTOM = 18,
    BELOW_ALIGN_LEFT = 19,
    BELOW_ALIGN_CENTER = 20,
    BELOW_ALIGN_RIGHT = 21,
  };

  static RelativeLayoutParameter* create();

  void setAlign(RelativeAlign align) { _relativeAlign = align; }
  RelativeAlign getAlign() const { return _relativeAlign; }
  // The relative name of the sibling this widget is placed against.
  void setRelativeToWidgetName(const std::string& name) { _relativeToWidgetName = name; }
  const std::string& getRelativeToWidgetName() const { return _relativeToWidgetName; }
  // The name by which siblings refer to this widget.
  void setRelativeName(const std::string& name) { _relativeName = name; }
  const std::string& getRelativeName() const { return _relativeName; }
  // Whether the relative manager has given the widget its final position in
  // the current arrangement.
  bool isPlaced() const { return _placed; }

  LayoutParameter* createCloneInstance() override;
  void copyProperties(LayoutParameter* model) override;

 protected:
  RelativeLayoutParameter() : LayoutParameter(Type::RELATIVE) {}

  RelativeAlign _relativeAlign = RelativeAlign::NONE;
  std::string _relativeToWidgetName;
  std::string _relativeName;
  bool _placed = false;

  friend class RelativeLayoutManager;
};

// What a parent panel asks of a child: its current layout parameter.
class LayoutParameterProtocol {
 public:
  virtual ~LayoutParameterProtocol() = default;
  virtual LayoutParameter* getLayoutParameter() const = 0;
};

}  // namespace ui
}  // namespace kite
