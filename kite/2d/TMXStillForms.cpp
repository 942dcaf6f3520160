/*
 * Builds the one line that lists what a map draws standing still: each Named keeps only its first
 * subject and a count, and describe joins the parts that are not empty with commas.
 */
#include "2d/TMXStillForms.h"

#include "2d/TMXUnreadForm.h"

namespace kite {

void TMXStillForms::Named::add(const std::string& subject) {
  if (count++ == 0) first = subject;
}

std::string TMXStillForms::Named::describe(const char* form) const {
  if (count == 0) return "";
  // Three parallax subjects, the first layer "far", give "the parallax of layer "far" and 2 more".
  return std::string("the ") + form + " of " + first + (count > 1 ? " and " + std::to_string(count - 1) + " more" : "");
}

void TMXStillForms::noteLayer(const std::string& subject, const ValueMap& attributes) {
  if (TMXUnreadForm::scrollsWithParallax(attributes)) _parallax.add(subject);
  if (TMXUnreadForm::repeatsPicture(attributes)) _repeats.add(subject);
}

std::string TMXStillForms::describe() const {
  std::string text;
  const auto append = [&text](const std::string& part) {
    if (part.empty()) return;
    // Empty parts are skipped, so a comma only ever stands between two present parts.
    text += (text.empty() ? "" : ", ") + part;
  };
  append(_parallax.describe("parallax"));
  append(_repeats.describe("repeat"));
  if (_animatedTiles > 0) {
    append("the animation of " + std::to_string(_animatedTiles) + (_animatedTiles == 1 ? " tile" : " tiles"));
  }
  return text;
}

}  // namespace kite
