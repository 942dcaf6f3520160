#pragma once
// Layout managers place a panel's child widgets from their layout
// parameters. They only move children, never resize them, and are made anew
// for each arrangement. A widget child whose current parameter is missing or
// of another kind than the manager's is skipped and keeps its position.
#include "base/Ref.h"

namespace kite {
namespace ui {

class LayoutProtocol;

class LayoutManager : public Ref {
 public:
  virtual void doLayout(LayoutProtocol* layout) = 0;
};

// Stacks widgets from the panel's top edge downwards.
class LinearVerticalLayoutManager : public LayoutManager {
 public:
  static LinearVerticalLayoutManager* create();
  void doLayout(LayoutProtocol* layout) override;

 private:
  LinearVerticalLayoutManager() = default;
};

// Stacks widgets from the panel's left edge rightwards.
class LinearHorizontalLayoutManager : public LayoutManager {
 public:
  static LinearHorizontalLayoutManager* create();
  void doLayout(LayoutProtocol* layout) override;

 private:
  LinearHorizontalLayoutManager() = default;
};

}  // namespace ui
}  // namespace kite
