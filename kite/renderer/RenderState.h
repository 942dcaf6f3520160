#pragma once
// Fixed-function GL state shared by materials.
namespace kite {

class RenderState {
 public:
  // Create or drop the process-wide default state block.
  static void initialize();
  static void finalize();
  static bool isInitialized();
};

}  // namespace kite
