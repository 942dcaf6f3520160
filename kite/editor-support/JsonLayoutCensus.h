#pragma once
// Counts what a JSON node file holds before it is built: every JSON value,
// and the nodes of its tree (the "nodeTree" object and, below any node, the
// objects of its "children" array). One streaming pass that keeps only the
// open containers, so a file too large to build is refused for the cost of
// reading it.
#include <cstddef>
#include <string>

namespace kite {

struct JsonLayoutCensus {
  size_t values = 0;
  size_t nodes = 0;
};

// Counts the text, stopping as soon as either count passes its limit (that
// count is then one past it) or the text stops parsing.
JsonLayoutCensus countJsonLayout(const std::string& content, size_t maxValues, size_t maxNodes);

}  // namespace kite
