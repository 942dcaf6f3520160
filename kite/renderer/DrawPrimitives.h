#pragma once
// Immediate drawing of points, lines and polygons.
namespace kite {
namespace DrawPrimitives {

// Returns the module to its uninitialised state; the next draw sets it up again.
void free();
bool isInitialized();

}  // namespace DrawPrimitives
}  // namespace kite
