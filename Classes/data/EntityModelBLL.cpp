/*
 * Prints the entity catalogue record by record in table order, from the loader's records as last
 * loaded, or all zero if no load succeeded.
 */
#include "data/EntityModelBLL.h"

#include <cstdio>
#include <cstring>

void EntityModelBLL::printData() {
  // Text fields are bounded by their size: the file may hold one without a NUL.
  auto text = [](const char* field, size_t size) { return static_cast<int>(strnlen(field, size)); };
  for (size_t i = 0; i < _models.size(); ++i) {
    const EntityModel& m = _models[i];
    std::printf("model[%d]\n", static_cast<int>(i));
    std::printf("EntityIndex[%d]", m.EntityIndex);
    std::printf("EntityClassName[%.*s]", text(m.EntityClassName, sizeof m.EntityClassName), m.EntityClassName);
    std::printf("EntityName[%.*s]", text(m.EntityName, sizeof m.EntityName), m.EntityName);
    std::printf("IconPath[%.*s]", text(m.IconPath, sizeof m.IconPath), m.IconPath);
    std::printf("Desc[%.*s]", text(m.Desc, sizeof m.Desc), m.Desc);
    // The float is widened to double to match %f, printed with two decimals.
    std::printf("EntitySizeWidth[%0.2f]", static_cast<double>(m.EntitySizeWidth));
    std::printf("EntitySizeHeigth[%0.2f]", static_cast<double>(m.EntitySizeHeigth));
  }
  // Flushed so the dump shows at once even when standard output is buffered.
  std::fflush(stdout);
}
